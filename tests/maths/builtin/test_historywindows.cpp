/*
 * Checks derivative, difference, previous-sample and point-lookup scripts against values worked
 * out directly from the fixture's vectors. Both channels hold 300 samples spaced 0.1 s apart: a
 * straight line with a known slope and uniform noise. Each script is linked anew and read from
 * start to end, in several block sizes where a window or a previous sample could cross a block
 * boundary.
 */
#include "math_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::fakeFixedRateChannel;

// Nanoseconds between samples, 0.1 s. The expected slopes below write this spacing as 0.1 and 0.2,
// so they must change with it.
constexpr std::int64_t kWindowPeriod = 100000000;

class HistoryWindows : public ::testing::Test
{
protected:
    HistoryWindows()
    {
        std::mt19937 random(17);
        std::uniform_real_distribution<double> value(-10.0, 10.0);
        for (int i = 0; i < 300; ++i)
        {
            // Rises by 0.2 per sample, which is 2.0 per second: sample 10, at 1 s, holds 3.5.
            m_line.push_back(1.5 + 2.0 * static_cast<double>(i) / 10);
            m_noise.push_back(value(random));
        }
        m_source = ryn::testing::openFakeSource({fakeFixedRateChannel(L"line", kWindowPeriod, m_line),
                                                 fakeFixedRateChannel(L"x", kWindowPeriod, m_noise)});
    }

    // Links a new program on each call, so no result can depend on an earlier block size.
    std::vector<double> run(const wchar_t* script, std::int64_t blockSize)
    {
        ryn::MathProgram program = ryn::testing::linkedScript(script, {ryn::makeLayerRecord(m_source)},
                                                              ryn::testing::builtinMathInfo());
        return ryn::testing::runMathSeries(program, blockSize);
    }

    std::vector<double> m_line;
    std::vector<double> m_noise;
    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
};

TEST_F(HistoryWindows, DerivativeIsTheMeanSlopeAcrossTheWindow)
{
    for (const std::int64_t block : {64, 1, 7})
    {
        // Window 0 is the slope from the sample before, which the first sample lacks.
        for (const wchar_t* script : {L"derivative('line')", L"derivative('line', 0)",
                                      L"derivative('line', 5)", L"derivative('line', -5)"})
        {
            const std::vector<double> slopes = run(script, block);
            // Starts at 1 because with window 0 the first sample has nothing to take a slope from
            // and gives 0.
            for (std::size_t i = 1; i < slopes.size(); ++i)
                ASSERT_NEAR(slopes[i], 2.0, 1e-9) << ulvo::String(script) << " sample " << i;
        }
        // With equal spacing the successive slopes add up to the end-to-end slope.
        for (const int window : {0, 2, 3})
        {
            const std::wstring script = L"derivative('x', " + std::to_wstring(window) + L")";
            const std::vector<double> got = run(script.c_str(), block);
            const auto last = static_cast<std::int64_t>(m_noise.size()) - 1;
            for (std::int64_t i = 0; i <= last; ++i)
            {
                // The window reaches the same distance both ways and is cut at the log's ends, but
                // window 0 still looks one sample back. For window 2, sample 10 uses samples 8 to
                // 12, and sample 0 uses 0 to 2.
                const std::int64_t from = std::max<std::int64_t>(i - std::max(window, 1), 0);
                const std::int64_t to = std::min<std::int64_t>(i + window, last);
                // Divides by the seconds really spanned, so a cut window is not understated: four
                // steps are 0.4 s, two steps 0.2 s. An empty span, sample 0 with window 0, gives
                // 0.
                const double expected =
                    to == from ? 0.0 : (m_noise[to] - m_noise[from]) / (static_cast<double>(to - from) * 0.1);
                ASSERT_NEAR(got[i], expected, 1e-9) << script << " sample " << i << " blocks of " << block;
            }
        }
    }
}

