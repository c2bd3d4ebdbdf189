/*
 * Tests the two declick functions on generated and hand-written signals. The threshold form is
 * compared with a Python oracle over a noisy signal with uneven sample times, first read in order
 * and then in random blocks from a newly linked program. Small signals then pin down what happens
 * at the log's ends, at the width limit, with a condition that holds everywhere and between
 * samples of equal time.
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

constexpr std::int64_t kDeclickPeriod = 10000000;

class MathDeclick : public ::testing::Test
{
protected:
    // Replaces the fixture's source on each call, so m_source belongs to the program linked last.
    ryn::MathProgram link(const std::vector<ryn::testing::FakeChannelData>& channels,
                          const std::wstring& script)
    {
        m_source = ryn::testing::openFakeSource(channels);
        return ryn::testing::linkedScript(script.c_str(), {ryn::makeLayerRecord(m_source)},
                                          ryn::testing::builtinMathInfo());
    }

    std::vector<double> run(const std::vector<double>& values, const std::wstring& script,
                            std::int64_t block = 64)
    {
        ryn::MathProgram program = link({fakeFixedRateChannel(L"x", kDeclickPeriod, values)}, script);
        return ryn::testing::runMathSeries(program, block);
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
};

// A noisy level with spikes one to four samples wide, steps that stay, and a few NaNs.
std::vector<double> clickySignal(unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<double> values;
    double level = 0;
    for (int i = 0; i < 600; ++i)
        values.push_back(level + noise(random));
    // Clicks start at sample 5 at the earliest, which leaves a short undisturbed lead-in. The
    // widest one starting at 589 ends at 592, inside the 600 samples.
    for (int i = 5; i < 590; ++i)
    {
        const int roll = pick(random);
        // Rolls 0 to 5 give widths 1, 2, 3, 4, 1 and 2. Even rolls go up by 8 and odd ones down by
        // 6, so both directions occur, and clicks may overlap.
        if (roll < 6)
            for (int w = 0; w <= roll % 4; ++w)
                values[i + w] += roll % 2 == 0 ? 8.0 : -6.0;
        else if (roll == 7)
            for (int j = i; j < 600; ++j)
                values[j] += 4.0;
        else if (roll == 8 && i % 3 == 0)
            values[i] = std::nan("");
    }
    return values;
}

TEST_F(MathDeclick, MatchesAPortOfTheEdgeRulesWhateverTheBlockOrder)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 is not installed (scripts/install-deps.sh installs it)";
    const std::vector<double> signal = clickySignal(29);
    // Jittered times, so the line across a click follows them.
    std::vector<std::int64_t> times;
    // Gaps run from 1,000,000 to 9,999,999, so times strictly increase. Later the same generator
    // also picks the random blocks.
    std::mt19937 random(31);
    for (std::int64_t i = 0, t = 0; i < static_cast<std::int64_t>(signal.size());
         ++i, t += 1000000 + random() % 9000000)
        times.push_back(t);
    struct Case
    {
        double threshold;
        int width;
    };
    // The widths lie below, at and above the widest single spike, and one case has both arguments
    // negative.
    for (const Case c : {Case{2.0, 2}, Case{2.0, 5}, Case{-3.0, -3}, Case{0.5, 1}, Case{5.0, 8}})
    {
        const std::wstring script =
            L"declick('x', " + std::to_wstring(c.threshold) + L", " + std::to_wstring(c.width) + L")";
        SCOPED_TRACE(ulvo::toUtf8(ulvo::String(script)));
        // The oracle receives the times on one line and the signal on the next, and returns one
        // number per sample.
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
            "maths/history_oracle.py",
            "declick " + std::to_string(c.threshold) + " " + std::to_string(c.width),
            ryn::testing::pythonOracleLine(times) + ryn::testing::pythonOracleLine(signal)));
        ASSERT_EQ(expected.size(), signal.size());
        ryn::MathProgram program = link({fakeVariableRateChannel(L"x", times, signal)}, script);
        const std::vector<double> got = ryn::testing::runMathSeries(program, 64);
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            if (std::isnan(expected[i]))
                ASSERT_TRUE(std::isnan(got[i])) << "sample " << i;
            else
                ASSERT_NEAR(got[i], expected[i], 1e-12) << "sample " << i;
        }
        // A separate program has none of the results stored by the in-order read, so its first
        // random block must find the edges around it by itself.
        ryn::MathProgram fresh = link({fakeVariableRateChannel(L"x", times, signal)}, script);
        ryn::MathVM vm;
        for (int run = 0; run < 40; ++run)
        {
            // 590 is the last start that leaves room for ten samples.
            const std::int64_t first = std::uniform_int_distribution<std::int64_t>(0, 590)(random);
            const std::vector<double> block = ryn::testing::runMathBlock(fresh, vm, first, 10);
            // Compared exactly with the in-order result, not with the oracle: the block order may
            // not change even the last bit.
            for (std::int64_t k = 0; k < 10; ++k)
                ASSERT_TRUE(block[k] == got[first + k] ||
                            (std::isnan(block[k]) && std::isnan(got[first + k])))
                    << "sample " << first + k;
        }
    }
}

TEST_F(MathDeclick, SpikesWithinTheWidthAreBridgedAndStepsStay)
{
    std::vector<double> spike(20, 1.0);
    spike[8] = 9.0;
    std::vector<double> step(20, 1.0);
    for (std::size_t i = 8; i < step.size(); ++i)
        step[i] = 9.0;
    std::vector<double> first(20, 1.0);
    first[0] = 9.0;
    // The jump of 8 exceeds the threshold of 3 and returns within the width, so sample 8 lands on
    // the line between its neighbours, both 1.
    EXPECT_EQ(run(spike, L"declick('x', 3, 2)")[8], 1.0);
    // Negative arguments count by their size.
    EXPECT_EQ(run(spike, L"declick('x', -3, -2)")[8], 1.0);
    // With width 1 even a spike of one sample is left alone.
    EXPECT_EQ(run(spike, L"declick('x', 3, 1)")[8], 9.0);
    // The largest width accepted; one more raises the error checked below.
    EXPECT_EQ(run(spike, L"declick('x', 3, 1048576)")[8], 1.0);
    // A step has one edge and no return, so there is no second side to bridge to.
    EXPECT_EQ(run(step, L"declick('x', 3, 4)"), step);
    // A spike on the very first sample has no value before it and stays.
    EXPECT_EQ(run(first, L"declick('x', 3, 4)")[0], 9.0);
    try
    {
        run(spike, L"declick('x', 3, 1048577)");
        // Reached when nothing is thrown, which the catch block alone would not notice.
        ADD_FAILURE() << "no error";
    }
    catch (const ryn::MathVMException& error)
    {
        EXPECT_EQ(error.message(), L"Maximum window size of 1048576 exceeded in declick() at sample 0");
    }
}

TEST_F(MathDeclick, ConditionalDeclickBridgesHoldsOrRepeats)
{
    const std::vector<double> values{5, 6, 7, 8, 9, 10, 11, 12};
    // && binds tighter than ||, so the condition is true for 5 to 7 and for 11 and 12. In blocks
    // of 3 the first block is true throughout and has to look ahead to sample 3 for its 8; the
    // last has to look back for its 10.
    const std::wstring script = L"declick_if('x', 'x' > 4.5 && 'x' < 7.5 || 'x' > 10.5)";
    // 5 .. 7 true at the start repeat 8; 11 and 12 at the end hold 10; a middle stretch is a line.
    EXPECT_EQ(run(values, script, 3), (std::vector<double>{8, 8, 8, 8, 9, 10, 10, 10}));
    EXPECT_EQ(run(values, L"declick_if('x', 'x' == 6 || 'x' == 7)", 1),
              (std::vector<double>{5, 6, 7, 8, 9, 10, 11, 12}));
    // The gap from 2 to 5 takes three steps, so the two holes become 3 and 4. In blocks of 2 they
    // fill a whole block, and both ends of the line lie outside it.
    std::vector<double> holes{1, 2, -100, -100, 5, 6};
    EXPECT_EQ(run(holes, L"declick_if('x', 'x' < 0)", 2), (std::vector<double>{1, 2, 3, 4, 5, 6}));

    ryn::MathProgram program =
        link({fakeFixedRateChannel(L"x", kDeclickPeriod, values)}, L"declick_if('x', 1)");
    ryn::MathVM vm;
    try
    {
        ryn::testing::runMathBlock(program, vm, 0, 8);
        ADD_FAILURE() << "no error";
    }
    catch (const ryn::MathVMException& error)
    {
        EXPECT_EQ(error.message(), L"declick_if: condition is always true");
    }
    // After the error, the same program and VM return the input unchanged instead of throwing
    // again.
    EXPECT_EQ(ryn::testing::runMathBlock(program, vm, 0, 8), values);
}

TEST_F(MathDeclick, ConditionalDeclickAcrossEqualTimesKeepsTheValueBefore)
{
    // The values around the gap, 1 and 3, share time 10, so a line between them would have no
    // length to divide by. The value before the gap is kept.
    ryn::MathProgram program = link({fakeVariableRateChannel(L"x", {10, 10, 10, 10, 20}, {1, -1, -1, 3, 4})},
                                    L"declick_if('x', 'x' < 0)");
    // The log starts before the first sample, which the reader shows as a sample without a value.
    std::vector<double> got = ryn::testing::runMathSeries(program, 64);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(std::isnan(got[0]));
    // Drops the valueless leading sample so that the rest lines up with the five input values.
    got.erase(got.begin());
    EXPECT_EQ(got, (std::vector<double>{1, 1, 1, 3, 4}));
}

} // namespace
