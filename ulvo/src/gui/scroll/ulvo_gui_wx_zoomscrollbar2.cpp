/*
 * Keeps a range of 64-bit units (position, visible and total) and shows it as a thumb that can be
 * dragged, resized at its ends or paged. Changes go through setRange, which stores and redraws
 * without telling listeners; the notifying setters and dragMoved then emit the signals. A press on
 * the thumb saves the range for the drag driver's callbacks, while a press on the track starts a
 * clock owned by this bar. That clock lives from the press until the button is released, the mouse
 * leaves or the bar is destroyed.
 */
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

// The low bound wins when the bounds cross: (5, 0, -1) gives 0. std::clamp has undefined behaviour
// for such bounds.
std::int64_t clampUnits(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

ZoomScrollBar2::ZoomScrollBar2(wxWindow* parent)
    : Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE | wxWANTS_CHARS, "ulvopanel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(ScaleSizeForDpi(this, wxSize(18, 16)));
    m_canvas.attach(this,
                    [this](OffscreenBitmap& image)
                    {
                        wxMemoryDC dc(image.bitmap());
                        paintTo(dc, image.size());
                    });
    Bind(wxEVT_MOTION, &ZoomScrollBar2::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ZoomScrollBar2::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &ZoomScrollBar2::onLeftDoubleClick, this);
    Bind(wxEVT_LEFT_UP, &ZoomScrollBar2::onLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &ZoomScrollBar2::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &ZoomScrollBar2::onLeave, this);
}

// Ends a drag that would otherwise call back into a destroyed handler.
ZoomScrollBar2::~ZoomScrollBar2()
{
    DragEventHandler& driver = DragEventHandler::instance();
    if (driver.isActiveHandler(this))
        driver.endDrag(false);
    stopScrollTimer();
}

// A negative limit means no limit. Only the visible length is limited here; position and total are
// stored as given, so callers limit the position themselves. The result tells whether anything
// changed, which the notifying setters use to stay silent on equal values.
bool ZoomScrollBar2::setRange(std::int64_t position, std::int64_t visible, std::int64_t total)
{
    if (m_minVisible >= 0 && visible < m_minVisible)
        visible = m_minVisible;
    if (m_maxVisible >= 0 && visible > m_maxVisible)
        visible = m_maxVisible;
    if (position == m_position && visible == m_visible && total == m_total)
        return false;
    m_total = total;
    m_position = position;
    m_visible = visible;
    redraw();
    return true;
}

void ZoomScrollBar2::setPositionNotify(std::int64_t position)
{
    if (setRange(position, m_visible, m_total))
        emitChanged();
}

void ZoomScrollBar2::setValuesNotify(std::int64_t position, std::int64_t visible, std::int64_t total)
{
    if (setRange(position, visible, total))
        emitChanged();
}

// Of 1000 units over 200 pixels, 5 pixels are worth 25; 300 pixels would give 1500 and are cut to
// 1000. The cut also bounds the value before it is converted back to an integer. pixelRange must
// not be 0, and both callers return early when it is not positive.
std::int64_t ZoomScrollBar2::unitsForPixels(int pixels, std::int64_t units, int pixelRange) const
{
    // In double: nanosecond totals of long logs overflow a 64-bit product with the pixels.
    const double share = double(units) * double(pixels) / double(pixelRange);
    const double limit = std::abs(double(units));
    return std::int64_t(std::clamp(share, -limit, limit));
}

// The distance is scaled by the hidden units over the whole track: with 1000 in total, 200 visible
// and 400 pixels, a step of 5 pixels moves 10 units.
void ZoomScrollBar2::scrollByPixels(int pixels)
{
    const int length = lengthAlong(GetClientSize());
    if (length <= 0)
        return;
    const std::int64_t free = std::max<std::int64_t>(0, m_total - m_visible);
    setPositionNotify(clampUnits(m_position + unitsForPixels(pixels, free, length), 0, free));
}

double ZoomScrollBar2::zoomRatio() const
{
    return m_total == 0 ? 1.0 : double(m_visible) / double(m_total);
}

