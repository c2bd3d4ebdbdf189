/*
 * Turns plain numbers into the rectangles, value ranges, vertices, colours and pixel bytes that
 * painting a lane needs. No function keeps state between calls: results are returned or written
 * into the caller's range, buffers or pixels. A value range goes through placeByPercent first and
 * applyZoom second. Trace points go through signedColumn and fillTraceVertices, which fills
 * buffers the caller can reuse.
 */
#include "tracegraph_lanemath.h"

#include <agg_color_rgba.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

LaneRects laneRects(const LaneRect& outer, int axisMargin)
{
    LaneRects rects;
    rects.outer = outer;
    rects.plot = {outer.x + axisMargin, outer.y, outer.width - axisMargin, outer.height};
    rects.draw = rects.plot;
    // Too short for both 8-pixel strips: the height becomes 0 rather than negative, at the middle.
    // A plot 10 tall at y 100 draws at y 105.
    if (rects.draw.height < 16)
    {
        rects.draw.y += rects.draw.height / 2;
        rects.draw.height = 0;
    }
    else
    {
        rects.draw.y += 8;
        rects.draw.height -= 16;
    }
    return rects;
}

// `lo` rises by the hidden part that lies below the view: 0 to 10 with vzoom 0.5 becomes 5 to 10
// at voffset 0 and 0 to 5 at voffset 1, and 5 is returned.
double applyZoom(ValueSpan& span, double vzoom, double voffset)
{
    const double whole = span.hi - span.lo;
    const double size = whole * vzoom;
    span.lo = span.lo + (1.0 - voffset) * (whole - size);
    span.hi = span.lo + size;
    return whole - size;
}

ValueSpan visibleValueRange(const ValueSpan& full, double vzoom, double voffset)
{
    ValueSpan span = full;
    applyZoom(span, vzoom, voffset);
    return span;
}

// With percentMul 50 and percentOffset 25, 0 to 10 becomes -5 to 15, so the old range covers the
// lane from 25 to 75 percent of its height.
void placeByPercent(double& lo, double& hi, double percentMul, double percentOffset)
{
    const double share = percentMul / 100.0;
    if (share == 0.0)
        return;
    const double span = (hi - lo) / share;
    lo = lo - (percentOffset / 100.0) * span;
    hi = lo + span;
}

VerticalFit verticalExpandFit(const ValueSpan& data, const ValueSpan& full)
{
    const double whole = full.hi - full.lo;
    // The negated test catches NaN as well.
    if (!(whole > 0.0) || !std::isfinite(whole))
        return {};
    VerticalFit fit;
    const double shown = data.hi - data.lo;
    fit.zoom = shown / whole;
    const double rest = whole - shown;
    // Solves applyZoom for voffset: 2 to 4 out of 0 to 10 gives zoom 0.2 and position 0.75.
    fit.position = rest > 0.0 ? 1.0 - (data.lo - full.lo) / rest : 0.0;
    return fit;
}

std::vector<LaneRect> layoutLanes(const std::vector<double>& proportions, int width, int height)
{
    std::vector<double> shares;
    shares.reserve(proportions.size());
    double total = 0.0;
    for (double p : proportions)
    {
        shares.push_back(std::isfinite(p) && p > 0.0 ? p : 1.0);
        total += shares.back();
    }
    std::vector<LaneRect> rects;
    rects.reserve(shares.size());
    double running = 0.0;
    int top = 0;
    for (double share : shares)
    {
        running += share;
        // Cutting the running total instead of each share loses no rows: three equal lanes in 100
        // rows get 33, 33 and 34.
        const int bottom = static_cast<int>(running / total * height);
        rects.push_back({0, top, width, bottom - top});
        top = bottom;
    }
    return rects;
}

std::vector<int> assignAxisColumns(const std::vector<AxisRequest>& traces)
{
    std::vector<int> used;
    for (const AxisRequest& trace : traces)
        if (trace.drawAxis && trace.column >= 0)
            used.push_back(trace.column);
    // The binary search below needs this order. Requests of -1, 0 and -1 get columns 1, 0 and 2.
    std::sort(used.begin(), used.end());
    std::vector<int> columns;
    columns.reserve(traces.size());
    int next = 0;
    for (const AxisRequest& trace : traces)
    {
        if (!trace.drawAxis && !trace.drawHLines)
        {
            columns.push_back(-1);
            continue;
        }
        if (trace.column >= 0)
        {
            columns.push_back(trace.column);
            continue;
        }
        int column = next;
        while (std::binary_search(used.begin(), used.end(), column))
            ++column;
        columns.push_back(column);
        next = column + 1;
    }
    return columns;
}

// `widths` is a copy, so the minimums stay local. With right 500, all texts 50 wide, no icons and
// both extras shown, delta starts at 445, layer at 390, value at 335 and name at 280.
LegendColumns legendColumns(int right, LegendWidths widths, bool showLayer, bool showDelta)
{
    widths.name = std::max(widths.name, 50);
    widths.value = std::max(widths.value, 50);
    widths.layer = std::max(widths.layer, 50);
    widths.delta = std::max(widths.delta, 50);
    LegendColumns columns;
    columns.deltaX = showDelta ? right - 5 - widths.delta : right - 5;
    const int end = showDelta ? right - 5 - widths.delta - 5 : right - 5;
    if (showLayer)
    {
        columns.layerX = end - widths.layer;
        columns.valueRight = columns.layerX - widths.icon1 - 5;
    }
    else
        columns.valueRight = end;
    columns.valueX = columns.valueRight - widths.value;
    columns.nameX = columns.valueX - widths.name - 5 - (showLayer ? widths.icon0 : 0);
    columns.swatchX = columns.nameX - 15;
    columns.boxLeft = columns.nameX - 18;
    return columns;
}

