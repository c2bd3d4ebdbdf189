/*
 * Checks the arithmetic that moves a graph's visible range about, on an axis of either nanoseconds
 * or metres. A range and the full range it must stay within go in, and a new range comes out, so
 * zooms are repeated by feeding each result into the next call. Scrolling and cursor steps turn
 * pixels into axis units and give an empty optional when the width in pixels is zero. The last
 * test covers where the distance axis has its zero and how its extent shifts with it.
 */
#include "tracegraph_viewmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using ryn::AxisValue;
using ryn::Metres;
using ryn::RangeVariant;
using ryn::TimeValue;

constexpr std::int64_t kSecond = 1'000'000'000;

RangeVariant timeRange(std::int64_t a, std::int64_t b)
{
    return RangeVariant(AxisValue(TimeValue(a)), AxisValue(TimeValue(b)));
}

RangeVariant distanceRange(double a, double b)
{
    return RangeVariant(AxisValue(Metres(a)), AxisValue(Metres(b)));
}

// Works for times only: std::get throws on a distance, which fails the test.
std::int64_t ns(const AxisValue& v)
{
    return std::get<TimeValue>(v).count();
}

TEST(ViewMath, ConstrainSlidesLeftAndCutsToTheFullRange)
{
    const RangeVariant full = timeRange(0, 100);
    struct Case
    {
        // A range sticking out is moved before it is cut: 90 with a span of 20 would end at 110,
        // so it slides back to 80 to 100. Only a span wider than the full range, such as 500, is
        // shortened.
        std::int64_t start, span, begin, end;
    } cases[] = {{10, 20, 10, 30}, {-5, 20, 0, 20}, {90, 20, 80, 100}, {-5, 500, 0, 100}, {50, 500, 0, 100}};
    for (const Case& c : cases)
    {
        const RangeVariant r = ryn::constrainRange(full, TimeValue(c.start), TimeValue(c.span));
        EXPECT_EQ(r, timeRange(c.begin, c.end)) << c.start << " " << c.span;
    }
}

TEST(ViewMath, RepeatedZoomStopsAtTheLeastSpanKeepingTheCursorFraction)
{
    const RangeVariant timeFull = timeRange(0, 10 * kSecond);
    RangeVariant view = timeFull;
    const AxisValue cursor = TimeValue(2 * kSecond + 500'000'000);
    const double before = view.invLerp(cursor);
    // Each zoom by 1.0 divides the span by e, so 10 s is down to the least span after about 19
    // rounds. The remaining rounds must change nothing more.
    for (int i = 0; i < 60; ++i)
        view = ryn::zoomedRange(view, timeFull, 1.0, cursor);
    EXPECT_EQ(ns(view.end()) - ns(view.begin()), 100);
    // The cursor starts a quarter of the way in. At a span of 100 ns one nanosecond is 0.01 of it,
    // so the tolerance allows for rounding to a whole nanosecond.
    EXPECT_NEAR(view.invLerp(cursor), before, 0.011);

    const RangeVariant distanceFull = distanceRange(0.0, 5000.0);
    RangeVariant dview = distanceFull;
    const AxisValue at = Metres(4000.0);
    for (int i = 0; i < 60; ++i)
        dview = ryn::zoomedRange(dview, distanceFull, 1.0, at);
    // The least span for distances is a tenth of a millimetre, with the cursor still at 4000 /
    // 5000 = 0.8 of it.
    EXPECT_NEAR(std::get<Metres>(dview.end()) - std::get<Metres>(dview.begin()), 0.0001, 1e-9);
    EXPECT_NEAR(dview.invLerp(at), 0.8, 1e-6);
}

TEST(ViewMath, ADragOfAHundredPixelsDividesTheSpanByE)
{
    const RangeVariant full = timeRange(0, 100 * kSecond);
    const RangeVariant view = timeRange(10 * kSecond, 50 * kSecond);
    // The 40 s view shrinks to about 14.7 s. The cursor at 30 s is its middle and has to stay
    // there exactly.
    const RangeVariant in = ryn::zoomedRange(view, full, 100 / 100.0, TimeValue(30 * kSecond));
    const double span = static_cast<double>(ns(in.end()) - ns(in.begin()));
    EXPECT_NEAR(40.0 * kSecond / span, std::exp(1.0), 1e-6);
    EXPECT_EQ(in.invLerp(TimeValue(30 * kSecond)), 0.5);
    // Zooming out past everything shows exactly everything.
    EXPECT_EQ(ryn::zoomedRange(view, full, -10.0, TimeValue(30 * kSecond)), full);
}

TEST(ViewMath, ZoomAboutAPositionOfTheOtherKindIsRefused)
{
    // A position in metres has no place on a time axis, so the call throws instead of giving a
    // range.
    EXPECT_THROW(ryn::zoomedRange(timeRange(0, 10), timeRange(0, 10), 1.0, Metres(3.0)), std::domain_error);
}

