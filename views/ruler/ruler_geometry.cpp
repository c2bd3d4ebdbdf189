/*
 * Does the arithmetic behind the ruler: it converts between axis values and pixels, picks the
 * markers in view, computes the shapes of pennants, strip rows and view-box handles, and blends
 * colours. RulerMapping carries the strip code: buildStripCells turns laps and track segments into
 * cells whose edges come from clientPixelOf, and stripItemAt later searches those edges. The hit
 * tests answer with an index or -1. Nothing is kept between calls, and a view may run over time or
 * distance, which index() tells apart.
 */
#include "ruler_geometry.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace ryn
{

AxisValue RulerMapping::valueAtPixel(int pixel) const
{
    const int w = contentWidth();
    // Dividing by the width less one puts the last pixel exactly on the view's end: at width 101,
    // pixel 50 gives 0.5 and pixel 100 gives 1. Widths below 2 would divide by zero or less, so
    // they map to the start.
    const double t = w < 2 ? 0.0 : static_cast<double>(pixel) / (w - 1);
    return view.lerp(t);
}

int RulerMapping::pixelOf(const AxisValue& value) const
{
    if (view.empty())
        return 0;
    return static_cast<int>(view.invLerp(value) * (contentWidth() - 1));
}

// Values outside the view are clamped just beyond the content, to -1 before it and to one past the
// last content pixel after it. A cell reaching past the view therefore still covers the content up
// to its edge.
int RulerMapping::clientPixelOf(const AxisValue& value) const
{
    if (value.index() == view.index() && view.contains(value))
        return pixelOf(value) + left;
    if (value < view.begin())
        return -1;
    return contentWidth() + left;
}

std::array<std::uint8_t, 4> rulerMarkerColour(int typeCode)
{
    switch (typeCode)
    {
    case 0:
        return {255, 0, 0, 255};
    case 1:
        return {0, 0, 255, 255};
    case 2:
        return {0, 255, 0, 255};
    case 255:
        return {0, 255, 255, 255};
    // Also reached by -1, which markersInView passes for a marker without a type code.
    default:
        return {255, 0, 255, 255};
    }
}

// Positions must be in ascending order, because the scan stops at the first one past the view.
// Both ends are inclusive: a view of 10 to 20 over 5, 12, 20 and 25 keeps 12 and 20, with their
// input indices 1 and 2.
std::vector<RulerMarker> markersInView(const std::vector<AxisValue>& positions,
                                       const std::vector<int>& typeCodes, const RangeVariant& view)
{
    std::vector<RulerMarker> kept;
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const AxisValue& position = positions[i];
        // Values of the other axis kind are dropped before any comparison with the view's ends.
        if (position.index() != view.index())
            continue;
        if (view.end() < position)
            break;
        if (view.begin() <= position)
            kept.push_back({static_cast<std::int64_t>(i), position,
                            rulerMarkerColour(i < typeCodes.size() ? typeCodes[i] : -1)});
    }
    return kept;
}

PennantSize pennantSize(int clientHeight)
{
    PennantSize size;
    size.width = clientHeight / 4;
    // An odd width gives the pennant a middle column for its tip: height 32 gives 8, raised to 9,
    // and a pennant height of 28.
    if (size.width % 2 == 0)
        ++size.width;
    size.height = clientHeight * 14 / 16;
    return size;
}

std::array<PennantPoint, 5> pennantOutline(int x, int clientHeight)
{
    const PennantSize size = pennantSize(clientHeight);
    const int top = clientHeight - size.height;
    const int half = size.width / 2;
    const int shoulder = top + size.height - half - 1;
    // The half-pixel shift puts the points on pixel centres. For height 32 the top is 4, half the
    // width 4 and the shoulder 27, with the tip below it at 32.
    auto at = [](int px, int py) { return PennantPoint{px + 0.5, py + 0.5}; };
    return {at(x - half, top), at(x + half, top), at(x + half, shoulder), at(x, top + size.height),
            at(x - half, shoulder)};
}

StripRows stripRows(bool showLaps, bool showSegments, int clientHeight)
{
    StripRows rows;
    if (showLaps && showSegments)
    {
        // The two rows share the separator line. At height 41, laps cover 0 to 20, segments 20 to
        // 40, and the separator is at 20.
        const int half = clientHeight / 2;
        rows.laps = StripRow{0, half + 1};
        rows.segments = StripRow{half, clientHeight - half};
        rows.separatorY = half;
    }
    else if (showLaps)
        rows.laps = StripRow{0, clientHeight};
    else if (showSegments)
        rows.segments = StripRow{0, clientHeight};
    return rows;
}

