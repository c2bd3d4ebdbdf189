#pragma once
// The arrows at the ends of skinned scroll bars: one SVG path icon each in a 16 x 16 box.
#include <wx/bitmap.h>
#include <wx/colour.h>

class wxWindow;

namespace ulvo::gui::wx
{

enum class ScrollArrow
{
    Up,
    Down,
    Left,
    Right,
};

// The path data of an arrow.
const char* scrollArrowPath(ScrollArrow arrow);

// The arrow filled with `colour` at the window's bitmap scale, 16 x 16 logical pixels; each arrow
// keeps one path icon per colour.
wxBitmap scrollArrowBitmap(ScrollArrow arrow, const wxColour& colour, wxWindow* window);

} // namespace ulvo::gui::wx
