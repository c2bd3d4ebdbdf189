#pragma once
// The arithmetic of lanes and their painting without a window: rectangles, vertical zoom, percent
// placement, stacking by proportion, axis columns, legend columns, sample-marker fading and the
// vertices handed to the line rasteriser.
#include "plot_traceplot.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

struct LaneRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const LaneRect&, const LaneRect&) = default;
};

struct LaneRects
{
    LaneRect outer;
    // Without the axis margin on the left.
    LaneRect plot;
    // The plot area less 8 pixels above and below, where traces and grid lines go.
    LaneRect draw;
};

LaneRects laneRects(const LaneRect& outer, int axisMargin);

struct ValueSpan
{
    double lo = 0.0;
    double hi = 1.0;

    friend bool operator==(const ValueSpan&, const ValueSpan&) = default;
};

// vzoom is the visible fraction of the full range, voffset 0 its top end and 1 its bottom end.
ValueSpan visibleValueRange(const ValueSpan& full, double vzoom, double voffset);
// The same mapping in place; answers the part of the range that is out of view.
double applyZoom(ValueSpan& span, double vzoom, double voffset);

// Stretches the pair so it fills percentMul percent of the lane, lifted by percentOffset percent of
// the stretched span; percentMul 0 leaves it unchanged.
void placeByPercent(double& lo, double& hi, double percentMul, double percentOffset);

struct VerticalFit
{
    double zoom = 1.0;
    double position = 0.0;
};

// The zoom and position that show exactly `data` out of `full`; an empty or broken full range (a
// user range with min = max) fits everything.
VerticalFit verticalExpandFit(const ValueSpan& data, const ValueSpan& full);

// Lanes share the height by their proportions, rounding the running total so the last lane ends on
// the bottom. Broken proportions (non-finite, not positive) count as 1.
std::vector<LaneRect> layoutLanes(const std::vector<double>& proportions, int width, int height);

struct AxisRequest
{
    bool drawAxis = true;
    bool drawHLines = true;
    // -1 for the next free column.
    int column = -1;
};

// The axis column of each trace, or -1 for a trace that draws neither axis nor grid lines.
// Automatic columns skip the columns that traces ask for by number.
std::vector<int> assignAxisColumns(const std::vector<AxisRequest>& traces);

struct LegendWidths
{
    int name = 0;
    int value = 0;
    int layer = 0;
    int delta = 0;
    int icon0 = 0;
    int icon1 = 0;

    friend bool operator==(const LegendWidths&, const LegendWidths&) = default;
};

struct LegendColumns
{
    int deltaX = 0;
    int layerX = 0;
    int valueX = 0;
    int valueRight = 0;
    int nameX = 0;
    int swatchX = 0;
    // The box's left edge.
    int boxLeft = 0;

    friend bool operator==(const LegendColumns&, const LegendColumns&) = default;
};

// Columns from the right edge R of the draw area; each text column is at least 50 wide.
LegendColumns legendColumns(int right, LegendWidths widths, bool showLayer, bool showDelta);

// Markers of single samples fade from two thirds of the line's alpha above a sixth of a sample per
// pixel and vanish above a quarter; 0 draws none.
int sampleMarkerAlpha(int lineAlpha, std::uint64_t samples, int width);

// A vertex for the line rasteriser in 1/256 pixel units.
struct SubpixelVertex
{
    int x = 0;
    int y = 0;

    friend bool operator==(const SubpixelVertex&, const SubpixelVertex&) = default;
};

// The polylines of a trace's screen points (y in pixels of the draw area, height tall): NaN splits
// a line, far values are held 100 pixels outside so the rasteriser's integers stay small.
std::vector<std::vector<SubpixelVertex>> traceVertexStream(const std::vector<TracePoint>& points, int height);

// The same polylines one after another, each starting at its entry of `starts`; the painter keeps
// one of these for every frame, so drawing allocates nothing once it has grown.
struct TraceVertices
{
    std::vector<SubpixelVertex> vertices;
    std::vector<std::size_t> starts;
};
void fillTraceVertices(const std::vector<TracePoint>& points, int height, TraceVertices& out);

// The signed column of a point word, without its single-sample flag.
int signedColumn(std::uint32_t word);

// Red, green, blue, alpha.
using LaneRgba = std::array<std::uint8_t, 4>;

struct FlashColours
{
    // The trace's colour pulled towards the flash colour.
    LaneRgba line{};
    // The glow around the line; alpha 0 outside the flash.
    LaneRgba glow{};
};

// Two pulses per unit of phase; a phase outside [0, 1) leaves the line and lights no glow.
FlashColours flashColours(const LaneRgba& colour, const LaneRgba& flash, double phase, double opacity);

// Where red, green and blue sit in one pixel of `bytes` bytes.
struct PixelLayout
{
    int bytes = 3;
    std::array<int, 3> offsets{0, 1, 2};
};

// Blue, green, red in 32-bit words, as cairo image surfaces hold them on little-endian machines.
inline constexpr PixelLayout kBgrxPixels{4, {2, 1, 0}};

// Writes an alarm column into the pixels at half the colour's alpha, blending each byte the way the
// line rasteriser does (exact rounding); a fully opaque result stores the colour.
void writeAlarmColumn(std::uint8_t* pixels, int stride, int rows, int column, const LaneRgba& colour,
                      const PixelLayout& layout = {});

// The row of a value in a lane `height` pixels tall over [lo, hi], rounded half away from zero; -1
// off the lane or for an empty range.
int alarmBoundRow(double value, int height, double lo, double hi);

// The 1/256 step of row i of n of a vertical gradient.
inline int gradientStep(int row, int rows)
{
    return rows > 0 ? row * 256 / rows : 0;
}

} // namespace ryn