int stripRowAt(bool showLaps, bool showSegments, int clientHeight, int y)
{
    if (y < 0 || y > clientHeight)
        return -1;
    if (showLaps)
    {
        // With both rows shown at height 41 the split is 20, so y 19 gives 0 for laps and y 20
        // gives 1 for segments, although the laps row also covers the shared line.
        const int split = showSegments ? clientHeight / 2 : clientHeight;
        return y >= split ? 1 : 0;
    }
    return showSegments ? 1 : -1;
}

int stripMinHeight(bool showLaps, bool showSegments, int textHeight)
{
    // Adds a sixth of the text height as padding: text of 12 needs 14 per row, or 28 for two rows.
    const int unit = textHeight + textHeight / 6;
    return unit * ((showLaps ? 1 : 0) + (showSegments ? 1 : 0));
}

// Keeps the first character and the first run of digits after it, so "Turn 12 exit" becomes "T12"
// and a name without digits shrinks to one letter. An empty name is returned unchanged.
ulvo::String shortLabel(const ulvo::String& name)
{
    const std::wstring whole = name.ToStdWstring();
    if (whole.empty())
        return name;
    std::wstring text(1, whole[0]);
    std::size_t i = 1;
    while (i < whole.size() && !std::iswdigit(whole[i]))
        ++i;
    while (i < whole.size() && std::iswdigit(whole[i]))
        text += whole[i++];
    return ulvo::String(text);
}

ViewBoxHandles viewBoxHandles(const PixelBox& box)
{
    ViewBoxHandles handles;
    handles.start = {box.x - 3, box.y, 7, box.height};
    handles.end = {box.x + box.width - 1 - 3, box.y, 7, box.height};
    // In a narrow box the start handle gives way so that the two do not overlap. A box at x 100
    // with width 5 has its end handle at 101, so the start handle, beginning at 97, is cut from 7
    // to 4 pixels.
    if (handles.start.x + handles.start.width - 1 >= handles.end.x)
        handles.start.width = handles.end.x - handles.start.x;
    return handles;
}

int viewBoxEdgeAt(const PixelBox& box, int x, int y)
{
    if (box.width <= 0 || box.height <= 0)
        return -1;
    const ViewBoxHandles handles = viewBoxHandles(box);
    if (handles.start.contains(x, y))
        return 0;
    if (handles.end.contains(x, y))
        return 1;
    return -1;
}

namespace
{

SegmentStripItem stripCell(const RulerMapping& mapping, int left, const AxisValue& end,
                           const ulvo::String& name, const RangeVariant& range, int lap, int colourKind)
{
    SegmentStripItem item;
    item.left = left;
    item.right = mapping.clientPixelOf(end);
    item.name = name;
    item.shortName = shortLabel(name);
    item.range = range;
    item.lap = lap;
    item.colourKind = colourKind;
    return item;
}

int stripColourKind(int kind)
{
    // Kinds other than 1 and 2 share colour kind 0.
    return kind == 1 || kind == 2 ? kind : 0;
}

void addTimeSegments(StripCells& cells, const RulerMapping& mapping, const StripLap& lap,
                     const RangeVariant& lapRange, const std::vector<StripTrackSegment>& track)
{
    // splits[k] is the time at which track[k] begins, so lists of different lengths cannot be
    // paired and the lap gets no segment cells.
    if (lap.splits.empty() || lap.splits.size() != track.size())
        return;
    TimeValue b = lap.splits[0];
    int x = mapping.clientPixelOf(b);
    ulvo::String label = track[0].name;
    int colour = stripColourKind(track[0].kind);
    for (std::size_t k = 1; k < track.size(); ++k)
    {
        const TimeValue t = lap.splits[k];
        if (b >= lap.end)
            continue;
        if (t > lap.end)
            break;
        // A cell is closed when the next segment's start is known and carries the previous
        // segment's name. With splits 0, 30 and 60 and a lap end of 100, the loop adds 0 to 30 and
        // 30 to 60, and the cell after it adds 60 to 100.
        cells.segments.push_back(
            stripCell(mapping, x, t, label, RangeVariant(AxisValue(b), AxisValue(t)), -1, colour));
        label = track[k].name;
        colour = stripColourKind(track[k].kind);
        b = t;
        x = mapping.clientPixelOf(t);
    }
    cells.segments.push_back(stripCell(mapping, x, lapRange.end(), label,
                                       RangeVariant(AxisValue(b), AxisValue(lap.end)), -1, colour));
}

void addDistanceSegments(StripCells& cells, const RulerMapping& mapping, double d0, double d1,
                         const RangeVariant& lapRange, const std::vector<StripTrackSegment>& track)
{
    if (track.empty())
        return;
    // Track distances count from the lap's start, so d0 moves them onto the axis. With d0 1000, d1
    // 1500 and starts 0, 300 and 700, the cells are 1000 to 1300 and 1300 to 1500; the third
    // start, 1700, lies past the lap.
    double b = d0 + track[0].startDistance;
    int x = mapping.clientPixelOf(b);
    ulvo::String label = track[0].name;
    int colour = stripColourKind(track[0].kind);
    for (std::size_t k = 1; k < track.size(); ++k)
    {
        const double t = d0 + track[k].startDistance;
        if (t > d1)
            break;
        cells.segments.push_back(
            stripCell(mapping, x, t, label, RangeVariant(AxisValue(b), AxisValue(t)), -1, colour));
        label = track[k].name;
        colour = stripColourKind(track[k].kind);
        b = t;
        x = mapping.clientPixelOf(t);
    }
    cells.segments.push_back(
        stripCell(mapping, x, lapRange.end(), label, RangeVariant(AxisValue(b), lapRange.end()), -1, colour));
}

} // namespace

