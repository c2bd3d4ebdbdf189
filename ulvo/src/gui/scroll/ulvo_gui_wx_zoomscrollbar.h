#pragma once
// A scroll bar over fractions whose thumb is dragged as a whole to scroll or stretched at either
// end to zoom: the thumb's length is the visible fraction and its place the fraction of the free
// track before it. Pressing on the track pages towards the press while the button is held; the
// bars that page share one process-wide timer.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_intervalclock.h"
#include "ulvo_gui_wx_scrollbarcolours.h"
#include "ulvo_gui_wx_zoomthumb.h"
#include "ulvo_signal.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class ZoomScrollBar : public wxPanel, public IDragHandler, public GuardedObject
{
public:
    enum Zone
    {
        Track = 0,
        Body = 1,
        StartEnd = 2,
        FarEnd = 3,
    };

    static constexpr double kMinimumSize = 0.0001;
    static constexpr int kPageStep = 5;

    explicit ZoomScrollBar(wxWindow* parent);
    ~ZoomScrollBar() override;

    // Clamped to [minimum size, 1]; a change is announced with rangeChanged.
    void setSize(double size);
    // Clamped to [0, 1]; a change is announced.
    void setPosition(double position);
    // Both clamped; one announcement when either changed.
    void setRange(double size, double position);
    void setColours(const ScrollBarColours& colours);
    // Moves by `pixels` of the free track; nothing when the thumb leaves no free track.
    void scrollByPixels(int pixels);

    double size() const { return m_size; }
    double position() const { return m_position; }
    // Set by the owner before use; it takes effect at the next paint and mouse event.
    void setOrientation(int orientation) { m_orientation = orientation; }
    int orientation() const { return m_orientation; }

    wxRect thumbRect() const;
    // The track length the thumb can travel; 0 when below one pixel.
    int freeLength() const;
    Zone hitTest(const wxPoint& point) const;
    Zone hoverZone() const { return m_hoverZone; }
    void paintTo(wxDC& dc, const wxSize& size);

    void dragMoved(DragInfo& info) override;
    void finished(bool nothingDropped, DragInfo& info) override;
    bool startsAtOnce(DragInfo&) override { return true; }

    // (size, position)
    Signal<double, double> rangeChanged;
    Signal<wxPoint> thumbDoubleClicked;
    Signal<wxPoint> doubleClicked;

private:
    friend class ZoomScrollBarTimer;

    bool isVertical() const { return m_orientation == wxVERTICAL; }
    int lengthAlong(const wxSize& size) const { return isVertical() ? size.y : size.x; }
    int along(const wxPoint& point) const { return isVertical() ? point.y : point.x; }
    int minThumbLength() const;
    int endZoneLength() const;
    wxRect alongRect(int start, int length) const;
    static Zone zoneOf(ZoomThumb::Part part);
    ZoomThumb thumb() const;
    void invalidate();
    void page(const wxPoint& point);

    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    int m_orientation = wxVERTICAL;
    ScrollBarColours m_colours;
    Canvas m_canvas;
    double m_size = 1.0;
    double m_position = 0.0;
    Zone m_hoverZone = Track;
    Zone m_dragZone = Track;
    bool m_mouseInside = false;
    int m_pageStep = kPageStep;
    wxRect m_dragThumb;
};

// The one timer that makes every paging bar scroll by its step every 100 ms.
class ZoomScrollBarTimer : public RefCountedGuardedObject
{
public:
    using ClockFactory = std::function<std::unique_ptr<IntervalClock>()>;

    static constexpr int kIntervalMs = 100;

    // Made on first use and kept for the process; it stops working once the application exits.
    static ZoomScrollBarTimer* instance();
    // Tests tick by hand; an empty factory restores the toolkit timer. Paging stops.
    static void setClockFactory(ClockFactory factory);

    void start(ZoomScrollBar* bar);
    void stop(ZoomScrollBar* bar);
    bool isPaging(const ZoomScrollBar* bar) const;
    bool isRunning() const { return m_running; }

    ~ZoomScrollBarTimer() override;

private:
    ZoomScrollBarTimer();

    void notify();
    void dropDead();
    void release();

    std::vector<GuardedPtr<ZoomScrollBar>> m_bars;
    std::unique_ptr<IntervalClock> m_clock;
    bool m_running = false;
    bool m_gone = false;
};

} // namespace ulvo::gui::wx
