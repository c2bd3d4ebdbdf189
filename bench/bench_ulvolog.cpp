// Ulvo logs: opening a generated 128 MiB document (16 channels of 4 M 16-bit samples at a fixed
// rate, in bursts) and reading every channel's raw samples in blocks of 2048, beside reading the
// same file with read() into a 1 MiB buffer (a warm `cat >/dev/null`). Also the open alone and
// one channel read with its times, and the limits job of every channel against the raw read.
#include "bench_tempfolder.h"
#include "log_channellimits.h"
#include "log_sampleblock.h"
#include "ulvo_log_writer.h"
#include "ulvolog_datasource.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr std::uint64_t kUlvoBenchChannels = 16;
// 4,194,304 samples of two bytes make 8 MiB a channel, so the sixteen channels give the 128 MiB of
// the document.
constexpr std::uint64_t kUlvoBenchSamples = 4 * 1024 * 1024;
constexpr std::uint64_t kUlvoBenchBlock = 2048;

// Owns the generated document and its folder. The constructor builds all channels in memory before
// writing the file, and the destructor removes the folder with everything the benchmarks left in
// it.
struct UlvoBenchFile
{
    std::string folder;
    std::string path;

    UlvoBenchFile()
    {
        folder = ryn::bench::makeTempFolder("ryn-bench-ulvolog").string();
        // The limits jobs keep their caches in here too, not in the user's cache folder.
        ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        path = folder + "/bench.ulvolog";
        ryn::testing::UlvoLogDocument document;
        document.frequency = 1000000;
        document.logGroups = {ryn::testing::UlvoLogLogGroup{1, 1000}};
        ryn::testing::UlvoLogRecordSpec record;
        std::vector<std::uint64_t> words(kUlvoBenchSamples);
        for (std::uint64_t c = 0; c < kUlvoBenchChannels; ++c)
        {
            // The mask keeps each value within the two bytes it is packed into. Each channel
            // climbs at its own rate and wraps: for c = 2, sample 30,000 is 90,000 - 65,536 =
            // 24,464.
            for (std::uint64_t i = 0; i < kUlvoBenchSamples; ++i)
                words[i] = (i * (c + 1)) & 0xFFFF;
            ryn::testing::UlvoLogStreamSpec stream;
            stream.channels = {ryn::testing::UlvoLogChannel{.name = "Channel" + std::to_string(c)}};
            stream.data = ryn::testing::packElements(words, 2);
            ryn::testing::UlvoLogBursts bursts;
            // Each pair is a start tick and the index of the burst's first sample. Samples lie
            // 1000 ticks apart, and the extra b starts each burst one tick later than an unbroken
            // run would. The division gives 4194, so burst 2 is tick 8,388,002 and sample 8388,
            // and the last burst takes the remainder, 4498 samples.
            for (std::uint64_t b = 0; b < 1000; ++b)
                bursts.records.emplace_back(b * (kUlvoBenchSamples / 1000) * 1000 + b,
                                            b * (kUlvoBenchSamples / 1000));
            stream.bursts = bursts;
            record.streams.push_back(std::move(stream));
        }
        ryn::testing::UlvoLogRunSpec run;
        // The spare 1000 ticks cover the shift of the bursts, which reaches 999 in the last one,
        // so the last sample still falls inside the run.
        run.durationTicks = kUlvoBenchSamples * 1000 + 1000;
        run.groups.push_back(ryn::testing::UlvoLogGroupSpec{0, {std::move(record)}});
        document.runs.push_back(std::move(run));
        ryn::testing::UlvoLogWriter::write(document, path);
    }

