/*
 * Works out new horizontal ranges, cursor steps and the distance origin of a log view, in whole
 * nanoseconds for time and in metres for distance. Nothing is kept between calls: each function
 * takes the present range and returns a new value. Zooming and scrolling first find the start and
 * span they want and then both end in constrainRange, which fits the result into the full range.
 * The kind of the range passed in picks the branch, and std::get throws when a value of the other
 * kind reaches it.
 */
#include "tracegraph_viewmath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ryn
{

namespace
{

AxisValue spanOf(const RangeVariant& range)
{
    return range.end() - range.begin();
}

} // namespace

AxisValue minimumRange(const RangeVariant& kindOf)
{
    if (kindOf.isTime())
        return TimeValue(100);
    return Metres(0.0001);
}

RangeVariant constrainRange(const RangeVariant& full, const AxisValue& start, const AxisValue& span)
{
    // The left edge is fitted first, then the right. With a full range of 0 to 100, start 80 and
    // span 30 reach 110, so the end becomes 100 and the start 70; start -10 gives 0 to 30.
    AxisValue q = std::max(start, full.begin());
    AxisValue e = q + span;
    if (full.end() < e)
    {
        e = full.end();
        q = std::max(e - span, full.begin());
    }
    return RangeVariant(q, e);
}

RangeVariant zoomedRange(const RangeVariant& view, const RangeVariant& full, double x, const AxisValue& about)
{
    // Both sides of the fixed point shrink by the same factor, which keeps its relative place. For
    // a view of 0 to 100 about 25 with k = 0.5, the parts are 12.5 and 37.5, giving 12.5 to 62.5
    // with 25 still a quarter of the way in.
    const double k = std::exp(-x);
    const RangeVariant left(view.begin(), about);
    const RangeVariant right(about, view.end());
    const AxisValue leftPart = left.lerp(k) - left.begin();
    const AxisValue rightPart = right.lerp(k) - right.begin();
    AxisValue start = about - leftPart;
    AxisValue span = leftPart + rightPart;
    const AxisValue least = minimumRange(view);
    if (span < least)
    {
        // At the minimum span the two parts can no longer be used, so the least span is divided by
        // the fixed point's fraction of the old view: at 0.25, 25 of the 100 ns lie left of it.
        const double t = view.invLerp(about);
        AxisValue shortLeft = least;
        if (view.isTime())
            shortLeft = TimeValue(truncatedTimes(std::get<TimeValue>(least).count(), t));
        else
            shortLeft = Metres(std::get<Metres>(least) * t);
        start = about - shortLeft;
        span = least;
    }
    return constrainRange(full, start, span);
}

std::optional<RangeVariant> scrolledRange(const RangeVariant& view, const RangeVariant& full, int pixels,
                                          int contentWidth)
{
    if (contentWidth < 1)
        return std::nullopt;
    const double fraction = static_cast<double>(pixels) / contentWidth;
    return constrainRange(full, view.lerp(fraction), spanOf(view));
}

RangeVariant legacyZoomRange(const RangeVariant& full, double hzoom, double hoffset)
{
    // A NaN would pass through the arithmetic below, and converting it to an integer is undefined,
    // so both fractions are replaced together.
    if (!std::isfinite(hzoom) || !std::isfinite(hoffset))
    {
        hzoom = 1.0;
        hoffset = 0.0;
    }
    if (full.isTime())
    {
        const std::int64_t total = std::get<TimeValue>(spanOf(full)).count();
        // Example: a full range of 0 to 1000 with hzoom 0.25 and hoffset 0.5 shows 250 and starts
        // at (1000 - 250) * 0.5 = 375, hence 375 to 625.
        const std::int64_t visible = truncatedTimes(total, hzoom);
        const std::int64_t start = truncatedTimes(total - visible, hoffset);
        return RangeVariant(AxisValue(TimeValue(start)), AxisValue(TimeValue(start + visible)));
    }
    const double total = std::get<Metres>(spanOf(full));
    const double visible = total * hzoom;
    const double start = (total - visible) * hoffset;
    return RangeVariant(AxisValue(start), AxisValue(start + visible));
}

std::optional<AxisValue> cursorPixelStep(const RangeVariant& view, int dx, int contentWidth,
                                         std::optional<AxisValue> snapPeriod)
{
    if (contentWidth < 1)
        return std::nullopt;
    AxisValue step;
    if (view.isTime())
    {
        // Product first: the step of one pixel over a short span must not truncate to zero.
        const __int128 span = std::get<TimeValue>(spanOf(view)).count();
        // The 128-bit product cannot overflow for a 64-bit span and an int. A span of 1000 ns over
        // 2000 pixels with dx 3 gives 1 ns, where dividing first would give 0.
        step = TimeValue(static_cast<std::int64_t>(span * dx / contentWidth));
    }
    else
        step = Metres(std::get<Metres>(spanOf(view)) * dx / contentWidth);
    // A snap period of the other kind cannot be compared with the step and is ignored.
    if (!snapPeriod || snapPeriod->index() != step.index())
        return step;
    if (view.isTime())
    {
        const std::int64_t s = std::get<TimeValue>(*snapPeriod).count();
        const std::int64_t c = std::get<TimeValue>(step).count();
        // The period is a lower bound that takes the step's sign: -3 with a period of 10 becomes
        // -10, while -12 stays -12 and is not rounded to a multiple.
        if (s > std::llabs(c))
            return TimeValue(c < 0 ? -s : s);
        return step;
    }
    const double s = std::get<Metres>(*snapPeriod);
    const double c = std::get<Metres>(step);
    if (s > std::fabs(c))
        return Metres(c < 0 ? -s : s);
    return step;
}

DistanceAxis distanceAxis(const LogTimeSegmentData& segments, double reference,
                          std::pair<double, double> extent)
{
    DistanceAxis axis;
    // With reference 100 and a first unflagged distance of 130 the origin is 30, and an extent of
    // 0 to 500 becomes -30 to 470.
    axis.origin = segments.firstUnflaggedDistance().value_or(reference) - reference;
    const double a = extent.first - axis.origin;
    const double b = extent.second - axis.origin;
    axis.extent = {std::min(a, b), std::max(a, b)};
    return axis;
}

} // namespace ryn
