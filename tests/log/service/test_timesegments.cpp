#include "fake_log_source.h"
#include "log_taskprogress.h"
#include "log_timesegments.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

constexpr std::int64_t kSegSecond = 1000000000;

ryn::RangeVariant segTimeRange(std::int64_t start, std::int64_t end)
{
    return ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)};
}

ryn::RangeVariant segDistanceRange(double start, double end)
{
    return ryn::TRange<ryn::Metres>{start, end};
}

ryn::TimeSegmentRequest segRequest(std::uint64_t segments, const ryn::RangeVariant& range)
{
    ryn::TimeSegmentRequest request;
    request.segments = segments;
    request.range = range;
    request.shift = 0;
    return request;
}

class TimeSegmentsTest : public ::testing::Test
{
protected:
    TimeSegmentsTest() : segments([this] { return distance; }) {}

    // One sample a second, in metres.
    ryn::LogChannelPtr distanceOf(const std::vector<double>& metres)
    {
        auto source = ulvo::RCPtr<ryn::testing::FakeLogSource>(new ryn::testing::FakeLogSource());
        source->setDuration(static_cast<std::int64_t>(metres.size()) * kSegSecond);
        auto data = ryn::testing::fakeFixedRateChannel(L"Distance", kSegSecond, metres);
        data.units = ulvo::units::UnitID(L"m", L"distance");
        source->addChannelData(data);
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        sources.push_back(source);
        return source->findChannel(L"Distance");
    }

    std::vector<std::int64_t> read(ryn::TimeSegmentRequest& request)
    {
        segments.read(request, progress);
        return request.times;
    }

    std::vector<ulvo::RCPtr<ryn::testing::FakeLogSource>> sources;
    ryn::LogChannelPtr distance;
    ryn::LogTimeSegments segments;
    ryn::TaskProgress progress{L"segments"};
};

TEST_F(TimeSegmentsTest, ZeroStepsResetTheRequest)
{
    distance = distanceOf({0, 10, 20});
    ryn::TimeSegmentRequest request = segRequest(0, segDistanceRange(1, 2));
    request.timeOffset = 5;
    request.distanceOffset = 3;
    request.times = {1, 2};
    read(request);
    EXPECT_EQ(request.range, ryn::RangeVariant());
    EXPECT_EQ(request.shift, -1);
    EXPECT_EQ(request.timeOffset, 0);
    EXPECT_EQ(request.distanceOffset, 0.0);
    EXPECT_TRUE(request.times.empty());
}

TEST_F(TimeSegmentsTest, TimeRangesAreCutByArithmeticAndShiftedByTheAlignment)
{
    // 10 m a second, so 25 m is reached at 2.5 s.
    distance = distanceOf({0, 10, 20, 30, 40});
    const struct
    {
        const char* what;
        ryn::RangeVariant range;
        std::int64_t timeOffset;
        double distanceOffset;
        std::int64_t shift;
        std::vector<std::int64_t> times;
    } cases[] = {
        {"by time", segTimeRange(0, 1000), 10, 0.0, 10, {10, 343, 676, 1010}},
        {"reversed", segTimeRange(1000, 0), 10, 0.0, 10, {10, 343, 676, 1010}},
        {"NaN distance offset aligns by time", segTimeRange(0, 1000), 10, NAN, 10, {10, 343, 676, 1010}},
        {"by distance",
         segTimeRange(0, 3000),
         0,
         5.0,
         kSegSecond / 2,
         {kSegSecond / 2, kSegSecond / 2 + 1000, kSegSecond / 2 + 2000, kSegSecond / 2 + 3000}},
    };
    for (const auto& c : cases)
    {
        ryn::TimeSegmentRequest request = segRequest(3, c.range);
        request.referenceTime = 2 * kSegSecond;
        request.timeOffset = c.timeOffset;
        request.distanceOffset = c.distanceOffset;
        EXPECT_EQ(read(request), c.times) << c.what;
        EXPECT_EQ(request.shift, c.shift) << c.what;
    }
}

TEST_F(TimeSegmentsTest, WideTimeRangesDoNotOverflow)
{
    ryn::TimeSegmentRequest request = segRequest(1000000, segTimeRange(0, 400000 * kSegSecond));
    const std::vector<std::int64_t> times = read(request);
    ASSERT_EQ(times.size(), 1000001u);
    EXPECT_EQ(times[999999], 399999600000000);
    EXPECT_EQ(times.back(), 400000 * kSegSecond);
}

