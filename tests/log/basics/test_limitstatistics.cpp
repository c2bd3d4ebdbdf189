/*
 * Checks the running statistics of a value series (limits, count, mean, deviation, decimal places
 * and envelope buckets), mostly by computing them twice and comparing. Small tables pin single
 * functions; seeded random series go through ryn::LimitsPass and through a slower route: one value
 * at a time, a plain reference struct, or files from a generator script. A pass takes blocks in
 * series order with add, or between beginBlocks and endBlocks with summaries made on threads, and
 * finish closes its envelope before that is compared. Tests that call ulvo::setWideVectorsAllowed
 * switch it back on at their end, as the setting outlives a test.
 */
#include "log_limitstatistics.h"

#include "ulvo_vectorwidth.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <thread>

namespace
{

TEST(DecimalsDetectorTest, FindsThePlacesTheValuesNeed)
{
    // A result of -1 stands for no usable number of places, as for 0.123456789 or 5e-10, and it
    // sticks: 2.25 after 5e-10 does not bring it back to 2. NaN and infinities leave the result
    // alone, so INFINITY with 0.75 gives 2.
    struct Case
    {
        std::vector<double> values;
        std::int32_t decimals;
    };
    const Case cases[] = {
        {{1.5, 2.25}, 2},      {{3.0}, 0},
        {{0.123456789}, -1},   {{5e-10}, -1},
        {{1.5, NAN}, 1},       {{2.3, 12.7, -0.1}, 1},
        {{INFINITY, 0.75}, 2}, {{1.5, 5e-10, 2.25}, -1},
    };
    for (const Case& c : cases)
    {
        ryn::DecimalsDetector detector;
        for (double x : c.values)
            detector.add(x);
        EXPECT_EQ(detector.result(), c.decimals) << testing::PrintToString(c.values);
        // The two 7.0 values need no places, so the expected result stays the same while the
        // table's values meet a detector that already holds state.
        ryn::DecimalsDetector blockwise;
        blockwise.addBlock(std::vector<double>(2, 7.0));
        blockwise.addBlock(c.values);
        EXPECT_EQ(blockwise.result(), c.decimals) << "block " << testing::PrintToString(c.values);
    }
}

// Blocks two values at a time and their tails against one value at a time: scaled decimals near
// the rounding edges, whole values, the extremes the block test must hand on, in blocks of 1 to 9.
TEST(DecimalsDetectorTest, BlocksFindWhatOneValueAtATimeFinds)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937_64 random(47);
    // These include 2^51 and 2^52 + 1, around the size where a double loses its last fraction bit,
    // and the doubles just below 1 and 3, which are not whole but lie within rounding of it.
    const double extremes[] = {NAN,   INFINITY,           -INFINITY,           5e-10,
                               -3e-9, 2251799813685248.0, 4503599627370497.0,  -0.0,
                               0.0,   1e15 + 0.25,        0.99999999999999989, 2.9999999999999996};
    for (int round = 0; round < 3000; ++round)
    {
        // The size runs from 1 to 9 and the step below from 2 to 4, so the last block is often
        // short: round 4 gives 5 values in blocks of 3 and 2.
        const std::size_t size = 1 + round % 9;
        const int places = static_cast<int>(random() % 9);
        std::vector<double> values(size);
        for (double& x : values)
        {
            // The cast to a signed type comes before the subtraction, which would otherwise wrap
            // around for draws below 1000000. With places 2, k = 123456 becomes 1234.56 - 5 =
            // 1229.56, or 32.0368 when the factor 0.03 adds two more places.
            const double k = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
            x = random() % 13 == 0 ? extremes[random() % std::size(extremes)]
                                   : k * std::pow(10.0, -places) * (random() % 2 ? 1.0 : 0.03) - 5.0;
        }
        ryn::DecimalsDetector one;
        ryn::DecimalsDetector blocks;
        for (std::size_t at = 0; at < values.size(); at += 2 + round % 3)
        {
            const std::span<const double> block =
                std::span<const double>(values).subspan(at, std::min<std::size_t>(2 + round % 3, size - at));
            for (double x : block)
                one.add(x);
            blocks.addBlock(block);
            // Comparing after each block, not only at the end, stops at the block where the two
            // part, before a later value can bring both to the same result.
            ASSERT_EQ(blocks.result(), one.result()) << round << " " << testing::PrintToString(values);
        }
    }
}