int sampleMarkerAlpha(int lineAlpha, std::uint64_t samples, int width)
{
    if (samples == 0 || width <= 0 || samples * 4 > static_cast<std::uint64_t>(width))
        return 0;
    // For line alpha 255 and width 1200 the result is 170 up to 200 samples, 85 at 250 and 0 at
    // 300.
    const std::int64_t alpha = 2 * lineAlpha / 3;
    const auto m = static_cast<std::int64_t>(samples);
    // Above w / 6 the alpha falls linearly to 0 at w / 4: (w/4 - m) / (w/12), kept in integers.
    if (6 * m > width)
        return static_cast<int>((3 * std::int64_t{width} - 12 * m) * alpha / width);
    return static_cast<int>(alpha);
}

int signedColumn(std::uint32_t word)
{
    // Setting the cleared bit again below extends the sign: 0x7FFFFFFF becomes -1.
    const std::uint32_t column = word & ~TracePoint::kSingleSample;
    // Bit 30 is the sign of the 31-bit column.
    return (column & 0x40000000u) != 0 ? static_cast<int>(column | TracePoint::kSingleSample)
                                       : static_cast<int>(column);
}

void fillTraceVertices(const std::vector<TracePoint>& points, int height, TraceVertices& out)
{
    out.vertices.clear();
    out.starts.clear();
    bool open = false;
    for (const TracePoint& point : points)
    {
        if (!std::isfinite(point.value))
        {
            open = false;
            continue;
        }
        if (!open)
        {
            out.starts.push_back(out.vertices.size());
            open = true;
        }
        // Pixel centres: column + 0.5 and floor(value) + 0.5, in 1/256 pixel, in integers.
        const int x = signedColumn(point.column) * 256 + 128;
        // Clamping before the cast keeps huge values within an int; floor sends -0.3 to row -1,
        // not 0.
        const int y =
            static_cast<int>(std::floor(std::clamp(point.value, -100.0, height + 100.0))) * 256 + 128;
        out.vertices.push_back({x, y});
    }
}

std::vector<std::vector<SubpixelVertex>> traceVertexStream(const std::vector<TracePoint>& points, int height)
{
    TraceVertices flat;
    fillTraceVertices(points, height, flat);
    std::vector<std::vector<SubpixelVertex>> lines;
    for (std::size_t i = 0; i < flat.starts.size(); ++i)
    {
        // A polyline ends where the next one starts, the last at the end of the vertices.
        const std::size_t end = i + 1 < flat.starts.size() ? flat.starts[i + 1] : flat.vertices.size();
        lines.emplace_back(flat.vertices.begin() + static_cast<std::ptrdiff_t>(flat.starts[i]),
                           flat.vertices.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return lines;
}

FlashColours flashColours(const LaneRgba& colour, const LaneRgba& flash, double phase, double opacity)
{
    FlashColours out;
    out.line = colour;
    out.glow = {colour[0], colour[1], colour[2], 0};
    if (phase >= 0.0 && phase < 1.0)
    {
        // 0 at phase 0 and 0.5, 1 at 0.25 and 0.75.
        const double level = 0.5 - 0.5 * std::cos(4.0 * M_PI * phase);
        out.glow[3] = static_cast<std::uint8_t>(level * opacity * 255.0);
        for (int c = 0; c < 4; ++c)
            out.line[c] = static_cast<std::uint8_t>((flash[c] - colour[c]) * level + colour[c]);
    }
    // Overwrites the blended alpha: the line's alpha follows `opacity` alone.
    out.line[3] = static_cast<std::uint8_t>(opacity * 255.0);
    return out;
}

void writeAlarmColumn(std::uint8_t* pixels, int stride, int rows, int column, const LaneRgba& colour,
                      const PixelLayout& layout)
{
    // 255 gives 127, and 1 gives 0, which draws nothing. Rows and column must lie inside the
    // caller's block.
    const int alpha = static_cast<int>(colour[3] * 0.5);
    if (alpha == 0 || column < 0)
        return;
    for (int row = 0; row < rows; ++row)
    {
        std::uint8_t* px = pixels + static_cast<std::ptrdiff_t>(row) * stride + column * layout.bytes;
        for (int c = 0; c < 3; ++c)
        {
            std::uint8_t& byte = px[layout.offsets[c]];
            byte = alpha == 255 ? colour[c]
                                : agg::rgba8::lerp(byte, colour[c], static_cast<std::uint8_t>(alpha));
        }
    }
}

int alarmBoundRow(double value, int height, double lo, double hi)
{
    if (!(hi > lo) || height <= 0)
        return -1;
    // Over 0 to 10 in 101 rows, 10 falls on row 0, 5 on row 50 and 0 on row 100. A NaN fails the
    // test below.
    const double y = std::round((height - 1) - (height - 1) / (hi - lo) * (value - lo));
    if (!(y >= 0.0 && y < height))
        return -1;
    return static_cast<int>(y);
}

} // namespace ryn
