/*
 * Draws a thumb on a track and turns mouse input into a size and a position held as fractions. A
 * press on the thumb hands control to the drag driver, which calls back into dragMoved until
 * finished; a press on the track scrolls one step and registers the bar with the shared timer.
 * Geometry is derived afresh from the two fractions by thumbRect, which painting, hit testing and
 * paging all use. The timer holds guarded pointers to its bars and runs its clock only while some
 * bar is paging.
 */
#include "ulvo_gui_wx_zoomscrollbar.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

// A function-local static, built on first use. While it is empty, start() falls back to the
// toolkit clock.
ZoomScrollBarTimer::ClockFactory& clockFactory()
{
    static ZoomScrollBarTimer::ClockFactory factory;
    return factory;
}

// Null until instance() has been called. The bar's destructor and setClockFactory look here
// directly, so that they do not create a timer merely to stop it.
RefCountedGuardedPtr<ZoomScrollBarTimer>& sharedTimer()
{
    static RefCountedGuardedPtr<ZoomScrollBarTimer> timer;
    return timer;
}

} // namespace

ZoomScrollBar::ZoomScrollBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
    SetMinSize(ScaleSizeForDpi(this, wxSize(16, 18)));
    m_canvas.attach(this,
                    [this](OffscreenBitmap& image)
                    {
                        wxMemoryDC dc(image.bitmap());
                        paintTo(dc, image.size());
                    });
    Bind(wxEVT_MOTION, &ZoomScrollBar::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ZoomScrollBar::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &ZoomScrollBar::onLeftDoubleClick, this);
    Bind(wxEVT_LEFT_UP, &ZoomScrollBar::onLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &ZoomScrollBar::onEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &ZoomScrollBar::onLeave, this);
    invalidate();
}

// The drag driver and the timer may still refer to this bar, so both are told before it goes.
ZoomScrollBar::~ZoomScrollBar()
{
    DragEventHandler& driver = DragEventHandler::instance();
    if (driver.isActiveHandler(this))
        driver.endDrag(false);
    if (ZoomScrollBarTimer* timer = sharedTimer().get())
        timer->stop(this);
}

void ZoomScrollBar::setSize(double size)
{
    setRange(size, m_position);
}

void ZoomScrollBar::setPosition(double position)
{
    setRange(m_size, position);
}

void ZoomScrollBar::setRange(double size, double position)
{
    size = std::clamp(size, kMinimumSize, 1.0);
    position = std::clamp(position, 0.0, 1.0);
    // Equal values end here, so a listener that sets the same range again from rangeChanged does
    // not loop.
    if (size == m_size && position == m_position)
        return;
    m_size = size;
    m_position = position;
    rangeChanged(m_size, m_position);
    invalidate();
}

void ZoomScrollBar::setColours(const ScrollBarColours& colours)
{
    m_colours = colours;
    invalidate();
}

int ZoomScrollBar::freeLength() const
{
    const int free = lengthAlong(GetClientSize()) - lengthAlong(thumbRect().GetSize());
    return free < 1 ? 0 : free;
}

// The step is a share of the free track: 5 pixels with 200 free add 0.025 to the position.
void ZoomScrollBar::scrollByPixels(int pixels)
{
    const int free = freeLength();
    if (free == 0)
        return;
    setPosition(m_position + double(pixels) / free);
}

int ZoomScrollBar::minThumbLength() const
{
    return int(ScaleForDpi(this, 17));
}

int ZoomScrollBar::endZoneLength() const
{
    return int(ScaleForDpi(this, 6));
}

wxRect ZoomScrollBar::alongRect(int start, int length) const
{
    const wxSize client = GetClientSize();
    return isVertical() ? wxRect(0, start, client.x, length) : wxRect(start, 0, length, client.y);
}

// The minimum length is set aside first and the size scales only the rest, so a tiny size still
// leaves a thumb that can be grabbed. On a track of 217 pixels with a minimum of 17, the smallest
// size gives a 17 pixel thumb, and position 0.5 then places it at 100.
wxRect ZoomScrollBar::thumbRect() const
{
    const int length = lengthAlong(GetClientSize());
    const int m = minThumbLength();
    const int thumb = int((length - m) * (m_size - kMinimumSize) / (1 - kMinimumSize) + m);
    const int start = int(std::floor((length - thumb) * m_position + 0.5));
    return alongRect(start, thumb);
}