TEST(ViewMath, ScrollingPastTheEndKeepsTheSpanAndNarrowContentMovesNothing)
{
    const RangeVariant full = timeRange(0, 100);
    // 2000 pixels at 1000 to the view are two spans of 20, which would give 100 to 120; the range
    // slides back to end at 100.
    const auto r = ryn::scrolledRange(timeRange(60, 80), full, 2000, 1000);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, timeRange(80, 100));
    EXPECT_EQ(*ryn::scrolledRange(timeRange(60, 80), full, 500, 1000), timeRange(70, 90));
    EXPECT_FALSE(ryn::scrolledRange(timeRange(60, 80), full, 5, 0));
    EXPECT_FALSE(ryn::scrolledRange(timeRange(60, 80), full, 5, -12));
}

TEST(ViewMath, LegacyFractionsInvertTheOldZoomBar)
{
    // The first fraction is the share of the full range that is shown, the second the place within
    // what is left over. For 0.25 and 1.0 of 800 m the span is 200 and the start 1.0 * 600.
    EXPECT_EQ(ryn::legacyZoomRange(timeRange(0, 100 * kSecond), 0.5, 0.5),
              timeRange(25 * kSecond, 75 * kSecond));
    EXPECT_EQ(ryn::legacyZoomRange(distanceRange(0, 800), 0.25, 1.0), distanceRange(600, 800));
    // Hostile stored values show everything.
    EXPECT_EQ(ryn::legacyZoomRange(timeRange(0, 100), std::nan(""), 0.5), timeRange(0, 100));
    // One value that is not finite discards both, even though the other is a usable 0.5.
    EXPECT_EQ(ryn::legacyZoomRange(timeRange(0, 100), 0.5, INFINITY), timeRange(0, 100));
}

TEST(ViewMath, CursorStepsWidenToTheSnapPeriod)
{
    const RangeVariant second = timeRange(0, kSecond);
    const std::int64_t ms = 1'000'000;
    struct Case
    {
        int dx;
        std::optional<std::int64_t> snap;
        // One second over 1000 pixels is 1 ms a pixel. A snap period of 10 ms widens a smaller
        // step to 10 ms and keeps its sign, while 30 pixels already make 30 ms and stay as they
        // are.
        std::int64_t step;
    } cases[] = {{1, std::nullopt, ms},
                 {1, 10 * ms, 10 * ms},
                 {-1, 10 * ms, -10 * ms},
                 {30, 10 * ms, 30 * ms},
                 {3, std::nullopt, 3 * ms}};
    for (const Case& c : cases)
    {
        std::optional<AxisValue> snap;
        if (c.snap)
            snap = TimeValue(*c.snap);
        const auto step = ryn::cursorPixelStep(second, c.dx, 1000, snap);
        ASSERT_TRUE(step);
        EXPECT_EQ(ns(*step), c.step) << c.dx;
    }
    // Product first: 7 ns over 10 pixels still moves by whole nanoseconds for 3 pixels.
    EXPECT_EQ(ns(*ryn::cursorPixelStep(timeRange(0, 7), 3, 10, std::nullopt)), 2);
    // One pixel is 0.01 m here, so the snap distance of 0.5 m takes over.
    const auto metres = ryn::cursorPixelStep(distanceRange(0, 10), 1, 1000, Metres(0.5));
    EXPECT_DOUBLE_EQ(std::get<Metres>(*metres), 0.5);
    EXPECT_FALSE(ryn::cursorPixelStep(second, 1, 0, std::nullopt));
}

} // namespace

TEST(ViewMath, TheDistanceOriginIsTheFirstUnflaggedSegmentOfCompleteData)
{
    using ryn::LogTimeSegmentData;
    // The flagged entry at 5 m is passed over, so the origin comes from the one at 12 m, not from
    // the lowest distance.
    const std::vector<ryn::LogTimeSegmentEntry> entries{{true, 5.0}, {false, 12.0}, {false, 20.0}};
    struct Case
    {
        // The origin is 0 when the data is marked incomplete, when all its entries are flagged and
        // when it has none. An extent given as 100 to 0 is put in order before the origin is taken
        // off, giving -10 to 90.
        LogTimeSegmentData segments;
        std::pair<double, double> extent;
        double origin;
        std::pair<double, double> axis;
    };
    // Distances are given from a reference of 2 m: an origin at 12 m is 10 m into them.
    const Case cases[] = {
        {{entries, true}, {0.0, 100.0}, 10.0, {-10.0, 90.0}},
        {{entries, false}, {0.0, 100.0}, 0.0, {0.0, 100.0}},
        {{{{true, 5.0}, {true, 7.0}}, true}, {0.0, 100.0}, 0.0, {0.0, 100.0}},
        {{{}, true}, {0.0, 100.0}, 0.0, {0.0, 100.0}},
        {{entries, true}, {100.0, 0.0}, 10.0, {-10.0, 90.0}},
    };
    for (const Case& c : cases)
    {
        const ryn::DistanceAxis axis = ryn::distanceAxis(c.segments, 2.0, c.extent);
        EXPECT_DOUBLE_EQ(axis.origin, c.origin);
        EXPECT_DOUBLE_EQ(axis.extent.first, c.axis.first);
        EXPECT_DOUBLE_EQ(axis.extent.second, c.axis.second);
    }
}
