/*
 * Checks the functions that report where a sample lies: its time, position, rate and lap. The
 * fixture opens a fake log with a fixed-rate channel 'f' and a variable-rate channel 'v', and lays
 * three laps over it. A helper links a script against that log and returns its value at one
 * sample, with the lap table or without it. Separate tests cover programs with no log at all and
 * channel arguments that name no channel.
 */
#include "math_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ryn::testing::fakeFixedRateChannel;
using ryn::testing::fakeVariableRateChannel;

// NaN stands for "no value". It compares unequal even to itself, so rows that expect it are
// checked with isnan.
constexpr double kContextNoValue = std::numeric_limits<double>::quiet_NaN();

class ContextFunctions : public ::testing::Test
{
protected:
    // Channel 'f' has a sample every 10 ms, so sample 250 lies at 2.5 s. The times of 'v' are in
    // nanoseconds and begin before zero, which exercises the rounding of negative times.
    ContextFunctions()
        : m_source(ryn::testing::openFakeSource(
              {fakeFixedRateChannel(L"f", 10000000, std::vector<double>(600, 1.0)),
               fakeVariableRateChannel(L"v", {-1500000, 1234567, 2000000000, 4000000000}, {1, 2, 3, 4})}))
    {
        // Laps of 1.5 s, 2 s and 1 s from 1 s on.
        m_laps = new ryn::LogDataLapInfo();
        m_laps->laps.resize(3);
        // Four bounds make three laps, each ending where the next one starts. The instant 2.5 s
        // already belongs to lap 1.
        const std::int64_t bounds[] = {1000000000, 2500000000, 4500000000, 5500000000};
        for (std::size_t lap = 0; lap < 3; ++lap)
        {
            m_laps->laps[lap].start = bounds[lap];
            m_laps->laps[lap].end = bounds[lap + 1];
            m_laps->laps[lap].length = bounds[lap + 1] - bounds[lap];
        }
    }

