#pragma once
// Lines on whole pixels, as the charts' axes, ticks, grids and borders need them. The toolkit's
// contexts on GTK stroke lines with caps that spill past the end point or shade it; these fill
// the pixels instead. A line covers its start point up to, not including, its end point.
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <array>

class wxDC;

namespace ulvo::gui::wx
{

// The pixels a line along an axis covers; false for a line along neither.
bool pixelLineRect(const wxPoint& from, const wxPoint& to, wxRect& pixels);
// Lines along neither axis are stroked one pixel wide by the context.
void drawPixelLine(wxDC& dc, const wxPoint& from, const wxPoint& to, const wxColour& colour);
// The top, bottom, left and right sides of the outline of `rect`, one pixel wide, inside it.
std::array<wxRect, 4> pixelRectSides(const wxRect& rect);
// The outline of `rect`, one pixel wide, inside it.
void drawPixelRect(wxDC& dc, const wxRect& rect, const wxColour& colour);

} // namespace ulvo::gui::wx
