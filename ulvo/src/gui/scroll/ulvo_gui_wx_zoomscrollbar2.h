#pragma once
// A scroll bar over a range of 64-bit units whose thumb is dragged as a whole to scroll or
// stretched at either end to zoom: the thumb's length is the visible part of the total and its
// place the visible window's position. Pressing on the track pages towards the press and keeps
// paging every 100 ms while the button is held.
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_intervalclock.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_scrollbarcolours.h"
#include "ulvo_gui_wx_zoomthumb.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ulvo::gui::wx
{

class ZoomScrollBar2 : public Panel, public IDragHandler
{
public:
    using RangeSignal = Signal<std::int64_t, std::int64_t, std::int64_t>;
    using ClockFactory = std::function<std::unique_ptr<IntervalClock>()>;

    enum Zone
    {
        NoZone = 0,
        Track = 1,
        Body = 2,
        StartEnd = 3,
        FarEnd = 4,
    };

    static constexpr int kPageStep = 5;
    static constexpr int kPageIntervalMs = 100;

    explicit ZoomScrollBar2(wxWindow* parent);
    ~ZoomScrollBar2() override;

    // Stores the values with visible held to its limits and repaints; false when nothing changed.
    // Keeping the position inside [0, total - visible] is the caller's task.
    bool setRange(std::int64_t position, std::int64_t visible, std::int64_t total);
    bool setValues(std::int64_t position, std::int64_t visible, std::int64_t total)
    {
        return setRange(position, visible, total);
    }
    void setPositionNotify(std::int64_t position);
    void setValuesNotify(std::int64_t position, std::int64_t visible, std::int64_t total);
    // Moves by `pixels` of the bar's length; nothing on a bar without length (hidden).
    void scrollByPixels(int pixels);

    // visible / total, 1 for an empty total.
    double zoomRatio() const;
    double visibleFraction() const { return zoomRatio(); }
    // position / (total - visible), 0 when all is visible.
    double offsetRatio() const;
    double positionFraction() const { return offsetRatio(); }
    std::int64_t position() const { return m_position; }
    std::int64_t visible() const { return m_visible; }
    std::int64_t visibleSize() const { return m_visible; }
    std::int64_t total() const { return m_total; }
    std::int64_t totalSize() const { return m_total; }

    // Set by the owner before use; they take effect at the next paint and mouse event.
    void setOrientation(int orientation) { m_orientation = orientation; }
    int orientation() const { return m_orientation; }
    void setMinVisible(std::int64_t units) { m_minVisible = units; }
    void setMaxVisible(std::int64_t units) { m_maxVisible = units; }
    void setEndsActive(bool active) { m_endsActive = active; }
    void setCrossInset(int pixels) { m_crossInset = pixels; }
    void setColours(const ScrollBarColours& colours);
    // An empty factory restores the toolkit timer.
    void setClockFactory(ClockFactory factory) { m_clockFactory = std::move(factory); }

    wxRect thumbRect() const;
    Zone hitTest(const wxPoint& point) const;
    int hoverZone() const { return m_hoverZone; }
    bool isPaging() const { return bool(m_clock); }
    void paintTo(wxDC& dc, const wxSize& size);

    void dragMoved(DragInfo& info) override;
    void finished(bool nothingDropped, DragInfo& info) override;
    bool startsAtOnce(DragInfo&) override { return true; }

    Signal<wxPoint> thumbDoubleClicked;
    Signal<wxPoint> doubleClicked;
    RangeSignal changed;
    RangeSignal startEndDragged;
    RangeSignal thumbDragged;
    RangeSignal endEndDragged;

private:
    bool isVertical() const { return m_orientation == wxVERTICAL; }
    int lengthAlong(const wxSize& size) const { return isVertical() ? size.y : size.x; }
    int along(const wxPoint& point) const { return isVertical() ? point.y : point.x; }
    int minThumbLength() const;
    int endZoneLength() const;
    static Zone zoneOf(ZoomThumb::Part part);
    ZoomThumb thumb() const;
    void redraw();
    void emitChanged();
    std::int64_t unitsForPixels(int pixels, std::int64_t units, int pixelRange) const;

    void page(const wxPoint& point);
    void startScrollTimer();
    void stopScrollTimer();

    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    int m_orientation = wxHORIZONTAL;
    ScrollBarColours m_colours;
    Canvas m_canvas;
    Zone m_hoverZone = NoZone;
    Zone m_dragZone = NoZone;
    bool m_mouseInside = false;
    int m_pageStep = kPageStep;
    wxRect m_dragThumb;
    std::int64_t m_dragStartPosition = 0;
    std::int64_t m_dragStartEnd = 0;

    std::int64_t m_total = 1;
    std::int64_t m_visible = 1;
    std::int64_t m_position = 0;
    std::int64_t m_minVisible = -1;
    std::int64_t m_maxVisible = -1;
    bool m_endsActive = true;
    int m_crossInset = 0;

    ClockFactory m_clockFactory;
    std::unique_ptr<IntervalClock> m_clock;
};

} // namespace ulvo::gui::wx
