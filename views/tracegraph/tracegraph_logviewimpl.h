/*
 * Holds one log view's state in a single object, so that its windows and the rest of the project
 * work from the same range, cursor and plot mode. Input arrives as pixels, scroll bar positions or
 * project events, is turned into axis values, ranges or cursors, and ends in the members at the
 * bottom of the class. Listeners learn of changes through three signals and read details back
 * through the getters. The object is built with only a parent window; the context comes later
 * through setContext and is null until then. Plot mode decides whether the axis runs in time or
 * distance, so range and cursor code has to deal with both.
 */
#pragma once
// The engine of one log view: builds the segment strip, ruler, trace panel and zoom bar on its
// parent, follows the project's events, owns the view range, selection, cursor, markers and
// options, turns gestures into range and cursor changes, runs the background plotting and reads
// and writes the view's configuration. It never paints itself.
#include "tracegraph_loglane.h"
#include "tracegraph_tracepanel.h"

#include "log_channelproperties.h"
#include "log_contextevents.h"
#include "log_events.h"
#include "log_layers.h"
#include "log_logcontext.h"
#include "log_modelevents.h"
#include "log_ranges.h"
#include "plot_logviewasync.h"
#include "plot_markerplotclient.h"
#include "plot_rangeasync.h"
#include "ruler_geometry.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_signal.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// These types are named but not defined here, which is enough for the pointers and references
// below. A source file that calls into one of them must include its full header.
class wxBoxSizer;
class wxWindow;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{
class ZoomScrollBar2;
}

