// One fixed-rate channel of 10 M samples from the in-memory data source: values interpolated at
// 1 M increasing times, linear and cubic, beside the plain sequential pass over the same samples;
// and segment statistics over every sample beside a plain Welford loop over the same reader.
#include "fake_log_source.h"
#include "log_channelsamplereader.h"
#include "log_taskprogress.h"
#include "views_segmentstats.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>

namespace
{

// Spread over the period, these samples fill 10,000,000 x 1,000,000 = 10^13 time units, far inside
// 64 bits. Both statistics benchmarks cover that whole span.
constexpr std::uint64_t kValueSamples = 10'000'000;
constexpr std::int64_t kValuePeriod = 1'000'000;
constexpr std::uint64_t kValueTimes = 1'000'000;
// Given to the reader in each benchmark here, so that a difference in time comes from the work per
// sample and not from the block size.
constexpr std::uint64_t kValueBlock = 2048;

struct ValueBenchSource
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::LogChannelPtr channel;
};

// Built on the first call and then shared. The benchmarks call it while constructing their reader,
// ahead of the timed loop, so filling 10 M values is not measured.
ValueBenchSource& valueBenchSource()
{
    static ValueBenchSource opened = []
    {
        ValueBenchSource result;
        result.source = new ryn::testing::FakeLogSource();
        result.source->setDuration(static_cast<std::int64_t>(kValueSamples) * kValuePeriod);
        ryn::testing::FakeChannelData data;
        data.name = L"Speed";
        data.period = kValuePeriod;
        data.values.reserve(kValueSamples);
        // A sine between -100 and 100 with about 6,283 samples to a cycle: smooth, without NaN,
        // and the same in each run.
        for (std::uint64_t i = 0; i < kValueSamples; ++i)
            data.values.emplace_back(
                ulvocom::Var::fromDouble(std::sin(static_cast<double>(i) * 1e-3) * 100.0));
        result.source->addChannelData(std::move(data));
        ulvo::String error;
        result.source->open(L"bench", &error);
        result.channel = result.source->findChannel(L"Speed");
        return result;
    }();
    return opened;
}

// The reference of both: every sample once, in order.
void BM_PlainSequentialPass(benchmark::State& state)
{
    // The reader is made once and rewound in each iteration, so its construction stays out of the
    // time.
    ryn::ChannelSampleReader reader(valueBenchSource().channel, kValueBlock);
    for (auto _ : state)
    {
        double sum = 0;
        for (reader.rewind(); reader.isValid(); reader.next())
            sum += reader.currentAsReal();
        // Without a use of the sum the compiler could drop the loop that makes it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueSamples));
}
BENCHMARK(BM_PlainSequentialPass)->Unit(benchmark::kMillisecond);

// 1 M times spread over the whole channel, each between two samples.
void valueAtTimes(benchmark::State& state, ryn::LCInterpolation mode)
{
    ryn::ChannelSampleReader reader(valueBenchSource().channel, kValueBlock);
    reader.setInterpolationOverride(static_cast<std::int32_t>(mode));
    // Ten samples per step, 10,000,000 time units. Starting at 333,333, the times fall a third of
    // the way between samples 0 and 1, then 10 and 11, and so on. The last is 9,999,990,333,333,
    // still between samples 9,999,990 and 9,999,991, so no time needs a value past the end.
    constexpr std::int64_t step = static_cast<std::int64_t>(kValueSamples / kValueTimes) * kValuePeriod;
    for (auto _ : state)
    {
        double sum = 0;
        std::int64_t time = kValuePeriod / 3;
        for (std::uint64_t i = 0; i < kValueTimes; ++i, time += step)
            sum += reader.valueAtTime(time).toDouble();
        benchmark::DoNotOptimize(sum);
    }
    // Items are interpolated values here, a tenth of the samples the sequential pass counts, so
    // the two rates compare one lookup with one sample read.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueTimes));
}

void BM_ValueAtTimeLinear(benchmark::State& state)
{
    valueAtTimes(state, ryn::LCInterpolation::Linear);
}
BENCHMARK(BM_ValueAtTimeLinear)->Unit(benchmark::kMillisecond);

void BM_ValueAtTimeCubic(benchmark::State& state)
{
    valueAtTimes(state, ryn::LCInterpolation::Cubic);
}
BENCHMARK(BM_ValueAtTimeCubic)->Unit(benchmark::kMillisecond);

// The reference of the statistics: count, mean, sum of squares and extremes in one pass.
void BM_PlainWelfordLoop(benchmark::State& state)
{
    ryn::ChannelSampleReader reader(valueBenchSource().channel, kValueBlock);
    for (auto _ : state)
    {
        std::int64_t count = 0;
        double mean = 0;
        double sumSquares = 0;
        // Starting from the infinities lets the first number replace both extremes without a
        // special case.
        double minimum = INFINITY;
        double maximum = -INFINITY;
        for (reader.rewind(); reader.isValid(); reader.next())
        {
            const double x = reader.currentAsReal();
            // One NaN would turn the mean and the sum of squares into NaN for the rest of the
            // pass.
            if (std::isnan(x))
                continue;
            // n is the count before this sample. For the values 2 and 4: first n = 0, the mean
            // becomes 2 and the squares stay 0; then n = 1, delta = 2, the mean becomes 3 and the
            // squares grow by 1/2 x 4 = 2, which is (2-3)² + (4-3)².
            const double n = static_cast<double>(count++);
            const double delta = x - mean;
            mean += delta / (n + 1.0);
            sumSquares += n / (n + 1.0) * delta * delta;
            minimum = std::min(minimum, x);
            maximum = std::max(maximum, x);
        }
        benchmark::DoNotOptimize(mean + sumSquares + minimum + maximum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueSamples));
}
BENCHMARK(BM_PlainWelfordLoop)->Unit(benchmark::kMillisecond);

void BM_SegmentStatistics(benchmark::State& state)
{
    ryn::ChannelSampleReader reader(valueBenchSource().channel, kValueBlock);
    // Stays false, so the calculation is never asked to stop early.
    const std::atomic<bool> abort{false};
    // Reporting as the channel report does.
    ryn::TaskProgress progress(L"Channel report");
    for (auto _ : state)
    {
        ryn::SegmentStats stats;
        // The end lies one period after the last sample, at 10^13, so the range takes in the same
        // samples as the plain loop.
        ryn::SegmentStats::compute(stats, reader, 0, static_cast<std::int64_t>(kValueSamples) * kValuePeriod,
                                   &progress, 0, 1, abort);
        benchmark::DoNotOptimize(stats.mean);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValueSamples));
}
BENCHMARK(BM_SegmentStatistics)->Unit(benchmark::kMillisecond);

} // namespace