// A block that fits a detector's scale is one its addBlock leaves as it was: the pass skips it
// on that answer.
TEST(DecimalsDetectorTest, ABlockFittingTheScaleChangesNothing)
{
    // A value fits when value times scale is whole within rounding: 12.3 gives 123 at scale 10,
    // while 4.56 gives 45.6. NaN does not count against a block, and 5e-10 fails even at 1e7
    // because it is too small to tell.
    EXPECT_TRUE(ryn::DecimalsDetector::fitsScale(std::vector<double>{12.3, -4.5, NAN, 3e7 + 0.5}, 10.0));
    EXPECT_FALSE(ryn::DecimalsDetector::fitsScale(std::vector<double>{12.3, 4.56}, 10.0));
    EXPECT_FALSE(ryn::DecimalsDetector::fitsScale(std::vector<double>{5e-10}, 1e7));
    std::mt19937_64 random(11);
    for (int round = 0; round < 3000; ++round)
    {
        ryn::DecimalsDetector detector;
        // One value of 0 to 3 places sets the starting scale, for example 123 x 10^-2 = 1.23. The
        // block that follows has 0 to 4 places, so it may or may not fit.
        detector.add(static_cast<double>(random() % 1000) * std::pow(10.0, -static_cast<int>(random() % 4)));
        std::vector<double> block(1 + round % 9);
        for (double& x : block)
            x = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) *
                    std::pow(10.0, -static_cast<int>(random() % 5)) +
                (random() % 11 == 0 ? 4e7 : 0.0);
        const double scale = detector.wholeScale();
        // The scale must be positive here, or the question put to fitsScale below would have no
        // meaning.
        ASSERT_GT(scale, 0.0);
        // The block goes into a copy, so the detector from before it remains for comparison.
        ryn::DecimalsDetector added = detector;
        added.addBlock(block);
        const bool unchanged = added.wholeScale() == scale && added.result() == detector.result();
        // The implication runs one way. A true answer from fitsScale must mean nothing changes,
        // since a pass skips the block on it; a false answer for a block that changes nothing
        // costs only time and is accepted.
        EXPECT_TRUE(!ryn::DecimalsDetector::fitsScale(block, scale) || unchanged)
            << round << " " << testing::PrintToString(block);
    }
}

// The block test on wide vectors and on the baseline's, over blocks long enough for their bodies
// and tails: values of two places, NaN and infinities fit; one value anywhere that needs more
// places, or is too small to tell, does not.
TEST(DecimalsDetectorTest, WideAndBaselineBlockTestsAgree)
{
    std::mt19937_64 random(5);
    const double fitting[] = {NAN, INFINITY, -INFINITY, -0.0, 3e7 + 0.5};
    // At scale 100 these give 123.456, 0.1 and -1234.5 for the first, second and last, none of
    // them whole; 5e-10 and -3e-9 are the ones too small to tell.
    const double misfits[] = {1.23456, 0.001, 5e-10, -3e-9, -12.345};
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<double> block(1 + round % 23);
        for (double& x : block)
            x = random() % 7 == 0
                    ? fitting[random() % std::size(fitting)]
                    : static_cast<double>(static_cast<std::int64_t>(random() % 200001) - 100000) * 0.01;
        // Even rounds keep a fitting block and odd rounds overwrite one position with a misfit.
        // The position is random, so it falls in the vector body as well as in the tail.
        const bool fits = round % 2 == 0;
        if (!fits)
            block[random() % block.size()] = misfits[random() % std::size(misfits)];
        // The same block is asked about on both settings, so a difference can only come from the
        // code path taken.
        for (const bool wide : {true, false})
        {
            ulvo::setWideVectorsAllowed(wide);
            ASSERT_EQ(ryn::DecimalsDetector::fitsScale(block, 100.0), fits)
                << "wide " << wide << " " << testing::PrintToString(block);
        }
    }
    ulvo::setWideVectorsAllowed(true);
}

// Sensor-scaled words (gain x word + offset) are near, seldom exactly on, a multiple of the places
// found: passes over them find what one value at a time finds, also with values nudged around the
// rounding edge of the places, tiny ones, and magnitudes across 2^20 and 2^25.
TEST(DecimalsDetectorTest, PassesOverScaledWordsFindWhatOneValueAtATimeFinds)
{
    struct Scaling
    {
        double gain;
        double offset;
    };
    // With words from 0 to 65535, gain 0.01 and offset 1048575 reach 2^20 at word 100, and gain
    // 0.5 with offset 33554431 reaches 2^25 at word 2. Gain 1/3 gives values without a finite
    // number of places, and 1e-10 gives tiny ones.
    const Scaling scalings[] = {{0.01, -5.0},      {0.15, -5.0},     {0.1, 273.15}, {0.05, 0.3},
                                {1.0 / 3, 0.0},    {0.001, -32.768}, {16.0, 0.25},  {1e-10, 0.0},
                                {0.01, 1048575.0}, {0.5, 33554431.0}};
    // The nudges lie in pairs on either side of 1e-9 and of 5e-9, with larger ones beyond, so that
    // values land just inside and just outside the rounding tolerance.
    const double nudges[] = {0.0, 9e-10, -9e-10, 1.1e-9, 4.9e-9, -5.1e-9, 6e-9, 3e-8};
    const double lone[] = {NAN, INFINITY, 5e-10, -2e-12, 0.0, 1048576.01, 2.9999999999999996};
    std::mt19937_64 random(1048576);
    for (const bool wide : {true, false})
    {
        ulvo::setWideVectorsAllowed(wide);
        for (int round = 0; round < 400; ++round)
        {
            const Scaling scaling = scalings[round % std::size(scalings)];
            std::vector<double> values(1 + random() % 5000);
            for (double& x : values)
                x = scaling.gain * static_cast<double>(random() % 65536) + scaling.offset;
            // Two places first, so that the later blocks are looked at the scale of 100.
            values[0] = 1.25;
            // Up to three values are nudged, by round % 4; every fourth round keeps the plain
            // scaled words.
            for (int k = 0; k < round % 4; ++k)
                values[random() % values.size()] += nudges[random() % std::size(nudges)];
            // This replaces a value after the nudging, so the special value arrives exactly as
            // listed.
            if (round % 5 == 0)
                values[random() % values.size()] = lone[random() % std::size(lone)];
            ryn::DecimalsDetector one;
            for (double x : values)
                one.add(x);
            // The first argument turns the statistics on, and a bucket size of 0 leaves the
            // envelope out. The decimals can then be read straight after the last add, without
            // finish, which matters only for the open bucket.
            ryn::LimitsPass pass(true, 0, values.size());
            for (std::size_t at = 0; at < values.size(); at += 512)
                pass.add(std::span<const double>(values).subspan(
                    at, std::min<std::size_t>(512, values.size() - at)));
            ASSERT_EQ(pass.statistics().decimals.result(), one.result())
                << "wide " << wide << ", round " << round << ", gain " << scaling.gain;
        }
    }
    ulvo::setWideVectorsAllowed(true);
}

