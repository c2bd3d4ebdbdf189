/*
 * Tests the integrating functions, whose value at a sample is a running total over the samples
 * before it. Generated series are integrated by a Python script and by linked maths scripts, and
 * the totals are compared. The same samples are then computed in random blocks, which must agree
 * exactly with the run in order. Laps and reset arguments restart the totals, and a last test
 * works through series small enough to add up by hand.
 */
#include "math_series.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::fakeFixedRateChannel;
using ryn::testing::fakeVariableRateChannel;

// Gives ten blocks of 64 and one of 60, so totals cross many block boundaries.
constexpr std::int64_t kIntegrateSamples = 700;

// Times in nanoseconds and values at the same index, both of the same length.
struct IntegrateSeries
{
    std::vector<std::int64_t> times;
    std::vector<double> values;
};

// Sample times 10 ms apart, jittered, or with one repeated time.
IntegrateSeries integrateSeries(const std::string& base, unsigned seed)
{
    // A fixed seed gives the same series to the oracle and the script in each run. Jitter is at
    // least 1 ns, so jittered times strictly increase.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    std::uniform_int_distribution<std::int64_t> jitter(1, 19999999);
    IntegrateSeries series;
    std::int64_t time = 0;
    for (std::int64_t i = 0; i < kIntegrateSamples; ++i)
    {
        series.times.push_back(time);
        series.values.push_back(value(random));
        time += base == "jittered" ? jitter(random) : 10000000;
    }
    // Sample 400 takes the time of sample 399, which makes one step of zero length followed by one
    // of 20 ms.
    if (base == "repeated")
        series.times[400] = series.times[399];
    return series;
}

// The reset flags the oracle applies: a reset argument of magnitude 1 or more, or a lap start.
std::vector<int> integrateResets(const std::vector<double>& resets)
{
    // 1 and -1 both set the flag, while 0.5 does not.
    std::vector<int> flags;
    for (double r : resets)
        flags.push_back(std::fabs(r) >= 1.0 ? 1 : 0);
    return flags;
}

class HistoryIntegrators : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so a missing Python shows as a
    // failure with its cause.
    void SetUp() override
    {
        ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
            << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    }

    // The script over channel 'v' of the series and a reset channel 'r' at the same times.
    ryn::MathProgram link(const IntegrateSeries& series, const std::vector<double>& resets,
                          const wchar_t* script, ulvo::RCPtr<ryn::LogDataLapInfo> laps = nullptr)
    {
        // The member holds the source of the latest link. Channel 'r' is there even for scripts
        // that do not name it.
        m_source = ryn::testing::openFakeSource({fakeVariableRateChannel(L"v", series.times, series.values),
                                                 fakeVariableRateChannel(L"r", series.times, resets)});
        ryn::MathLayerRecord record = ryn::makeLayerRecord(m_source);
        // With the default null the record has no lap table.
        record.laps = laps;
        return ryn::testing::linkedScript(script, {record}, ryn::testing::builtinMathInfo());
    }

    // Sends three lines, the times, the values and the reset flags, in the order the oracle reads
    // them. The answer is one number per sample, or the single word "error".
    static std::vector<std::string> oracle(const std::string& kind, const IntegrateSeries& series,
                                           const std::vector<int>& resets)
    {
        return ryn::testing::runPythonOracle("maths/history_oracle.py", "integrate " + kind,
                                             ryn::testing::pythonOracleLine(series.times) +
                                                 ryn::testing::pythonOracleLine(series.values) +
                                                 ryn::testing::pythonOracleLine(resets));
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
};

TEST_F(HistoryIntegrators, RunningTotalsMatchCumulativeSumsOnEveryTimeBase)
{
    struct Case
    {
        const wchar_t* script;
        std::string kind;
        bool resets;
    };
    const Case cases[] = {
        {L"integrate('v')", "trapezoid", false},
        {L"integrate_add('v')", "rectangle", false},
        {L"integrate_sum('v')", "sum", false},
        {L"integrate('v', 'r')", "trapezoid", true},
    };
    std::mt19937 random(3);
    // Samples 5, 102 and so on get 1.0, samples 7, 96 and so on -1.0, and the 0.5 at 2, 15 and so
    // on must be ignored.
    std::vector<double> resets(kIntegrateSamples, 0.0);
    // Reals below 1 never reset; 1 and -1 do, as does the first sample.
    for (std::size_t i = 0; i < resets.size(); ++i)
        resets[i] = i % 97 == 5 ? 1.0 : i % 89 == 7 ? -1.0 : i % 13 == 2 ? 0.5 : 0.0;
    resets[0] = 1.0;
    for (const std::string base : {"uniform", "jittered", "repeated"})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(base + " " + ulvo::toUtf8(ulvo::String(c.script)));
            const IntegrateSeries series = integrateSeries(base, 11);
            // Scripts without a reset argument get all-zero flags here, although channel 'r' still
            // carries resets in the log.
            const std::vector<std::string> expected = oracle(
                c.kind, series, c.resets ? integrateResets(resets) : std::vector<int>(resets.size(), 0));
            ryn::MathProgram program = link(series, resets, c.script);
            // Where the oracle refuses the series, the script must throw too, and the totals below
            // are skipped.
            if (expected.size() == 1 && expected[0] == "error")
            {
                try
                {
                    ryn::testing::runMathSeries(program);
                    ADD_FAILURE() << "no error";
                }
                catch (const ryn::MathVMException& error)
                {
                    EXPECT_EQ(error.message(), L"Integration time ordering error.");
                }
                continue;
            }
            const std::vector<double> want = ryn::testing::pythonOracleNumbers(expected);
            ASSERT_EQ(want.size(), static_cast<std::size_t>(kIntegrateSamples));
            // In order, and again from a fresh program in random blocks in random order.
            const std::vector<double> inOrder = ryn::testing::runMathSeries(program, 64);
            for (std::int64_t i = 0; i < kIntegrateSamples; ++i)
                ASSERT_NEAR(inOrder[i], want[i], 1e-12 * (1 + std::fabs(want[i]))) << "sample " << i;
            // Starts without any history, so a block in the middle must first work out the total
            // of the samples before it.
            ryn::MathProgram fresh = link(series, resets, c.script);
            ryn::MathVM vm;
            for (int run = 0; run < 60; ++run)
            {
                const std::int64_t first =
                    std::uniform_int_distribution<std::int64_t>(0, kIntegrateSamples - 1)(random);
                const std::int64_t count = std::min<std::int64_t>(
                    std::uniform_int_distribution<std::int64_t>(1, 64)(random), kIntegrateSamples - first);
                const std::vector<double> block = ryn::testing::runMathBlock(fresh, vm, first, count);
                // Compared for exact equality with the ordered run: the total may not depend on
                // the path of blocks that led to it, not even in its last bit.
                for (std::int64_t k = 0; k < count; ++k)
                    ASSERT_EQ(block[k], inOrder[first + k]) << "sample " << first + k;
            }
        }
}

