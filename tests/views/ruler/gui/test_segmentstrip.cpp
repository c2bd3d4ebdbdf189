/*
 * Clicks on a strip of three segments and checks which ranges and laps it asks for.
 * SegmentStripTest maps 0 s to 100 s over the strip, mouse() hands it events directly, and the
 * signal handlers collect the requests in ranges and laps.
 */
#include "ruler_segmentstrip.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ryn::TimeValue;

ryn::RangeVariant seconds(std::int64_t from, std::int64_t to)
{
    return ryn::TRange<TimeValue>{TimeValue(from * 1000000000), TimeValue(to * 1000000000)};
}

class SegmentStripTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        strip = new ryn::SegmentStrip(frame, ryn::SegmentStrip::LapRow | ryn::SegmentStrip::CursorLine);
        // 201 pixels make 200 steps over 100 s, so a pixel is half a second and 50 s is x 100.
        strip->SetSize(0, 0, 201, 20);
        strip->setRanges(seconds(0, 100), seconds(0, 100));
        // The third segment lies inside "Lap 1" and has lap -1; it covers x 120 to 140, which the
        // clicks in the tests avoid.
        strip->setSegments(
            {{seconds(0, 40), 0, L"Out"}, {seconds(40, 100), 1, L"Lap 1"}, {seconds(60, 70), -1, L""}});
        strip->rangeRequested.connect([this](const ryn::RangeVariant& range) { ranges.push_back(range); });
        strip->lapRequested.connect([this](int lap) { laps.push_back(lap); });
    }

    void mouse(wxEventType type, int x)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 10));
        event.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(event);
    }

    ryn::SegmentStrip* strip = nullptr;
    std::vector<ryn::RangeVariant> ranges;
    std::vector<int> laps;
};

TEST_F(SegmentStripTest, AClickAsksForTheLapsRangeAndADoubleClickAlsoForTheLap)
{
    EXPECT_EQ(strip->xOf(TimeValue(50000000000)), 100);
    mouse(wxEVT_LEFT_DOWN, 40);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], seconds(0, 40));
    EXPECT_TRUE(laps.empty());
    // x 150 is 75 s, inside "Lap 1". No single press is sent before it, so the double click asks
    // for the range itself.
    mouse(wxEVT_LEFT_DCLICK, 150);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], seconds(40, 100));
    EXPECT_EQ(laps, std::vector<int>{1});
}

TEST_F(SegmentStripTest, NothingIsAskedOffTheSegmentsOrWithoutAMappedRange)
{
    strip->setRanges(seconds(0, 200), seconds(0, 200));
    // With 200 s over the strip x 150 is 150 s, past the last segment's end at 100 s.
    mouse(wxEVT_LEFT_DOWN, 150);
    strip->setRanges({}, {});
    mouse(wxEVT_LEFT_DCLICK, 20);
    EXPECT_TRUE(ranges.empty());
    EXPECT_TRUE(laps.empty());
    EXPECT_EQ(strip->xOf(TimeValue(0)), -1);
}

} // namespace
