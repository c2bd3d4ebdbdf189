/*
 * Checks a strip that shows laps and track segments in rows, both in what it signals and in what
 * it paints. Each test calls make() with its own options, since these decide which rows, cursor,
 * selection and click behaviour are present. mouse() then feeds events straight to the strip,
 * whose handlers fill ranges, laps and values, while painted() returns an image for pixel checks.
 */
#include "ruler_segmentstrip.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

using ryn::AxisValue;
using ryn::TimeValue;

ryn::RangeVariant stripNanos(std::int64_t from, std::int64_t to)
{
    return ryn::TRange<TimeValue>{TimeValue(from), TimeValue(to)};
}

class SegmentStripRowsTest : public ShownFrameFixture
{
protected:
    // Needs frame from the base fixture and must run before mouse() or painted(), as strip is null
    // until then. Call it once per test: a second call would point strip at a new window and leave
    // the first one on the frame.
    void make(unsigned options)
    {
        ulvo::gui::wx::installToolkitSystemColours();
        strip = new ryn::SegmentStrip(frame, options);
        // 301 pixels over 0 to 300 ns give one pixel per nanosecond, so x and time are the same
        // number throughout the tests.
        strip->SetSize(0, 0, 301, 40);
        strip->setRanges(stripNanos(0, 300), stripNanos(0, 300));
        strip->setTrack({{TimeValue(0), TimeValue(100), {TimeValue(0), TimeValue(30), TimeValue(60)}, L"Out"},
                         {TimeValue(100), TimeValue(200), {TimeValue(100), TimeValue(150)}, L"Lap 1"}},
                        {{L"T1", 0.0, ryn::TrackSegment::LeftTurn},
                         {L"S1", 500.0, ryn::TrackSegment::Straight},
                         {L"T2", 2500.0, ryn::TrackSegment::RightTurn}},
                        {});
        strip->rangeClicked.connect([this](const ryn::RangeVariant& range) { ranges.push_back(range); });
        strip->lapDoubleClicked.connect([this](int lap) { laps.push_back(lap); });
        strip->valueChanged.connect([this](const AxisValue& v) { values.push_back(v); });
    }

    void mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(event);
    }

    wxImage painted()
    {
        image.ensureSize(301, 40, 24);
        strip->paint(image);
        return image.bitmap().ConvertToImage();
    }

    ryn::SegmentStrip* strip = nullptr;
    ulvo::gui::wx::OffscreenBitmap image;
    std::vector<ryn::RangeVariant> ranges;
    std::vector<int> laps;
    std::vector<AxisValue> values;
};

TEST_F(SegmentStripRowsTest, TheRowsSplitAtHalfHeightAndOnlyLapsNameTheirLap)
{
    make(ryn::SegmentStrip::ShowLaps | ryn::SegmentStrip::ShowSegments);
    ASSERT_EQ(strip->lapItems().size(), 2u);
    ASSERT_EQ(strip->segmentItems().size(), 3u);
    // Height 40 splits at 20: y 19 is the last line of the lap row and y 20 the first of the
    // segment row.
    mouse(wxEVT_LEFT_DCLICK, 40, 19);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], stripNanos(0, 100));
    EXPECT_EQ(laps, std::vector<int>{0});
    mouse(wxEVT_LEFT_DCLICK, 40, 20);
    ASSERT_EQ(ranges.size(), 2u);
    // x 40 lies between the first lap's segment times 30 and 60. The lap count stays at one
    // because a double click on a segment names no lap.
    EXPECT_EQ(ranges[1], stripNanos(30, 60));
    EXPECT_EQ(laps.size(), 1u);
    // Off every cell nothing is asked.
    mouse(wxEVT_LEFT_DOWN, 250, 5);
    EXPECT_EQ(ranges.size(), 2u);
}

