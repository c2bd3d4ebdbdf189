#pragma once
// Shortcuts from a colour's name or reference text to the colour system.
#include "ulvo_smartcolour.h"

namespace ulvo::gui::wx
{

// The member of the "Named" group of that name; the shared invalid source when there is none.
IColourSource* namedColourSource(const String& name);
// An unset colour following what the reference text names; still unset when it names nothing.
SmartColour smartColourFromText(const String& text);

} // namespace ulvo::gui::wx
