#pragma once
// The window side of the colour system: conversions to and from the toolkit's colour, the
// toolkit's system colours as the colour system's provider, and gradient drawing.
#include "ulvo_coloursource.h"

#include <wx/colour.h>

namespace ulvo::gui::wx
{

wxColour toWxColour(const Colour& colour);
Colour fromWxColour(const wxColour& colour);

// The toolkit's colour of a system colour number; opaque black outside the known range.
Colour toolkitSystemColour(int number);
// Makes the colour system read the toolkit's system colours.
void installToolkitSystemColours();
// The colour the running theme resolves for a system colour number.
wxColour SystemColour(int number);
// Each of red, green and blue moved from a towards b by x, truncated; opaque.
wxColour mixColours(const wxColour& a, const wxColour& b, double x);
// Black on a colour whose luma 0.299 R + 0.587 G + 0.114 B is above 127, else white.
wxColour contrastingTextColour(const wxColour& colour);

} // namespace ulvo::gui::wx