TEST_F(TimeSegmentsTest, DistanceRangesFollowTheDistanceChannel)
{
    const struct
    {
        const char* what;
        std::vector<double> metres;
        ryn::RangeVariant range;
        std::uint64_t steps;
        std::vector<std::int64_t> times;
    } cases[] = {
        {"steps on samples give their times",
         {0, 10, 20, 30},
         segDistanceRange(10, 30),
         2,
         {kSegSecond, 2 * kSegSecond, 3 * kSegSecond}},
        {"several steps between two samples",
         {0, 100},
         segDistanceRange(0, 50),
         5,
         {0, kSegSecond / 10, 2 * kSegSecond / 10, 3 * kSegSecond / 10, 4 * kSegSecond / 10, kSegSecond / 2}},
        {"standing still",
         {0, 10, 10, 10, 40},
         segDistanceRange(0, 20),
         4,
         {0, kSegSecond / 2, kSegSecond, 3 * kSegSecond + kSegSecond / 6, 3 * kSegSecond + kSegSecond / 3}},
        {"counted from the distance at the reference time",
         {5, 15},
         segDistanceRange(0, 10),
         2,
         {0, kSegSecond / 2, kSegSecond}},
        {"past the end: only the times found",
         {0, 10, 20},
         segDistanceRange(0, 40),
         4,
         {0, kSegSecond, 2 * kSegSecond}},
        {"reversed",
         {0, 10, 20, 30},
         segDistanceRange(30, 10),
         2,
         {kSegSecond, 2 * kSegSecond, 3 * kSegSecond}},
    };
    for (const auto& c : cases)
    {
        distance = distanceOf(c.metres);
        ryn::TimeSegmentRequest request = segRequest(c.steps, c.range);
        EXPECT_EQ(read(request), c.times) << c.what;
        EXPECT_EQ(request.shift, 0) << c.what << ": a distance range leaves the shift";
    }
}

TEST_F(TimeSegmentsTest, ADistanceRangeNeedsAnAttachedDistanceChannel)
{
    ryn::TimeSegmentRequest request = segRequest(4, segDistanceRange(0, 10));
    read(request);
    EXPECT_TRUE(request.times.empty());
    EXPECT_EQ(request.shift, -1) << "reset";

    distance = distanceOf({0, 10, 20});
    distance->detach();
    request = segRequest(4, segDistanceRange(0, 10));
    read(request);
    EXPECT_TRUE(request.times.empty());
    EXPECT_EQ(request.shift, -1);
}

TEST_F(TimeSegmentsTest, AnswersAreKeptForTheRequestAsAskedAndDroppedWithTheDistanceChannel)
{
    distance = distanceOf({0, 10, 20});
    for (std::int64_t end = 1; end <= 5; ++end)
    {
        ryn::TimeSegmentRequest request = segRequest(1, segTimeRange(0, end * 100));
        request.timeOffset = 10;
        read(request);
    }
    EXPECT_EQ(segments.cachedAnswerCount(), 4u) << "the fifth answer takes the oldest one's place";

    // Asked again, the shift is added once.
    ryn::TimeSegmentRequest again = segRequest(1, segTimeRange(0, 500));
    again.timeOffset = 10;
    EXPECT_EQ(read(again), (std::vector<std::int64_t>{10, 510}));
    EXPECT_EQ(again.shift, 10);
    // A request that looks like a stored answer is still computed from what it asks.
    ryn::TimeSegmentRequest shifted = segRequest(1, segTimeRange(0, 500));
    shifted.shift = 10;
    shifted.timeOffset = 10;
    EXPECT_EQ(read(shifted), (std::vector<std::int64_t>{20, 520}));

    distance = distanceOf({0, 20, 40});
    ryn::TimeSegmentRequest other = segRequest(1, segDistanceRange(0, 20));
    EXPECT_EQ(read(other), (std::vector<std::int64_t>{0, kSegSecond}));
    EXPECT_EQ(segments.cachedAnswerCount(), 1u) << "a new distance channel drops the old answers";
    EXPECT_EQ(segments.freeMapperCount(), 1u);

    distance = nullptr;
    ryn::TimeSegmentRequest gone = segRequest(1, segDistanceRange(0, 20));
    read(gone);
    EXPECT_TRUE(gone.times.empty()) << "no answer survives the channel's going";
}

// Workers of several views read the same log at once, each on a mapper of its own.
TEST_F(TimeSegmentsTest, ConcurrentReadersGetTheSameAnswersAsOne)
{
    std::vector<double> metres;
    for (int i = 0; i < 2000; ++i)
        metres.push_back(i * 2.5);
    distance = distanceOf(metres);
    std::vector<std::vector<std::int64_t>> expected;
    for (int k = 0; k < 16; ++k)
    {
        ryn::TimeSegmentRequest request = segRequest(50, segDistanceRange(k * 100.0, k * 100.0 + 2000));
        expected.push_back(read(request));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back(
            [&, w]
            {
                ryn::TaskProgress own(L"worker");
                for (int round = 0; round < 40; ++round)
                {
                    const int k = (round + w) % 16;
                    ryn::TimeSegmentRequest request =
                        segRequest(50, segDistanceRange(k * 100.0, k * 100.0 + 2000));
                    segments.read(request, own);
                    if (request.times != expected[k])
                        ++mismatches;
                }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(segments.busyMapperCount(), 0u);
    EXPECT_LE(segments.freeMapperCount(), 8u);
}

} // namespace
