#pragma once
// The gradients every colour scale, plot, gauge and caption can choose from, in the group
// "Predefined".
#include "ulvo_gradientgroups.h"

namespace ulvo::gui::wx
{

// Registers the group once; a second call finds the name taken and adds nothing.
void registerPredefinedGradients();

} // namespace ulvo::gui::wx
