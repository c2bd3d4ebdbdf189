/*
 * Describes pens as plain values and builds a wxPen from one on request, visibility being decided
 * before colour and dashes.
 */
#include "tracegraph_backdroppen.h"

namespace ryn
{

BackdropPen BackdropPen::solid(const wxColour& colour, int width)
{
    BackdropPen pen;
    pen.rgba = colour.GetRGBA();
    pen.width = width;
    pen.visible = true;
    return pen;
}

BackdropPen BackdropPen::dashed(const wxColour& colour, wxDash on, wxDash off)
{
    BackdropPen pen = solid(colour);
    pen.dashCount = 2;
    pen.dashes = {on, off};
    return pen;
}

wxPen BackdropPen::make(std::array<wxDash, 2>& storage) const
{
    if (!visible)
        return *wxTRANSPARENT_PEN;
    wxColour colour;
    colour.SetRGBA(rgba);
    if (dashCount == 0)
        return wxPen(colour, width);
    wxPen pen(colour, width, wxPENSTYLE_USER_DASH);
    // The lengths go into the caller's array, so the pen does not depend on this object, which may
    // be a temporary.
    storage = dashes;
    pen.SetDashes(dashCount, storage.data());
    return pen;
}

} // namespace ryn