// The eight numbers sum to 40, so the mean is 5; their squared distances sum to 32, and 32 / 8 = 4
// gives a deviation of 2. Dividing by 7, as for a sample, would give about 2.14. The NaN must be
// left out of the count as well as the sums.
TEST(LimitStatisticsTest, PopulationDeviationOfTheTextbookSeries)
{
    ryn::LimitStatistics statistics;
    for (double x : std::initializer_list<double>{2.0, 4.0, NAN, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0})
        statistics.add(x);
    EXPECT_EQ(statistics.count, 8);
    EXPECT_DOUBLE_EQ(statistics.mean, 5.0);
    EXPECT_DOUBLE_EQ(statistics.deviation(), 2.0);
}

TEST(LimitsRangeTest, FlatRangesAreWidenedAroundTheirValue)
{
    // Each pair holds an input and its expected output. A flat range grows by 1 on both sides but
    // does not cross zero: 0.5 becomes 0 to 1.5 rather than -0.5 to 1.5, and 0 grows upwards only.
    // A range that is not flat stays as it is.
    const std::pair<ryn::LimitsRange, ryn::LimitsRange> cases[] = {
        {{5, 5}, {4, 6}},     {{0.5, 0.5}, {0, 1.5}}, {{-0.5, -0.5}, {-1.5, 0}},
        {{-3, -3}, {-4, -2}}, {{0, 0}, {0, 1}},       {{1, 2}, {1, 2}},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ryn::widenDegenerateRange(in), out) << in.first;
}

TEST(EnvelopeTest, BucketSizesAndEntries)
{
    // Each row is value count, bucket size and entry count. The entries are count / size rounded
    // down plus one for the closing bucket, even when that is empty: 8184 / 8 = 1023 gives 1024.
    // Sizes double once the larger one still yields 1024 entries, as at 16368 / 16, and below 8184
    // values there is no envelope.
    const std::tuple<std::uint64_t, std::uint32_t, std::uint64_t> sizes[] = {
        {0, 0, 0}, {8183, 0, 0}, {8184, 8, 1024}, {16367, 8, 2046}, {16368, 16, 1024}, {300000, 256, 1172}};
    for (auto [count, size, entries] : sizes)
    {
        EXPECT_EQ(ryn::envelopeBucketSize(count), size) << count;
        EXPECT_EQ(ryn::envelopeEntryCount(count, size), entries) << count;
    }

    // Low above high is the state of a bucket that met no finite value, and its entry is marked by
    // a NaN centre.
    EXPECT_TRUE(std::isnan(ryn::EnvelopeEntry::ofBucket(ryn::kLargestDouble, -ryn::kLargestDouble).centre));
    // The true half is 5e-11, which float arithmetic around 1.0 cannot show. The entry gets the
    // float step at 1.0, about 1.19e-7, so the bucket still has a height. A truly flat bucket
    // keeps exactly 0, and near zero the small half is kept as it is.
    const ryn::EnvelopeEntry flat = ryn::EnvelopeEntry::ofBucket(1.0, 1.0000000001);
    EXPECT_EQ(flat.half, 1.1920929e-07f);
    EXPECT_EQ(ryn::EnvelopeEntry::ofBucket(2.0, 2.0).half, 0.0f);
    EXPECT_EQ(ryn::EnvelopeEntry::ofBucket(0.0, 1e-10).half, 5e-11f);
    const ryn::EnvelopeEntry spread = ryn::EnvelopeEntry::ofBucket(-1.0, 3.0);
    EXPECT_EQ(spread.centre, 1.0f);
    EXPECT_EQ(spread.half, 2.0f);
}

// Expected results of one generated case, in the order in which they stand in its .out file.
struct LimitsOracleCase
{
    std::int64_t count;
    double low, high, mean, deviation;
    std::int32_t decimals;
    std::uint32_t bucketSize;
    std::uint64_t entries;
};