// When everything is visible there is nothing to scroll, and the division would be by 0.
double ZoomScrollBar2::offsetRatio() const
{
    return m_total == m_visible ? 0.0 : double(m_position) / double(m_total - m_visible);
}

void ZoomScrollBar2::setColours(const ScrollBarColours& colours)
{
    m_colours = colours;
    redraw();
}

int ZoomScrollBar2::minThumbLength() const
{
    return int(ScaleForDpi(this, 17));
}

int ZoomScrollBar2::endZoneLength() const
{
    return int(ScaleForDpi(this, 6));
}

// The minimum length is set aside before scaling, so the thumb reaches the track's end exactly
// when the range does. With 217 pixels, a minimum of 17, total 1000, visible 250 and position 750,
// the start is 150 and the length 67, which ends at 217. A total of 0 fills the track.
wxRect ZoomScrollBar2::thumbRect() const
{
    const wxSize client = GetClientSize();
    const int length = lengthAlong(client);
    const int free = std::max(0, length - minThumbLength());
    int start = 0;
    int thumb = length;
    if (m_total != 0)
    {
        start = int(double(free) * double(m_position) / double(m_total));
        thumb = int(double(free) * double(m_visible) / double(m_total)) + minThumbLength();
    }
    // The inset and one further pixel are left free on both sides across the track.
    const int across = (isVertical() ? client.x : client.y) - 2 * m_crossInset - 2;
    const int acrossStart = m_crossInset + 1;
    if (isVertical())
        return wxRect(acrossStart, start, across, thumb);
    return wxRect(start, acrossStart, thumb, across);
}

// Indexed by the part's value, so the entries must keep the order of ZoomThumb::Part.
ZoomScrollBar2::Zone ZoomScrollBar2::zoneOf(ZoomThumb::Part part)
{
    static constexpr Zone kZones[] = {Track, Body, StartEnd, FarEnd};
    return kZones[part];
}

ZoomThumb ZoomScrollBar2::thumb() const
{
    return ZoomThumb(thumbRect(), isVertical(), endZoneLength(), m_endsActive);
}

ZoomScrollBar2::Zone ZoomScrollBar2::hitTest(const wxPoint& point) const
{
    return zoneOf(thumb().hitTest(point));
}

void ZoomScrollBar2::paintTo(wxDC& dc, const wxSize& size)
{
    const bool dragging = DragEventHandler::instance().isActiveHandler(this);
    thumb().paint(
        dc, size, m_colours, int(ScaleForDpi(this, 3)),
        [&](ZoomThumb::Part part) -> const wxColour&
        { return ZoomThumb::partColour(m_colours, zoneOf(part) == m_hoverZone, dragging, m_mouseInside); });
}

void ZoomScrollBar2::redraw()
{
    m_canvas.invalidate();
    Refresh(true);
}

void ZoomScrollBar2::emitChanged()
{
    changed(m_position, m_visible, m_total);
}

// Each move is worked out from the range saved at the press, so rounding does not add up. The
// pixel range is the one thumbRect scales by, which keeps the thumb under the pointer: over 200
// pixels and 1000 units, 20 pixels mean 100 units.
void ZoomScrollBar2::dragMoved(DragInfo& info)
{
    const int range = lengthAlong(GetClientSize()) - minThumbLength();
    if (range <= 0)
        return;
    const int d = along(info.current) - along(info.start);
    const std::int64_t moved = unitsForPixels(d, m_total, range);
    std::int64_t position = m_position;
    std::int64_t visible = m_visible;
    auto limitVisible = [this](std::int64_t units)
    {
        if (m_minVisible >= 0 && units < m_minVisible)
            units = m_minVisible;
        if (m_maxVisible >= 0 && units > m_maxVisible)
            units = m_maxVisible;
        return units;
    };
    const RangeSignal* zoneSignal = &thumbDragged;
    switch (m_dragZone)
    {
    case StartEnd:
        // Stopping one unit before the end keeps at least one unit visible. A range from 500 to
        // 750 moved by 100 becomes position 600 with 150 visible.
        position = clampUnits(m_dragStartPosition + moved, 0, m_dragStartEnd - 1);
        visible = limitVisible(m_dragStartEnd - position);
        zoneSignal = &startEndDragged;
        break;
    case FarEnd:
    {
        // The end stops at the total, and the visible length is kept to one unit or more before
        // the limits apply.
        const std::int64_t end = std::min(m_total, m_dragStartEnd + moved);
        visible = limitVisible(std::max(end, m_dragStartPosition + 1) - m_dragStartPosition);
        zoneSignal = &endEndDragged;
        break;
    }
    default:
        position = clampUnits(m_dragStartPosition + moved, 0, std::max<std::int64_t>(0, m_total - m_visible));
        break;
    }
    // The result is ignored, so a drag move is announced even when the range stayed the same. The
    // general signal goes first, then the one for the dragged zone, both with the stored values.
    setRange(position, visible, m_total);
    emitChanged();
    (*zoneSignal)(m_position, m_visible, m_total);
    Update();
}