    ~UlvoBenchFile()
    {
        // Takes the error in place of an exception, which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The first call writes the document and later calls return the same one. Whoever calls first pays
// for the writing, so a benchmark that asks for the path ahead of its loop keeps that out of its
// timing.
const UlvoBenchFile& ulvoBenchFile()
{
    static const UlvoBenchFile file;
    return file;
}

// Gives a newly opened source on each call, so nothing a former source object had loaded or found
// is carried over in memory.
ulvo::RCPtr<ryn::LogDataSourceUlvoLog> ulvoBenchOpen()
{
    ulvo::RCPtr<ryn::LogDataSourceUlvoLog> source(new ryn::LogDataSourceUlvoLog(nullptr));
    ulvo::String error;
    if (!source->open(ulvo::String(ulvoBenchFile().path), &error))
        std::abort();
    return source;
}

ryn::SampleBlock ulvoBenchBlock(bool withTimes)
{
    ryn::RawSampleLayout layout;
    layout.decodeRawType = 0x8002;
    // Must match the two bytes per element that the document's samples are packed with.
    layout.recordSize = 2;
    ryn::SampleBlock block;
    block.setLayout(layout);
    block.resize(kUlvoBenchBlock, withTimes);
    return block;
}

// Reads one channel from its first sample to its end and returns the number of samples.
// readSamples moves position on through its last argument, and only a read of zero samples ends
// the loop, so a short block just means another round. With full blocks a channel takes 2048 reads
// that deliver data.
std::uint64_t ulvoBenchReadChannel(ryn::LogDataSourceUlvoLog& source, std::uint64_t slot,
                                   ryn::SampleBlock& block)
{
    std::uint64_t total = 0;
    for (std::uint64_t position = 0;;)
    {
        block.firstIndex = position;
        block.count = kUlvoBenchBlock;
        const std::uint64_t read = source.readSamples(slot, block, &position);
        if (read == 0)
            return total;
        total += read;
        benchmark::DoNotOptimize(block.rawBytes.data());
    }
}

void BM_UlvoLogOpenAndReadAll(benchmark::State& state)
{
    ryn::SampleBlock block = ulvoBenchBlock(false);
    for (auto _ : state)
    {
        const auto source = ulvoBenchOpen();
        for (std::uint64_t slot = 0; slot < kUlvoBenchChannels; ++slot)
            benchmark::DoNotOptimize(ulvoBenchReadChannel(*source, slot, block));
        source->close();
    }
    // Counts the size of the file, as BM_CatFile does, so the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(ulvoBenchFile().path));
}

void BM_CatFile(benchmark::State& state)
{
    std::vector<char> buffer(1 << 20);
    const std::string& path = ulvoBenchFile().path;
    for (auto _ : state)
    {
        // Opened anew for each pass, which puts the read position back at the start of the file.
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        while (::read(descriptor, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(descriptor);
    }
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(ulvoBenchFile().path));
}

void BM_UlvoLogOpen(benchmark::State& state)
{
    for (auto _ : state)
        ulvoBenchOpen()->close();
}

// The source is opened once, outside the timing. The same source can serve each pass because the
// channel reader begins again at sample 0.
void BM_UlvoLogOneChannelWithTimes(benchmark::State& state)
{
    const auto source = ulvoBenchOpen();
    ryn::SampleBlock block = ulvoBenchBlock(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ulvoBenchReadChannel(*source, 0, block));
    state.SetItemsProcessed(state.iterations() * kUlvoBenchSamples);
}

// The limits job of every channel against the raw read of every channel, on a fresh open each
// time (found limits leave a job nothing to do): vs_read = limits time / read time.
void BM_UlvoLogLimitsAgainstRawRead(benchmark::State& state)
{
    ryn::SampleBlock block = ulvoBenchBlock(false);
    // Neither flag changes during the benchmark, so no job is told to stop early.
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    const ryn::LimitsJobControl control(running, cancelled);
    double read = 0;
    double limits = 0;
    for (auto _ : state)
    {
        const auto source = ulvoBenchOpen();
        // The raw read goes first on the same source, so the limits jobs that follow find the file
        // already in the page cache.
        auto start = std::chrono::steady_clock::now();
        for (std::uint64_t slot = 0; slot < kUlvoBenchChannels; ++slot)
            benchmark::DoNotOptimize(ulvoBenchReadChannel(*source, slot, block));
        read += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (std::uint64_t c = 0; c < kUlvoBenchChannels; ++c)
        {
            // Looked up by name, so this has to match the names the document was written with.
            const ryn::LogChannelPtr channel =
                source->findChannel(ulvo::String("Channel") + ulvo::String::number(c));
            if (!channel)
                std::abort();
            // As the queue does: a job whose limits another job's pass found is dropped unrun.
            ryn::ChannelLimitsJob job(channel);
            if (!job.isFinished())
                job.compute(control);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        limits += seconds;
        // Only the limits time becomes the reported time; the raw read enters through the counter
        // alone.
        state.SetIterationTime(seconds);
        source->close();
    }
    // A ratio of the sums over all iterations: limits of 3 s in total against reads of 2 s give
    // 1.5.
    state.counters["vs_read"] = limits / read;
}

// Benchmarks run in the order they are registered, so in an unfiltered run this one has the
// document written in its set-up, ahead of any timed loop.
BENCHMARK(BM_CatFile)->Unit(benchmark::kMillisecond);
// Manual time is required here, since the loop hands over its own measurement with
// SetIterationTime.
BENCHMARK(BM_UlvoLogLimitsAgainstRawRead)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UlvoLogOpenAndReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UlvoLogOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UlvoLogOneChannelWithTimes)->Unit(benchmark::kMillisecond);

} // namespace
