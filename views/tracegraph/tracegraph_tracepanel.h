#pragma once
// The window of a log view in which the lanes live: stacks them top to bottom beside a margin for
// the value axes, paints them through a two-layer canvas (lanes' images, then legends and the view
// box) with the cursor line on top, and turns mouse, wheel, keys and dropped channel names into
// the view's operations.
#include "tracegraph_lanestrokes.h"
#include "tracegraph_loglane.h"

#include "log_cursordata.h"

#include "ulvo_clock.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <wx/cursor.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class wxKeyEvent;
class wxMemoryDC;
class wxMouseEvent;

namespace ulvo::gui
{
class AggSurface;
}

namespace ulvo::gui::wx
{
class DCPixels;
}

namespace ryn
{

class LogViewImpl;

class LogTracePanel : public ulvo::gui::wx::Panel, public ulvo::gui::wx::IDragHandler
{
public:
    // Milliseconds since some start; tests step it by hand.
    using Clock = std::function<std::int64_t()>;

    // Most names one drop takes, and the longest name it reads.
    static constexpr std::size_t kMaxDroppedNames = 256;
    static constexpr std::size_t kMaxDroppedNameLength = 1024;
    // Longest a repaint waits for the plots it asked for, one frame.
    static constexpr int kPlotWaitMs = 16;
    // Longest a view's first image pass, its background in, waits for plots from envelopes, which
    // take about a millisecond: painted without them, the frame is painted again in full.
    static constexpr int kFirstPlotWaitMs = 4;

    LogTracePanel(wxWindow* parent, LogViewImpl* view, int margin);
    ~LogTracePanel() override;

    LogViewImpl* view() const { return m_view; }

    // Lanes.
    LogLane* addLane(std::unique_ptr<LogLane> lane = {});
    LogLane* insertLaneBefore(LogLane* lane);
    LogLane* insertLaneAfter(LogLane* lane);
    void removeLane(LogLane* lane);
    void clearLanes();
    // The lanes, handed over without destroying them.
    std::vector<std::unique_ptr<LogLane>> takeLanes();
    int laneIndex(const LogLane* lane) const;
    LogLane* lane(std::size_t index) const;
    std::size_t laneCount() const { return m_lanes.size(); }
    LogLane* laneAt(const wxPoint& client) const;
    int laneIndexAt(const wxPoint& client) const;
    int gapIndexAt(const wxPoint& client) const;
    int separatorAt(const wxPoint& client) const;

    // Drawing. A repaint while the plots just asked for are on their way waits for them, a frame
    // at most, so that a zoom step paints once, with its new plots; a whole-window paint in the
    // meantime ends the wait.
    void redraw();
    // True while a repaint waits for plots.
    bool holdingForPlots() const { return m_plotWait.IsRunning(); }
    // Plots the view asked for are in: a repaint, unless the last image pass took every result
    // there is and none is on its way.
    void onPlotsFinished();
    void invalidateOverlay();
    // The legends' values changed.
    void invalidateLegends();
    void requestData();
    void layoutLanes();
    void setMargin(int width);
    int margin() const { return m_margin; }
    int plotWidth() const;
    void setCursor(const LogCursor& cursor);
    void onCursorData();
    wxRect viewBoxRect() const;
    void markModified();
    void emitLaneChanged(LogLane* lane) { laneChanged(lane); }
    void emitTraceChanged(LogTrace* trace) { traceChanged(trace); }
    // Drops the cached images and strokes, for a hidden view.
    void clearCache();
    ulvo::gui::wx::Canvas& canvas() { return m_canvas; }
    // The image pass's background and its kept pixels.
    LaneBackdrop& backdrop() { return m_backdrop; }
    int drawnColumn() const { return m_drawnColumn; }

