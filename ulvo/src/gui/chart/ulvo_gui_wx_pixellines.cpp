/*
 * Turns lines along an axis and outlines of rectangles into rectangles one pixel thick and fills
 * those on the wxDC. drawPixelLine strokes with a pen only when pixelLineRect finds no such
 * rectangle. The context's pen and brush are put back after each draw.
 */
#include "ulvo_gui_wx_pixellines.h"

#include <wx/dc.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

void fillPixels(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    // A line whose two ends coincide arrives here with a width of 0 and draws nothing.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
    dc.SetPen(pen);
    dc.SetBrush(brush);
}

} // namespace

bool pixelLineRect(const wxPoint& from, const wxPoint& to, wxRect& pixels)
{
    if (from.y == to.y)
    {
        // Going left, the start is the rightmost pixel: from 5 to 2 covers 5, 4 and 3, so left is
        // 3 and the width 3.
        const int left = from.x <= to.x ? from.x : to.x + 1;
        pixels = wxRect(left, from.y, std::abs(to.x - from.x), 1);
        return true;
    }
    if (from.x == to.x)
    {
        const int top = from.y <= to.y ? from.y : to.y + 1;
        pixels = wxRect(from.x, top, 1, std::abs(to.y - from.y));
        return true;
    }
    return false;
}

void drawPixelLine(wxDC& dc, const wxPoint& from, const wxPoint& to, const wxColour& colour)
{
    wxRect pixels;
    if (pixelLineRect(from, to, pixels))
    {
        fillPixels(dc, pixels, colour);
        return;
    }
    const wxPen pen = dc.GetPen();
    dc.SetPen(wxPen(colour, 1));
    dc.DrawLine(from, to);
    dc.SetPen(pen);
}

std::array<wxRect, 4> pixelRectSides(const wxRect& rect)
{
    return {wxRect(rect.x, rect.y, rect.width, 1), wxRect(rect.x, rect.GetBottom(), rect.width, 1),
            wxRect(rect.x, rect.y, 1, rect.height), wxRect(rect.GetRight(), rect.y, 1, rect.height)};
}

void drawPixelRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    for (const wxRect& side : pixelRectSides(rect))
        fillPixels(dc, side, colour);
}

} // namespace ulvo::gui::wx