TEST_F(SegmentStripRowsTest, APassedPressGoesToTheRulerNotToTheCells)
{
    make(ryn::SegmentStrip::ShowLaps | ryn::SegmentStrip::PassLeftClick);
    // x 150, y 5 is inside the "Lap 1" cell, yet with PassLeftClick the cell must not answer; the
    // press and clicked() yield the value 150.
    mouse(wxEVT_LEFT_DOWN, 150, 5);
    ulvo::gui::wx::DragInfo info;
    strip->clicked(info);
    EXPECT_TRUE(ranges.empty());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], AxisValue(TimeValue(150)));
}

TEST_F(SegmentStripRowsTest, TheMinimumHeightCountsTheShownRows)
{
    make(0);
    const int h = ulvo::gui::wx::DefaultTextHeight();
    EXPECT_EQ(strip->GetMinSize().y, 0);
    strip->setShowLaps(true);
    // h / 6 is integer division, rounded down per row: for h 15 a row is 17 and two rows are 34,
    // whereas rounding once over both would give 35.
    EXPECT_EQ(strip->GetMinSize().y, h + h / 6);
    strip->setShowSegments(true);
    EXPECT_EQ(strip->GetMinSize().y, 2 * (h + h / 6));
}

TEST_F(SegmentStripRowsTest, TheSelectionBlendsItsColumnsAndCellsShowTheirLabels)
{
    make(ryn::SegmentStrip::ShowLaps | ryn::SegmentStrip::ShowSegments | ryn::SegmentStrip::ShowSelection);
    // Taken before the selection is set, as the reference for the blended columns.
    const wxImage plain = painted();
    strip->setSelection(stripNanos(200, 250));
    const wxImage shaded = painted();
    if (const char* path = std::getenv("RYN_STRIP_PNG"))
    {
        wxInitAllImageHandlers();
        shaded.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    // The selection includes its start and excludes its end: 200 to 249 are blended, 199 and 250
    // keep their colour.
    for (int x : {200, 230, 249})
    {
        const wxColour before = pixel(plain, x, 10);
        const wxColour after = pixel(shaded, x, 10);
        EXPECT_EQ(after.Red(), ryn::blendByte(before.Red(), 51, 64)) << x;
        EXPECT_EQ(after.Green(), ryn::blendByte(before.Green(), 153, 64)) << x;
        EXPECT_EQ(after.Blue(), ryn::blendByte(before.Blue(), 255, 64)) << x;
    }
    EXPECT_EQ(pixel(plain, 250, 10), pixel(shaded, 250, 10));
    EXPECT_EQ(pixel(plain, 199, 10), pixel(shaded, 199, 10));
    // "Lap 1" is written inside its cell's columns.
    const wxColour background = strip->GetBackgroundColour();
    int ink = 0;
    for (int x = 110; x < 190; ++x)
        for (int y = 2; y < 19; ++y)
            if (pixel(plain, x, y) != background)
                ++ink;
    EXPECT_GT(ink, 10);
}

TEST_F(SegmentStripRowsTest, TheCursorLineStandsAtItsValueAndNowhereOnAnEmptyAxis)
{
    make(ryn::SegmentStrip::ShowLaps | ryn::SegmentStrip::ShowCursor);
    strip->setCursor(AxisValue(TimeValue(150)));
    const int x = strip->xOf(TimeValue(150));
    EXPECT_EQ(pixel(painted(), x, 20), wxColour(220, 0, 0));
    // Nothing loaded: both ranges and the cursor are zero.
    strip->setRanges(stripNanos(0, 0), stripNanos(0, 0));
    // The cursor equals both ends of the empty range, so a line would most likely land at the left
    // edge; the first three columns are checked for it.
    strip->setCursor(AxisValue(TimeValue(0)));
    const wxImage empty = painted();
    for (int column = 0; column < 3; ++column)
        EXPECT_NE(pixel(empty, column, 20), wxColour(220, 0, 0)) << column;
}

} // namespace