    // The script's value at one sample of its time base.
    double valueAt(const std::wstring& script, std::int64_t sample, bool withLaps = true)
    {
        // Record, program and VM are made anew for each call, so no row depends on the one before.
        ryn::MathLayerRecord record = ryn::makeLayerRecord(m_source);
        record.laps = withLaps ? m_laps : nullptr;
        ryn::MathProgram program =
            ryn::testing::linkedScript(script.c_str(), {record}, ryn::testing::builtinMathInfo());
        ryn::MathVM vm;
        return ryn::testing::runMathBlock(program, vm, sample, 1)[0];
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
    ulvo::RCPtr<ryn::LogDataLapInfo> m_laps;
};

TEST_F(ContextFunctions, TimesRatesLapsAndDurationsAtASample)
{
    struct Row
    {
        // The term "+ 0 * 'f'" leaves the value alone but names a channel, which gives the script
        // that channel's time base.
        const wchar_t* script;
        std::int64_t sample;
        // Times in whole units are cut toward zero: 1234567 ns gives 1234 microseconds, and
        // -1500000 ns gives -1 millisecond where rounding down would give -2.
        double expected;
        // Rows without a lap table set this to false; the others leave it out.
        bool withLaps = true;
    };
    const Row rows[] = {
        {L"usecs() + 0 * 'v'", 1, 1234.0},
        {L"msecs() + 0 * 'v'", 1, 1.0},
        {L"seconds() + 0 * 'v'", 1, 0.001234567},
        {L"msecs() + 0 * 'v'", 0, -1.0},
        {L"sample_pos() + 0 * 'f'", 37, 37},
        {L"sample_count() + 0 * 'f'", 0, 600},
        {L"sample_count('v') + 0 * 'f'", 0, 4},
        {L"rate_seconds() + 0 * 'f'", 0, 0.01},
        {L"rate_hz() + 0 * 'f'", 0, 100},
        {L"rate_hz() + 0 * 'v'", 0, -1},
        {L"rate_seconds() + 0 * 'v'", 0, -1},
        {L"rate_hz('f') + 0 * 'v'", 0, 100},
        {L"rate_seconds('v') + 0 * 'f'", 0, -1},
        // Before the first lap the samples belong to it.
        {L"lap() + 0 * 'f'", 50, 0},
        {L"is_lap_start() + 0 * 'f'", 50, 0},
        {L"is_lap_start() + 0 * 'f'", 0, 1},
        {L"lap() + 0 * 'f'", 250, 1},
        {L"is_lap_start() + 0 * 'f'", 250, 1},
        {L"is_lap_start() + 0 * 'f'", 251, 0},
        {L"lap_start_seconds() + 0 * 'f'", 300, 2.5},
        {L"lap_end_seconds() + 0 * 'f'", 300, 4.5},
        {L"lap_seconds() + 0 * 'f'", 300, 0.5},
        {L"lap_duration_seconds() + 0 * 'f'", 300, 2.0},
        {L"lap_duration_seconds(2.9) + 0 * 'f'", 0, 1.0},
        {L"lap_duration_seconds(0) + 0 * 'f'", 0, 1.5},
        {L"lap_duration_seconds(-1) + 0 * 'f'", 0, kContextNoValue},
        {L"lap_duration_seconds(3) + 0 * 'f'", 0, kContextNoValue},
        {L"lap_duration_seconds(4294967296) + 0 * 'f'", 0, kContextNoValue},
        {L"lap_duration_seconds(1e300) + 0 * 'f'", 0, kContextNoValue},
        {L"lap_duration_seconds(0/0) + 0 * 'f'", 0, kContextNoValue},
        // Without a lap table.
        {L"lap() + 0 * 'f'", 300, -1, false},
        {L"lap_start_seconds() + 0 * 'f'", 300, 0, false},
        {L"lap_seconds() + 0 * 'f'", 300, 3.0, false},
        {L"lap_duration_seconds() + 0 * 'f'", 300, kContextNoValue, false},
        {L"lap_duration_seconds(1) + 0 * 'f'", 300, kContextNoValue, false},
    };
    for (const Row& row : rows)
    {
        // Lap numbers are cut to whole ones, so 2.9 picks lap 2, which lasts 1 s. 4294967296 is 2
        // to the 32nd and would wrap to lap 0 in 32 bits, giving 1.5, so expecting NaN proves that
        // the range is tested on the full value.
        const double got = valueAt(row.script, row.sample, row.withLaps);
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(got)) << ulvo::String(row.script) << " gave " << got;
        else
            EXPECT_NEAR(got, row.expected, 1e-12) << ulvo::String(row.script) << " at " << row.sample;
    }
}

// With no layer record there is one sample at time zero, no rate and no lap, and lap() answers -1
// as it does without a lap table.
TEST(ContextFunctionsWithoutLog, OneSampleAtTimeZero)
{
    const std::pair<const wchar_t*, double> rows[] = {
        {L"seconds()", 0}, {L"sample_count()", 1}, {L"rate_hz()", 0}, {L"rate_seconds()", 0}, {L"lap()", -1}};
    for (const auto& [script, expected] : rows)
    {
        ryn::MathProgram program;
        ASSERT_TRUE(ryn::parseMathText(script, program, nullptr, ryn::testing::builtinMathInfo().get()).ok);
        program.link();
        ryn::MathVM vm;
        EXPECT_EQ(ryn::testing::runMathBlock(program, vm, 0, 1)[0], expected) << ulvo::String(script);
    }
}

// A number in place of a channel must raise an error that carries the function's name.
TEST_F(ContextFunctions, ChannelArgumentsMustNameChannels)
{
    for (const wchar_t* name : {L"sample_count", L"rate_hz", L"rate_seconds"})
    {
        const std::wstring script = std::wstring(name) + L"(3) + 0 * 'f'";
        try
        {
            // Covers linking and running together, so the error may come from either step.
            valueAt(script, 0);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << script;
        }
        catch (const ryn::MathVMException& error)
        {
            EXPECT_EQ(error.message(), L"Invalid argument passed to " + ulvo::String(name));
        }
    }
}

} // namespace
