#pragma once
// The arithmetic of the ruler and the segment strip without a window: mapping between axis values
// and pixels, pennant sizes, the strip's rows, cells, labels and view-box handles, and colour
// blends on raw pixels.
#include "log_rangevariant.h"
#include "log_track.h"

#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ryn
{

// A marker as the ruler draws it.
struct RulerMarker
{
    std::int64_t index = 0;
    AxisValue position;
    // Red, green, blue, alpha.
    std::array<std::uint8_t, 4> colour{};
};

// By marker type code: 0 red, 1 blue, 2 green, 255 cyan, any other magenta.
std::array<std::uint8_t, 4> rulerMarkerColour(int typeCode);

// The markers at `positions` (in list order, of ascending position) that lie in the view; the walk
// stops at the first one beyond the view's end.
std::vector<RulerMarker> markersInView(const std::vector<AxisValue>& positions,
                                       const std::vector<int>& typeCodes, const RangeVariant& view);

// A ruler's view range over its client width less both margins; content pixel p is client x
// left + p.
struct RulerMapping
{
    RangeVariant view;
    int clientWidth = 0;
    int left = 0;
    int right = 0;

    int contentWidth() const { return clientWidth - right - left; }
    // Pixel w - 1 is the range's end; under 2 pixels every pixel is its begin.
    AxisValue valueAtPixel(int pixel) const;
    AxisValue valueAtClientPixel(int x) const { return valueAtPixel(x - left); }
    int pixelOf(const AxisValue& value) const;
    // -1 before the range (a time before a distance range too), left + content width after it.
    int clientPixelOf(const AxisValue& value) const;
};

struct PennantSize
{
    int width = 0;
    int height = 0;
};

// Odd width so the pennant's tip sits on its column; it stands on the bottom edge.
PennantSize pennantSize(int clientHeight);

struct PennantPoint
{
    double x = 0.0;
    double y = 0.0;
};

// The closed outline of a pennant at client column x, on pixel centres.
std::array<PennantPoint, 5> pennantOutline(int x, int clientHeight);

struct StripRow
{
    int top = 0;
    int height = 0;
};

struct StripRows
{
    std::optional<StripRow> laps;
    std::optional<StripRow> segments;
    // Only with both rows.
    std::optional<int> separatorY;
};

StripRows stripRows(bool showLaps, bool showSegments, int clientHeight);
// 0 the laps row, 1 the segments row, -1 none (above, below or no row shown).
int stripRowAt(bool showLaps, bool showSegments, int clientHeight, int y);
// h + h / 6 per shown row.
int stripMinHeight(bool showLaps, bool showSegments, int textHeight);

// The first character and the first run of digits after it: "Lap 12" gives "L12".
ulvo::String shortLabel(const ulvo::String& name);

struct PixelBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct ViewBoxHandles
{
    PixelBox start;
    PixelBox end;
};

// 7-pixel grips on both edges; a narrow box gives the start grip only what is left of the end's.
ViewBoxHandles viewBoxHandles(const PixelBox& box);
// 0 start edge, 1 end edge, -1 neither (or no box).
int viewBoxEdgeAt(const PixelBox& box, int x, int y);

// One cell of the strip.
struct SegmentStripItem
{
    int left = 0;
    int right = 0;
    ulvo::String name;
    ulvo::String shortName;
    RangeVariant range;
    // -1 for a segment.
    int lap = -1;
    // 0 none, 1 left corner, 2 right corner.
    int colourKind = 0;
};

struct StripLap
{
    TimeValue start;
    TimeValue end;
    std::vector<TimeValue> splits;
    ulvo::String name;
};

using StripTrackSegment = TrackSegment;

struct StripCells
{
    std::vector<SegmentStripItem> laps;
    std::vector<SegmentStripItem> segments;
};

// The cells of the visible laps and, when asked, of their track segments, by split times on a time
// axis and by segment distances on a distance axis (distanceAt maps a time to the axis).
StripCells buildStripCells(const RulerMapping& mapping, const std::vector<StripLap>& laps,
                           const std::vector<StripTrackSegment>& track, bool showSegments,
                           const std::function<double(TimeValue)>& distanceAt);

// The first cell whose [left, right) holds x inside the plot area, or -1.
int stripItemAt(const std::vector<SegmentStripItem>& items, int x, int left, int clientWidth, int right);

// c + (k - c) * opacity / 255 to the nearest integer.
std::uint8_t blendByte(std::uint8_t c, std::uint8_t k, int opacity);
// A channel moved by `fraction` towards `target`, truncated.
std::uint8_t moveTowards(std::uint8_t c, std::uint8_t target, double fraction);

// Blends columns [from, to) of every row of packed 24-bit pixels with a colour.
void blendColumns(std::uint8_t* pixels, int stride, int rows, int from, int to,
                  const std::array<std::uint8_t, 3>& colour, int opacity);

} // namespace ryn
