/*
 * Checks how a log source turns beacon markers into laps, splits and lap times, and which edits to
 * markers, laps and the lap beacon count as changes. The tests open a fake source through the
 * fixture, with a log of 100 seconds and lap beacon 1, then read back the lists that the source
 * publishes. An edit replaces the published list, so a pointer fetched earlier still shows the old
 * state. Lap range queries are answered from the laps the host hands out, so a test copies the
 * source's own laps into the host before it asks.
 */
#include "fake_log_source.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::int64_t kMarkerSecond = 1000000000;

// Equal arguments give equal markers. The edit tests rely on this, because they pass a freshly
// built marker to name the one already in the list.
ryn::Marker markerAt(std::int64_t seconds, std::uint8_t beacon, bool split = false, bool enabled = true)
{
    ryn::Marker marker(ryn::MarkerType::Beacon, seconds * kMarkerSecond);
    marker.beacon = beacon;
    marker.isSplit = split;
    marker.enabledLap = enabled;
    return marker;
}

class SourceMarkersTest : public ::testing::Test
{
protected:
    void open(std::deque<ryn::Marker> markers)
    {
        // Everything the fake file holds is set before open, since the laps are expected to be
        // ready as soon as open returns.
        source = new ryn::testing::FakeLogSource(&host);
        source->setDuration(100 * kMarkerSecond);
        source->setFileLapBeacon(1);
        source->setFileMarkers(std::move(markers));
        ulvo::String error;
        ASSERT_TRUE(source->open(L"fake", &error));
    }

    std::vector<ryn::TimeRange> lapRanges() const
    {
        std::vector<ryn::TimeRange> ranges;
        for (const ryn::LapRecord& lap : source->ownLapInfo()->laps)
            ranges.emplace_back(lap.start, lap.end);
        return ranges;
    }

    const std::deque<ryn::Marker>& markers() const { return source->getMarkerInfo()->markers; }

    // Declared before the source, so it is destroyed after it; the source is given this host's
    // address when it is built.
    ryn::testing::RecordingSourceHost host;
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
};

TEST_F(SourceMarkersTest, LapsRunBetweenLapMarkersWithTheirSplitsAndTimes)
{
    // A split before the first lap, another beacon and a disabled marker inside lap 2, a split
    // after the last lap marker.
    open({markerAt(5, 1, true), markerAt(10, 1), markerAt(30, 2), markerAt(40, 1, false, false),
          markerAt(70, 1), markerAt(80, 1, true)});
    // Only enabled beacon 1 markers that are not splits bound laps. Here those are 10 and 70,
    // which cut the 100 seconds into 0-10, 10-70 and 70-100.
    EXPECT_EQ(lapRanges(), (std::vector<ryn::TimeRange>{{0, 10 * kMarkerSecond},
                                                        {10 * kMarkerSecond, 70 * kMarkerSecond},
                                                        {70 * kMarkerSecond, 100 * kMarkerSecond}}));
    const auto& laps = source->ownLapInfo()->laps;
    EXPECT_EQ(laps[0].splits, std::vector<std::int64_t>{5 * kMarkerSecond});
    // The marker with beacon 2 at 30 counts as a split of its lap, while the disabled one at 40
    // appears nowhere.
    EXPECT_EQ(laps[1].splits, std::vector<std::int64_t>{30 * kMarkerSecond});
    EXPECT_EQ(laps[2].splits, std::vector<std::int64_t>{80 * kMarkerSecond})
        << "the last lap keeps its splits";
    EXPECT_EQ(source->ownLapInfo()->generation, 0);

    EXPECT_EQ(markers()[0].splitTime, 0) << "no lap start before it";
    // The first lap marker ends a lap that began with the log and not at a marker, so it gets no
    // lap time. The one at 70 gets 70 - 10 = 60 seconds.
    EXPECT_EQ(markers()[1].lapTime, 0);
    EXPECT_EQ(markers()[2].splitTime, 0) << "another beacon gets no split time";
    EXPECT_EQ(markers()[3].lapTime, 0) << "disabled";
    EXPECT_EQ(markers()[4].lapTime, 60 * kMarkerSecond);
    EXPECT_EQ(markers()[5].splitTime, 10 * kMarkerSecond);

    EXPECT_EQ(source->getLapRange(-1), ryn::TimeRange(0, 0)) << "the host hands out no laps yet";
    host.laps = source->ownLapInfo();
    // Index -1 stands for the whole log. Other indexes outside 0 to 2 give an empty range instead
    // of failing.
    EXPECT_EQ(source->getLapRange(-1), ryn::TimeRange(0, 100 * kMarkerSecond));
    EXPECT_EQ(source->getLapRange(-2), ryn::TimeRange(0, 0));
    EXPECT_EQ(source->getLapRange(3), ryn::TimeRange(0, 0));
}

