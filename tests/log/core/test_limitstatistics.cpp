#include "log_limitstatistics.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

TEST(DecimalsDetectorTest, FindsThePlacesTheValuesNeed)
{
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
        ryn::DecimalsDetector blockwise;
        blockwise.addBlock(std::vector<double>(2, 7.0));
        blockwise.addBlock(c.values);
        EXPECT_EQ(blockwise.result(), c.decimals) << "block " << testing::PrintToString(c.values);
    }
}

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
    const std::pair<ryn::LimitsRange, ryn::LimitsRange> cases[] = {
        {{5, 5}, {4, 6}},     {{0.5, 0.5}, {0, 1.5}}, {{-0.5, -0.5}, {-1.5, 0}},
        {{-3, -3}, {-4, -2}}, {{0, 0}, {0, 1}},       {{1, 2}, {1, 2}},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ryn::widenDegenerateRange(in), out) << in.first;
}

TEST(EnvelopeTest, BucketSizesAndEntries)
{
    const std::tuple<std::uint64_t, std::uint32_t, std::uint64_t> sizes[] = {
        {0, 0, 0}, {8183, 0, 0}, {8184, 8, 1024}, {16367, 8, 2046}, {16368, 16, 1024}, {300000, 256, 1172}};
    for (auto [count, size, entries] : sizes)
    {
        EXPECT_EQ(ryn::envelopeBucketSize(count), size) << count;
        EXPECT_EQ(ryn::envelopeEntryCount(count, size), entries) << count;
    }

    EXPECT_TRUE(std::isnan(ryn::EnvelopeEntry::ofBucket(ryn::kLargestDouble, -ryn::kLargestDouble).centre));
    const ryn::EnvelopeEntry flat = ryn::EnvelopeEntry::ofBucket(1.0, 1.0000000001);
    EXPECT_EQ(flat.half, 1.1920929e-07f);
    EXPECT_EQ(ryn::EnvelopeEntry::ofBucket(2.0, 2.0).half, 0.0f);
    EXPECT_EQ(ryn::EnvelopeEntry::ofBucket(0.0, 1e-10).half, 5e-11f);
    const ryn::EnvelopeEntry spread = ryn::EnvelopeEntry::ofBucket(-1.0, 3.0);
    EXPECT_EQ(spread.centre, 1.0f);
    EXPECT_EQ(spread.half, 2.0f);
}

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
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

LimitsOracleCase readLimitsOracleExpectation(const ulvo::testing::FixtureFolder& folder,
                                             const std::string& name)
{
    std::ifstream in(folder.path(name + ".out"));
    std::string low, high, mean, deviation;
    LimitsOracleCase c{};
    in >> c.count >> low >> high >> mean >> deviation >> c.decimals >> c.bucketSize >> c.entries;
    c.low = std::strtod(low.c_str(), nullptr);
    c.high = std::strtod(high.c_str(), nullptr);
    c.mean = std::strtod(mean.c_str(), nullptr);
    c.deviation = std::strtod(deviation.c_str(), nullptr);
    return c;
}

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
    ASSERT_TRUE(folder.generate("limits", {}, "make_limits.py"));
    std::ifstream list(folder.path("cases"));
    int seen = 0;
    for (std::string name; std::getline(list, name) && !name.empty(); ++seen)
    {
        SCOPED_TRACE(name);
        const std::vector<double> values = readLimitsOracleValues(folder, name);
        const LimitsOracleCase expected = readLimitsOracleExpectation(folder, name);
        const std::uint32_t bucketSize = ryn::envelopeBucketSize(values.size());
        EXPECT_EQ(bucketSize, expected.bucketSize);

        ryn::LimitsPass pass(true, bucketSize, values.size());
        // Uneven blocks, as a reader hands them out around spare blocks.
        for (std::size_t at = 0, block = 300; at < values.size();
             at += block, block = block == 300 ? 1024 : 300)
            pass.add(std::span(values).subspan(at, std::min(block, values.size() - at)));
        pass.finish();

        const ryn::LimitsResult result = pass.result(1.0, 0.0);
        EXPECT_EQ(pass.statistics().count, expected.count);
        EXPECT_EQ(result.range, ryn::LimitsRange(expected.low, expected.high));
        EXPECT_EQ(result.decimals, expected.decimals);
        expectSameStatistic(result.mean, expected.mean, "mean");
        expectSameStatistic(result.deviation, expected.deviation, "deviation");

        const std::vector<std::uint8_t> envelope = folder.bytes(name + ".env");
        ASSERT_EQ(pass.envelope().size(), expected.entries);
        ASSERT_EQ(envelope.size(), expected.entries * sizeof(ryn::EnvelopeEntry));
        if (!envelope.empty())
        {
            EXPECT_EQ(std::memcmp(pass.envelope().data(), envelope.data(), envelope.size()), 0);
        }
    }
    EXPECT_GE(seen, 13);
}

TEST(LimitsPassTest, ResultIsMappedOrderedAndWithoutAutoRangeOnlyTheEnvelopeIsBuilt)
{
    ryn::LimitsPass pass(true, 0, 3);
    const double values[] = {1.0, 4.0, 2.0};
    pass.add(values);
    const ryn::LimitsResult mapped = pass.result(-2.0, 1.0);
    EXPECT_EQ(mapped.range, ryn::LimitsRange(-7.0, -1.0));

    ryn::LimitsPass envelopeOnly(false, 8, 16);
    envelopeOnly.add(values);
    envelopeOnly.finish();
    EXPECT_FALSE(envelopeOnly.hasFiniteValue());
    EXPECT_EQ(envelopeOnly.statistics().count, 0);
    ASSERT_EQ(envelopeOnly.envelope().size(), 1u);
    EXPECT_EQ(envelopeOnly.envelope()[0].centre, 2.5f);
}

} // namespace
