#pragma once
// A colour from hue in degrees, saturation and value in 0..1, opaque; each channel truncated, so a
// round trip may lose one unit. Hues of 360 and more keep the last sector's ramp in every further
// 60 degrees rather than wrapping. The arithmetic runs in the arguments' precision: the palette's
// colours are computed in single precision, the track's colour bands in double, and the two differ
// by a unit wherever a channel lands on a whole number.
#include "ulvo_coloursource.h"

namespace ryn
{

ulvo::gui::wx::Colour hsvToColour(float hue, float saturation, float value);
ulvo::gui::wx::Colour hsvToColour(double hue, double saturation, double value);

} // namespace ryn