std::vector<double> readLimitsOracleValues(const ulvo::testing::FixtureFolder& folder,
                                           const std::string& name)
{
    const std::vector<std::uint8_t> bytes = folder.bytes(name + ".in");
    // The .in file is a bare run of doubles in the machine's own byte order; the division drops
    // trailing bytes that do not fill a double.
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

LimitsOracleCase readLimitsOracleExpectation(const ulvo::testing::FixtureFolder& folder,
                                             const std::string& name)
{
    std::ifstream in(folder.path(name + ".out"));
    // The four numbers are read as text and converted with strtod, which accepts "nan" and "inf";
    // extracting a double from a stream does not do so reliably.
    std::string low, high, mean, deviation;
    LimitsOracleCase c{};
    in >> c.count >> low >> high >> mean >> deviation >> c.decimals >> c.bucketSize >> c.entries;
    c.low = std::strtod(low.c_str(), nullptr);
    c.high = std::strtod(high.c_str(), nullptr);
    c.mean = std::strtod(mean.c_str(), nullptr);
    c.deviation = std::strtod(deviation.c_str(), nullptr);
    return c;
}

// NaN is near nothing, not even itself, so it gets its own branch. Otherwise the tolerance is
// relative above 1 and absolute below: 5e-6 for an expected 5000, but 1e-9 for 0.2. The reference
// may add in another order, so the last bits can differ.
void expectSameStatistic(double actual, double expected, const std::string& what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
    else
        EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(LimitsPassTest, AgreesWithTheOneValueAtATimeReference)
{
    ulvo::testing::FixtureFolder folder;
    // The script writes all inputs and expectations into the folder, so nothing below can run
    // without it.
    ASSERT_TRUE(folder.generate("limits", {}, "make_limits.py"));
    std::ifstream list(folder.path("cases"));
    int seen = 0;
    // The list holds one case name per line and ends at an empty line or the end of the file.
    for (std::string name; std::getline(list, name) && !name.empty(); ++seen)
    {
        SCOPED_TRACE(name);
        const std::vector<double> values = readLimitsOracleValues(folder, name);
        const LimitsOracleCase expected = readLimitsOracleExpectation(folder, name);
        const std::uint32_t bucketSize = ryn::envelopeBucketSize(values.size());
        EXPECT_EQ(bucketSize, expected.bucketSize);

        // In the loop below, at advances by the old block size before the size changes, so the
        // order of the two steps matters: blocks start at 0, 300, 1324 and 1624.
        ryn::LimitsPass pass(true, bucketSize, values.size());
        // Uneven blocks, as a reader hands them out around spare blocks.
        for (std::size_t at = 0, block = 300; at < values.size();
             at += block, block = block == 300 ? 1024 : 300)
            pass.add(std::span(values).subspan(at, std::min(block, values.size() - at)));
        // The last bucket enters the envelope only here, so finish must come before the envelope
        // is compared.
        pass.finish();

        // Gain 1 and offset 0 keep the result in the units of the input.
        const ryn::LimitsResult result = pass.result(1.0, 0.0);
        EXPECT_EQ(pass.statistics().count, expected.count);
        EXPECT_EQ(result.range, ryn::LimitsRange(expected.low, expected.high));
        EXPECT_EQ(result.decimals, expected.decimals);
        expectSameStatistic(result.mean, expected.mean, "mean");
        expectSameStatistic(result.deviation, expected.deviation, "deviation");

        const std::vector<std::uint8_t> envelope = folder.bytes(name + ".env");
        // Both sizes are settled first because the memcmp below reads the full length from each
        // side.
        ASSERT_EQ(pass.envelope().size(), expected.entries);
        ASSERT_EQ(envelope.size(), expected.entries * sizeof(ryn::EnvelopeEntry));
        if (!envelope.empty())
        {
            EXPECT_EQ(std::memcmp(pass.envelope().data(), envelope.data(), envelope.size()), 0);
        }
    }
    // A missing or empty list would otherwise let the test pass without looking at any case.
    EXPECT_GE(seen, 13);
}

TEST(LimitsPassTest, ResultIsMappedOrderedAndWithoutAutoRangeOnlyTheEnvelopeIsBuilt)
{
    ryn::LimitsPass pass(true, 0, 3);
    const double values[] = {1.0, 4.0, 2.0};
    pass.add(values);
    // Each limit is mapped as -2 x + 1, so 1 becomes -1 and 4 becomes -7. The negative gain swaps
    // them, and the result must still have the lower limit first.
    const ryn::LimitsResult mapped = pass.result(-2.0, 1.0);
    EXPECT_EQ(mapped.range, ryn::LimitsRange(-7.0, -1.0));

    // Sixteen values are announced but only three arrive, so no bucket of 8 fills up. finish
    // closes the partial one, whose centre is (1 + 4) / 2 = 2.5, while the statistics stay
    // untouched.
    ryn::LimitsPass envelopeOnly(false, 8, 16);
    envelopeOnly.add(values);
    envelopeOnly.finish();
    EXPECT_FALSE(envelopeOnly.hasFiniteValue());
    EXPECT_EQ(envelopeOnly.statistics().count, 0);
    ASSERT_EQ(envelopeOnly.envelope().size(), 1u);
    EXPECT_EQ(envelopeOnly.envelope()[0].centre, 2.5f);
}

// The pass as it was first written, one value at a time within each block: four lanes by index,
// the values after the last group of four in lane 0, each block's sums merged into the running
// statistics; every value fed to the decimals detector; buckets closed in order.
struct PlainLimitsReference
{
    // The limits start the wrong way round, so the first finite value replaces both; if they are
    // still inverted at the end, there was none.
    double low = ryn::kLargestDouble;
    double high = -ryn::kLargestDouble;
    ryn::LimitStatistics statistics;
    std::vector<ryn::EnvelopeEntry> envelope;
    double bucketLow = ryn::kLargestDouble;
    double bucketHigh = -ryn::kLargestDouble;
    // Counts the values in the open bucket, NaN and infinities included, since those take up a
    // place without moving its limits.
    std::uint32_t fill = 0;

    // NaN fails both comparisons and infinities fail one, so a single expression rejects them all.
    static bool finite(double x) { return x >= -ryn::kLargestDouble && x <= ryn::kLargestDouble; }

    // Floating-point sums depend on the order of addition, so matching a pass to the last bit
    // needs the same lanes, the same folding and the same block cuts. Each block first yields its
    // own mean, then the squares around it, and both are merged into the running statistics.
    void addStatistics(std::span<const double> values)
    {
        double lows[4], highs[4], sums[4] = {}, counts[4] = {}, squares[4] = {};
        // Each lane starts from the running limits, so the limits of earlier blocks carry on
        // through this one.
        std::fill_n(lows, 4, low);
        std::fill_n(highs, 4, high);
        const std::size_t whole = values.size() / 4 * 4;
        // For 10 values, whole is 8: indices 0 to 7 fill lanes 0 to 3 twice, and indices 8 and 9
        // both go to lane 0.
        const auto laneOf = [whole](std::size_t i) { return i < whole ? i % 4 : 0; };
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const double x = values[i];
            const std::size_t lane = laneOf(i);
            lows[lane] = x < lows[lane] && finite(x) ? x : lows[lane];
            highs[lane] = x > highs[lane] && finite(x) ? x : highs[lane];
            // Infinities are added on purpose. They make the block's sum infinite or NaN, which
            // sends the block to the slower branch below.
            sums[lane] += std::isnan(x) ? 0.0 : x;
            counts[lane] += std::isnan(x) ? 0.0 : 1.0;
        }
        double sum = 0.0, count = 0.0;
        for (std::size_t lane = 0; lane < 4; ++lane)
        {
            // On equal arguments std::min and std::max keep the first, so between 0.0 and -0.0 the
            // one already held stays. The comparison by bits would notice another order.
            low = std::min(low, lows[lane]);
            high = std::max(high, highs[lane]);
            sum += sums[lane];
            count += counts[lane];
        }
        if (std::isfinite(sum))
        {
            // A block of nothing but NaN has a finite sum of 0 and a count of 0; the mean is then
            // set to 0 instead of dividing by zero.
            const double mean = count > 0 ? sum / count : 0.0;
            for (std::size_t i = 0; i < values.size(); ++i)
            {
                const double d = std::isnan(values[i]) ? 0.0 : values[i] - mean;
                squares[laneOf(i)] += d * d;
            }
            // The squares are added in two pairs, unlike the sums, which are added from lane 0
            // upwards. Either order changed could alter the last bit.
            statistics.merge(static_cast<std::int64_t>(count), mean,
                             (squares[0] + squares[1]) + (squares[2] + squares[3]));
        }
        else
        {
            // A block holding an infinity, or whose sum overflows, has no usable mean of its own,
            // so its values are taken singly.
            for (double x : values)
                statistics.add(x);
        }
        for (double x : values)
            statistics.decimals.add(x);
    }

    void addBuckets(std::span<const double> values, std::uint32_t bucketSize)
    {
        // The bucket's state lives in the struct, so a bucket runs on across blocks. With buckets
        // of 8 and blocks of 3 and 7, it closes on the fifth value of the second block and leaves
        // 2 in the next one.
        for (double x : values)
        {
            bucketLow = x < bucketLow && finite(x) ? x : bucketLow;
            bucketHigh = x > bucketHigh && finite(x) ? x : bucketHigh;
            if (++fill == bucketSize)
                closeBucket();
        }
    }

    void closeBucket()
    {
        // The caller also runs this once at the end. If the last bucket has just been closed, that
        // adds an entry with a NaN centre, which is the extra entry envelopeEntryCount allows for.
        envelope.push_back(ryn::EnvelopeEntry::ofBucket(bucketLow, bucketHigh));
        bucketLow = ryn::kLargestDouble;
        bucketHigh = -ryn::kLargestDouble;
        fill = 0;
    }
};

// Random series in runs of a few kinds each: noisy values of 0 to 3 places, NaN, infinities,
// constants, signed zeros, places near and beyond the quick decimals test's bound, many places,
// and values too small to tell.
std::vector<double> randomLimitsSeries(std::mt19937_64& random, std::size_t count)
{
    // Three draws give a series at most three kinds. Kinds 8 and 9 both reach the default branch,
    // so plain rounded noise is twice as likely as any other kind.
    std::uniform_int_distribution<int> kinds(0, 9);
    const int seriesKinds[] = {kinds(random), kinds(random), kinds(random)};
    std::uniform_int_distribution<std::size_t> runs(1, 700);
    // The standard fixes the numbers of the generator but not how distributions use them, so the
    // same seed can give other series with another standard library.
    std::normal_distribution<double> noise(50.0, 400.0);
    std::vector<double> values;
    while (values.size() < count)
    {
        const int kind = seriesKinds[random() % 3];
        // The scale is 1, 10, 100 or 1000 and, like the constant, holds for a whole run.
        const double scale = std::pow(10, random() % 4);
        const double constant = std::round(noise(random));
        for (std::size_t n = runs(random); n > 0 && values.size() < count; --n)
        {
            const double x = noise(random);
            switch (kind)
            {
            case 0:
                values.push_back(NAN);
                break;
            case 1:
                values.push_back(random() % 2 ? INFINITY : -INFINITY);
                break;
            case 2:
                values.push_back(constant);
                break;
            case 3:
                values.push_back(random() % 2 ? 0.0 : -0.0);
                break;
            case 4:
                // The offset lies 432 below 2^25, so within one run some values fall on either
                // side of that bound.
                values.push_back(std::round(x * scale) / scale + 33554000.0);
                break;
            case 5:
                values.push_back(std::round(x * scale) / scale + 3e9);
                break;
            case 6:
                // About one value in a thousand breaks the pattern, so a need for many places can
                // turn up deep inside a run of whole numbers.
                values.push_back(random() % 1000 ? std::round(x) : x / 3);
                break;
            case 7:
                values.push_back(random() % 1000 ? std::round(x) : 5e-10);
                break;
            default:
                values.push_back(std::round(x * scale) / scale);
                break;
            }
        }
    }
    return values;
}

// Its destructor also runs when a failed ASSERT returns from the test early, so the setting does
// not leak into later tests.
struct WideVectorsRestored
{
    ~WideVectorsRestored() { ulvo::setWideVectorsAllowed(true); }
};

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal the same NaN; == would do the opposite
// in both cases.
void expectSameBits(double actual, double expected, const char* what)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << what << " " << actual << " vs " << expected;
}

