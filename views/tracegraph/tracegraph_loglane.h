#pragma once
// One horizontal band of a log view's trace panel: its traces share a vertical value range with
// their own zoom and offset, driven by a vertical zoom bar beside the panel. The panel stacks the
// lanes and routes input to them; each lane paints itself in the panel's image and overlay.
#include "tracegraph_lanearchive.h"
#include "tracegraph_lanemath.h"
#include "tracegraph_lanepaint.h"

#include "plot_logtrace.h"
#include "plot_traceowner.h"

#include "ulvo_gui_wx_zoomscrollbar.h"
#include "ulvo_smartcolour.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <vector>

class wxDC;
class wxMouseEvent;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui
{
class AggSurface;
}

namespace ryn
{

class ChannelsModel;
class Layers;
class LogChannel;
class LogTracePanel;
class LogViewImpl;

// One legend row as the last overlay pass drew it.
struct LegendItem
{
    ulvo::String channelName{};
    ulvo::String label{};
    ulvo::String value{};
    ulvo::String layerValue{};
    ulvo::String delta{};
    // Text channels show neither a layer value nor a difference.
    bool textOnly = false;
    wxColour mainColour{};
    wxColour secondColour{};
    // Panel coordinates.
    wxRect rect{};
    bool hovered = false;
    LogTrace* trace = nullptr;

    friend bool operator==(const LegendItem&, const LegendItem&) = default;
};

class LogLane : public TraceOwner
{
public:
    // Every setter inside one scope notifies the panel once, when the outermost scope ends.
    class ChangeScope
    {
    public:
        explicit ChangeScope(LogLane& lane);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        ulvo::GuardedPtr<LogLane> m_lane;
    };

    explicit LogLane(LogTracePanel* panel);
    ~LogLane() override;
    LogLane(const LogLane&) = delete;
    LogLane& operator=(const LogLane&) = delete;

    // Traces.
    LogTrace* addTrace(const LogTraceInfo& info);
    bool addChannel(const ulvo::String& name);
    void removeAllTraces();
    void removeChannelTraces(const LegendItem& row);
    void keepOnlyChannelTraces(const LegendItem& row);
    int traceIndex(const LogTrace* trace) const;
    void setTraceInfo(int index, const LogTraceInfo& info);
    void setTraceConfig(int index, const LogTraceInfo& info) { setTraceInfo(index, info); }
    void channelNames(std::vector<ulvo::String>& names) const;
    bool hasChannel(const ulvo::String& name) const;
    bool usesChannel(const LogChannel& channel) const;
    bool renameChannel(const ulvo::String& oldName, const ulvo::String& newName);
    bool isPlotting() const;
    // Some plot on its way goes through every sample.
    bool isPlottingOverSamples() const;
    // As a trace's, over the lane's traces.
    std::uint64_t lastPlotTaken() const;
    bool holdsPlot() const;
    void rebuildLayers();
    void requestPlots();
    void updateChannelColours();
    void notifyChanged();
    std::size_t traceCount() const { return m_traces.size(); }
    LogTrace* trace(std::size_t index) const;

    // Vertical range.
    void fullRange(double& lo, double& hi);
    void visibleRange(double* lo, double* hi);
    double applyZoom(double& lo, double& hi) const;
    void verticalExpand();
    void unexpand();
    void onZoomBarChanged(double zoom, double position);
    void onZoomBarDoubleClick();
    double vzoom() const { return m_settings.vzoom; }
    double voffset() const { return m_settings.voffset; }

    // Options.
    void setShowLegend(bool on);
    void setShowLayerLegend(bool on);
    void setShowDeltaLegend(bool on);
    void setMultiAxis(bool on);
    void setAutoMinMax(bool on);
    void setUserRange(double minimum, double maximum);
    bool setHighlighted(bool on);
    bool showLegend() const { return m_settings.showLegend; }
    bool showLayerLegend() const { return m_settings.showLayerLegend; }
    bool showDeltaLegend() const { return m_settings.showDeltaLegend; }
    bool multiAxis() const { return m_settings.multiAxis; }
    bool autoMinMax() const { return m_settings.autoMinMax; }
    bool highlighted() const { return m_highlighted; }
    void getSettings(LogLaneSettings& settings) const;
    void applySettings(const LogLaneSettings& settings);

    // Drop target highlight, drawn by the panel.
    bool dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(bool on) { m_dropHighlight = on; }

    LogViewImpl* view() const;
    LogTracePanel* panel() const { return m_panel; }
    unsigned layerCount() const;
    ChannelsModel* channelsModel() const;
    Layers* layers() const;
    Palette& palette() const;
    ulvo::gui::wx::ZoomScrollBar* zoomBar() const { return m_zoomBar.get(); }
    void setZoomBarColour(const ulvo::gui::wx::ScrollBarColours& colours);

    // Layout.
    void setGeometry(const wxRect& rect, int margin);
    void placeZoomBar();
    const wxRect& outerRect() const { return m_outerRect; }
    const wxRect& plotRect() const { return m_plotRect; }
    const wxRect& drawRect() const { return m_drawRect; }
    int axisMargin() const { return m_axisMargin; }
    double layoutProportion() const { return m_layoutProportion; }
    void setLayoutProportion(double proportion) { m_layoutProportion = proportion; }

    // Legend hit tests; rows are live only while legends are shown.
    bool legendsShown() const;
    LegendItem* hoveredLegendItem();
    LegendItem* updateLegendHover(const wxMouseEvent& event);
    LegendItem* legendItemAt(const wxPoint& point);
    const std::vector<LegendItem>& legendItems() const { return m_legendItems; }
    const wxRect& legendRect() const { return m_legendRect; }