TEST_F(SourceMarkersTest, WithoutMarkersOneLapCoversTheLog)
{
    open({});
    EXPECT_EQ(lapRanges(), (std::vector<ryn::TimeRange>{{0, 100 * kMarkerSecond}}));
    host.laps = source->ownLapInfo();
    EXPECT_EQ(source->getLapRange(0), source->getLapRange(-1));
}

TEST_F(SourceMarkersTest, EditsKeepTheOrderAndPublishNewLists)
{
    open({markerAt(10, 1), markerAt(70, 1)});
    EXPECT_TRUE(source->markersUnchanged());
    const auto before = source->getMarkerInfo();

    // A single add keeps a duplicate, so the list is now 10, 10, 70. The bulk add below merges
    // equal markers and leaves 10, 50, 70.
    source->addMarker(markerAt(10, 1));
    EXPECT_EQ(markers().size(), 3u);
    EXPECT_EQ(before->markers.size(), 2u) << "readers keep their list";
    EXPECT_FALSE(source->markersUnchanged());

    source->addMarkers({markerAt(10, 1), markerAt(50, 3)});
    EXPECT_EQ(markers().size(), 3u) << "equal markers are merged into one";
    EXPECT_EQ(markers()[1].time, 50 * kMarkerSecond);

    // Moving a marker past another keeps the list ordered for later searches.
    EXPECT_TRUE(source->updateMarker(markerAt(10, 1), markerAt(90, 1)));
    ASSERT_EQ(markers().size(), 3u);
    EXPECT_EQ(markers().back().time, 90 * kMarkerSecond);
    EXPECT_TRUE(source->removeMarker(markerAt(90, 1)));
    EXPECT_FALSE(source->removeMarker(markerAt(90, 1)));
    EXPECT_FALSE(source->updateMarker(markerAt(1, 1), markerAt(2, 1)));

    EXPECT_FALSE(source->removeMarkers({}));
    const auto unchanged = source->getMarkerInfo();
    // Neither marker is in the list, yet a request that is not empty returns true and publishes a
    // new list with the same two entries, 50 and 70.
    EXPECT_TRUE(source->removeMarkers({markerAt(1, 1), markerAt(2, 1)}));
    EXPECT_NE(source->getMarkerInfo(), unchanged);
    EXPECT_EQ(markers().size(), 2u);

    source->restoreMarkers();
    EXPECT_TRUE(source->markersUnchanged());

    // A list given out of order is ordered before the laps are built from it.
    source->setMarkers({markerAt(70, 1), markerAt(20, 1)});
    EXPECT_EQ(markers().front().time, 20 * kMarkerSecond);
    EXPECT_EQ(lapRanges().size(), 3u);
    // The counter has gone up once over all the edits above, not once for each of them.
    EXPECT_EQ(source->ownLapInfo()->generation, 1);
}

TEST_F(SourceMarkersTest, SetLapsAndClearOffsetsPublishOnlyRealChanges)
{
    open({markerAt(10, 1)});
    std::vector<ryn::LapRecord> laps = source->ownLapInfo()->laps;
    const auto current = source->ownLapInfo();
    EXPECT_FALSE(source->setLaps(laps));
    EXPECT_EQ(source->ownLapInfo(), current);
    EXPECT_FALSE(source->clearLapOffsets());

    // One lap marker at 10 makes two laps, so index 1 is the last lap.
    laps[1].distanceOffset = 12.5;
    EXPECT_TRUE(source->setLaps(laps));
    EXPECT_EQ(source->ownLapInfo()->generation, current->generation + 1);
    EXPECT_TRUE(source->clearLapOffsets());
    EXPECT_EQ(source->ownLapInfo()->laps[1].distanceOffset, 0.0);

    laps[1].distanceOffset = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(source->setLaps(laps));
    // NaN differs from itself, so a list holding one counts as a change even when it is set twice.
    EXPECT_TRUE(source->setLaps(laps)) << "a NaN offset never compares equal";
    EXPECT_TRUE(source->clearLapOffsets());
}

TEST_F(SourceMarkersTest, LapBeaconChangesAreTold)
{
    open({});
    // The fixture opened the file with beacon 1, so setting 1 again is no change.
    EXPECT_FALSE(source->updateLapBeacon(1));
    EXPECT_TRUE(source->lapBeaconUnchanged());
    EXPECT_TRUE(source->updateLapBeacon(4));
    EXPECT_EQ(source->getLapBeacon(), 4);
    EXPECT_FALSE(source->lapBeaconUnchanged());
}

} // namespace
