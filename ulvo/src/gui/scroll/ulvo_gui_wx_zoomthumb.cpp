#include "ulvo_gui_wx_zoomthumb.h"

#include "ulvo_gui_wx_pixellines.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>

namespace ulvo::gui::wx
{

ZoomThumb::ZoomThumb(const wxRect& rect, bool vertical, int endLength, bool endsActive)
    : m_rect(rect), m_vertical(vertical), m_endLength(endLength), m_endsActive(endsActive)
{
}

wxRect ZoomThumb::startZone() const
{
    wxRect zone = m_rect;
    (m_vertical ? zone.height : zone.width) = std::min(m_endLength, lengthAlong(m_rect.GetSize()));
    return zone;
}

wxRect ZoomThumb::farZone() const
{
    wxRect zone = startZone();
    if (m_vertical)
        zone.y = m_rect.GetBottom() + 1 - zone.height;
    else
        zone.x = m_rect.GetRight() + 1 - zone.width;
    return zone;
}

wxRect ZoomThumb::bodyZone() const
{
    if (!m_endsActive)
        return m_rect;
    wxRect zone = m_rect;
    if (m_vertical)
    {
        zone.y += m_endLength;
        zone.height -= 2 * m_endLength;
    }
    else
    {
        zone.x += m_endLength;
        zone.width -= 2 * m_endLength;
    }
    return zone;
}

ZoomThumb::Part ZoomThumb::hitTest(const wxPoint& point) const
{
    if (!m_rect.Contains(point))
        return Outside;
    if (!m_endsActive)
        return Body;
    if (startZone().Contains(point))
        return StartEnd;
    if (farZone().Contains(point))
        return FarEnd;
    return Body;
}

const wxColour& ZoomThumb::partColour(const ScrollBarColours& colours, bool hovered, bool dragging,
                                      bool mouseInside)
{
    if (!hovered)
        return colours[1];
    if (dragging)
        return colours[3];
    return mouseInside ? colours[2] : colours[1];
}

void ZoomThumb::paintTrack(wxDC& dc, const wxSize& size, const ScrollBarColours& colours)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours[0]));
    dc.DrawRectangle(wxRect(size));
}

void ZoomThumb::fillPart(wxDC& dc, wxRect zone, int narrow, const wxColour& colour) const
{
    if (m_vertical)
        zone.Deflate(narrow, 0);
    else
        zone.Deflate(0, narrow);
    if (zone.width <= 0 || zone.height <= 0)
        return;
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(zone);
}

void ZoomThumb::paintEndLines(wxDC& dc, const ScrollBarColours& colours) const
{
    if (m_endLength <= 2)
        return;
    const int start = along(m_rect.GetPosition());
    for (int at : {start + m_endLength, start + lengthAlong(m_rect.GetSize()) - m_endLength - 1})
    {
        if (m_vertical)
            drawPixelLine(dc, wxPoint(m_rect.x, at), wxPoint(m_rect.GetRight() + 1, at), colours[0]);
        else
            drawPixelLine(dc, wxPoint(at, m_rect.y), wxPoint(at, m_rect.GetBottom() + 1), colours[0]);
    }
}

} // namespace ulvo::gui::wx
