// Reading one channel of 10 M samples from the in-memory data source in blocks of 2048, per
// sample, beside memcpy of the same packed values: typed values at a fixed rate, raw 16-bit words
// with stored times and a scaling sensor, and eight reader threads on one channel against one.
#include "fake_log_source.h"
#include "log_channelsamplereader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

constexpr std::uint64_t kBenchSamples = 10'000'000;
// 10,000,000 samples make 4,882 full blocks and a last one of 1,664.
constexpr std::uint64_t kBenchBlock = 2048;

// Keeps the source alive together with its channels, whose own link back to it is weak.
struct OpenedBenchSource
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::LogChannelPtr fixed;
    ryn::LogChannelPtr scaled;
    std::vector<ryn::PackedVar> values;
};

// Builds the source on the first call and hands out the same one afterwards. Initialisation of a
// local static is thread-safe, so the reader threads can call this at the same time. Each
// benchmark calls it before its loop, which keeps the building out of the measured time.
OpenedBenchSource& benchSource()
{
    static OpenedBenchSource opened = []
    {
        OpenedBenchSource result;
        result.source = new ryn::testing::FakeLogSource();
        // One sample per 1,000,000 ns, so the log lasts 10,000 seconds. The cast makes the product
        // a signed 64-bit number.
        result.source->setDuration(static_cast<std::int64_t>(kBenchSamples) * 1000000);

        ryn::testing::FakeChannelData fixed;
        fixed.name = L"Fixed";
        fixed.period = 1000000;
        fixed.values.reserve(kBenchSamples);
        for (std::uint64_t i = 0; i < kBenchSamples; ++i)
            fixed.values.emplace_back(ulvocom::Var::fromDouble(static_cast<double>(i % 1000)));
        // The copy for the memcpy reference has to be taken here, before the next line moves the
        // channel data away.
        result.values = fixed.values;
        result.source->addChannelData(std::move(fixed));

        ryn::testing::FakeChannelData scaled;
        scaled.name = L"Scaled";
        scaled.rawType = static_cast<std::int32_t>(ulvocom::Var::kU16);
        // Two bytes for each 16-bit word, so sample i starts at byte 2 * i.
        scaled.rawBytes.resize(kBenchSamples * 2);
        scaled.times.resize(kBenchSamples);
        for (std::uint64_t i = 0; i < kBenchSamples; ++i)
        {
            // The cast wraps at 65,536: sample 9,363 gives 65,541 and is stored as 5.
            const auto word = static_cast<std::uint16_t>(i * 7);
            std::memcpy(&scaled.rawBytes[i * 2], &word, 2);
            // The extra 0, 1 or 2 ns makes the spacing uneven while the times still rise. Samples
            // 1, 2 and 3 lie at 1,000,001, 2,000,002 and 3,000,000, so no single period describes
            // them.
            scaled.times[i] = static_cast<std::int64_t>(i) * 1000000 + static_cast<std::int64_t>(i % 3);
        }
        scaled.sensor = new ryn::LogSensorInfo();
        scaled.sensor->flags |= ryn::LogSensorInfo::kKindRational;
        scaled.sensor->scaling =
            ulvocom::RationalFunction(ulvocom::Var::fromDouble(0.1), ulvocom::Var::fromDouble(-40.0));
        result.source->addChannelData(std::move(scaled));

        ulvo::String error;
        // Both channels are added before the source is opened, and are looked up by name only
        // afterwards.
        result.source->open(L"bench", &error);
        result.fixed = result.source->findChannel(L"Fixed");
        result.scaled = result.source->findChannel(L"Scaled");
        return result;
    }();
    return opened;
}

// The reference: the same packed values copied block by block and summed.
void BM_MemcpyPackedValues(benchmark::State& state)
{
    const std::vector<ryn::PackedVar>& values = benchSource().values;
    std::vector<ryn::PackedVar> block(kBenchBlock);
    for (auto _ : state)
    {
        double sum = 0;
        for (std::uint64_t first = 0; first < kBenchSamples; first += kBenchBlock)
        {
            // Shortens the last block to the 1,664 samples left, so the copy does not run past the
            // end of the values.
            const std::uint64_t n = std::min(kBenchBlock, kBenchSamples - first);
            std::memcpy(static_cast<void*>(block.data()), values.data() + first, n * sizeof(ryn::PackedVar));
            // Reading one value per block makes the result depend on the copy while adding almost
            // nothing to its cost. readWholeChannel() does the same, which keeps the two
            // comparable.
            sum += block[n - 1].toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBenchSamples));
}

// Reads the channel block by block and sums the last value of each. The first block is used before
// nextBlock() is asked for another, so the channel must have at least one sample: with a count of
// zero, count - 1 would not be a valid index.
double readWholeChannel(const ryn::LogChannelPtr& channel)
{
    ryn::ChannelSampleReader reader(channel, kBenchBlock);
    reader.rewind();
    double sum = 0;
    do
        sum += reader.block().values[reader.block().count - 1].toDouble();
    while (reader.nextBlock());
    return sum;
}

void BM_ReaderFixedRateRaw(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = benchSource().fixed;
    for (auto _ : state)
        benchmark::DoNotOptimize(readWholeChannel(channel));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBenchSamples));
}

void BM_ReaderScaledWithTimes(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = benchSource().scaled;
    for (auto _ : state)
        benchmark::DoNotOptimize(readWholeChannel(channel));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBenchSamples));
}

// Every sample through next() and currentAsReal(), as sequential callers read.
void BM_ReaderFixedRatePerSample(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = benchSource().fixed;
    for (auto _ : state)
    {
        // A new reader for each pass, so its construction and first block are part of the measured
        // time.
        ryn::ChannelSampleReader reader(channel, kBenchBlock);
        reader.rewind();
        double sum = 0;
        for (; reader.isValid(); reader.next())
            sum += reader.currentAsReal();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBenchSamples));
}

// Readers on several threads share the source's read lock and the channel's weak link.
void BM_ReaderFixedRateThreads(benchmark::State& state)
{
    const ryn::LogChannelPtr channel = benchSource().fixed;
    for (auto _ : state)
        benchmark::DoNotOptimize(readWholeChannel(channel));
    // Each thread reads the whole channel and reports its own samples; the library adds them up,
    // so eight threads count 80 million per iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBenchSamples));
}

BENCHMARK(BM_MemcpyPackedValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderFixedRateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderScaledWithTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderFixedRatePerSample)->Unit(benchmark::kMillisecond);
// Wall-clock time is used so that waiting for a shared lock counts, which CPU time would leave
// out.
BENCHMARK(BM_ReaderFixedRateThreads)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