TEST(LimitsPassTest, MatchesThePlainPassBitForBitOverRandomSeriesAndBlockSizes)
{
    const WideVectorsRestored restored;
    std::mt19937_64 random(20261218);
    const std::size_t blockSizes[] = {1, 3, 7, 300, 512, 513, 1024, 2047};
    const std::uint32_t bucketSizes[] = {0, 8, 16, 256};
    // The choices below cycle by 4, 5 and 3, which share no factor, so 60 rounds meet each
    // combination of them once.
    for (int round = 0; round < 60; ++round)
    {
        const std::vector<double> values = randomLimitsSeries(random, 1 + random() % 20000);
        const std::uint32_t bucketSize = bucketSizes[round % 4];
        // With this off, the reference is not fed statistics either, so both sides must still show
        // their starting limits and a count of 0.
        const bool autoRange = round % 5 != 4;
        // Wide vectors on processors that have them, and the baseline loops.
        ulvo::setWideVectorsAllowed(round % 3 != 2);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << values.size() << " values");

        ryn::LimitsPass pass(autoRange, bucketSize, values.size());
        PlainLimitsReference reference;
        for (std::size_t at = 0; at < values.size();)
        {
            const std::size_t take = std::min(blockSizes[random() % 8], values.size() - at);
            // Both sides get the same cuts, because each block's own mean enters the merge and
            // other cuts would round differently.
            const std::span<const double> block = std::span(values).subspan(at, take);
            pass.add(block);
            if (autoRange)
                reference.addStatistics(block);
            if (bucketSize != 0)
                reference.addBuckets(block, bucketSize);
            at += take;
        }
        pass.finish();
        // Counterpart of finish: it closes the last bucket, even an empty one.
        if (bucketSize != 0)
            reference.closeBucket();

        expectSameBits(pass.rawRange().first, reference.low, "low");
        expectSameBits(pass.rawRange().second, reference.high, "high");
        EXPECT_EQ(pass.statistics().count, reference.statistics.count);
        expectSameBits(pass.statistics().mean, reference.statistics.mean, "mean");
        expectSameBits(pass.statistics().sumSquares, reference.statistics.sumSquares, "squares");
        EXPECT_EQ(pass.statistics().decimals.result(), reference.statistics.decimals.result());
        ASSERT_EQ(pass.envelope().size(), reference.envelope.size());
        if (!reference.envelope.empty())
        {
            EXPECT_EQ(std::memcmp(pass.envelope().data(), reference.envelope.data(),
                                  reference.envelope.size() * sizeof(ryn::EnvelopeEntry)),
                      0);
        }
    }
}

