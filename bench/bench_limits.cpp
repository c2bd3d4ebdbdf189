// The background limits job over one channel of 10 M samples from the in-memory data source,
// per sample, beside a plain read of the same channel in blocks of 2048 (and of the job's 1024 and
// 512): the statistics and the envelope should cost at most as much again as the read itself.
#include "fake_log_source.h"
#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_channelsamplereader.h"
#include "log_limitstatistics.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <span>
#include <vector>

namespace
{

constexpr std::uint64_t kLimitsBenchSamples = 10'000'000;
constexpr std::uint64_t kLimitsBenchBlock = 2048;

struct LimitsBenchSource
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::LogChannelPtr channel;
};

LimitsBenchSource& limitsBenchSource()
{
    static LimitsBenchSource opened = []
    {
        LimitsBenchSource result;
        result.source = new ryn::testing::FakeLogSource();
        result.source->setDuration(static_cast<std::int64_t>(kLimitsBenchSamples) * 1000000);
        ryn::testing::FakeChannelData data;
        data.name = L"Fixed";
        data.period = 1000000;
        data.values.reserve(kLimitsBenchSamples);
        for (std::uint64_t i = 0; i < kLimitsBenchSamples; ++i)
            data.values.emplace_back(ulvocom::Var::fromDouble(static_cast<double>(i % 1000) * 0.25));
        result.source->addChannelData(std::move(data));
        ulvo::String error;
        // A path without a file: the job writes no cache.
        result.source->open(L"/nonexistent/limits-bench.log", &error);
        result.channel = result.source->findChannel(L"Fixed");
        return result;
    }();
    return opened;
}

// The reference: every block read, its last value looked at; the argument is the block size.
void BM_LimitsReferenceRawRead(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = limitsBenchSource().channel;
    for (auto _ : state)
    {
        ryn::ChannelSampleReader reader(channel, static_cast<std::uint64_t>(state.range(0)));
        reader.rewind();
        double sum = 0;
        do
            sum += reader.block().values[reader.block().count - 1].toDouble();
        while (reader.nextBlock());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLimitsBenchSamples));
}

// The job as a worker runs it, with the channel's limits cleared before each pass; argument 1
// asks for peak data (blocks of 1024), 0 for plain limits (blocks of 512).
void BM_LimitsJobWithEnvelope(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = limitsBenchSource().channel;
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::clone(*channel->getInfo());
    info->flags.priority = state.range(0) != 0;
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    const ryn::LimitsJobControl control(running, cancelled);
    for (auto _ : state)
    {
        state.PauseTiming();
        channel->setInfo(ryn::LogChannelInfo::clone(*info));
        ryn::ChannelLimitsJob job(channel);
        state.ResumeTiming();
        job.compute(control);
    }
    benchmark::DoNotOptimize(channel->getInfo()->limitsExtra);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLimitsBenchSamples));
}

// The statistics and envelope of 4 M values added in blocks of 512 on one thread, per value, the
// same 256 KiB of them again and again so that they come from the cache as a piece read into it
// does: argument 0 for whole numbers (a u16 ramp), 1 for quarters, 2 for values with many places
// (the decimals found early, then no longer looked at).
void BM_LimitsPassOfValuesInCache(benchmark::State& state)
{
    constexpr std::size_t count = 1 << 22;
    constexpr std::size_t cached = 1 << 15;
    std::vector<double> values(cached);
    for (std::size_t i = 0; i < cached; ++i)
        values[i] = state.range(0) == 0   ? double(i * 7 % 65536)
                    : state.range(0) == 1 ? double(i % 1000) * 0.25
                                          : double(i % 1000) / 3.0;
    for (auto _ : state)
    {
        ryn::LimitsPass pass(true, ryn::envelopeBucketSize(count), count);
        for (std::size_t at = 0; at < count; at += 512)
            pass.add(std::span(values).subspan(at % cached, 512));
        pass.finish();
        benchmark::DoNotOptimize(pass.statistics().mean);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_LimitsPassOfValuesInCache)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LimitsReferenceRawRead)
    ->Arg(kLimitsBenchBlock)
    ->Arg(1024)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitsJobWithEnvelope)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
