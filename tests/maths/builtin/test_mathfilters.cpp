/*
 * Tests the filter functions at three levels: kernel coefficients, filtered output and error
 * messages. An oracle using numpy and scipy supplies the coefficients and a zero-padded
 * convolution for a noisy sine; scripts must reproduce that output forwards and backwards through
 * the log. Further tests cover cut-offs at or beyond the ends of the frequency range, the ramp at
 * the log's edges, and sizes or rates that cannot be filtered.
 */
#include "math_series.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::fakeFixedRateChannel;

constexpr std::int64_t kFilterPeriod = 10000000;
// Samples per second, which must agree with kFilterPeriod: 10,000,000 ns is 0.01 s. Cut-offs in Hz
// are divided by it to get cycles per sample, so 7 Hz becomes 0.07, and half the rate, 50 Hz, is
// the top of the range.
constexpr double kFilterRate = 100.0;

class MathFilters : public ::testing::Test
{
protected:
    MathFilters()
    {
        std::mt19937 random(23);
        std::normal_distribution<double> noise(0.0, 1.0);
        for (int i = 0; i < 400; ++i)
            m_signal.push_back(std::sin(i * 0.07) * 3 + noise(random));
        m_source = ryn::testing::openFakeSource(
            {fakeFixedRateChannel(L"x", kFilterPeriod, m_signal),
             fakeFixedRateChannel(L"one", kFilterPeriod, std::vector<double>(50, 1.0))});
    }

    ryn::MathProgram link(const std::wstring& script)
    {
        return ryn::testing::linkedScript(script.c_str(), {ryn::makeLayerRecord(m_source)},
                                          ryn::testing::builtinMathInfo());
    }

    std::vector<double> run(const std::wstring& script, std::int64_t block = 64)
    {
        ryn::MathProgram program = link(script);
        return ryn::testing::runMathSeries(program, block);
    }

    std::vector<double> m_signal;
    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
};

// 17 significant digits carry a double through text without loss; the default of 6 would give the
// oracle slightly different cut-offs from the kernels.
std::string filterOracleArguments(const std::string& kind, int taps, double f1, double f2)
{
    std::ostringstream text;
    text.precision(17);
    text << kind << ' ' << taps << ' ' << f1 << ' ' << f2;
    return text.str();
}

TEST_F(MathFilters, KernelsMatchFirwinAndOutputsMatchAZeroPaddedConvolution)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    struct Case
    {
        std::string kind;
        std::wstring script;
        int taps;
        double hz1;
        double hz2;
    };
    // taps is the size really used, not the one written in the script: 30 becomes 31, 12 becomes
    // 13 and 4 becomes 5, so the kernel has a middle sample. A missing size gives 51 for the low
    // pass and 5 for the Gaussian, and -1 gives 51 for the average. The band stop is written with
    // its edges swapped, while hz1 and hz2 are in rising order.
    const Case cases[] = {
        {"lp", L"filter_lp('x', 7)", 51, 7, 0},
        {"lp", L"filter_lp('x', 20, 11)", 11, 20, 0},
        {"hp", L"filter_hp('x', 7, 30)", 31, 7, 0},
        {"bp", L"filter_bp('x', 5, 15, 41)", 41, 5, 15},
        {"bs", L"filter_bs('x', 15, 5, 21)", 21, 5, 15},
        {"gaussian", L"filter_gaussian('x')", 5, 0, 0},
        {"gaussian", L"filter_gaussian('x', 12)", 13, 0, 0},
        {"avg", L"filter_avg('x', 4)", 5, 0, 0},
        {"avg", L"filter_avg('x', -1)", 51, 0, 0},
    };
    // One request per case, holding the filter arguments and then the whole signal, so Python
    // starts once for the whole table.
    std::string input;
    for (const Case& c : cases)
        input += filterOracleArguments(c.kind, c.taps, c.hz1 / kFilterRate, c.hz2 / kFilterRate) + " " +
                 ryn::testing::pythonOracleLine(m_signal);
    const std::vector<std::string> lines =
        ryn::testing::runPythonOracle("maths/history_oracle.py", "filters", input);
    // The reply has two lines per case: the taps at 2n and the filtered signal at 2n + 1.
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    for (std::size_t n = 0; n < std::size(cases); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE(ulvo::toUtf8(ulvo::String(c.script)));
        const std::vector<double> taps = ryn::testing::pythonOracleNumbers({lines[2 * n]});
        // Builds the kernel directly, apart from any script, so a wrong coefficient can be told
        // from a wrong convolution or a wrongly read argument.
        ulvo::dsp::FirKernel kernel;
        if (c.kind == "lp")
            kernel.makeLowPass(c.hz1 / kFilterRate, c.taps);
        else if (c.kind == "hp")
            kernel.makeHighPass(c.hz1 / kFilterRate, c.taps);
        else if (c.kind == "bp")
            kernel.makeBandPass(c.hz1 / kFilterRate, c.hz2 / kFilterRate, c.taps);
        else if (c.kind == "bs")
            kernel.makeBandStop(c.hz1 / kFilterRate, c.hz2 / kFilterRate, c.taps);
        else if (c.kind == "gaussian")
            kernel.makeGaussian(c.taps);
        else
            kernel.makeMovingAverage(c.taps);
        // The sizes must agree before the loop indexes both.
        ASSERT_EQ(taps.size(), kernel.size());
        for (std::size_t i = 0; i < taps.size(); ++i)
            ASSERT_NEAR(kernel[i], taps[i], 1e-12) << "tap " << i;
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers({lines[2 * n + 1]});
        ASSERT_EQ(expected.size(), m_signal.size());
        // Forwards in blocks of 64 and of 1, and backwards block by block.
        for (const std::int64_t block : {64, 1})
        {
            const std::vector<double> got = run(c.script, block);
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], expected[i], 1e-12) << "sample " << i << " blocks of " << block;
        }
        ryn::MathProgram program = link(c.script);
        ryn::MathVM vm;
        // Starts at 350 and steps down to 0, eight blocks that cover the 400 samples. Each block
        // after the first needs some samples that follow it, and none of the earlier results come
        // from the in-order pass, because the program is new.
        for (std::int64_t first = 400 - 50; first >= 0; first -= 50)
        {
            const std::vector<double> got = ryn::testing::runMathBlock(program, vm, first, 50);
            for (std::int64_t k = 0; k < 50; ++k)
                ASSERT_NEAR(got[k], expected[first + k], 1e-12) << "sample " << first + k << " backwards";
        }
    }
}

