// Markers placed on the pixel columns of a view, and the range kept in both forms.
#include "plot_logviewasync.h"
#include "plot_markerplotclient.h"
#include "plot_rangeasync.h"
#include "plot_test_support.h"

#include "log_layers.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

namespace
{

using namespace ryn::testing;

// Seconds become the nanoseconds a marker's time is kept in: 3.05 gives 3050000000.
ryn::Marker markerAt(ryn::MarkerType type, double seconds, bool visible = true)
{
    ryn::Marker marker(type, std::int64_t(seconds * 1e9));
    marker.visible = visible;
    return marker;
}

TEST(MarkerPlotClient, KeepsLapMarkersOutsideTheViewAndVisibleOnesInside)
{
    TestLogContext context;
    TestLog log;
    log.channels.push_back(fakeFixedRateChannel(L"Speed", kPlotMs, std::vector<double>(10000, 1.0)));
    log.duration = 10 * kPlotSecond;
    ryn::LogFile* file = context.open(log);
    ASSERT_TRUE(context.awaitLoaded(file));
    // The beacons at 1 s and 9 s lie outside the view of 2 s to 8 s and stay. The hand markers at
    // 1.5 s and 9.5 s are dropped for lying outside, the one at 4 s for being hidden.
    file->addMarkers({markerAt(ryn::MarkerType::Beacon, 1.0), markerAt(ryn::MarkerType::Hand, 1.5),
                      markerAt(ryn::MarkerType::Beacon, 3.05), markerAt(ryn::MarkerType::Hand, 4.0, false),
                      markerAt(ryn::MarkerType::Hand, 5.0), markerAt(ryn::MarkerType::Beacon, 9.0),
                      markerAt(ryn::MarkerType::Hand, 9.5)});
    ryn::LogViewAsync job;
    job.start();
    ryn::MarkerPlotClient client(&job);
    const ryn::RangeVariant view(
        ryn::TRange<ryn::TimeValue>{ryn::TimeValue(2 * kPlotSecond), ryn::TimeValue(8 * kPlotSecond)});
    // Sixty columns over 6 s are 100 ms each, so the marker at 3.05 s falls on column 10 and the
    // one at 5 s on column 30.
    client.request(file, view, 60, 0, false);
    ASSERT_TRUE(context.pumpUntil([&] { return !client.isPending(); }));
    std::deque<ryn::Marker> markers;
    client.getMarkers(markers);
    std::vector<std::pair<std::int64_t, std::int32_t>> placed;
    for (const ryn::Marker& marker : markers)
        placed.emplace_back(marker.time / kPlotMs, marker.workingInteger);
    // Time in ms, then column: -1 stands for before the view, and 60, one past the last column 59,
    // for after it.
    const std::vector<std::pair<std::int64_t, std::int32_t>> expected{
        {1000, -1}, {3050, 10}, {5000, 30}, {9000, 60}};
    EXPECT_EQ(placed, expected);

    client.request(file, view, 60, 0, false);
    EXPECT_FALSE(client.isPending()) << "the same columns and range ask nothing";
    // A new column count asks again. The set is read before the event loop runs, so the four
    // markers of the finished request must still be there.
    client.request(file, view, 30, 0, false);
    EXPECT_EQ(client.previousMarkers().size(), expected.size()) << "the complete set stays on show";
}

TEST(RangeAsync, OnlyTheLastConversionIsStoredAndReported)
{
    TestLogContext context;
    TestLog log;
    std::vector<double> metres(10000);
    // Distance grows by 0.01 m with each 1 ms sample, so 30 m is reached at 3 s.
    for (std::size_t i = 0; i < metres.size(); ++i)
        metres[i] = double(i) * 0.01;
    log.channels.push_back(fakeFixedRateChannel(L"Distance", kPlotMs, metres));
    log.duration = 10 * kPlotSecond;
    ryn::LogFile* file = context.open(log);
    ASSERT_TRUE(context.awaitLoaded(file));
    context.model().getLayers().setMainLayer(file, -1);
    ryn::Layer* layer = context.getLayers().getMainLayer();
    ASSERT_NE(layer, nullptr);

    ryn::RangeAsync range;
    std::vector<ryn::RangeVariant> reported;
    range.setCallback([&](ryn::RangeAsync&, const ryn::RangeVariant& converted)
                      { reported.push_back(converted); });
    range.setTimeRange({ryn::TimeValue(kPlotSecond), ryn::TimeValue(2 * kPlotSecond)}, layer);
    // Overtakes the range of 1 s to 2 s before the event loop has run, so the one report due is
    // the time form of 30 m to 50 m.
    range.setDistanceRange({30.0, 50.0}, layer);
    ASSERT_TRUE(context.pumpUntil([&] { return !range.isConverting(); }));
    // Whatever the first conversion would have answered arrives too late to count.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(200));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].isTime());
    EXPECT_EQ(range.distanceRange().start, 30.0);
    EXPECT_NEAR(double(range.timeRange().start.count()) / 1e9, 3.0, 0.01);
    // Without a layer the conversion is refused.
    EXPECT_FALSE(range.requestConversion(reported[0], nullptr));
}

} // namespace
