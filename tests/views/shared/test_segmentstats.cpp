/*
 * Tests the statistics of one channel over a time segment: count, mean, spread, extremes with
 * their times, end values and distances. compute walks a sample reader from the start up to but
 * not including the end, and computeDistances then turns the times it found into distances.
 * Results are checked against numpy for large generated channels and against hand-worked numbers
 * for small ones. The fixture's source stays in a member so that a test can look up further
 * channels after open.
 */
#include "views_segmentstats.h"

#include "log_channelsamplereader.h"
#include "log_taskprogress.h"

#include "fake_log_source.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::SegmentStats;

constexpr std::int64_t kStatsSecond = 1000000000;

class SegmentStatsTest : public ::testing::Test
{
protected:
    // One source holds every channel of a test.
    ryn::LogChannelPtr open(std::vector<ryn::testing::FakeChannelData> channels, const ulvo::String& wanted)
    {
        source = new ryn::testing::FakeLogSource();
        source->setDuration(1000 * kStatsSecond);
        for (auto& channel : channels)
            source->addChannelData(std::move(channel));
        // Channels are added before the source is opened and looked up only afterwards.
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        return source->findChannel(wanted);
    }

    SegmentStats statsOver(const ryn::LogChannelPtr& channel, std::int64_t start, std::int64_t end)
    {
        ryn::ChannelSampleReader reader(channel, 64);
        SegmentStats stats;
        // No progress is passed, and the abort flag stays false, so the result is complete.
        SegmentStats::compute(stats, reader, start, end, nullptr, 0, 1, noAbort);
        return stats;
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    std::atomic<bool> noAbort{false};
};

TEST_F(SegmentStatsTest, MatchesNumpyOverGeneratedChannels)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    // The fixed seed repeats the same random sequence on each run. The oracle gets the very values
    // generated here, so no expected numbers depend on the seed.
    std::mt19937_64 random(48);
    std::uniform_real_distribution<double> level(-50.0, 50.0);
    std::uniform_int_distribution<std::int64_t> gap(1, 3000000);
    std::vector<double> values;
    std::vector<std::int64_t> fixedTimes;
    std::vector<std::int64_t> storedTimes;
    std::int64_t stored = 0;
    for (int i = 0; i < 5000; ++i)
    {
        // Tenths repeat often enough for ties; a run of unset samples in the middle.
        values.push_back(i >= 2000 && i < 2100 ? std::nan("") : std::round(level(random) * 10.0) / 10.0);
        fixedTimes.push_back(static_cast<std::int64_t>(i) * 1000000);
        storedTimes.push_back(stored);
        stored += gap(random);
    }
    const auto fixed = ryn::testing::fakeFixedRateChannel(L"Fixed", 1000000, values);
    const auto variable = ryn::testing::fakeVariableRateChannel(L"Variable", storedTimes, values);
    // The second case ends 1 ns past a sample at 3.5 s, which therefore still counts. The third
    // starts at sample 2050, inside the unset run of 2000 to 2099. The last ends exactly on sample
    // 4000, which is left out.
    const struct
    {
        const wchar_t* name;
        const std::vector<std::int64_t>& times;
        std::int64_t start;
        std::int64_t end;
    } cases[] = {
        {L"Fixed", fixedTimes, 0, 5000000000},
        {L"Fixed", fixedTimes, 1234567890, 3500000001},
        {L"Fixed", fixedTimes, 2050000000, 2200000000},
        {L"Variable", storedTimes, 0, stored},
        {L"Variable", storedTimes, storedTimes[1000] + 7, storedTimes[4000]},
    };
    for (const auto& c : cases)
    {
        const SegmentStats stats = statsOver(open({fixed, variable}, c.name), c.start, c.end);
        // The oracle reads three lines, times, values and the two bounds, and answers with six
        // numbers in the order checked below.
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
            "views/segment_stats_oracle.py", "",
            ryn::testing::pythonOracleLine(c.times) + ryn::testing::pythonOracleLine(values) +
                ryn::testing::pythonOracleLine(std::vector<std::int64_t>{c.start, c.end})));
        ASSERT_EQ(expected.size(), 6u);
        // Counts and times arrive as doubles. At most 5000 gaps of 3 ms make 15e9 ns, far within
        // what a double holds exactly, so they can be compared for equality.
        EXPECT_EQ(stats.count, static_cast<std::int64_t>(expected[0])) << c.start;
        EXPECT_NEAR(stats.mean, expected[1], 1e-9) << c.start;
        EXPECT_NEAR(stats.standardDeviation, expected[2], 1e-9) << c.start;
        // This sum grows with the number of samples, so its tolerance is relative.
        EXPECT_NEAR(stats.sumSquares, expected[3], 1e-6 * expected[3]) << c.start;
        EXPECT_EQ(stats.minimumTime, static_cast<std::int64_t>(expected[4])) << c.start;
        EXPECT_EQ(stats.maximumTime, static_cast<std::int64_t>(expected[5])) << c.start;
        EXPECT_EQ(stats.duration, c.end - c.start);
    }
}