TEST_F(MathFilters, CutOffsAtTheEdgesPassOrStopAndBandEdgesMaySwap)
{
    // At 0 Hz a low pass lets nothing through and a high pass everything; from 50 Hz upwards it is
    // the other way round. The results are compared exactly, so a kernel that merely comes close
    // to passing or stopping the signal would not do.
    const std::vector<double> stopped = run(L"filter_lp('x', 0)");
    const std::vector<double> passed = run(L"filter_lp('x', 100)");
    const std::vector<double> highPassed = run(L"filter_hp('x', 0)");
    const std::vector<double> highStopped = run(L"filter_hp('x', 50)");
    // A band reaching past both ends of the range passes the signal whole, while one lying
    // entirely below 0 passes nothing.
    const std::vector<double> bandPassed = run(L"filter_bp('x', -1, 60)");
    const std::vector<double> bandZero = run(L"filter_bp('x', -2, -1)");
    const std::vector<double> bandStopped = run(L"filter_bs('x', 0, 50)");
    // The edges may come in either order and must give identical samples.
    const std::vector<double> swapped = run(L"filter_bs('x', 10, 5)");
    const std::vector<double> ordered = run(L"filter_bs('x', 5, 10)");
    for (std::size_t i = 0; i < m_signal.size(); ++i)
    {
        EXPECT_EQ(stopped[i], 0.0);
        EXPECT_EQ(passed[i], m_signal[i]);
        EXPECT_EQ(highPassed[i], m_signal[i]);
        EXPECT_EQ(highStopped[i], 0.0);
        EXPECT_EQ(bandPassed[i], m_signal[i]);
        EXPECT_EQ(bandZero[i], 0.0);
        EXPECT_EQ(bandStopped[i], 0.0);
        EXPECT_EQ(swapped[i], ordered[i]);
    }
}

TEST_F(MathFilters, AverageOfAConstantRampsInFromZeroPadding)
{
    // The default size is 5, so each tap is 0.2 and the window covers two samples on either side.
    // At sample 0 three of the five lie in the log, giving 0.6, and at sample 1 four do, giving
    // 0.8. The last sample mirrors the first.
    const std::vector<double> got = run(L"filter_avg('one')");
    EXPECT_NEAR(got[0], 0.6, 1e-15);
    EXPECT_NEAR(got[1], 0.8, 1e-15);
    EXPECT_NEAR(got[2], 1.0, 1e-15);
    EXPECT_NEAR(got[49], 0.6, 1e-15);
}

TEST(MathFilterFailures, RatesAndSizesTheFilterCannotTake)
{
    const auto source = ryn::testing::openFakeSource(
        {fakeFixedRateChannel(L"x", kFilterPeriod, std::vector<double>(10, 1.0))});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const auto variable =
        ryn::testing::openFakeSource({ryn::testing::fakeVariableRateChannel(L"v", {0, 5, 17}, {1, 2, 3})});
    const wchar_t* const variableRate =
        L"Cannot filter variable rate maths.  Channels can be resampled to enable filtering features.";
    struct Row
    {
        const wchar_t* script;
        const wchar_t* message;
        bool onVariable;
    };
    // A constant gets the variable-rate message even on the fixed-rate log. 3,000,000,000 does not
    // fit a signed 32-bit integer; wrapped, it would turn negative and slip past a check for sizes
    // that are too large.
    const Row rows[] = {
        {L"filter_avg(1)", variableRate, false},
        {L"filter_avg(sample_pos())", variableRate, true},
        {L"filter_avg('x', 1048578)", L"Maximum filter size of 1048577 exceeded", false},
        {L"filter_lp('x', 10, 3000000000)", L"Maximum filter size of 1048577 exceeded", false},
    };
    for (const Row& row : rows)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(
            row.script,
            row.onVariable ? std::vector<ryn::MathLayerRecord>{ryn::makeLayerRecord(variable)} : layers,
            ryn::testing::builtinMathInfo());
        ryn::MathVM vm;
        try
        {
            // Reading a single sample is enough to raise the error.
            ryn::testing::runMathBlock(program, vm, 0, 1);
            ADD_FAILURE() << ulvo::String(row.script);
        }
        catch (const ryn::MathVMException& error)
        {
            EXPECT_EQ(error.message(), ulvo::String(row.message)) << ulvo::String(row.script);
        }
    }
    // The largest size is still taken.
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"filter_avg('x', 1048576)", layers, ryn::testing::builtinMathInfo());
    ryn::MathVM vm;
    // 1048576 is even and grows to 1048577 taps. Half of that on either side of sample 0 takes in
    // all ten ones, and the zeros around them add nothing, so the sum is 10 over the tap count.
    EXPECT_NEAR(ryn::testing::runMathBlock(program, vm, 0, 1)[0], 10.0 / 1048577, 1e-15);
}

} // namespace