    void serialize(ulvo::Archive& archive);

    // Image pass: the background's steps, then the raw-pixel steps and strokes and the device
    // context's steps after them gathered, all before the panel draws any of them.
    void paintBackground(wxDC& dc, LanePaintContext& context);
    // True when the traces' strokes are still to be made by `strokeTraces`.
    bool gatherPixels(LanePaintContext& context, LanePassSteps& steps);
    // The traces' strokes from the inputs the pass gathered, into `strokes`; the inputs note
    // whether some trace waits for its plot. From any thread, with `points` and `vertices` of its
    // own, while the lane and its traces are left alone.
    void strokeTraces(LaneTraceInputs& inputs, std::vector<TracePoint>& points, TraceVertices& vertices,
                      LaneStrokes& strokes) const;
    void gatherForeground(LanePaintContext& context, LanePassSteps& steps);
    // The raw-pixel steps before the strokes, with the painter over the image's pixels.
    void paintPixels(LanePaintContext& context, const LanePassSteps& steps);
    void paintForeground(wxDC& dc, const LanePassSteps& steps);
    struct LegendLayout
    {
        LegendWidths widths;
        LegendColumns columns;
        int textH = 0;
        int boxWidth = 0;
        int boxHeight = 0;
        wxRect box;
        bool showLayer = false;
        bool showDelta = false;
        bool icons = false;

        friend bool operator==(const LegendLayout&, const LegendLayout&) = default;
    };
    // All the overlay pass reads to draw the lane: equal marks draw equal pixels over equal ones.
    struct LegendMarks
    {
        bool visible = false;
        bool highlighted = false;
        wxRect drawRect;
        LegendLayout layout;
        std::vector<LegendItem> items;
        LaneRgba highlight{};
        LaneRgba fill{};
        LaneRgba text{};
        wxFont font;
        unsigned iconScale = 0;

        friend bool operator==(const LegendMarks&, const LegendMarks&) = default;
    };
    // Overlay pass: the highlight and the legend.
    // Draws the marks `legendMarks` gave last, with the rows it filled.
    void paintLegend(wxDC& dc, ulvo::gui::AggSurface& painter, LegendMarks marks);
    // The marks the next overlay pass draws, its rows filled and placed as that pass would.
    LegendMarks legendMarks(wxDC& dc);
    const LegendMarks& drawnLegendMarks() const { return m_drawnMarks; }
    // What an overlay pass of these marks draws of this lane, in panel pixels: the legend's box,
    // all of a highlighted lane, nothing without either.
    static wxRect legendExtent(const LegendMarks& marks);
    // What it repaints: the legend's last box as well.
    wxRect legendDamage();

    // TraceOwner.
    LogContext* traceContext() override;
    Palette& tracePalette() override { return palette(); }
    LogViewAsync* traceService() override;
    int traceIndexOf(const LogTrace* trace) override { return traceIndex(trace); }
    void relayTraceChanged(LogTrace* trace) override;

private:
    void redraw();
    void afterRemoval(std::size_t before);
    // The trace's range placed by its percentages and zoomed like the lane.
    ValueSpan traceSpan(LogTrace& trace);
    void paintAxes(wxDC& dc, LanePaintContext& context);
    void paintTimeGrid(LanePaintContext& context);
    void paintAxis(wxDC& dc, LanePaintContext& context, const LogTraceInfo& info, int column);
    void gatherAlarmColumns(LanePaintContext& context, LanePassSteps& steps);
    void gatherSelection(LanePaintContext& context, LanePassSteps& steps);
    void gatherNonPrimaryShade(LanePaintContext& context, LanePassSteps& steps);
    // The traces' inputs of the pass, and the strokes last drawn when those are the same: false
    // then, the strokes being in.
    bool gatherTraces(LanePaintContext& context);
    // Each trace layer's plot updated and its stroke's style, in drawing order.
    void gatherTraceInputs(LanePaintContext& context, LaneTraceInputs& inputs);
    LaneTraceInputs::Style strokeStyle(LanePaintContext& context, LogTrace& trace, unsigned layer);
    void strokeTrace(const std::vector<TracePoint>& points, TraceVertices& vertices, LaneStrokes& strokes,
                     const LaneTraceInputs::Style& style) const;
    void paintAlarmBounds(LanePaintContext& context);
    void fillLegendRows();
    // The legend's rows filled, measured and placed; the rows' rectangles are set.
    LegendLayout layoutLegend(wxDC& dc);

    LogTracePanel* m_panel;
    wxRect m_outerRect;
    wxRect m_plotRect;
    wxRect m_drawRect;
    wxRect m_legendRect;
    int m_axisMargin = 0;
    std::vector<LogTracePtr> m_traces;
    ulvo::GuardedPtr<ulvo::gui::wx::ZoomScrollBar> m_zoomBar;
    LogLaneSettings m_settings;
    ulvo::String m_labelText;
    // The axis labels' colour while the background's steps are taken.
    wxColour m_axisTextColour;
    double m_layoutProportion = 1.0;
    bool m_highlighted = false;
    bool m_dropHighlight = false;
    std::vector<LegendItem> m_legendItems;
    std::vector<int> m_axisColumns;
    std::vector<wxRect> m_hlineBands;
    ThemedColour m_highlightColour;
    ThemedColour m_legendColour;
    ThemedColour m_legendTextColour;
    // What the last overlay pass drew.
    LegendMarks m_drawnMarks;
    int m_changeDepth = 0;
};

} // namespace ryn
