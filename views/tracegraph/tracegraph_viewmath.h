#pragma once
// The arithmetic of a log view's horizontal axis: zooming, scrolling, constraining to the data,
// the old stored zoom fractions and cursor steps by pixels. Kept apart from the windows so every
// rule can be checked on plain numbers.
#include "log_rangevariant.h"
#include "log_timesegmentdata.h"

#include <optional>

namespace ryn
{

// 100 ns for a time range, 0.0001 m for a distance range.
AxisValue minimumRange(const RangeVariant& kindOf);

// A span that sticks out on the right slides left keeping its length; a span longer than the full
// range is cut to it. start and span are of full's kind.
RangeVariant constrainRange(const RangeVariant& full, const AxisValue& start, const AxisValue& span);

// Zooms `view` by e^-x about `about`, which keeps its place on screen, then constrains. std::domain_error
// (from the range) when `about` is of the other kind.
RangeVariant zoomedRange(const RangeVariant& view, const RangeVariant& full, double x,
                         const AxisValue& about);

// The view `pixels` to the right, keeping its span; nullopt when the content is under a pixel wide.
std::optional<RangeVariant> scrolledRange(const RangeVariant& view, const RangeVariant& full, int pixels,
                                          int contentWidth);

// The stored fractions visible / total and position / (total - visible) of the old zoom bar, turned
// back into a range; non-finite fractions read as everything shown.
RangeVariant legacyZoomRange(const RangeVariant& full, double hzoom, double hoffset);

// The cursor step for `dx` pixels: the view's span per pixel, widened to one snap period when that
// is longer. nullopt when the content is under a pixel wide (nothing moves).
std::optional<AxisValue> cursorPixelStep(const RangeVariant& view, int dx, int contentWidth,
                                         std::optional<AxisValue> snapPeriod);

// Distances on the axis run from an origin. `reference` is the distance the project's own distances
// are measured from, `extent` the main log's range in those distances; the origin and the axis
// extent come back in them too.
struct DistanceAxis
{
    double origin = 0.0;
    std::pair<double, double> extent{0.0, 0.0};
};
// The first unflagged entry of complete time-segment data, else the reference itself.
DistanceAxis distanceAxis(const LogTimeSegmentData& segments, double reference,
                          std::pair<double, double> extent);

// Time ranges take whole nanoseconds: a real fraction of a span, truncated.
inline std::int64_t truncatedTimes(std::int64_t span, double fraction)
{
    return static_cast<std::int64_t>(static_cast<double>(span) * fraction);
}

} // namespace ryn
