#include "ulvo_gui_wx_pixellines.h"

#include <wx/dc.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

void fillPixels(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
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

void drawPixelLine(wxDC& dc, const wxPoint& from, const wxPoint& to, const wxColour& colour)
{
    if (from.y == to.y)
    {
        const int left = from.x <= to.x ? from.x : to.x + 1;
        fillPixels(dc, wxRect(left, from.y, std::abs(to.x - from.x), 1), colour);
        return;
    }
    if (from.x == to.x)
    {
        const int top = from.y <= to.y ? from.y : to.y + 1;
        fillPixels(dc, wxRect(from.x, top, 1, std::abs(to.y - from.y)), colour);
        return;
    }
    const wxPen pen = dc.GetPen();
    dc.SetPen(wxPen(colour, 1));
    dc.DrawLine(from, to);
    dc.SetPen(pen);
}

void drawPixelRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    fillPixels(dc, wxRect(rect.x, rect.y, rect.width, 1), colour);
    fillPixels(dc, wxRect(rect.x, rect.GetBottom(), rect.width, 1), colour);
    fillPixels(dc, wxRect(rect.x, rect.y, 1, rect.height), colour);
    fillPixels(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), colour);
}

} // namespace ulvo::gui::wx