// Passes fed whole blocks summarised side by side, in any order and on several threads, end as
// passes fed the same blocks one by one: every bit of the limits, moments, decimals and buckets.
TEST(LimitsPassTest, BlocksSummarisedSideBySideEndAsBlocksAddedInTurn)
{
    const WideVectorsRestored restored;
    std::mt19937_64 random(20261220);
    const std::uint32_t bucketSizes[] = {0, 8, 64, 256};
    const std::size_t blockSizes[] = {512, 1024, 256, 300, 12};
    for (int round = 0; round < 40; ++round)
    {
        const std::vector<double> values = randomLimitsSeries(random, 1 + random() % 60000);
        const std::uint32_t bucketSize = bucketSizes[round % 4];
        const std::size_t blockSize = blockSizes[round % 5];
        const bool autoRange = round % 7 != 6;
        const bool wide = round % 3 != 2;
        ulvo::setWideVectorsAllowed(wide);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << values.size() << " values, blocks of "
                                        << blockSize << ", buckets of " << bucketSize << ", wide " << wide);
        ryn::LimitsPass inTurn(autoRange, bucketSize, values.size());
        ryn::LimitsPass sideBySide(autoRange, bucketSize, values.size());
        // Stretches of many blocks, some with a short block first, which leaves a bucket open.
        for (std::size_t at = 0; at < values.size();)
        {
            // One stretch in eight has only 1 to 40 values. After 13 values with buckets of 8, for
            // example, the next stretch starts with 5 already in the open bucket.
            const std::size_t take = std::min<std::size_t>(
                random() % 8 == 0 ? 1 + random() % 40 : blockSize * (1 + random() % 70), values.size() - at);
            const std::span<const double> stretch = std::span(values).subspan(at, take);
            for (std::size_t b = 0; b < take; b += blockSize)
                inTurn.add(stretch.subspan(b, std::min(blockSize, take - b)));
            // Sometimes only the first blocks are folded and the rest added one by one.
            const std::size_t blocks = take / blockSize;
            // Number of values of this stretch already taken in through endBlocks. It stays 0 when
            // beginBlocks declines, and the loop further down then adds the whole stretch.
            std::size_t whole = 0;
            if (sideBySide.beginBlocks(blocks, blockSize))
            {
                const auto block = [&](std::size_t k) { return stretch.subspan(k * blockSize, blockSize); };
                // With the three random cuts there are five, which bound four ranges that cover
                // each block once. Equal cuts give empty ranges: 0, 3, 3, 8, 10 leaves the second
                // thread nothing to do.
                std::vector<std::size_t> cuts = {0, blocks};
                for (int c = 0; c < 3; ++c)
                    cuts.push_back(random() % (blocks + 1));
                std::sort(cuts.begin(), cuts.end());
                // Each thread's blocks one at a time or as one stretch, taken two side by side.
                std::vector<std::thread> threads;
                // The threads start from the last range, so later blocks can be summarised before
                // earlier ones. c is captured by value because the loop changes it while the
                // threads run.
                for (std::size_t c = cuts.size() - 1; c > 0; --c)
                    threads.emplace_back(
                        [&, c]
                        {
                            if (c % 2 == 0)
                                sideBySide.summariseBlocks(
                                    cuts[c - 1], stretch.subspan(cuts[c - 1] * blockSize,
                                                                 (cuts[c] - cuts[c - 1]) * blockSize));
                            else
                                for (std::size_t k = cuts[c - 1]; k < cuts[c]; ++k)
                                    sideBySide.summariseBlock(k, block(k));
                        });
                // endBlocks folds what the threads wrote, so all of them must have finished first.
                for (std::thread& thread : threads)
                    thread.join();
                // One time in four only a random number of leading blocks is folded, possibly
                // none; their summaries aside, the remaining blocks go through add.
                const std::size_t folded = random() % 4 == 0 ? random() % (blocks + 1) : blocks;
                sideBySide.endBlocks(folded, block);
                whole = folded * blockSize;
            }
            // As whole is a multiple of blockSize, the cuts here fall where those of inTurn fell,
            // and the last block may be short.
            for (std::size_t b = whole; b < take; b += blockSize)
                sideBySide.add(stretch.subspan(b, std::min(blockSize, take - b)));
            at += take;
        }
        inTurn.finish();
        sideBySide.finish();

        expectSameBits(sideBySide.rawRange().first, inTurn.rawRange().first, "low");
        expectSameBits(sideBySide.rawRange().second, inTurn.rawRange().second, "high");
        EXPECT_EQ(sideBySide.statistics().count, inTurn.statistics().count);
        expectSameBits(sideBySide.statistics().mean, inTurn.statistics().mean, "mean");
        expectSameBits(sideBySide.statistics().sumSquares, inTurn.statistics().sumSquares, "squares");
        EXPECT_EQ(sideBySide.statistics().decimals.result(), inTurn.statistics().decimals.result());
        ASSERT_EQ(sideBySide.envelope().size(), inTurn.envelope().size());
        if (!inTurn.envelope().empty())
        {
            EXPECT_EQ(std::memcmp(sideBySide.envelope().data(), inTurn.envelope().data(),
                                  inTurn.envelope().size() * sizeof(ryn::EnvelopeEntry)),
                      0);
        }
    }
}

