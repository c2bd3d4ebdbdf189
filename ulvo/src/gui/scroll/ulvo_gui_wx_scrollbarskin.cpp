#include "ulvo_gui_wx_scrollbarskin.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_scrollarrows.h"

#include <wx/dc.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace ulvo::gui::wx
{

namespace
{

std::array<wxColour, 6> skinColourTable()
{
    if (App::themeMode() == 1)
        return {wxColour(62, 62, 66),    wxColour(104, 104, 104), wxColour(158, 158, 158),
                wxColour(239, 235, 239), wxColour(158, 158, 158), wxColour(28, 151, 234)};
    return {wxColour(232, 232, 232), wxColour(210, 210, 210), wxColour(134, 134, 134),
            wxColour(134, 134, 134), wxColour(134, 134, 134), wxColour(134, 134, 134)};
}

// Products in 64 bits, quotients truncated towards zero.
int scaledQuotient(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return static_cast<int>(a * b / c);
}

wxRect centredIn(const wxRect& area, const wxSize& size)
{
    return wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y);
}

// The part of an arrow square that the track does not cover.
wxRect squareOutsideTrack(const wxRect& square, const wxRect& track, bool vertical, bool atStart)
{
    const int squareStart = vertical ? square.y : square.x;
    const int squareEnd = squareStart + (vertical ? square.height : square.width);
    const int trackStart = vertical ? track.y : track.x;
    const int trackEnd = trackStart + (vertical ? track.height : track.width);
    const int from = atStart ? squareStart : std::max(squareStart, trackEnd);
    const int to = atStart ? std::min(squareEnd, trackStart) : squareEnd;
    const int length = std::max(0, to - from);
    if (vertical)
        return wxRect(square.x, from, square.width, length);
    return wxRect(from, square.y, length, square.height);
}

} // namespace

const wxColour& ScrollBarSkin::colour(int index)
{
    static const std::array<wxColour, 6> table = skinColourTable();
    return table.at(static_cast<size_t>(index));
}

void ScrollBarSkin::setRange(int minimum, int maximum, int pageSize)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_pageSize = pageSize;
}

int ScrollBarSkin::thickness() const
{
    return isVertical() ? m_rect.width : m_rect.height;
}

int ScrollBarSkin::count() const
{
    return m_maximum > m_minimum ? m_maximum - m_minimum + 1 : 1;
}

bool ScrollBarSkin::isScrollable() const
{
    return m_maximum != m_minimum && m_maximum >= m_pageSize;
}

wxRect ScrollBarSkin::startArrowRect() const
{
    const int t = thickness();
    return wxRect(m_rect.x, m_rect.y, t, t);
}

wxRect ScrollBarSkin::endArrowRect() const
{
    const int t = thickness();
    if (isVertical())
        return wxRect(m_rect.x, m_rect.y + m_rect.height - t, t, t);
    return wxRect(m_rect.x + m_rect.width - t, m_rect.y, t, t);
}

// A bar too short for two arrows and a track keeps a track of about one thickness in its middle.
wxRect ScrollBarSkin::trackRect() const
{
    const int t = thickness();
    const int length = isVertical() ? m_rect.height : m_rect.width;
    if (length - 2 * t < t)
    {
        const int m = std::min(length, t);
        if (isVertical())
            return wxRect(m_rect.x, m_rect.y + (length - m) / 2, t, m + 1);
        return wxRect(m_rect.x + (length - m) / 2, m_rect.y, m + 1, t);
    }
    if (isVertical())
        return wxRect(m_rect.x, m_rect.y + t, m_rect.width, length - 2 * t);
    return wxRect(m_rect.x + t, m_rect.y, length - 2 * t, m_rect.height);
}

int ScrollBarSkin::trackLength() const
{
    const wxRect track = trackRect();
    return isVertical() ? track.height : track.width;
}

wxRect ScrollBarSkin::alongTrack(int offset, int length) const
{
    wxRect part = trackRect();
    if (isVertical())
    {
        part.y += offset;
        part.height = length;
    }
    else
    {
        part.x += offset;
        part.width = length;
    }
    return part;
}

