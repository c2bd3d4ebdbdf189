#pragma once
// A colour from hue in degrees, saturation and value in 0..1, opaque. Hues of 360 and more keep
// the last sector's ramp in every further 60 degrees rather than wrapping.
#include "ulvo_coloursource.h"

namespace ryn
{

ulvo::gui::wx::Colour hsvToColour(float hue, float saturation, float value);

} // namespace ryn