    // Project events, through the view.
    void onChannelPropertiesChanged();
    void onLayersChanged();
    void onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName);
    bool showsChannel(const LogChannel& channel) const;
    void onChannelSelected(const ulvo::String& name);
    void stopFlash();
    double flashPhase() const;
    const ulvo::String& flashName() const { return m_flashName; }
    void channelNames(std::vector<ulvo::String>& names) const;
    LegendItem* legendItemAt(const wxPoint& screen) const;

    // Dropping channel names: on a lane, into a gap between lanes, or below the last one.
    wxDragResult dropChannelNames(const std::vector<ulvo::String>& names, const wxPoint& client);

    // The panel's colours, which the lanes read too.
    enum ColourIndex
    {
        Background,
        Text,
        MinorGrid,
        MajorGrid,
        ZeroGrid,
        Axis,
        LaneHighlight,
        SeparatorLine,
        ViewBox,
        CursorColour,
        MarginBackground,
        AlarmBounds,
        Selection,
        Alarm,
        FlashChannel,
        MarkerLap,
        ColourCount,
    };
    wxColour colourOf(ColourIndex which) const;
    // Text sizes in the panel's font, kept across frames.
    LaneTextExtents& textExtents();
    // The window's scale in percent, 100 at 96 DPI, and a layer's numbered square in a colour at
    // that scale, kept across frames.
    unsigned iconScale() const;
    const wxBitmap& layerIcon(unsigned index, const wxColour& colour);
    LaneRgba rgbaOf(ColourIndex which) const;

    // Tests step time by hand.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void onAutoScrollTick();
    void onFlashTick();

    // Drag handler.
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;

    void onMouse(wxMouseEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);

    ulvo::Signal<> lanesChanged;
    ulvo::Signal<LogLane*> laneChanged;
    ulvo::Signal<LogTrace*> traceChanged;

    // Drag state, for tests.
    int selectionDrag() const { return m_selectionDrag; }
    int separatorDrag() const { return m_separator; }
    int dropGap() const { return m_dropGap; }

private:
    bool anyLanePlotting() const;
    // The latest take of a plot result by the lanes' traces.
    std::uint64_t lastPlotTaken() const;
    bool holdForPlots();
    // On a view's first pass, for the plots on their way when all come from envelopes.
    void awaitEnvelopePlots();
    void fillPaintContext(LanePaintContext& context);
    // The background's steps of the image pass, from the lanes' steps.
    void recordBackdrop(wxMemoryDC& dc, LanePaintContext& context, const wxSize& size);
    // Every lane's steps of the pass, nothing drawn; false without the image's pixels.
    bool gatherLanes(wxMemoryDC& dc, LanePaintContext& context, const wxSize& size);
    void gatherLaneSteps(const ulvo::gui::wx::DCPixels& data, LanePaintContext& context, const wxSize& size);
    // The strokes of the lanes whose gathering left them to be made.
    void strokeLaneTraces(LanePaintContext& context);
    bool sameStepsAsKept() const;
    // Puts the background into the image ahead of a paint that waits for plots.
    void prepareBackdrop();
    // After a complete frame, keeps the backdrop's grid strips once the events waiting are done.
    void postGridStrips();
    void keepGridStrips();
    void paintImage(ulvo::gui::wx::OffscreenBitmap& image);
    void paintOverlay(ulvo::gui::wx::OffscreenBitmap& image);
    // The view box as the overlay pass draws it.
    struct ViewBoxMarks
    {
        bool shown = false;
        wxRect box;
        LaneRgba colour{};
        int margin = 0;
        wxSize client;