wxRect ScrollBarSkin::thumbRect() const
{
    const int length = trackLength();
    const int thumbLength = std::max(scaledQuotient(length, m_pageSize, count()), thickness() / 2);
    int offset = m_dragOffset;
    if (!m_grabbed)
    {
        const int steps = count() - m_pageSize;
        offset = steps < 1 ? 0 : scaledQuotient(m_position - m_minimum, length - thumbLength, steps);
    }
    return alongTrack(offset, thumbLength);
}

wxRect ScrollBarSkin::pageBeforeRect() const
{
    const wxRect track = trackRect();
    const wxRect thumb = thumbRect();
    if (isVertical())
        return wxRect(track.x, track.y, track.width, thumb.y - track.y + 1);
    return wxRect(track.x, track.y, thumb.x - track.x + 1, track.height);
}

wxRect ScrollBarSkin::pageAfterRect() const
{
    const wxRect track = trackRect();
    const wxRect thumb = thumbRect();
    if (isVertical())
    {
        const int last = thumb.y + thumb.height - 1;
        return wxRect(track.x, last, track.width, track.y + track.height - last);
    }
    const int last = thumb.x + thumb.width - 1;
    return wxRect(last, track.y, track.x + track.width - last, track.height);
}

int ScrollBarSkin::offsetOfPosition(int position) const
{
    const int steps = count() - m_pageSize;
    if (steps <= 0)
        return 0;
    const int length = trackLength();
    const int travel = length - scaledQuotient(m_pageSize, length, count());
    return scaledQuotient(position - m_minimum, travel, steps);
}

int ScrollBarSkin::positionAtOffset(int offset) const
{
    const int length = trackLength();
    const int travel = length - scaledQuotient(m_pageSize, length, count());
    if (travel <= 0)
        return 0;
    return scaledQuotient(offset, count() - m_pageSize, travel) + m_minimum;
}

void ScrollBarSkin::paint(wxWindow* window, wxDC& dc) const
{
    paint(window, dc, window->ScreenToClient(wxGetMousePosition()));
}

void ScrollBarSkin::paint(wxWindow* window, wxDC& dc, const wxPoint& pointer) const
{
    if (!isScrollable())
        return;
    const wxRect track = trackRect();
    wxRect thumb = thumbRect();
    if (isVertical())
        thumb.Deflate(thumb.width / 5, 0);
    else
        thumb.Deflate(0, thumb.height / 5);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour(Background)));
    dc.DrawRectangle(m_rect);
    const bool barIsLong = isVertical() ? m_rect.width <= m_rect.height : m_rect.height <= m_rect.width;
    if (track.width > 0 && track.height > 0 && barIsLong)
    {
        drawArrow(window, dc, startArrowRect(), true, pointer);
        drawArrow(window, dc, endArrowRect(), false, pointer);
    }
    const int thumbColour = m_grabbed ? ThumbGrabbed : thumb.Contains(pointer) ? ThumbHot : Thumb;
    dc.SetBrush(wxBrush(colour(thumbColour)));
    dc.DrawRectangle(thumb);
}

// An arrow that would reach into a short bar's track is centred in what the track leaves free.
void ScrollBarSkin::drawArrow(wxWindow* window, wxDC& dc, const wxRect& square, bool atStart,
                              const wxPoint& pointer) const
{
    const ScrollArrow arrow = isVertical() ? (atStart ? ScrollArrow::Up : ScrollArrow::Down)
                                           : (atStart ? ScrollArrow::Left : ScrollArrow::Right);
    const wxColour& arrowColour = colour(square.Contains(pointer) ? ArrowHot : ArrowColour);
    const wxBitmap bitmap = scrollArrowBitmap(arrow, arrowColour, window);
    if (!bitmap.IsOk())
        return;
    const wxSize size = bitmap.GetLogicalSize();
    const wxRect track = trackRect();
    wxRect placed = centredIn(square, size);
    if (!placed.Intersects(track))
    {
        dc.DrawBitmap(bitmap, placed.GetTopLeft(), true);
        return;
    }
    const wxRect free = squareOutsideTrack(square, track, isVertical(), atStart);
    if (free.IsEmpty())
        return;
    placed = centredIn(free, size);
    wxDCClipper clip(dc, free);
    dc.DrawBitmap(bitmap, placed.GetTopLeft(), true);
}

} // namespace ulvo::gui::wx
