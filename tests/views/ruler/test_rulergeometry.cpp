/*
 * Checks the geometry behind a ruler with hand-worked numbers: values to pixels and back, pennant
 * shapes, strip rows and cells, hit tests and colour blends. RulerMapping is the shared piece,
 * since the strip cell builder takes one and places lap times or distances through it. An axis
 * value is either a time or a distance, and timeRange and distanceRange build a range of each
 * kind.
 */
#include "ruler_geometry.h"

#include <gtest/gtest.h>

namespace
{

using ryn::AxisValue;
using ryn::Metres;
using ryn::RangeVariant;
using ryn::TimeValue;

RangeVariant timeRange(std::int64_t a, std::int64_t b)
{
    return RangeVariant(AxisValue(TimeValue(a)), AxisValue(TimeValue(b)));
}

RangeVariant distanceRange(double a, double b)
{
    return RangeVariant(AxisValue(Metres(a)), AxisValue(Metres(b)));
}

TEST(RulerGeometry, MarginsLeaveTheContentAndItsEndsMapToTheRangesEnds)
{
    // 1077 less the margins of 60 and 17 leaves 1000 content pixels. Both ends of the range sit on
    // a pixel, so the span covers 999 steps, not 1000.
    const ryn::RulerMapping m{timeRange(1000, 2000), 1077, 60, 17};
    EXPECT_EQ(m.contentWidth(), 1000);
    EXPECT_EQ(m.valueAtPixel(0), AxisValue(TimeValue(1000)));
    EXPECT_EQ(m.valueAtPixel(999), AxisValue(TimeValue(2000)));
    EXPECT_EQ(m.valueAtClientPixel(60), AxisValue(TimeValue(1000)));
    // A marker on the range's end sits on the last content pixel.
    EXPECT_EQ(m.pixelOf(TimeValue(2000)), 999);
    EXPECT_EQ(m.clientPixelOf(TimeValue(2000)), 1059);
    // Values outside the range are not extrapolated: one before it gives -1, one after it gives 60
    // + 1000 = 1060, the first pixel past the content.
    EXPECT_EQ(m.clientPixelOf(TimeValue(999)), -1);
    EXPECT_EQ(m.clientPixelOf(TimeValue(2001)), 1060);
    // Other kinds order by kind: times before distances.
    EXPECT_EQ(m.clientPixelOf(Metres(5.0)), 1060);
    EXPECT_EQ((ryn::RulerMapping{distanceRange(0, 1), 100, 0, 0}.clientPixelOf(TimeValue(5))), -1);
}

TEST(RulerGeometry, NarrowContentAndEmptyRangesMapToTheBegin)
{
    // One content pixel is left, so there is no step to spread the range over, and even pixel 7,
    // beyond the content, gives the begin.
    const ryn::RulerMapping narrow{timeRange(5, 10), 31, 30, 0};
    EXPECT_EQ(narrow.valueAtPixel(0), AxisValue(TimeValue(5)));
    EXPECT_EQ(narrow.valueAtPixel(7), AxisValue(TimeValue(5)));
    const ryn::RulerMapping empty{timeRange(5, 5), 500, 0, 0};
    EXPECT_EQ(empty.pixelOf(TimeValue(5)), 0);
}

TEST(RulerGeometry, PennantsAreOddWideAndStandOnTheBottom)
{
    // The sizes fit seven eighths of the strip's height, rounded down, and a quarter of it made
    // odd: 20 gives 17 (from 17.5) and 5, while 16 gives 14 and 4 raised to 5. An odd width leaves
    // a middle column for the marker's own pixel.
    struct Case
    {
        int h, width, height;
    } cases[] = {{32, 9, 28}, {16, 5, 14}, {20, 5, 17}, {3, 1, 2}};
    for (const Case& c : cases)
    {
        const ryn::PennantSize s = ryn::pennantSize(c.h);
        EXPECT_EQ(s.width, c.width) << c.h;
        EXPECT_EQ(s.height, c.height) << c.h;
    }
    // A 9 by 28 pennant reaches 4 pixels to each side of x = 100 and starts at 32 - 28 = 4. The
    // extra 0.5 puts the points on pixel centres.
    const auto outline = ryn::pennantOutline(100, 32);
    EXPECT_DOUBLE_EQ(outline[0].x, 96.5);
    EXPECT_DOUBLE_EQ(outline[0].y, 4.5);
    EXPECT_DOUBLE_EQ(outline[2].y, 4 + 28 - 4 - 1 + 0.5);
    EXPECT_DOUBLE_EQ(outline[3].x, 100.5);
    EXPECT_DOUBLE_EQ(outline[3].y, 32.5);
}

TEST(RulerGeometry, StripRowsSplitTheHeightAndHoverFollowsTheSplit)
{
    const ryn::StripRows both = ryn::stripRows(true, true, 40);
    EXPECT_EQ(both.laps->top, 0);
    EXPECT_EQ(both.laps->height, 21);
    EXPECT_EQ(both.segments->top, 20);
    EXPECT_EQ(both.segments->height, 20);
    EXPECT_EQ(*both.separatorY, 20);
    EXPECT_EQ(ryn::stripRowAt(true, true, 40, 19), 0);
    EXPECT_EQ(ryn::stripRowAt(true, true, 40, 20), 1);
    EXPECT_EQ(ryn::stripRowAt(false, true, 40, 3), 1);
    EXPECT_EQ(ryn::stripRowAt(true, false, 40, 39), 0);
    EXPECT_EQ(ryn::stripRowAt(true, true, 40, -1), -1);
    EXPECT_EQ(ryn::stripRowAt(false, false, 40, 3), -1);
    const ryn::StripRows one = ryn::stripRows(false, true, 18);
    EXPECT_FALSE(one.laps);
    EXPECT_EQ(one.segments->height, 18);
    EXPECT_EQ(ryn::stripMinHeight(false, false, 16), 0);
    EXPECT_EQ(ryn::stripMinHeight(true, false, 16), 18);
    EXPECT_EQ(ryn::stripMinHeight(true, true, 16), 36);
}

TEST(RulerGeometry, ShortLabels)
{
    // The labels fit the first character followed by the next run of digits, so later digits are
    // dropped and a name without digits keeps one letter.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Lap 12", L"L12"}, {L"Out", L"O"},      {L"In", L"I"}, {L"Turn 3", L"T3"},
        {L"T1", L"T1"},      {L"12 Turn", L"12"}, {L"", L""},    {L"S 4 and 5", L"S4"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ryn::shortLabel(ulvo::String(name)).ToStdWstring(), expected) << name;
}

TEST(RulerGeometry, ViewBoxHandlesShareANarrowBox)
{
    // A handle is 7 pixels wide, centred on the box's first or last pixel. Here that would be 97
    // to 103 and 99 to 105, so the start handle is cut to 97 and 98 and the end handle stays
    // whole.
    const ryn::PixelBox narrow{100, 0, 3, 20};
    const ryn::ViewBoxHandles h = ryn::viewBoxHandles(narrow);
    EXPECT_EQ(h.start, (ryn::PixelBox{97, 0, 2, 20}));
    EXPECT_EQ(h.end, (ryn::PixelBox{99, 0, 7, 20}));
    EXPECT_EQ(ryn::viewBoxEdgeAt(narrow, 98, 5), 0);
    EXPECT_EQ(ryn::viewBoxEdgeAt(narrow, 99, 5), 1);
    EXPECT_EQ(ryn::viewBoxEdgeAt(narrow, 106, 5), -1);
    const ryn::ViewBoxHandles wide = ryn::viewBoxHandles({100, 0, 50, 20});
    EXPECT_EQ(wide.start, (ryn::PixelBox{97, 0, 7, 20}));
    EXPECT_EQ(wide.end, (ryn::PixelBox{146, 0, 7, 20}));
    EXPECT_EQ(ryn::viewBoxEdgeAt({}, 0, 0), -1);
}

std::vector<ryn::StripTrackSegment> threeSegments()
{
    return {{L"T1", 0.0, ryn::TrackSegment::LeftTurn},
            {L"S1", 500.0, ryn::TrackSegment::Straight},
            {L"T2", 2500.0, ryn::TrackSegment::RightTurn}};
}

TEST(RulerGeometry, TimeCellsFollowTheSplitsWhenTheyMatchTheTrack)
{
    // 301 pixels over a span of 300 make one pixel per time unit, so cell edges read as times.
    const ryn::RulerMapping m{timeRange(0, 300), 301, 0, 0};
    // Splits are the start times of a lap's segments, and the lap's end closes the last one, here
    // 60 to 100. The third lap starts after the view ends at 300 and gets no cell.
    std::vector<ryn::StripLap> laps{
        {TimeValue(0), TimeValue(100), {TimeValue(0), TimeValue(30), TimeValue(60)}, L"Out"},
        {TimeValue(100), TimeValue(200), {TimeValue(100), TimeValue(150)}, L"Lap 1"},
        {TimeValue(400), TimeValue(500), {}, L"In"}};
    const ryn::StripCells cells = ryn::buildStripCells(m, laps, threeSegments(), true, {});
    ASSERT_EQ(cells.laps.size(), 2u);
    EXPECT_EQ(cells.laps[1].lap, 1);
    EXPECT_EQ(cells.laps[1].left, 100);
    EXPECT_EQ(cells.laps[1].right, 200);
    EXPECT_EQ(cells.laps[1].shortName.ToStdWstring(), L"L1");
    // Lap 1 has two splits over three segments: no segment cells.
    ASSERT_EQ(cells.segments.size(), 3u);
    EXPECT_EQ(cells.segments[0].range, timeRange(0, 30));
    EXPECT_EQ(cells.segments[1].range, timeRange(30, 60));
    EXPECT_EQ(cells.segments[2].range, timeRange(60, 100));
    EXPECT_EQ(cells.segments[2].right, 100);
    EXPECT_EQ(cells.segments[0].colourKind, 1);
    EXPECT_EQ(cells.segments[2].colourKind, 2);
    EXPECT_EQ(cells.segments[1].lap, -1);
    EXPECT_TRUE(ryn::buildStripCells(m, laps, threeSegments(), false, {}).segments.empty());
}

TEST(RulerGeometry, DistanceCellsStopAtTheLapsEnd)
{
    const ryn::RulerMapping m{distanceRange(0, 5000), 5001, 0, 0};
    std::vector<ryn::StripLap> laps{{TimeValue(10), TimeValue(20), {}, L"Lap 1"}};
    // Segment starts count from the lap's start at 1000 m, giving 1000, 1500 and 3500. The second
    // cell is cut at the lap's end of 3000, and the third would begin past it, so it is dropped.
    auto distanceAt = [](TimeValue t) { return t.count() == 10 ? 1000.0 : 3000.0; };
    const ryn::StripCells cells = ryn::buildStripCells(m, laps, threeSegments(), true, distanceAt);
    ASSERT_EQ(cells.laps.size(), 1u);
    EXPECT_EQ(cells.laps[0].range, distanceRange(1000, 3000));
    ASSERT_EQ(cells.segments.size(), 2u);
    EXPECT_EQ(cells.segments[0].range, distanceRange(1000, 1500));
    EXPECT_EQ(cells.segments[1].range, distanceRange(1500, 3000));
    EXPECT_EQ(cells.segments[1].right, 3000);
    // A time view leaves distance laps out and a zero-width strip builds nothing.
    EXPECT_TRUE(ryn::buildStripCells({timeRange(0, 1), 0, 0, 0}, laps, {}, true, distanceAt).laps.empty());
}

TEST(RulerGeometry, ItemsAreFoundInsideThePlotAreaOnly)
{
    std::vector<ryn::SegmentStripItem> items(2);
    items[0].left = 10, items[0].right = 20;
    items[1].left = 20, items[1].right = 40;
    // An item holds its left edge but not its right: 20 belongs to the second item and 40 to none.
    EXPECT_EQ(ryn::stripItemAt(items, 19, 5, 100, 5), 0);
    EXPECT_EQ(ryn::stripItemAt(items, 20, 5, 100, 5), 1);
    EXPECT_EQ(ryn::stripItemAt(items, 40, 5, 100, 5), -1);
    EXPECT_EQ(ryn::stripItemAt(items, 12, 15, 100, 5), -1);
}

TEST(RulerGeometry, BlendsRoundToTheNearestStep)
{
    struct Case
    {
        int c, k, expected;
    } cases[] = {{0, 255, 64}, {255, 0, 191}, {100, 100, 100}, {10, 14, 11}, {14, 10, 13}, {200, 40, 160}};
    for (const Case& c : cases)
        EXPECT_EQ(ryn::blendByte(c.c, c.k, 64), c.expected) << c.c << " " << c.k;
    // Unlike blendByte, moveTowards drops the fraction: a tenth of the way from 0 to 255 is 25.5
    // and gives 25.
    EXPECT_EQ(ryn::moveTowards(200, 0, 0.1), 180);
    EXPECT_EQ(ryn::moveTowards(255, 0, 0.05), 242);
    EXPECT_EQ(ryn::moveTowards(0, 255, 0.1), 25);

    std::vector<std::uint8_t> pixels(2 * 4 * 3, 0);
    // The column range excludes its end, so 1 to 3 paints pixels 1 and 2 of each 12-byte row and
    // leaves 0 and 3 untouched.
    ryn::blendColumns(pixels.data(), 12, 2, 1, 3, {255, 128, 0}, 64);
    const std::vector<std::uint8_t> row{0, 0, 0, 64, 32, 0, 64, 32, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 12), row);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 12, pixels.end()), row);
}

} // namespace

namespace
{

TEST(RulerGeometry, MarkersInViewTakeTheirTypesColourAndStopPastTheEnd)
{
    // The scan stops at 25, the first position past the view, so the 12 behind it is not found
    // although it lies in view. Positions must therefore be in ascending order. Both ends of the
    // view count as inside.
    const std::vector<ryn::AxisValue> positions{ryn::TimeValue(5),  ryn::TimeValue(10), ryn::TimeValue(15),
                                                ryn::TimeValue(20), ryn::TimeValue(25), ryn::TimeValue(12)};
    const auto kept = ryn::markersInView(positions, {0, 1, 2, 255, 0, 3}, timeRange(10, 20));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].index, 1);
    EXPECT_EQ(kept[0].colour, (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(kept[1].colour, (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(kept[2].index, 3);
    EXPECT_EQ(kept[2].colour, (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
    EXPECT_EQ(ryn::rulerMarkerColour(0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ryn::rulerMarkerColour(7), (std::array<std::uint8_t, 4>{255, 0, 255, 255}));
    EXPECT_TRUE(ryn::markersInView(positions, {}, distanceRange(0, 100)).empty());
}

} // namespace
