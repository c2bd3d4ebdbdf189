#pragma once
// What one image pass of the trace panel hands every lane: the painter over the image's pixels,
// the shared point list, the view's range and options, and the colours of the pass.
#include "tracegraph_lanebackdrop.h"
#include "tracegraph_lanemath.h"

#include "log_rangevariant.h"
#include "plot_traceplot.h"

#include "ulvo_gui_wx_axisfontmetrics.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class wxDC;

namespace ulvo::gui
{
class AggSurface;
}

namespace ryn
{

class ChannelsModel;
class Layer;
class Layers;
class LogTrace;
class LogViewImpl;
struct LaneStrokes;

// What one lane's trace lines and sample markers of an image pass are made from, taken before
// any point is worked out: equal inputs over the same block of pixels make equal strokes, so a
// lane whose inputs match those of the strokes last drawn takes those strokes again.
struct LaneTraceInputs
{
    // How a stroke is drawn; no line where `drawn` is false.
    struct Style
    {
        bool drawn = false;
        LaneRgba colour{};
        LaneRgba glow{};
        bool glowing = false;
        double width = 1.0;
        // Sample markers in the line's colour at this alpha; none at 0.
        int dotAlpha = 0;

        friend bool operator==(const Style&, const Style&) = default;
    };
    // One trace's layer, in the order its strokes are added.
    struct TraceLayer
    {
        const LogTrace* trace = nullptr;
        unsigned index = 0;
        // 0 for a layer the trace does not have.
        std::uint64_t revision = 0;
        bool plotting = false;
        ValueSpan span;
        Style style;

        friend bool operator==(const TraceLayer&, const TraceLayer&) = default;
    };

    void clear();
    // Everything but `pending`.
    bool sameAs(const LaneTraceInputs& other) const;

    int width = 0;
    int height = 0;
    RangeVariant range;
    std::vector<TraceLayer> layers;
    // Some trace had no points yet while its plot was on its way.
    bool pending = false;
};

// Axis label sizes in the lanes' font, kept across frames: measuring through pango costs more
// than drawing the axes, and the same labels recur every frame.
class LaneTextExtents
{
public:
    // The font of `dc` must be the one the panel gave this cache for.
    wxSize of(wxDC& dc, const ulvo::String& text);
    void clear() { m_sizes.clear(); }

private:
    std::unordered_map<ulvo::String, wxSize, ulvo::StringHash> m_sizes;
};

struct LanePaintContext
{
    static constexpr double kBoundsAlphaFactor = 0.4;
    static constexpr double kSelectionAlphaFactor = 0.5;
    static constexpr double kAlarmAlphaFactor = 0.5;

    // Takes the background's steps.
    LaneBackdrop* backdrop = nullptr;
    // Attached by the lane to its own rectangle of the pixels; null when they cannot be had.
    ulvo::gui::AggSurface* painter = nullptr;
    // First row of the image's pixels, its stride and size.
    unsigned char* pixels = nullptr;
    int stride = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<TracePoint>* points = nullptr;
    // The current lane's lines and bound rows, drawn after every lane's raw-pixel steps.
    LaneStrokes* strokes = nullptr;
    // The current lane's trace inputs of this pass; the strokes last drawn in its place and their
    // inputs, null when there are none.
    LaneTraceInputs* traceInputs = nullptr;
    const LaneStrokes* keptStrokes = nullptr;
    const LaneTraceInputs* keptInputs = nullptr;
    LogViewImpl* view = nullptr;
    Layers* layers = nullptr;
    Layer* mainLayer = nullptr;
    ChannelsModel* channelsModel = nullptr;
    RangeVariant viewRange;
    unsigned layerCount = 1;
    bool showMarkers = true;
    wxColour background;
    wxColour minorGrid;
    wxColour majorGrid;
    wxColour zeroGrid;
    wxColour axis;
    // Pens of the colours above.
    BackdropPen minorPen;
    BackdropPen majorPen;
    wxColour marginText;
    LaneRgba boundsColour{};
    LaneRgba selectionColour{};
    LaneRgba alarmColour{};
    LaneRgba flashColour{};
    wxColour textColour;
    wxColour markerColour;
    wxFont font;
    // Measures in `font`; both outlive the pass.
    std::shared_ptr<ulvo::gui::wx::AxisTickGenMetricsWxFont> axisMetrics;
    LaneTextExtents* labelExtents = nullptr;
    // Per lane: the visible value range and whether some trace is still waiting for its plot.
    ValueSpan visible;
    bool pending = false;
};

// One lane's steps of an image pass around its strokes, gathered before anything is drawn: the
// raw-pixel steps before the strokes and the device context's steps after them. Equal steps over
// the same pixels draw the same bytes.
struct LanePassSteps
{
    wxRect drawRect;
    std::vector<int> alarmColumns;
    int alarmRows = 0;
    LaneRgba alarmColour{};
    // Empty rectangles draw nothing.
    wxRect selection;
    LaneRgba selectionColour{};
    std::array<wxRect, 2> shades{};
    // After the strokes: dashed marker lines at these panel columns, and the waiting text.
    std::vector<int> markerColumns;
    wxColour markerColour;
    ulvo::String pendingText;
    wxFont font;
    wxColour textColour;

    void clear();
    bool operator==(const LanePassSteps& other) const;
};

// A colour of the theme by its preference name, or a fallback where no theme provides it (tests,
// a program without themes).
struct ThemedColour
{
    explicit ThemedColour(const wchar_t* name);

    LaneRgba rgba(const LaneRgba& fallback) const;
    wxColour colour(const LaneRgba& fallback) const;

    ulvo::gui::wx::SmartColour smart;
    bool themed = false;
};

} // namespace ryn