TEST_F(HistoryIntegrators, IntegrateLapStartsAgainAtEveryLap)
{
    const IntegrateSeries series = integrateSeries("jittered", 5);
    ulvo::RCPtr<ryn::LogDataLapInfo> laps(new ryn::LogDataLapInfo());
    // One lap starts 1 ns before sample 150, one exactly on sample 300 and one 3 ns after sample
    // 520, so the restarts fall on samples 150, 300 and 521.
    const std::int64_t lapStarts[] = {series.times[150] - 1, series.times[300], series.times[520] + 3};
    laps->laps.resize(3);
    for (std::size_t lap = 0; lap < 3; ++lap)
    {
        laps->laps[lap].start = lapStarts[lap];
        // The last lap ends 1 ns past the final sample, so that sample still lies inside it.
        laps->laps[lap].end = lap + 1 < 3 ? lapStarts[lap + 1] : series.times.back() + 1;
    }
    // A lap starts at the first sample that reaches its start.
    std::vector<int> resets(kIntegrateSamples, 0);
    for (std::int64_t i = 0; i < kIntegrateSamples; ++i)
    {
        // A start counts if it is after the previous sample's time and not after this one's. The
        // first sample compares with 0, so it gets no flag of its own.
        const std::int64_t previous = i > 0 ? series.times[i - 1] : 0;
        for (const std::int64_t start : lapStarts)
            resets[i] |= previous < start && start <= series.times[i] ? 1 : 0;
    }
    const std::vector<double> want = ryn::testing::pythonOracleNumbers(oracle("trapezoid", series, resets));
    ryn::MathProgram program =
        link(series, std::vector<double>(kIntegrateSamples), L"integrate_lap('v')", laps);
    // With blocks of 37 the restarts land inside blocks: sample 150 is lane 2 of the block that
    // begins at 148.
    const std::vector<double> got = ryn::testing::runMathSeries(program, 37);
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-12 * (1 + std::fabs(want[i]))) << "sample " << i;
    // The total is zero at the restarting sample itself and grows again from the next one.
    EXPECT_EQ(got[150], 0.0);
    EXPECT_EQ(got[300], 0.0);
    EXPECT_EQ(got[521], 0.0);
}

TEST(HistoryIntegratorEdges, PublishedSmallSeries)
{
    const ulvo::RCPtrConst<ryn::MathInfo> info = ryn::testing::builtinMathInfo();
    const auto source =
        ryn::testing::openFakeSource({fakeFixedRateChannel(L"c", 10000000, std::vector<double>(5, 2.0)),
                                      fakeVariableRateChannel(L"s", {0, 1000000000, 2000000000}, {0, 1, 0})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    struct Row
    {
        const wchar_t* script;
        std::vector<double> values;
    };
    // For 's', with values 0, 1, 0 at one-second steps, the trapezoid adds 0.5 twice.
    // integrate_add multiplies the step by the newer value, adding 1 and then 0. integrate_sum
    // ignores time and leaves out the first sample, so the constant 2 gives 0, 2, 4.
    const Row rows[] = {
        {L"integrate('c')", {0, 0.02, 0.04, 0.06, 0.08}},
        {L"integrate_add('c')", {0, 0.02, 0.04, 0.06, 0.08}},
        {L"integrate_sum('c')", {0, 2, 4, 6, 8}},
        {L"integrate('s')", {0, 0.5, 1.0}},
        {L"integrate_add('s')", {0, 1.0, 1.0}},
        {L"integrate_sum('s')", {0, 1, 1}},
    };
    for (const Row& row : rows)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(row.script, layers, info);
        // Blocks of 2 make even these short series carry their total across a boundary.
        const std::vector<double> got = ryn::testing::runMathSeries(program, 2);
        ASSERT_EQ(got.size(), row.values.size()) << ulvo::String(row.script);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], row.values[i], 1e-15) << ulvo::String(row.script) << " sample " << i;
    }
}

} // namespace