void ZoomScrollBar2::finished(bool, DragInfo&)
{
    m_dragZone = NoZone;
    redraw();
}

void ZoomScrollBar2::page(const wxPoint& point)
{
    m_pageStep = along(point) < along(thumbRect().GetPosition()) ? -kPageStep : kPageStep;
    scrollByPixels(m_pageStep);
    startScrollTimer();
}

// The clock is made on demand, and the factory is asked again after each stop because stopping
// drops the clock. The guarded pointer makes a tick harmless once the bar is gone.
void ZoomScrollBar2::startScrollTimer()
{
    if (!m_clock)
        m_clock = m_clockFactory ? m_clockFactory() : makeToolkitIntervalClock();
    GuardedPtr<ZoomScrollBar2> self(this);
    m_clock->start(kPageIntervalMs,
                   [self]
                   {
                       if (ZoomScrollBar2* bar = self.get())
                           bar->scrollByPixels(bar->m_pageStep);
                   });
}

// Having no clock is normal here: releasing the button after a drag and leaving the window both
// call this without paging.
void ZoomScrollBar2::stopScrollTimer()
{
    if (!m_clock)
        return;
    m_clock->stop();
    m_clock.reset();
}

void ZoomScrollBar2::onMotion(wxMouseEvent& event)
{
    event.Skip();
    const Zone zone = hitTest(event.GetPosition());
    // Redraws only when the zone changes, not on every mouse move.
    if (zone != m_hoverZone)
    {
        m_hoverZone = zone;
        redraw();
    }
    if (zone == Body)
        SetCursor(wxCursor(wxCURSOR_HAND));
    else if (zone == StartEnd || zone == FarEnd)
        SetCursor(wxCursor(isVertical() ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
    else
        SetCursor(*wxSTANDARD_CURSOR);
}

void ZoomScrollBar2::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    redraw();
    const Zone zone = hitTest(event.GetPosition());
    m_hoverZone = zone;
    if (zone == Track)
    {
        page(event.GetPosition());
        return;
    }
    // The drag state must be complete before beginDrag, since dragMoved reads it. The end is saved
    // next to the position so that either edge can stay fixed while the other moves.
    m_dragZone = zone;
    m_dragThumb = thumbRect();
    m_dragStartPosition = m_position;
    m_dragStartEnd = m_position + m_visible;
    DragEventHandler::instance().beginDrag(this, wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()),
                                           nullptr, this);
}

// A second quick press arrives as this event instead of a plain press, so the track pages from
// here as well.
void ZoomScrollBar2::onLeftDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    redraw();
    const wxPoint point = event.GetPosition();
    doubleClicked(point);
    const Zone zone = hitTest(point);
    if (zone == Body)
        thumbDoubleClicked(point);
    else if (zone == Track)
        page(point);
}

void ZoomScrollBar2::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    stopScrollTimer();
}

void ZoomScrollBar2::onEnter(wxMouseEvent& event)
{
    event.Skip();
    m_mouseInside = true;
    redraw();
}

void ZoomScrollBar2::onLeave(wxMouseEvent& event)
{
    event.Skip();
    stopScrollTimer();
    m_mouseInside = false;
    redraw();
}

} // namespace ulvo::gui::wx