TEST_F(SegmentStatsTest, SmallSeriesTiesAndUnsetSamples)
{
    SegmentStats plain =
        statsOver(open({ryn::testing::fakeFixedRateChannel(L"Four", kStatsSecond, {1, 2, 3, 4})}, L"Four"), 0,
                  10 * kStatsSecond);
    EXPECT_EQ(plain.count, 4);
    // sumSquares adds the squared distances from the mean, 2.25 + 0.25 + 0.25 + 2.25 = 5. The
    // deviation divides by the count and not by one less: the root of 5 / 4 is 1.118.
    EXPECT_DOUBLE_EQ(plain.mean, 2.5);
    EXPECT_DOUBLE_EQ(plain.sumSquares, 5.0);
    EXPECT_NEAR(plain.standardDeviation, 1.118034, 1e-6);
    EXPECT_EQ(plain.startValue.toDouble(), 1.0);
    EXPECT_EQ(plain.endValue.toDouble(), 4.0);
    EXPECT_EQ(plain.change.toDouble(), 3.0);

    // The end is not included; the sample before the start is.
    const double nan = std::nan("");
    SegmentStats ties = statsOver(
        open({ryn::testing::fakeFixedRateChannel(L"Ties", kStatsSecond, {nan, 5, 1, 5, nan, 1, 9})}, L"Ties"),
        kStatsSecond / 2, 6 * kStatsSecond);
    // The 9 lies exactly on the end at 6 s and the two NaNs are skipped, which leaves 5, 1, 5 and
    // 1 with a mean of 3.
    EXPECT_EQ(ties.count, 4);
    EXPECT_EQ(ties.maximum.toDouble(), 5.0);
    EXPECT_EQ(ties.maximumTime, kStatsSecond) << "the earlier of two equal maxima";
    EXPECT_EQ(ties.minimumTime, 2 * kStatsSecond);
    EXPECT_EQ(ties.startValue.toDouble(), 5.0) << "the first valid sample starts the record";
    EXPECT_EQ(ties.endValue.toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(ties.mean, 3.0);

    // Integers compare as integers and keep their type.
    ryn::testing::FakeChannelData gears;
    gears.name = L"Gear";
    gears.period = kStatsSecond;
    gears.rawType = static_cast<std::int32_t>(ulvocom::Var::kI64);
    for (std::int64_t gear : {5, -3, 7, 7, -3})
        gears.values.emplace_back(ulvocom::Var::fromSigned(gear));
    SegmentStats typed = statsOver(open({gears}, L"Gear"), 0, 5 * kStatsSecond);
    EXPECT_EQ(typed.minimum.type(), ulvocom::Var::kI64);
    EXPECT_EQ(typed.minimum.toDouble(), -3.0);
    EXPECT_EQ(typed.minimumTime, kStatsSecond);
    EXPECT_EQ(typed.maximumTime, 2 * kStatsSecond);
    // The change is the last value less the first, -3 - 5, and not the distance between the
    // extremes.
    EXPECT_EQ(typed.change.toDouble(), -8.0);
}

TEST_F(SegmentStatsTest, AfterTheDataOnlyTimesAndTheAbortFlag)
{
    const ryn::LogChannelPtr channel =
        open({ryn::testing::fakeFixedRateChannel(L"Short", kStatsSecond, {1, 2, 3})}, L"Short");
    ryn::TaskProgress progress(L"report");
    ryn::ChannelSampleReader reader(channel, 64);
    // The data ends at 2 s. The segment's own times are filled in even so, while the values stay
    // untyped and the count 0.
    SegmentStats late;
    SegmentStats::compute(late, reader, 10 * kStatsSecond, 20 * kStatsSecond, &progress, 0, 1, noAbort);
    EXPECT_EQ(late.startTime, 10 * kStatsSecond);
    EXPECT_EQ(late.endTime, 20 * kStatsSecond);
    EXPECT_EQ(late.duration, 10 * kStatsSecond);
    EXPECT_EQ(late.count, 0);
    EXPECT_EQ(late.startValue.type(), 0u);
    EXPECT_EQ(progress.task()->progress(), 1000) << "counts as done";

    std::atomic<bool> abort{true};
    SegmentStats stopped;
    SegmentStats::compute(stopped, reader, 0, 20 * kStatsSecond, &progress, 0, 1, abort);
    // The flag is looked at once per sample, after reading it, so a stop leaves the reader on the
    // first one.
    EXPECT_EQ(reader.absoluteIndex(), 0u) << "returned after the first sample";
    // A count of 0 also means a segment without data, so a caller has to look at the flag to tell
    // the two apart.
    EXPECT_EQ(stopped.count, 0) << "left incomplete";
}

TEST_F(SegmentStatsTest, DistancesOfTheEndsAndExtremes)
{
    auto distance = ryn::testing::fakeFixedRateChannel(L"Distance", kStatsSecond, {0, 10, 20, 30, 40, 50});
    distance.units = ulvo::units::UnitID(L"m", L"distance");
    const ryn::LogChannelPtr speed = open(
        {distance, ryn::testing::fakeFixedRateChannel(L"Speed", kStatsSecond, {3, 1, 2, 8, 4, 0})}, L"Speed");
    // Samples 1, 2 and 8 at 1, 2 and 3 s take part; the 4 lies on the end. The minimum is at 1 s,
    // or 10 m, and the maximum at 3 s, or 30 m.
    SegmentStats stats = statsOver(speed, kStatsSecond, 4 * kStatsSecond);
    ryn::ChannelValueMapper mapper;
    mapper.setChannel(source->findChannel(L"Distance"));
    // The return value is the length covered, 40 - 10. The distances are looked up from the times
    // in stats, so compute has to run first.
    EXPECT_DOUBLE_EQ(SegmentStats::computeDistances(stats, mapper, ryn::LayerOffset()), 30.0);
    EXPECT_DOUBLE_EQ(stats.startDistance, 10.0);
    EXPECT_DOUBLE_EQ(stats.endDistance, 40.0);
    EXPECT_DOUBLE_EQ(stats.minimumDistance, 10.0);
    EXPECT_DOUBLE_EQ(stats.maximumDistance, 30.0);

    // A segment of no length still gets the distance of its position, 20 m at 2 s, and covers 0.
    SegmentStats point = statsOver(speed, 2 * kStatsSecond, 2 * kStatsSecond);
    EXPECT_DOUBLE_EQ(SegmentStats::computeDistances(point, mapper, ryn::LayerOffset()), 0.0);
    EXPECT_DOUBLE_EQ(point.endDistance, 20.0);
}

} // namespace
