/*
 * Pins down the arithmetic behind a lane's layout and painting with small hand-checked numbers:
 * rectangles, zoom windows, axis and legend columns, vertex streams, flash colours and alarm
 * columns. The functions are called directly with plain values and need no window. Where two of
 * them must agree, the result of one is fed to the other, as when a vertical fit is passed on to
 * the visible range. Many cases sit on a limit or feed in an empty, reversed or non-finite value.
 */
#include "tracegraph_lanemath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ryn::LaneRect;
using ryn::ValueSpan;

TEST(LaneMath, RectsLeaveTheAxisMarginAndEightPixelsAboveAndBelow)
{
    // The margin of 60 leaves 800 - 60 = 740 in width, and eight pixels at both ends leave 200 -
    // 16 = 184 in height.
    const ryn::LaneRects tall = ryn::laneRects({0, 100, 800, 200}, 60);
    EXPECT_EQ(tall.plot, (LaneRect{60, 100, 740, 200}));
    EXPECT_EQ(tall.draw, (LaneRect{60, 108, 740, 184}));
    // Ten pixels cannot hold 8 + 8, so the height stops at 0 instead of going negative and the
    // rectangle sits in the middle, at 100 + 5.
    const ryn::LaneRects flat = ryn::laneRects({0, 100, 800, 10}, 60);
    EXPECT_EQ(flat.draw, (LaneRect{60, 105, 740, 0}));
}

TEST(LaneMath, ZoomAndOffsetPickTheVisiblePart)
{
    // Zoom is the share that stays visible and offset the share of the hidden part cut from the
    // top. For {0.2, 0.5}, 8 of 10 are hidden, 4 of them above, which leaves 4 to 6.
    struct Case
    {
        double zoom, offset, lo, hi;
    } cases[] = {{1, 0, 0, 10}, {0.5, 0, 5, 10}, {0.5, 1, 0, 5}, {0.2, 0.5, 4, 6}};
    for (const Case& c : cases)
    {
        const ValueSpan v = ryn::visibleValueRange({0, 10}, c.zoom, c.offset);
        EXPECT_NEAR(v.lo, c.lo, 1e-12) << c.zoom << " " << c.offset;
        EXPECT_NEAR(v.hi, c.hi, 1e-12);
    }
    ValueSpan pair{0, 10};
    EXPECT_DOUBLE_EQ(ryn::applyZoom(pair, 0.25, 1.0), 7.5);
}

TEST(LaneMath, PlaceByPercentFillsAShareLiftedByAnOffset)
{
    double lo = 0, hi = 10;
    ryn::placeByPercent(lo, hi, 50, 0);
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 20);
    lo = 0, hi = 10;
    // The data fills half of a span of 20, and 25 percent of that span, 5, lies below it: -5 to
    // 15.
    ryn::placeByPercent(lo, hi, 50, 25);
    EXPECT_DOUBLE_EQ(lo, -5);
    EXPECT_DOUBLE_EQ(hi, 15);
    lo = 2, hi = 3;
    // A share of 0 would mean dividing by zero, so the range stays as it was.
    ryn::placeByPercent(lo, hi, 0, 40);
    EXPECT_DOUBLE_EQ(lo, 2);
    EXPECT_DOUBLE_EQ(hi, 3);
}

TEST(LaneMath, VerticalExpandShowsTheDataAndSurvivesAnEmptyUserRange)
{
    // The data covers 2 of 10, hence zoom 0.2. Of the 8 hidden units 6 lie above the data, so the
    // position has to come out as 0.75 for the window to be 2 to 4.
    const ryn::VerticalFit fit = ryn::verticalExpandFit({2, 4}, {0, 10});
    EXPECT_DOUBLE_EQ(fit.zoom, 0.2);
    const ValueSpan shown = ryn::visibleValueRange({0, 10}, fit.zoom, fit.position);
    EXPECT_NEAR(shown.lo, 2, 1e-12);
    EXPECT_NEAR(shown.hi, 4, 1e-12);
    // A constant asks for zoom 0 (the bar clamps it); everything shown leaves position 0.
    EXPECT_DOUBLE_EQ(ryn::verticalExpandFit({3, 3}, {0, 10}).zoom, 0.0);
    EXPECT_DOUBLE_EQ(ryn::verticalExpandFit({0, 1}, {0, 1}).position, 0.0);
    // Empty, reversed, infinite and NaN ranges fall back to showing everything.
    for (const ValueSpan broken :
         {ValueSpan{5, 5}, ValueSpan{5, 1}, ValueSpan{0, INFINITY}, ValueSpan{NAN, 1}})
    {
        const ryn::VerticalFit f = ryn::verticalExpandFit({0, 1}, broken);
        EXPECT_EQ(f.zoom, 1.0);
        EXPECT_EQ(f.position, 0.0);
    }
}