TEST_F(HistoryWindows, DifferencesAndPreviousSamplesIgnoreBlockBoundaries)
{
    for (const std::int64_t block : {64, 1, 5})
    {
        const std::vector<double> delta = run(L"delta('x')", block);
        const std::vector<double> absDelta = run(L"abs_delta('x')", block);
        const std::vector<double> previous = run(L"prev('x')", block);
        // prev() without an argument is the script's own previous result, starting from 0, so
        // adding 'x' makes a running sum that has to carry over from block to block.
        const std::vector<double> ownDelta = run(L"prev() + 'x'", block);
        double running = 0;
        for (std::size_t i = 0; i < m_noise.size(); ++i)
        {
            // The first sample has no predecessor: its difference is 0, and prev('x') gives 0
            // there as well.
            const double d = i == 0 ? 0.0 : m_noise[i] - m_noise[i - 1];
            EXPECT_EQ(delta[i], d) << i;
            EXPECT_EQ(absDelta[i], std::fabs(d)) << i;
            EXPECT_EQ(previous[i], i == 0 ? 0.0 : m_noise[i - 1]) << i;
            running += m_noise[i];
            EXPECT_NEAR(ownDelta[i], running, 1e-9) << i;
        }
    }
}

TEST_F(HistoryWindows, ValuesAtGivenSamplesAndTimes)
{
    const double last = m_noise.back();
    struct Row
    {
        const wchar_t* script;
        double expected;
    };
    // Positions outside the log take the nearest end. 0.25 s is 2.5 samples in: at_seconds takes
    // sample 2, while the lerp form goes halfway from sample 2 to 3.
    const Row rows[] = {
        {L"at_sample('x', 3)", m_noise[3]},
        {L"at_sample('x', -5)", m_noise[0]},
        {L"at_sample('x', 1e6)", last},
        {L"at_seconds('x', 0.25)", m_noise[2]},
        {L"at_seconds('x', -3)", m_noise[0]},
        {L"at_seconds('x', 1e9)", last},
        {L"at_seconds_lerp('x', 0.25)", m_noise[2] + 0.5 * (m_noise[3] - m_noise[2])},
        {L"at_seconds_lerp('x', -1)", m_noise[0]},
        {L"at_seconds_lerp('x', 1e9)", last},
    };
    for (const Row& row : rows)
        for (const double value : run(row.script, 64))
            ASSERT_NEAR(value, row.expected, 1e-12) << ulvo::String(row.script);
    // The position varies from lane to lane.
    const std::vector<double> shifted = run(L"at_sample('x', sample_pos() / 2)", 64);
    // 0.05 s is half a sample, so the line is read 0.1 higher than at the sample itself.
    const std::vector<double> lerped = run(L"at_seconds_lerp('line', seconds() + 0.05)", 64);
    for (std::size_t i = 0; i < m_noise.size(); ++i)
    {
        // A fractional position drops its fraction: sample 5 asks for 2.5 and gets sample 2.
        EXPECT_EQ(shifted[i], m_noise[i / 2]) << i;
        // Past the last sample there is nothing to interpolate towards, so its value holds. Losing
        // up to 1 ns on a slope of 2 per second shifts the result by at most 2e-9, hence the 1e-8
        // tolerance.
        const double expected = i + 1 < m_line.size() ? m_line[i] + 0.1 : m_line.back();
        // Times are truncated to whole nanoseconds.
        EXPECT_NEAR(lerped[i], expected, 1e-8) << i;
    }
}

TEST_F(HistoryWindows, ArgumentRunsAtOtherSamplesLeaveTheScriptsVariables)
{
    // Each argument run at another sample assigns $v there; the block's own $v must come back.
    const std::vector<double> got = run(L"derivative($v = 'x' * 2, 1) + prev($w = 'x') + $v + $w", 16);
    // Leaves out both end samples, where the window is cut and the formula below does not hold.
    for (std::size_t i = 1; i + 1 < m_noise.size(); ++i)
    {
        // $v is twice 'x', and samples i - 1 to i + 1 span 0.2 s.
        const double slope = (m_noise[i + 1] - m_noise[i - 1]) * 2 / 0.2;
        // The last two terms are $v and $w at sample i itself. A value left over from a
        // neighbouring sample would show up here.
        const double expected = slope + m_noise[i - 1] + 2 * m_noise[i] + m_noise[i];
        ASSERT_NEAR(got[i], expected, 1e-9) << i;
    }
}

} // namespace