// The ASSERT leaves only this helper, not the calling test, but it keeps the memcmp from reading
// past the shorter envelope.
void expectSamePass(ryn::LimitsPass& actual, ryn::LimitsPass& expected)
{
    expectSameBits(actual.rawRange().first, expected.rawRange().first, "low");
    expectSameBits(actual.rawRange().second, expected.rawRange().second, "high");
    EXPECT_EQ(actual.statistics().count, expected.statistics().count);
    expectSameBits(actual.statistics().mean, expected.statistics().mean, "mean");
    expectSameBits(actual.statistics().sumSquares, expected.statistics().sumSquares, "squares");
    EXPECT_EQ(actual.statistics().decimals.result(), expected.statistics().decimals.result());
    ASSERT_EQ(actual.envelope().size(), expected.envelope().size());
    if (!expected.envelope().empty())
    {
        EXPECT_EQ(std::memcmp(actual.envelope().data(), expected.envelope().data(),
                              expected.envelope().size() * sizeof(ryn::EnvelopeEntry)),
                  0);
    }
}

// A channel's blocks cut into slices, each slice summarised on a thread of its own and the whole
// folded once, end as the blocks added in turn: a peak on the last sample of a slice, NaN and
// infinities on slice edges, places that appear only in a late slice, and channels of fewer
// blocks than slices.
TEST(LimitsPassTest, AChannelCutIntoSlicesOnThreadsEndsAsOnePass)
{
    constexpr std::size_t kBlock = 512;
    // value is a plain function pointer, so the lambdas below cannot capture and get the slice
    // length as an argument.
    struct Case
    {
        const char* name;
        std::size_t count;
        // Value i of a channel cut into `slices` slices of `perSlice` blocks.
        double (*value)(std::size_t i, std::size_t perSlice);
    };
    // With 300000 values and 7 slices, a slice has 84 blocks or 43008 samples, and the first peak
    // is at index 43007. The late places come from adding 0.125 from sample 140000 on, which
    // raises the need from 0 places to 3. The 1553-value case has its minimum on the last sample
    // of its last whole block, followed by a tail of 17.
    const Case cases[] = {
        {"peak on a slice's last sample", 300'000,
         [](std::size_t i, std::size_t perSlice)
         { return (i + 1) % (perSlice * kBlock) == 0 ? 1e9 : std::sin(double(i) * 0.001); }},
        {"NaN and infinities on slice edges", 200'000,
         [](std::size_t i, std::size_t perSlice)
         {
             const std::size_t edge = i % (perSlice * kBlock);
             if (edge == 0)
                 return std::numeric_limits<double>::quiet_NaN();
             if (edge == perSlice * kBlock - 1)
                 return i % 2 ? std::numeric_limits<double>::infinity()
                              : -std::numeric_limits<double>::infinity();
             return double(i % 4000);
         }},
        {"places only in the last slices", 150'000,
         [](std::size_t i, std::size_t) { return i < 140'000 ? double(i % 300) : double(i % 300) + 0.125; }},
        {"fewer blocks than slices", 3 * kBlock + 17,
         [](std::size_t i, std::size_t) { return i == 3 * kBlock - 1 ? -7.5 : double(i % 13); }},
        {"shorter than a block", 10, [](std::size_t i, std::size_t) { return double(i) - 4.5; }},
    };
    for (const Case& about : cases)
        for (const std::size_t slices : {1, 2, 7, 64})
        {
            SCOPED_TRACE(testing::Message() << about.name << ", " << slices << " slices");
            const std::size_t blocks = about.count / kBlock;
            // Rounds up so that the slices cover all blocks: 585 blocks in 7 slices give 84 each,
            // with a shorter last one. The lower bound of 1 keeps the value functions from taking
            // a remainder by zero when there is no whole block.
            const std::size_t perSlice = std::max<std::size_t>(1, (blocks + slices - 1) / slices);
            std::vector<double> values(about.count);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = about.value(i, perSlice);
            const std::span<const double> all(values);
            const std::uint32_t bucket = ryn::envelopeBucketSize(values.size());

            ryn::LimitsPass inTurn(true, bucket, values.size());
            for (std::size_t at = 0; at < values.size(); at += kBlock)
                inTurn.add(all.subspan(at, std::min(kBlock, values.size() - at)));
            inTurn.finish();

            ryn::LimitsPass sliced(true, bucket, values.size());
            const bool apart = sliced.beginBlocks(blocks, kBlock);
            // Ten values hold no whole block, so there is nothing to summarise apart and
            // beginBlocks must say so.
            EXPECT_EQ(apart, blocks != 0);
            if (apart)
            {
                std::vector<std::thread> threads;
                for (std::size_t s = 0; s < slices; ++s)
                    threads.emplace_back(
                        [&, s]
                        {
                            // Both ends are held to the number of blocks, so surplus slices get an
                            // empty range: with 3 blocks and 7 slices, slice 5 runs from 3 to 3.
                            const std::size_t first = std::min(blocks, s * perSlice);
                            const std::size_t end = std::min(blocks, first + perSlice);
                            sliced.summariseBlocks(first,
                                                   all.subspan(first * kBlock, (end - first) * kBlock));
                        });
                for (std::thread& thread : threads)
                    thread.join();
                // All slices are folded in one call, in block order, whatever order the threads
                // finished in.
                sliced.endBlocks(blocks, [&](std::size_t b) { return all.subspan(b * kBlock, kBlock); });
            }
            // Only the tail is left for add, such as the last 17 of 1553 values, or the whole
            // series if no blocks were begun.
            const std::size_t whole = apart ? blocks * kBlock : 0;
            for (std::size_t at = whole; at < values.size(); at += kBlock)
                sliced.add(all.subspan(at, std::min(kBlock, values.size() - at)));
            sliced.finish();
            expectSamePass(sliced, inTurn);
        }
}

} // namespace