namespace ryn
{

class Ruler;
class RulerBase;
class SegmentStrip;

// One lane of a configuration: the layer it shows, its settings, its traces, and the live lane to
// reuse (a new one is made when it is gone).
struct LaneConfig
{
    // A plain pointer, unlike the guarded laneObject: it does not notice when the layer goes away,
    // so a configuration must not be kept longer than the layers it names.
    Layer* layer = nullptr;
    LogLaneSettings lane;
    std::vector<LogTraceInfo> traces;
    ulvo::GuardedPtr<LogLane> laneObject;
};

// Each event handled takes two entries that must stay in step: an EventHandler base here and a
// handleEvent overload below. Being a GuardedObject lets others hold guarded pointers to the view.
class LogViewImpl : public ulvo::GuardedObject,
                    public ulvo::EventHandler<events::PlotModeChanged>,
                    public ulvo::EventHandler<events::ViewChanged>,
                    public ulvo::EventHandler<events::SelectionTime>,
                    public ulvo::EventHandler<events::SelectionDistance>,
                    public ulvo::EventHandler<events::DistanceScaleChanged>,
                    public ulvo::EventHandler<events::CursorChanged>,
                    public ulvo::EventHandler<events::CursorData>,
                    public ulvo::EventHandler<events::LogLoaded>,
                    public ulvo::EventHandler<events::ChannelPropertiesChanged>,
                    public ulvo::EventHandler<events::AlarmsChanged>,
                    public ulvo::EventHandler<events::ViewTime>,
                    public ulvo::EventHandler<events::ViewDistance>,
                    public ulvo::EventHandler<events::ChannelSelected>,
                    public ulvo::EventHandler<events::OffsetsChanged>,
                    public ulvo::EventHandler<events::ChannelRenamed>,
                    public ulvo::EventHandler<events::MarkersChanged>,
                    public ulvo::EventHandler<events::LimitsChanged>,
                    public ulvo::EventHandler<events::PeakDataChanged>,
                    public ulvo::EventHandler<events::LayersChanged>,
                    public ulvo::EventHandler<events::TrackChanged>
{
public:
    // The display options, each stored under its archive key.
    struct Options
    {
        // These initialisers are the state of a view before any configuration is read: everything
        // is on except the view box.
        bool trackGlobalViewRange = true;
        bool showViewBox = false;
        bool showMarkers = true;
        bool showLegends = true;
        bool highlightNonPrimary = true;
        bool showSamplePoints = true;
        bool showLapStrip = true;
        bool showSegmentStrip = true;
        bool showOverlays = true;
    };

    explicit LogViewImpl(wxWindow* parent);
    // Stops the background job and waits for it.
    ~LogViewImpl() override;
    // One object owns the background worker and is the target of the event handlers, so it cannot
    // be duplicated. Deleting the copies also keeps the compiler from generating moves, so the
    // view stays at one address for life.
    LogViewImpl(const LogViewImpl&) = delete;
    LogViewImpl& operator=(const LogViewImpl&) = delete;

    wxWindow* parent() const { return m_parent; }
    LogTracePanel* tracePanel() const { return m_panel; }
    Ruler* ruler() const { return m_ruler; }
    SegmentStrip* segmentStrip() const { return m_strip; }
    ulvo::gui::wx::ZoomScrollBar2* scrollBar() const { return m_scrollBar; }
    // Dereferences the worker without a check, so it may be called only while m_worker is set.
    LogViewAsync& service() { return *m_worker; }
    LogContext* context() const { return m_context; }

    // View range.
    bool setViewRange(const RangeVariant& range);
    void storeViewRange(const RangeVariant& range);
    void pushGlobalViewRange(const RangeVariant& range);
    RangeVariant sourceRange();
    bool updateViewRange();
    void applyViewRange();
    void followGlobalViewRange();
    // Refers to the live member, not a snapshot. Code that compares the range before and after a
    // change must copy it first.
    const RangeVariant& viewRange() const { return m_viewRange; }
    RangeVariant fullRange();
    AxisValue minimumRange() const;
    // Takes a start and a length, not two ends: start 10 with span 5 means 10 to 15. Use the
    // returned range rather than the arguments, as it may differ from what was asked for.
    RangeVariant constrainRange(const AxisValue& start, const AxisValue& span);
    // The result is optional, so a caller must test it before using the range.
    std::optional<RangeVariant> scrolledRange(const RangeVariant& range, int pixels);
    void scrollPixels(int pixels);
    void centreOnCursor();
    void zoomAbout(double x, const LogCursor& position);
    // Scales its argument by one eighth before zooming, so 8 becomes 1.0 and 4 becomes 0.5.
    // m_cursor is passed by reference, so zoomAbout sees any change made to the cursor while it
    // runs.
    void zoomAboutCursor(double x) { zoomAbout(x * 0.125, m_cursor); }
    void zoomToAll();
    void zoomToMainLayer();
    void restoreLegacyZoom(double hzoom, double hoffset);
    void setPlotMode(unsigned mode);
    unsigned plotMode() const { return m_plotMode; }
    // Mode 0 is time and mode 1 is distance. For any other value both tests are false, so "not
    // time" must not be taken to mean distance.
    bool isTimeMode() const { return m_plotMode == 0; }
    bool isDistanceMode() const { return m_plotMode == 1; }
    void updateScrollBar();
    // Position and length are 64-bit whole numbers, so conversions to and from the axis must not
    // pass through a plain int.
    void onScrollBarRange(std::int64_t position, std::int64_t length);
    void onScrollBarDoubleClick();

    // Cursor.
    const LogCursor& cursor() const { return m_cursor; }
    void setCursor(const LogCursor& position);
    void setCursorUnlessNotifying(const LogCursor& position);
    void notifyCursorChanged();
    bool snapEnabled();
    LogCursor snapStep();
    TimeValue snapTime(TimeValue time);
    double snapDistance(double distance);
    LogCursor snapCursor(const LogCursor& position);
    TimeValue fastestPeriod();
    LogChannelPtr fastestChannel();
    LogCursor clampCursor(const LogCursor& position);
    LogCursor fullRangeBegin();
    LogCursor fullRangeEnd();
    LogCursor lapStart(int lap);
    LogCursor lapEnd(int lap);
    int lapIndexAt(const LogCursor& position);
    void stepCursor(int samples);
    void moveCursorByPixels(int dx);
    int pixelOf(const LogCursor& position) const;
    // Two overloads, one for a cursor and one for a bare axis value; cursorPixel uses the first
    // because m_cursor is a LogCursor.
    int pixelOf(const AxisValue& position) const;
    int cursorPixel() const { return pixelOf(m_cursor); }
    AxisValue valueAtPixel(int x) const;
    LogCursor cursorAtPixel(int x) const;
    // For x measured in the panel; the plain pixel versions above are separate calls, so pick the
    // one that matches where the x came from.
    AxisValue valueAtPanelPixel(int x) const;
    LogCursor cursorAtPanelPixel(int x) const;
    void onRulerValue(const AxisValue& value);
    void onRulerDrag(int dx, int dy, int x, int y);
    int rulerContentWidth() const;

    // Selection.
    void updateSelection();
    void selectAll();
    void selectNone();
    const RangeVariant& selection() const { return m_selection; }

    // Options; each setter tells the project it changed.
    const Options& options() const { return m_options; }
    void setTrackGlobalViewRange(bool on);
    void setShowViewBox(bool on);
    void setShowMarkers(bool on);
    void setShowLegends(bool on);
    void setHighlightNonPrimary(bool on);
    void setShowSamplePoints(bool on);
    void setShowLapStrip(bool on);
    void setShowSegmentStrip(bool on);
    void setShowOverlays(bool on);
    bool trackGlobalViewRange() const { return m_options.trackGlobalViewRange; }
    bool showViewBox() const { return m_options.showViewBox; }
    bool showMarkers() const { return m_options.showMarkers; }
    bool showLegends() const { return m_options.showLegends; }
    bool highlightNonPrimary() const { return m_options.highlightNonPrimary; }
    bool showSamplePoints() const { return m_options.showSamplePoints; }
    bool showLapStrip() const { return m_options.showLapStrip; }
    bool showSegmentStrip() const { return m_options.showSegmentStrip; }
    bool showOverlays() const { return m_options.showOverlays; }
    void setXMargin(int pixels);
    // Another name for setXMargin, with no behaviour of its own; change the margin logic there.
    void setMarginSize(int pixels) { setXMargin(pixels); }
    int xMargin() const;
    void applyTraceViewDefaults();
    void setupOverview() { applyTraceViewDefaults(); }
    void setShown(bool shown);

    // Lanes.
    LogLane* lane(std::size_t index) const;
    std::size_t laneCount() const;
    // Expects screen coordinates, so a point taken from a window's mouse event has to be converted
    // with ClientToScreen first.
    LogLane* laneAtScreenPoint(const wxPoint& screen) const;
    LogLane* addLane(Layer* layer = nullptr);
    void verticalExpandAll();
    void unexpandAll();
    void applyLaneConfig(const std::vector<LaneConfig>& configuration);
    void applyLaneConfiguration(const std::vector<LaneConfig>& configuration)
    {
        applyLaneConfig(configuration);
    }
    void resetLanes();
    // One lane for each of the loaded log's first measured channels in the order the log
    // recorded them; nothing while no log is loaded.
    void buildDefaultLanes();
    bool lanesLoaded() const { return m_lanesLoaded; }

    // Markers. The panel's passes draw those `markers` gives them.
    const std::deque<Marker>& markers(int width);
    void requestMarkers(int width, bool force);
    void refreshMarkers();
    void rulerMarkers(RulerBase& ruler, std::vector<RulerMarker>& out);
    void markerRecord(RulerBase& ruler, const RulerMarker& marker, Marker& record);
    void onMarkersPlaced();

    // Project.
    Layers* layers() const;
    Layer* mainLayer() const;
    LogFile* mainLogFile() const;
    // The main log file, else the first one, while it holds loaded data; null otherwise.
    LogFile* loadedLogFile() const;
    Palette& palette() const;
    ChannelsModel* channelsModel() const;
    // The channel list's entry of that name; an empty entry without a project.
    ChannelProperties channelInfo(const ulvo::String& name) const;
    void setContext(LogContext* context);
    void markModified();
    void serialize(ulvo::Archive& archive);
    void updateDistanceExtent();
    void updateAxisLabel();
    // Returned by value, so the caller's pair stays as it was when updateDistanceExtent runs
    // later.
    std::pair<double, double> distanceExtent() const { return m_distanceExtent; }
    double distanceOrigin() const { return m_distanceOrigin; }

    ulvo::Signal<const LogCursor&> cursorChanged;
    // Carries no arguments, as does selectionChanged: a slot has to ask the view for the new
    // state. Only cursorChanged passes its value along.
    ulvo::Signal<> lanesChanged;
    ulvo::Signal<> selectionChanged;

    // The event's type alone selects the overload. Because of override, a handler whose event is
    // missing from the base list does not compile.
    void handleEvent(const events::PlotModeChanged& event) override;
    void handleEvent(const events::ViewChanged& event) override;
    void handleEvent(const events::SelectionTime& event) override;
    void handleEvent(const events::SelectionDistance& event) override;
    void handleEvent(const events::DistanceScaleChanged& event) override;
    void handleEvent(const events::CursorChanged& event) override;
    void handleEvent(const events::CursorData& event) override;
    void handleEvent(const events::LogLoaded& event) override;
    void handleEvent(const events::ChannelPropertiesChanged& event) override;
    void handleEvent(const events::AlarmsChanged& event) override;
    void handleEvent(const events::ViewTime& event) override;
    void handleEvent(const events::ViewDistance& event) override;
    void handleEvent(const events::ChannelSelected& event) override;
    void handleEvent(const events::OffsetsChanged& event) override;
    void handleEvent(const events::ChannelRenamed& event) override;
    void handleEvent(const events::MarkersChanged& event) override;
    void handleEvent(const events::LimitsChanged& event) override;
    void handleEvent(const events::PeakDataChanged& event) override;
    void handleEvent(const events::LayersChanged& event) override;
    void handleEvent(const events::TrackChanged& event) override;

private:
    void buildWindows();
    void onViewRangeArrived(const RangeVariant& range);
    // Takes a pointer to member, so one function can write any flag: with &Options::showLegends,
    // m_options.*field is the legends flag. A new option must therefore be a bool in Options to
    // use it.
    void setOption(bool Options::*field, bool on);
    void updateStrip();
    // The main log's laps and the track's segments as the strip's cells.
    void updateStripLaps();
    void relayout();
    void repaintPanel();
    void onRangeOfKind(const RangeVariant& range);
    // The zoom, offset and range are passed by reference so that values read from the archive come
    // back to the caller instead of going straight into the view.
    void serializeValues(ulvo::Archive& archive, double& hzoom, double& hoffset, RangeVariant& stored);
    void serializeLanes(ulvo::Archive& archive);
    // Receives by value what serializeValues filled in, so it has to run after it. The hzoom and
    // hoffset pair has the same shape as the arguments of restoreLegacyZoom.
    void afterRead(double hzoom, double hoffset, const RangeVariant& stored);

    wxWindow* m_parent;
    // The window pointers are plain and start null. In wxWidgets a parent window destroys its
    // children, so these must not be deleted through smart pointers here.
    wxBoxSizer* m_sizer = nullptr;
    SegmentStrip* m_strip = nullptr;
    Ruler* m_ruler = nullptr;
    ulvo::gui::wx::ZoomScrollBar2* m_scrollBar = nullptr;
    LogTracePanel* m_panel = nullptr;
    LogCursor m_cursor;
    RangeVariant m_viewRange;
    // Starts as 0 to 0, a zero length, so code dividing by the extent has to allow for that until
    // it is updated.
    std::pair<double, double> m_distanceExtent{0.0, 0.0};
    RangeVariant m_selection;
    bool m_lanesLoaded = false;
    unsigned m_plotMode = 0;
    // Members are destroyed in reverse order, so m_markerJob and everything declared below it go
    // before the worker. The destructor therefore has to end the background job in its body, while
    // those members still exist.
    std::unique_ptr<LogViewAsync> m_worker;
    std::unique_ptr<MarkerPlotClient> m_markerJob;
    std::deque<Marker> m_markers;
    // Where the panel's last pass drew its markers: time and column of each.
    std::vector<std::pair<std::int64_t, std::int32_t>> m_drawnMarkers;
    RangeAsync m_ownRange;
    LogFilePtr m_mainLog;
    // A plain bool with no locking, so it suits re-entry on one thread and not signalling to the
    // background job.
    bool m_notifying = false;
    LogTimeSegmentData m_timeSegments;
    // Where the axis's distances start, in the project's distances.
    double m_distanceOrigin = 0.0;
    Options m_options;
    // Null until setContext supplies one, so code reaching the project through it must cope with
    // having none.
    LogContext* m_context = nullptr;
};

} // namespace ryn
