#pragma once
// Colour transforms of icon bitmaps: lightness inverted for the dark theme, and one colour for
// every pixel (disabled and tinted icons).
#include <wx/bitmap.h>
#include <wx/colour.h>

namespace ulvo::gui::wx
{

// Black becomes white and white black; hue, saturation, alpha and mask stay.
wxBitmap InvertLightness(const wxBitmap& bitmap);
// Every pixel takes the colour's red, green and blue and keeps its alpha (a mask becomes alpha).
// A bitmap with neither alpha nor mask comes back unchanged.
wxBitmap ColourizeBitmap(const wxBitmap& bitmap, const wxColour& colour);

} // namespace ulvo::gui::wx