        friend bool operator==(const ViewBoxMarks&, const ViewBoxMarks&) = default;
    };
    ViewBoxMarks viewBoxMarks() const;
    // Where the overlay pass draws: the legends and the view box's outline.
    wxRegion overlayExtent();
    // The last image pass left the pixels of the one before and the overlay would draw the marks
    // it holds: the overlay image is the frame already.
    bool overlayKept();
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void drawCursorLine(wxDC& dc);
    void postLanesChanged();
    void placeCursor(const wxPoint& point, bool extend);
    void startDrag(const wxPoint& client, int button);
    void pan(const wxPoint& client);
    // The view's context menu, as a right click opens it (screen point).
    void requestContextMenu(const wxPoint& screen);
    void examineSelection(const wxMouseEvent& event, bool legendHit);
    void setSelectionBetween(const LogCursor& a, const LogCursor& b);
    void keyHome(bool toEnd, bool ctrl, bool shift);
    bool handleNavigationKey(wxKeyEvent& event);
    void onDragOver(ulvo::gui::wx::DragDropEvent& event);
    void onDrop(ulvo::gui::wx::DragDropEvent& event);
    void onDragLeave(ulvo::gui::wx::DragDropEvent& event);
    std::int64_t now() const;
    AxisValue panelValue(int x) const;

    LogViewImpl* m_view;
    ulvo::gui::wx::Canvas m_canvas;
    std::vector<std::unique_ptr<LogLane>> m_lanes;
    int m_margin;
    std::vector<ThemedColour> m_colours;
    std::vector<TracePoint> m_points;
    // Per lane, for the lanes stroked side by side.
    std::vector<std::vector<TracePoint>> m_lanePoints;
    std::vector<TraceVertices> m_laneVertices;
    std::vector<std::size_t> m_lanesToStroke;
    LaneBackdrop m_backdrop;
    std::vector<LaneStrokes> m_strokes;
    std::vector<LaneTraceInputs> m_traceInputs;
    std::vector<LanePassSteps> m_steps;
    // The last drawn pass's steps, and whether its pixels are still all the image holds.
    std::vector<LaneStrokes> m_keptStrokes;
    std::vector<LaneTraceInputs> m_keptTraceInputs;
    std::vector<LanePassSteps> m_keptSteps;
    bool m_passKept = false;
    // The last image pass was such a repeat.
    bool m_passRepeated = false;
    // What the last overlay pass drew.
    std::vector<LogLane::LegendMarks> m_drawnLegends;
    // The legends' marks the extent was taken from, for the overlay pass that follows.
    std::vector<LogLane::LegendMarks> m_overlayMarks;
    ViewBoxMarks m_drawnViewBox;
    std::uint64_t m_passGeneration = 0;
    wxSize m_passSize;
    // Label measurements in the font of m_measuredFont, reused by every pass.
    wxFont m_measuredFont;
    std::shared_ptr<ulvo::gui::wx::AxisTickGenMetricsWxFont> m_axisMetrics;
    LaneTextExtents m_labelExtents;
    std::map<std::tuple<unsigned, unsigned, std::uint32_t>, wxBitmap> m_layerIcons;
    LogCursor m_current;
    LogCursor m_anchor;
    LogCursor m_previous;
    int m_drawnColumn = -1;
    int m_selectionDrag = -1;
    int m_separator = -1;
    int m_grabOffset = 0;
    int m_viewBoxEdge = -1;
    bool m_panDrag = false;
    RangeVariant m_savedRange;
    int m_panLane = -1;
    double m_savedLanePosition = 0.0;
    bool m_nearCursor = false;
    int m_pressOffset = 0;
    wxPoint m_press;
    int m_dragButton = 0;
    bool m_dragMoved = false;
    int m_autoScroll = 0;
    std::int64_t m_scrollStart = 0;
    std::int64_t m_lastTick = 0;
    wxPoint m_lastPoint;
    double m_stepAccel = 1.0;
    double m_zoomSpeed = 0.0;
    int m_dropGap = -1;
    ulvo::String m_flashName;
    std::int64_t m_flashStart = 0;
    bool m_flashing = false;
    bool m_lanesChangedPosted = false;
    bool m_gridStripsPosted = false;
    // An image pass has run.
    bool m_painted = false;
    // The latest take of a plot result when the last image pass ended.
    std::uint64_t m_plotTakenDrawn = 0;
    Clock m_clock;
    wxTimer m_plotWait;
};

} // namespace ryn