// The table is indexed by the part's value, so its order must follow that of ZoomThumb::Part.
ZoomScrollBar::Zone ZoomScrollBar::zoneOf(ZoomThumb::Part part)
{
    static constexpr Zone kZones[] = {Track, Body, StartEnd, FarEnd};
    return kZones[part];
}

ZoomThumb ZoomScrollBar::thumb() const
{
    return ZoomThumb(thumbRect(), isVertical(), endZoneLength());
}

ZoomScrollBar::Zone ZoomScrollBar::hitTest(const wxPoint& point) const
{
    return zoneOf(thumb().hitTest(point));
}

void ZoomScrollBar::paintTo(wxDC& dc, const wxSize& size)
{
    const bool dragging = DragEventHandler::instance().isActiveHandler(this);
    thumb().paint(
        dc, size, m_colours, int(ScaleForDpi(this, 3)),
        [&](ZoomThumb::Part part) -> const wxColour&
        { return ZoomThumb::partColour(m_colours, zoneOf(part) == m_hoverZone, dragging, m_mouseInside); });
}

void ZoomScrollBar::invalidate()
{
    m_canvas.invalidate();
    Refresh(false);
}

// Works from the thumb saved at the press and the whole distance since then, so rounding does not
// build up from one move to the next. With a saved thumb at 50 of length 100, pulling the start
// end by 20 gives start 70 and length 80; the far end stays at 150.
void ZoomScrollBar::dragMoved(DragInfo& info)
{
    const int length = lengthAlong(GetClientSize());
    const int m = minThumbLength();
    if (length - m <= 0)
        return;
    const int d = along(info.current) - along(info.start);
    const int savedStart = along(m_dragThumb.GetPosition());
    const int savedLength = lengthAlong(m_dragThumb.GetSize());
    int start = savedStart;
    int thumb = savedLength;
    switch (m_dragZone)
    {
    case StartEnd:
        thumb = std::max(m, savedLength - d);
        start = savedStart + savedLength - thumb;
        break;
    case FarEnd:
        thumb = std::max(m, savedLength + d);
        break;
    default:
        start = std::clamp(savedStart + d, 0, std::max(0, length - savedLength));
        break;
    }
    // What lies outside the bar does not count.
    const int end = std::min(start + thumb, length);
    // The end is taken before the start is limited. A start of -20 with length 170 therefore
    // becomes 0 with length 150, and the far end does not shift.
    start = std::max(start, 0);
    thumb = std::max(0, end - start);
    double size = m_size;
    double position = m_position;
    // A body drag keeps the exact size, which would lose precision if recomputed from whole
    // pixels.
    if (m_dragZone == StartEnd || m_dragZone == FarEnd)
        size = std::clamp((thumb - m) * (1 - kMinimumSize) / (length - m) + kMinimumSize, kMinimumSize, 1.0);
    // A thumb that fills the track has no free length to divide by, so the position stays as it
    // was.
    if (thumb < length)
        position = std::clamp(double(start) / (length - thumb), 0.0, 1.0);
    m_size = size;
    m_position = position;
    rangeChanged(m_size, m_position);
    invalidate();
    Update();
}

void ZoomScrollBar::finished(bool, DragInfo&)
{
    m_dragZone = Track;
    invalidate();
}

// The timer reads m_pageStep on its ticks, so the step is set before the bar is registered. The
// first step happens at once rather than after the first interval.
void ZoomScrollBar::page(const wxPoint& point)
{
    m_pageStep = along(point) < along(thumbRect().GetPosition()) ? -kPageStep : kPageStep;
    scrollByPixels(m_pageStep);
    ZoomScrollBarTimer::instance()->start(this);
}

void ZoomScrollBar::onMotion(wxMouseEvent& event)
{
    event.Skip();
    const Zone zone = hitTest(event.GetPosition());
    if (zone != m_hoverZone)
    {
        m_hoverZone = zone;
        invalidate();
    }
    if (zone == Body)
        SetCursor(wxCursor(wxCURSOR_HAND));
    else if (zone == StartEnd || zone == FarEnd)
        SetCursor(wxCursor(isVertical() ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
    else
        SetCursor(*wxSTANDARD_CURSOR);
}

void ZoomScrollBar::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    invalidate();
    const Zone zone = hitTest(event.GetPosition());
    m_hoverZone = zone;
    if (zone == Track)
    {
        page(event.GetPosition());
        return;
    }
    // dragMoved depends on the zone and the thumb as they were at the press, so both are stored
    // before the drag begins.
    m_dragZone = zone;
    m_dragThumb = thumbRect();
    DragEventHandler::instance().beginDrag(this, wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()),
                                           nullptr, this);
}