StripCells buildStripCells(const RulerMapping& mapping, const std::vector<StripLap>& laps,
                           const std::vector<StripTrackSegment>& track, bool showSegments,
                           const std::function<double(TimeValue)>& distanceAt)
{
    StripCells cells;
    if (mapping.contentWidth() <= 0)
        return cells;
    for (std::size_t i = 0; i < laps.size(); ++i)
    {
        const StripLap& lap = laps[i];
        const bool time = mapping.view.isTime();
        double d0 = 0.0;
        double d1 = 0.0;
        RangeVariant lapRange;
        // distanceAt is called only for a distance view, so a time view can do without it.
        if (time)
            lapRange = RangeVariant(AxisValue(lap.start), AxisValue(lap.end));
        else
        {
            d0 = distanceAt(lap.start);
            d1 = distanceAt(lap.end);
            lapRange = RangeVariant(AxisValue(d0), AxisValue(d1));
        }
        // A lap outside the view is left out together with its segments. Laps partly in view keep
        // their full range, and only their pixel edges are clamped.
        if (!mapping.view.intersects(lapRange))
            continue;
        // Lap cells carry their index in the input, so skipped laps do not shift it; segment cells
        // carry -1.
        cells.laps.push_back(stripCell(mapping, mapping.clientPixelOf(lapRange.begin()), lapRange.end(),
                                       lap.name, lapRange, static_cast<int>(i), 0));
        if (!showSegments)
            continue;
        if (time)
            addTimeSegments(cells, mapping, lap, lapRange, track);
        else
            addDistanceSegments(cells, mapping, d0, d1, lapRange, track);
    }
    return cells;
}

int stripItemAt(const std::vector<SegmentStripItem>& items, int x, int left, int clientWidth, int right)
{
    if (x < left || x > clientWidth - right)
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].left <= x && x < items[i].right)
            return static_cast<int>(i);
    return -1;
}

std::uint8_t blendByte(std::uint8_t c, std::uint8_t k, int opacity)
{
    // An opacity of 0 keeps c and 255 gives k. From 100 towards 200 at 128, delta is 12800 and the
    // step 50, giving 150.
    const int delta = (static_cast<int>(k) - c) * opacity;
    // Rounded half away from zero, so the blend is symmetric for darker and lighter colours.
    const int step = delta >= 0 ? (delta + 127) / 255 : -((-delta + 127) / 255);
    return static_cast<std::uint8_t>(c + step);
}

std::uint8_t moveTowards(std::uint8_t c, std::uint8_t target, double fraction)
{
    // The fraction should lie between 0 and 1 to keep the result within a byte; decimals are cut
    // off, so 200 towards 100 by 0.255 gives 174.
    return static_cast<std::uint8_t>(c + (static_cast<int>(target) - c) * fraction);
}

// Pixels are three bytes each and stride is the byte distance between rows. The column to is
// exclusive, and nothing is clipped, so the caller must keep the columns and rows inside the
// buffer.
void blendColumns(std::uint8_t* pixels, int stride, int rows, int from, int to,
                  const std::array<std::uint8_t, 3>& colour, int opacity)
{
    for (int row = 0; row < rows; ++row)
    {
        std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(row) * stride;
        for (int x = from; x < to; ++x)
            for (int c = 0; c < 3; ++c)
                line[x * 3 + c] = blendByte(line[x * 3 + c], colour[c], opacity);
    }
}

} // namespace ryn