TEST(LaneMath, LanesFillTheHeightExactlyAndBrokenProportionsCountAsOne)
{
    // Edges fall at 0, 33, 66 and 100, so the last lane takes the spare pixel and no gap is left
    // at the bottom.
    const auto three = ryn::layoutLanes({1, 1, 1}, 500, 100);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], (LaneRect{0, 0, 500, 33}));
    EXPECT_EQ(three[1], (LaneRect{0, 33, 500, 33}));
    EXPECT_EQ(three[2], (LaneRect{0, 66, 500, 34}));
    const auto hostile = ryn::layoutLanes({0, -2, std::numeric_limits<double>::quiet_NaN(), 1}, 10, 40);
    for (const LaneRect& r : hostile)
        EXPECT_EQ(r.height, 10);
    EXPECT_EQ(ryn::layoutLanes({3, 1}, 10, 100)[0].height, 75);
}

TEST(LaneMath, AutomaticAxisColumnsSkipTheAskedOnes)
{
    using R = ryn::AxisRequest;
    // -1 asks for an automatic column. The second trace wants column 1, so the automatic ones get
    // 0 and 2.
    EXPECT_EQ(ryn::assignAxisColumns({R{true, true, -1}, R{true, true, 1}, R{true, true, -1}}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(
        ryn::assignAxisColumns({R{true, true, 0}, R{false, false, -1}, R{false, true, -1}, R{true, true, 3}}),
        (std::vector<int>{0, -1, 1, 3}));
    // A column asked for by a trace without an axis stays free for the automatic ones.
    EXPECT_EQ(ryn::assignAxisColumns({R{false, true, 0}, R{true, true, -1}}), (std::vector<int>{0, 0}));
}

TEST(LaneMath, LegendColumnsRunFromTheRight)
{
    // A value width of 30 still takes 50 pixels, 945 to 995, while the 60 below is used as it is.
    // The name starts at 945 - 5 - 80 = 860.
    const ryn::LegendColumns plain = ryn::legendColumns(1000, {80, 30, 0, 0, 0, 0}, false, false);
    EXPECT_EQ(plain.valueRight, 995);
    EXPECT_EQ(plain.valueX, 945);
    EXPECT_EQ(plain.nameX, 860);
    EXPECT_EQ(plain.swatchX, 845);
    EXPECT_EQ(plain.boxLeft, 842);
    // From the right: 995 - 70 = 925, 925 - 5 - 55 = 865, 865 - 5 - 16 = 844, 844 - 60 = 784 and
    // 784 - 5 - 16 - 80 = 683.
    const ryn::LegendColumns both = ryn::legendColumns(1000, {80, 60, 55, 70, 16, 16}, true, true);
    EXPECT_EQ(both.deltaX, 925);
    EXPECT_EQ(both.layerX, 865);
    EXPECT_EQ(both.valueRight, 844);
    EXPECT_EQ(both.valueX, 784);
    EXPECT_EQ(both.nameX, 683);
}

TEST(LaneMath, SampleMarkersFadeAboveASixthAndVanishAboveAQuarter)
{
    // Up to a sixth of 1000 the alpha is two thirds of 255, 170. At 200 samples, 0.6 of the way
    // back from a quarter to a sixth, it is 170 * 0.6 = 102.
    struct Case
    {
        std::uint64_t samples;
        int alpha;
    } cases[] = {{0, 0}, {1, 170}, {150, 170}, {166, 170}, {200, 102}, {250, 0}, {251, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ryn::sampleMarkerAlpha(255, c.samples, 1000), c.alpha) << c.samples;
    EXPECT_EQ(ryn::sampleMarkerAlpha(255, 1, 0), 0);
}

TEST(LaneMath, VertexStreamSplitsAtNaNKeepsTheLastPointAndHoldsFarValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<ryn::TracePoint> points{{0, 10.2}, {1 | ryn::TracePoint::kSingleSample, 11.0},
                                              {2, nan},  {3, -1e9},
                                              {4, 1e9},  {0x7FFFFFFFu, 5.0}};
    const auto lines = ryn::traceVertexStream(points, 50);
    ASSERT_EQ(lines.size(), 2u);
    // The flag in the second point's column word must not leak into x: column 1 gives 256 + 128 =
    // 384.
    EXPECT_EQ(lines[0], (std::vector<ryn::SubpixelVertex>{{128, 10 * 256 + 128}, {384, 11 * 256 + 128}}));
    ASSERT_EQ(lines[1].size(), 3u);
    // With a height of 50 the far values are held at rows -100 and 150; 1e9 * 256 would not fit a
    // 32-bit int.
    EXPECT_EQ(lines[1][0], (ryn::SubpixelVertex{3 * 256 + 128, -100 * 256 + 128}));
    EXPECT_EQ(lines[1][1], (ryn::SubpixelVertex{4 * 256 + 128, 150 * 256 + 128}));
    // Column words carry a 31-bit signed column: all ones is -1.
    EXPECT_EQ(lines[1][2].x, -128);
}


TEST(LanePaintMath, FlashPulsesTwiceAndGlowsOnlyInsideItsPhase)
{
    const ryn::LaneRgba blue{0, 0, 200, 255};
    const ryn::LaneRgba white{255, 255, 255, 255};
    const ryn::FlashColours peak = ryn::flashColours(blue, white, 0.25, 1.0);
    EXPECT_EQ(peak.line, (ryn::LaneRgba{255, 255, 255, 255}));
    EXPECT_EQ(peak.glow[3], 255);
    // At the trough the line has its own colour again, and 255 * 0.5 is cut down to 127.
    const ryn::FlashColours trough = ryn::flashColours(blue, white, 0.5, 0.5);
    EXPECT_EQ(trough.line, (ryn::LaneRgba{0, 0, 200, 127}));
    EXPECT_EQ(trough.glow[3], 0);
    // Phase 1.0 already counts as outside.
    for (double outside : {-0.1, 1.0, 1.25})
    {
        const ryn::FlashColours none = ryn::flashColours(blue, white, outside, 1.0);
        EXPECT_EQ(none.line, blue);
        EXPECT_EQ(none.glow[3], 0);
    }
}

TEST(LanePaintMath, AlarmColumnsBlendWithExactRounding)
{
    // Two rows of three pixels; the column in the middle takes the alarm.
    std::vector<std::uint8_t> pixels{10, 200, 128, 10,  200, 128, 10, 200, 128,
                                     0,  0,   0,   255, 255, 255, 0,  0,   0};
    // The alarm's alpha of 200 is halved to 100. Column 1 starts at byte 3 in the first row and,
    // with 9 bytes a row, at byte 12 in the second.
    ryn::writeAlarmColumn(pixels.data(), 9, 2, 1, {255, 0, 0, 200});
    // Alpha 100 of 255: 10 + (245 * 100 + 128 + ((245 * 100 + 128) >> 8)) >> 8, and so on.
    const auto lerp = [](int p, int q, int a)
    {
        // For 10 to 255 at 100: t = 24628, t >> 8 = 96, (96 + 24628) >> 8 = 96, which gives 106.
        const int t = (q - p) * a + 128 - (p > q ? 1 : 0);
        return p + (((t >> 8) + t) >> 8);
    };
    EXPECT_EQ(pixels[3], lerp(10, 255, 100));
    EXPECT_EQ(pixels[4], lerp(200, 0, 100));
    EXPECT_EQ(pixels[5], lerp(128, 0, 100));
    EXPECT_EQ(pixels[3], 106);
    EXPECT_EQ(pixels[12], 255);
    EXPECT_EQ(pixels[13], 155);
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[6], 10);
    // Half of alpha 1 is 0: nothing is written.
    ryn::writeAlarmColumn(pixels.data(), 9, 2, 0, {255, 255, 255, 1});
    EXPECT_EQ(pixels[1], 200);
}

TEST(LanePaintMath, AlarmBoundRowsAndGradientSteps)
{
    // Rows count down from the top: 10.0 is row 0 of 101, and 2.5 lies 7.5 tenths of 100 rows
    // below it, at 75. Values outside the range, or a range without extent, give -1.
    EXPECT_EQ(ryn::alarmBoundRow(0.0, 101, 0.0, 10.0), 100);
    EXPECT_EQ(ryn::alarmBoundRow(10.0, 101, 0.0, 10.0), 0);
    EXPECT_EQ(ryn::alarmBoundRow(2.5, 101, 0.0, 10.0), 75);
    EXPECT_EQ(ryn::alarmBoundRow(11.0, 101, 0.0, 10.0), -1);
    EXPECT_EQ(ryn::alarmBoundRow(5.0, 101, 3.0, 3.0), -1);
    EXPECT_EQ(ryn::gradientStep(0, 10), 0);
    EXPECT_EQ(ryn::gradientStep(9, 10), 230);
    EXPECT_EQ(ryn::gradientStep(3, 0), 0);
}

} // namespace