// The toolkit sends this event in place of the second press, so paging on the track has to be
// started here too.
void ZoomScrollBar::onLeftDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    invalidate();
    const wxPoint point = event.GetPosition();
    doubleClicked(point);
    const Zone zone = hitTest(point);
    if (zone == Body)
        thumbDoubleClicked(point);
    else if (zone == Track)
        page(point);
}

void ZoomScrollBar::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    ZoomScrollBarTimer::instance()->stop(this);
}

void ZoomScrollBar::onEnter(wxMouseEvent& event)
{
    event.Skip();
    m_mouseInside = true;
    invalidate();
}

// Leaving ends paging as well, since the button may be released outside the window.
void ZoomScrollBar::onLeave(wxMouseEvent& event)
{
    event.Skip();
    ZoomScrollBarTimer::instance()->stop(this);
    m_mouseInside = false;
    invalidate();
}

ZoomScrollBarTimer::ZoomScrollBarTimer()
{
    // The toolkit's timers must go before the toolkit does.
    if (App* app = App::current())
        app->aboutToExit.connect(this, [this] { release(); });
}

ZoomScrollBarTimer::~ZoomScrollBarTimer() = default;

// Once release() has run, the same object is still returned, but its start and stop do nothing.
ZoomScrollBarTimer* ZoomScrollBarTimer::instance()
{
    RefCountedGuardedPtr<ZoomScrollBarTimer>& timer = sharedTimer();
    if (!timer)
        timer = new ZoomScrollBarTimer();
    return timer.get();
}

void ZoomScrollBarTimer::setClockFactory(ClockFactory factory)
{
    clockFactory() = std::move(factory);
    if (ZoomScrollBarTimer* timer = sharedTimer().get())
    {
        timer->m_bars.clear();
        timer->m_running = false;
        // Without a clock, the next start() asks the new factory for one.
        timer->m_clock.reset();
    }
}

void ZoomScrollBarTimer::release()
{
    m_gone = true;
    m_running = false;
    m_bars.clear();
    m_clock.reset();
}

void ZoomScrollBarTimer::dropDead()
{
    std::erase_if(m_bars, [](const GuardedPtr<ZoomScrollBar>& bar) { return !bar.get(); });
}

// A bar already listed is not added twice, which would double its speed. The clock is started
// again on each call, also when other bars are paging. Its closure holds a guarded pointer, so a
// tick after the timer's end does nothing.
void ZoomScrollBarTimer::start(ZoomScrollBar* bar)
{
    if (m_gone || !bar)
        return;
    dropDead();
    if (!isPaging(bar))
        m_bars.emplace_back(bar);
    if (!m_clock)
        m_clock = clockFactory() ? clockFactory()() : makeToolkitIntervalClock();
    GuardedPtr<ZoomScrollBarTimer> self(this);
    m_clock->start(kIntervalMs,
                   [self]
                   {
                       if (ZoomScrollBarTimer* timer = self.get())
                           timer->notify();
                   });
    m_running = true;
}

void ZoomScrollBarTimer::stop(ZoomScrollBar* bar)
{
    if (m_gone)
        return;
    std::erase_if(m_bars, [bar](const GuardedPtr<ZoomScrollBar>& paging)
                  { return !paging.get() || paging.get() == bar; });
    // m_running implies a clock: start() sets it after making one, and the two places that drop
    // the clock clear it as well.
    if (m_bars.empty() && m_running)
    {
        m_clock->stop();
        m_running = false;
    }
}

bool ZoomScrollBarTimer::isPaging(const ZoomScrollBar* bar) const
{
    return std::any_of(m_bars.begin(), m_bars.end(),
                       [bar](const GuardedPtr<ZoomScrollBar>& paging) { return paging.get() == bar; });
}

// Scrolling emits rangeChanged, whose listeners may start, stop or destroy bars. The loop
// therefore walks a copy of the list and checks each pointer just before using it.
void ZoomScrollBarTimer::notify()
{
    if (m_gone)
        return;
    dropDead();
    const std::vector<GuardedPtr<ZoomScrollBar>> paging = m_bars;
    for (const GuardedPtr<ZoomScrollBar>& bar : paging)
        if (ZoomScrollBar* live = bar.get())
            live->scrollByPixels(live->m_pageStep);
}

} // namespace ulvo::gui::wx
