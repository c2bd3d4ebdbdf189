// Reading generated 1 GiB logs through their data sources, each figure beside its reference in
// the same run: a WNLOG log (10 channels of 4-byte words, every record timed), a KPO log (a
// fixed-rate u16 stream and a variable-rate float stream with 4-byte offsets, half each) and a
// ulvo log (16 channels of 16-bit words at a fixed rate in bursts, two runs, half of the channels
// scaled by their sensor).
//   - open + raw read of every channel, blocks of 2048 stepping through all channels, against a
//     warm `cat FILE >/dev/null`: vs_cat = cat time / our time (and the same for CPU time);
//     open_ms is the open alone; rss_ratio the growth of resident memory after open, full read
//     and limits of every channel, over the raw sample bytes;
//   - one channel, 10 M samples in blocks of 2048 with times, against memcpy of the same records
//     in blocks of 2048: vs_memcpy = our ns/sample / memcpy ns/sample;
//   - 8 readers at once against 1: speedup = throughput of 8 / throughput of 1;
//   - the same open and read of every channel through the column reader;
//   - the limits job of every channel against the raw read of them: vs_read = limits / read, and
//     vs_column_read against the read through the column reader;
//   - rows over fresh processes: the open and read of every channel against `cat`, the same
//     through the column reader against `cat` and against the read channel by channel, and the
//     eight readers against one.
// The logs are written into a private temporary folder and removed at exit; with less than 4 GiB
// free there, every benchmark is skipped.
#include "bench_catreference.h"
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_largelogs.h"
#include "bench_paths.h"
#include "bench_tempfolder.h"
#include "log_channelcolumnreader.h"
#include "log_channellimits.h"
#include "log_datasourcekpo.h"
#include "log_datasourcewnlog.h"
#include "log_sampleblock.h"
#include "ulvo_log_writer.h"
#include "ulvolog_datasource.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::uint64_t kLogReadFreeNeeded = 4ull << 30;
constexpr std::uint64_t kLogReadBlock = 2048;
constexpr std::uint64_t kLogReadOneChannel = 10'000'000;
constexpr std::uint64_t kLogReadWnlogValues = ryn::bench::kLargeWnlogValues;
constexpr std::uint64_t kLogReadUlvoChannels = ryn::bench::kLargeUlvoChannels;

enum LogReadFormat
{
    kLogReadWnlog = 0,
    kLogReadKpo = 1,
    kLogReadUlvo = 2,
};

// A process of the row benchmarks reads the logs of the one that started it from this folder.
constexpr const char* kLogReadFolderVariable = "RYN_BENCH_LOGREAD_FOLDER";
// ...and runs the rounds of this row and format ("ROW FORMAT").
constexpr const char* kLogReadRowVariable = "RYN_BENCH_LOGREAD_ROW";

// The temporary folder, made once; empty when there is too little room for the logs or it is
// not on a disk file system (where users keep logs, and where reads from the page cache cost
// what they cost them).
const std::filesystem::path& logReadFolder()
{
    static const std::filesystem::path folder = []
    {
        if (const char* given = std::getenv(kLogReadFolderVariable))
            return std::filesystem::path(given);
        if (!std::getenv("TMPDIR"))
            ::setenv("TMPDIR", "/var/tmp", 1);
        const std::filesystem::path made = ryn::bench::makeTempFolder("ryn-bench-logread");
        // The limits jobs keep their caches in here too, not in the user's cache folder.
        ::setenv("XDG_CACHE_HOME", (made / "cache").c_str(), 1);
        if (std::filesystem::space(made).available < kLogReadFreeNeeded ||
            !ryn::bench::onDiskFileSystem(made))
            return std::filesystem::path();
        return made;
    }();
    return folder;
}

void writeLogReadKpo(const std::string& file)
{
    ryn::bench::writeLargeKpo(file, benchBesideProgram(RYN_FIXTURES_DIR) + "/make_containers.py");
}

// The log of a format, written on first use; empty when there is no room.
const std::string& logReadPath(LogReadFormat format)
{
    // Each log is written only when a benchmark of its format runs.
    const auto written = [](const char* name, void (*write)(const std::string&))
    {
        if (logReadFolder().empty())
            return std::string();
        const std::string file = (logReadFolder() / name).string();
        // The processes of a row read what the first one wrote.
        if (!std::getenv(kLogReadFolderVariable))
        {
            write(file);
            ryn::bench::settleFile(file);
        }
        return file;
    };
    switch (format)
    {
    case kLogReadWnlog:
    {
        static const std::string wnlog = written("bench.wnlog", ryn::bench::writeLargeWnlog);
        return wnlog;
    }
    case kLogReadKpo:
    {
        static const std::string kpo = written("bench.kpo", writeLogReadKpo);
        return kpo;
    }
    default:
    {
        static const std::string ulvo = written("bench.ulvolog", ryn::bench::writeLargeUlvo);
        return ulvo;
    }
    }
}

ryn::LogDataSourcePtr openLogRead(LogReadFormat format)
{
    ryn::LogDataSourcePtr source;
    if (format == kLogReadWnlog)
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceWNLog(nullptr));
    else if (format == kLogReadKpo)
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceKpo(nullptr));
    else
        source = ryn::LogDataSourcePtr(new ryn::LogDataSourceUlvoLog(nullptr));
    if (!source->open(ulvo::fromUtf8(logReadPath(format).c_str()), nullptr))
        std::abort();
    return source;
}

std::vector<ryn::LogChannelPtr> logReadChannels(ryn::LogDataSource& source, LogReadFormat format)
{
    std::vector<ulvo::String> names;
    if (format == kLogReadWnlog)
    {
        names = {ulvo::String("TimeHigh"), ulvo::String("TimeLow")};
        for (std::uint64_t k = 0; k < kLogReadWnlogValues; ++k)
            names.push_back(ulvo::String("Value") + ulvo::String::number(k));
    }
    else if (format == kLogReadKpo)
    {
        names = {ulvo::String("Fixed"), ulvo::String("Variable")};
    }
    else
    {
        for (std::uint64_t k = 0; k < kLogReadUlvoChannels; ++k)
            names.push_back(ulvo::String("Channel") + ulvo::String::number(k));
    }
    std::vector<ryn::LogChannelPtr> channels;
    for (const ulvo::String& name : names)
    {
        channels.push_back(source.findChannel(name));
        if (!channels.back())
            std::abort();
    }
    return channels;
}

std::uint64_t logReadRawBytes(const std::vector<ryn::LogChannelPtr>& channels)
{
    std::uint64_t bytes = 0;
    for (const ryn::LogChannelPtr& channel : channels)
        bytes += channel->getInfo()->sampleCount() * channel->getInfo()->getSampleLayout().recordSize;
    return bytes;
}

// Every channel block by block, as a view or report steps along: raw samples only, as doubles
// where they need no decoding.
std::uint64_t logReadEveryChannel(const std::vector<ryn::LogChannelPtr>& channels)
{
    std::vector<ryn::SampleBlock> blocks(channels.size());
    std::uint64_t most = 0;
    for (std::size_t c = 0; c < channels.size(); ++c)
    {
        blocks[c].setLayout(channels[c]->getInfo()->getSampleLayout());
        blocks[c].setForm(ryn::SampleForm::Reals);
        most = std::max(most, channels[c]->getInfo()->sampleCount());
    }
    std::uint64_t samples = 0;
    for (std::uint64_t first = 0; first < most; first += kLogReadBlock)
        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            ryn::SampleBlock& block = blocks[c];
            block.resize(kLogReadBlock, false);
            block.firstIndex = first;
            std::uint64_t next = 0;
            samples += channels[c]->readSamples(block, &next);
            benchmark::DoNotOptimize(block.values.data());
        }
    return samples;
}

// Every channel block by block as doubles through one column reader: channels a source reads in
// one pass come from a single walk over its records.
std::uint64_t logReadEveryChannelInColumns(const std::vector<ryn::LogChannelPtr>& channels)
{
    ryn::ChannelColumnReader columns(channels, kLogReadBlock);
    std::uint64_t samples = 0;
    for (std::uint64_t first = 0; columns.read(first); first += kLogReadBlock)
        for (std::size_t k = 0; k < columns.size(); ++k)
        {
            samples += columns.column(k).size();
            benchmark::DoNotOptimize(columns.column(k).data());
        }
    return samples;
}

double logReadSeconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double logReadCpuSeconds()
{
    return ryn::bench::cpuMilliseconds() * 1e-3;
}

struct LogReadCat
{
    double seconds = 0;
    double cpuSeconds = 0;
};

// `cat FILE >/dev/null`, its wall time and the CPU time it used.
LogReadCat logReadCat(const std::string& path)
{
    const ryn::bench::Elapsed spent = ryn::bench::catToNull(path);
    return {spent.wallMs * 1e-3, spent.cpuMs * 1e-3};
}

std::uint64_t logReadResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void logReadLimits(const std::vector<ryn::LogChannelPtr>& channels)
{
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    const ryn::LimitsJobControl control(running, cancelled);
    for (const ryn::LogChannelPtr& channel : channels)
    {
        // As the queue does: a job whose limits another job's pass found is dropped unrun.
        ryn::ChannelLimitsJob job(channel);
        if (!job.isFinished())
            job.compute(control);
    }
}

bool logReadReady(benchmark::State& state, LogReadFormat format)
{
    if (!logReadPath(format).empty())
        return true;
    state.SkipWithError("less than 4 GiB free in the temporary folder, or not on a disk file system");
    return false;
}

void logReadOpenAndReadAgainstCat(benchmark::State& state, LogReadFormat format,
                                  std::uint64_t (*readAll)(const std::vector<ryn::LogChannelPtr>&))
{
    if (!logReadReady(state, format))
        return;
    const std::string& path = logReadPath(format);
    // Warm: the file is in the page cache for both.
    logReadCat(path);
    double ours = 0;
    double oursCpu = 0;
    double cat = 0;
    double catCpu = 0;
    double open = 0;
    for (auto _ : state)
    {
        const LogReadCat reference = logReadCat(path);
        cat += reference.seconds;
        catCpu += reference.cpuSeconds;
        const double cpuStart = logReadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        ryn::LogDataSourcePtr source;
        open += logReadSeconds([&] { source = openLogRead(format); });
        const std::vector<ryn::LogChannelPtr> channels = logReadChannels(*source, format);
        benchmark::DoNotOptimize(readAll(channels));
        source->close();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oursCpu += logReadCpuSeconds() - cpuStart;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["vs_cat"] = cat / ours;
    state.counters["vs_cat_cpu"] = catCpu / oursCpu;
    state.counters["open_ms"] = open / n * 1000;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_LogOpenAndReadEveryChannel(benchmark::State& state)
{
    logReadOpenAndReadAgainstCat(state, static_cast<LogReadFormat>(state.range(0)), logReadEveryChannel);
}
BENCHMARK(BM_LogOpenAndReadEveryChannel)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same through the column reader, as callers that want doubles of many channels read.
void BM_LogOpenAndReadEveryChannelInColumns(benchmark::State& state)
{
    logReadOpenAndReadAgainstCat(state, static_cast<LogReadFormat>(state.range(0)),
                                 logReadEveryChannelInColumns);
}
BENCHMARK(BM_LogOpenAndReadEveryChannelInColumns)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Resident memory grown after open, a full read and the limits of every channel, over the raw
// sample bytes: each, and the worst.
void BM_LogResidentGrowth(benchmark::State& state)
{
    const auto format = static_cast<LogReadFormat>(state.range(0));
    if (!logReadReady(state, format))
        return;
    std::vector<double> growths;
    for (auto _ : state)
    {
        const std::uint64_t before = logReadResidentBytes();
        const ryn::LogDataSourcePtr source = openLogRead(format);
        const std::vector<ryn::LogChannelPtr> channels = logReadChannels(*source, format);
        const auto raw = static_cast<double>(logReadRawBytes(channels));
        // Signed: the open may hand back pages an earlier round left resident.
        const auto growth = [&] {
            return (static_cast<double>(logReadResidentBytes()) - static_cast<double>(before)) / raw;
        };
        growths = {growth()};
        logReadEveryChannel(channels);
        growths.push_back(growth());
        logReadLimits(channels);
        growths.push_back(growth());
        source->close();
    }
    state.counters["rss_open"] = growths[0];
    state.counters["rss_read"] = growths[1];
    state.counters["rss_limits"] = growths[2];
    state.counters["rss_ratio"] = *std::max_element(growths.begin(), growths.end());
}
BENCHMARK(BM_LogResidentGrowth)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One channel with times: WNLOG "Value0", KPO "Fixed", KPO "Variable" (argument 0, 1, 2).
void BM_LogOneChannelWithTimes(benchmark::State& state)
{
    const auto format = state.range(0) == 0 ? kLogReadWnlog : kLogReadKpo;
    if (!logReadReady(state, format))
        return;
    const ryn::LogDataSourcePtr source = openLogRead(format);
    const std::vector<ryn::LogChannelPtr> channels = logReadChannels(*source, format);
    const ryn::LogChannelPtr channel =
        channels[state.range(0) == 0 ? 2 : static_cast<std::size_t>(state.range(0) - 1)];
    const std::uint64_t samples = std::min(kLogReadOneChannel, channel->getInfo()->sampleCount());
    // The records the samples come from: a WNLOG record holds every channel.
    const std::uint64_t record = format == kLogReadWnlog ? 4 * (2 + kLogReadWnlogValues)
                                                         : channel->getInfo()->getSampleLayout().recordSize +
                                                               (state.range(0) == 2 ? 4 : 0);
    const std::vector<std::uint8_t> from(samples * record, 1);
    std::vector<std::uint8_t> to(kLogReadBlock * record);
    ryn::SampleBlock block;
    block.setLayout(channel->getInfo()->getSampleLayout());
    double ours = 0;
    double reference = 0;
    for (auto _ : state)
    {
        reference += logReadSeconds(
            [&]
            {
                for (std::uint64_t at = 0; at < from.size(); at += to.size())
                {
                    std::memcpy(to.data(), from.data() + at,
                                std::min<std::uint64_t>(to.size(), from.size() - at));
                    benchmark::DoNotOptimize(to.data());
                }
            });
        const double seconds = logReadSeconds(
            [&]
            {
                for (std::uint64_t first = 0; first < samples; first += kLogReadBlock)
                {
                    block.resize(std::min(kLogReadBlock, samples - first), true);
                    block.firstIndex = first;
                    std::uint64_t next = 0;
                    channel->readSamples(block, &next);
                    benchmark::DoNotOptimize(block.times.data());
                }
            });
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations() * samples);
    state.counters["ns_per_sample"] = ours / n * 1e9;
    state.counters["memcpy_ns_per_sample"] = reference / n * 1e9;
    state.counters["vs_memcpy"] = ours / reference;
    source->close();
}
BENCHMARK(BM_LogOneChannelWithTimes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The limits job of every channel, one after another as a worker runs them, against the raw read
// of the same channels (every channel block by block): vs_read = limits time / read time.
void BM_LogLimitsAgainstRawRead(benchmark::State& state)
{
    const auto format = static_cast<LogReadFormat>(state.range(0));
    if (!logReadReady(state, format))
        return;
    double read = 0;
    double columnRead = 0;
    double limits = 0;
    for (auto _ : state)
    {
        // A fresh open each time: the limits found before would leave the jobs nothing to do.
        const ryn::LogDataSourcePtr source = openLogRead(format);
        const std::vector<ryn::LogChannelPtr> channels = logReadChannels(*source, format);
        read += logReadSeconds([&] { benchmark::DoNotOptimize(logReadEveryChannel(channels)); });
        columnRead +=
            logReadSeconds([&] { benchmark::DoNotOptimize(logReadEveryChannelInColumns(channels)); });
        const double seconds = logReadSeconds([&] { logReadLimits(channels); });
        limits += seconds;
        state.SetIterationTime(seconds);
        source->close();
    }
    state.counters["vs_read"] = limits / read;
    state.counters["vs_column_read"] = limits / columnRead;
    state.counters["read_ms"] = read / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_LogLimitsAgainstRawRead)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Readers at once over one open source, each reading every channel.
double logReadWithReaders(ryn::LogDataSource& source, LogReadFormat format, unsigned readers)
{
    const std::vector<ryn::LogChannelPtr> channels = logReadChannels(source, format);
    return logReadSeconds(
        [&]
        {
            std::vector<std::thread> threads;
            for (unsigned r = 0; r < readers; ++r)
                threads.emplace_back([&] { logReadEveryChannel(channels); });
            for (std::thread& thread : threads)
                thread.join();
        });
}

void BM_LogEightReadersAgainstOne(benchmark::State& state)
{
    const auto format = static_cast<LogReadFormat>(state.range(0));
    if (!logReadReady(state, format))
        return;
    const ryn::LogDataSourcePtr source = openLogRead(format);
    double one = 0;
    double eight = 0;
    for (auto _ : state)
    {
        one += logReadWithReaders(*source, format, 1);
        const double seconds = logReadWithReaders(*source, format, 8);
        eight += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["speedup"] = 8 * one / eight;
    source->close();
}
BENCHMARK(BM_LogEightReadersAgainstOne)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Bucket starts of four traces drawn from their envelopes, as a view does once the limits are
// known (and at a second open, from the limits cache): the time of each bucket's first sample,
// asked of a ulvo log whose burst lists are longer than the records they cache, against reading
// the same channels' samples, as the plot does before the envelopes exist. vs_read = bucket
// walk / sample read; ns_per_bucket.
constexpr std::uint64_t kLogReadEnvelopeChannels = 4;
constexpr std::uint64_t kLogReadEnvelopeSamples = 8'000'000;
constexpr std::uint64_t kLogReadEnvelopeBurst = 100;
constexpr std::uint64_t kLogReadEnvelopeWindow = 4096;

void writeLogReadBurstyUlvo(const std::string& file)
{
    ryn::testing::UlvoLogDocument document;
    document.frequency = 1000000;
    document.logGroups = {ryn::testing::UlvoLogLogGroup{1, 1000}};
    std::vector<std::uint64_t> words(kLogReadEnvelopeSamples);
    ryn::testing::UlvoLogRecordSpec record;
    const std::uint64_t bursts = kLogReadEnvelopeSamples / kLogReadEnvelopeBurst;
    for (std::uint64_t c = 0; c < kLogReadEnvelopeChannels; ++c)
    {
        for (std::uint64_t i = 0; i < kLogReadEnvelopeSamples; ++i)
            words[i] = (i * (c + 1)) & 0xFFFF;
        ryn::testing::UlvoLogStreamSpec stream;
        stream.channels = {ryn::testing::UlvoLogChannel{.name = "Channel" + std::to_string(c)}};
        stream.data = ryn::testing::packElements(words, 2);
        ryn::testing::UlvoLogBursts list;
        for (std::uint64_t b = 0; b < bursts; ++b)
            list.records.emplace_back(b * kLogReadEnvelopeBurst * 1000 + b * 7, b * kLogReadEnvelopeBurst);
        stream.bursts = std::move(list);
        record.streams.push_back(std::move(stream));
    }
    ryn::testing::UlvoLogRunSpec run;
    run.durationTicks = kLogReadEnvelopeSamples * 1000 + bursts * 7 + 1000;
    run.groups.push_back(ryn::testing::UlvoLogGroupSpec{0, {std::move(record)}});
    document.runs.push_back(std::move(run));
    ryn::testing::UlvoLogWriter::write(document, file);
}

// The walk of the trace plot over the envelope: each bucket's entry and its first sample's time.
std::uint64_t logReadBucketStarts(const ryn::LogChannelPtr& channel)
{
    const std::uint64_t bucket = channel->envelopeBucketSize();
    std::vector<ryn::EnvelopeEntry> window(kLogReadEnvelopeWindow);
    std::int64_t sum = 0;
    std::uint64_t buckets = 0;
    for (std::uint64_t first = 0;; first += kLogReadEnvelopeWindow)
    {
        const std::uint64_t n = channel->readEnvelope(first, window.data(), kLogReadEnvelopeWindow);
        for (std::uint64_t k = 0; k < n; ++k)
            sum += channel->getSampleTime((first + k) * bucket) + static_cast<std::int64_t>(window[k].half);
        buckets += n;
        if (n < kLogReadEnvelopeWindow)
            break;
    }
    benchmark::DoNotOptimize(sum);
    return buckets;
}

void BM_LogUlvoEnvelopeBucketStarts(benchmark::State& state)
{
    if (logReadFolder().empty())
    {
        state.SkipWithError("less than 4 GiB free in the temporary folder, or not on a disk file system");
        return;
    }
    static const std::string path = []
    {
        const std::string file = (logReadFolder() / "bursty.ulvolog").string();
        writeLogReadBurstyUlvo(file);
        ryn::bench::settleFile(file);
        return file;
    }();
    const ryn::LogDataSourcePtr source(new ryn::LogDataSourceUlvoLog(nullptr));
    if (!source->open(ulvo::fromUtf8(path.c_str()), nullptr))
        std::abort();
    std::vector<ryn::LogChannelPtr> channels;
    for (std::uint64_t c = 0; c < kLogReadEnvelopeChannels; ++c)
        channels.push_back(source->findChannel(ulvo::String("Channel") + ulvo::String::number(c)));
    logReadLimits(channels);
    double ours = 0;
    double oursCpu = 0;
    double reference = 0;
    std::uint64_t buckets = 0;
    for (auto _ : state)
    {
        reference += logReadSeconds([&] { benchmark::DoNotOptimize(logReadEveryChannel(channels)); });
        const double cpuStart = logReadCpuSeconds();
        const double seconds = logReadSeconds(
            [&]
            {
                for (const ryn::LogChannelPtr& channel : channels)
                    buckets += logReadBucketStarts(channel);
            });
        oursCpu += logReadCpuSeconds() - cpuStart;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["vs_read"] = ours / reference;
    state.counters["ns_per_bucket"] = ours / static_cast<double>(buckets) * 1e9;
    state.counters["cpu_ms"] = oursCpu / static_cast<double>(state.iterations()) * 1000;
    state.counters["buckets"] = static_cast<double>(buckets / state.iterations());
    source->close();
}
BENCHMARK(BM_LogUlvoEnvelopeBucketStarts)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rows of the reading goals, each over fresh processes of this program (page cache warm, no
// state of an earlier benchmark): every process runs the row's measurement with its reference
// interleaved and writes four figures, ours and the reference in wall and CPU seconds. Each row
// reports the median and the worst process of the ratio, CPU beside wall, and the cores used.
constexpr int kLogReadProcesses = 5;
constexpr int kLogReadRounds = 3;

enum LogReadRow
{
    kLogReadRowOpenAndRead = 0,
    kLogReadRowEightReaders = 1,
    kLogReadRowColumnsAgainstCat = 2,
    kLogReadRowColumnsAgainstChannels = 3,
};

struct LogReadFigures
{
    double ours = 0;
    double oursCpu = 0;
    double reference = 0;
    double referenceCpu = 0;
};

// Eight readers of one open source against one, in turns: the reference is one reader's time for
// eight times its work, so that ours / reference is the speedup.
LogReadFigures logReadEightReadersRounds(LogReadFormat format)
{
    const ryn::LogDataSourcePtr source = openLogRead(format);
    logReadWithReaders(*source, format, 1);
    LogReadFigures figures;
    for (int round = 0; round < kLogReadRounds; ++round)
    {
        double cpuStart = logReadCpuSeconds();
        figures.reference += 8 * logReadWithReaders(*source, format, 1);
        figures.referenceCpu += 8 * (logReadCpuSeconds() - cpuStart);
        cpuStart = logReadCpuSeconds();
        figures.ours += logReadWithReaders(*source, format, 8);
        figures.oursCpu += logReadCpuSeconds() - cpuStart;
    }
    source->close();
    return figures;
}

// Open, a read of every channel with `readAll` and close: its wall and CPU seconds.
LogReadCat logReadOpenReadAndClose(LogReadFormat format,
                                   std::uint64_t (*readAll)(const std::vector<ryn::LogChannelPtr>&))
{
    LogReadCat spent;
    const double cpuStart = logReadCpuSeconds();
    spent.seconds = logReadSeconds(
        [&]
        {
            const ryn::LogDataSourcePtr source = openLogRead(format);
            benchmark::DoNotOptimize(readAll(logReadChannels(*source, format)));
            source->close();
        });
    spent.cpuSeconds = logReadCpuSeconds() - cpuStart;
    return spent;
}

// Open, a read of every channel with `readAll` and close, each after a warm `cat` of the file or,
// with `againstChannels`, after the same read channel by channel.
LogReadFigures logReadOpenAndReadRounds(LogReadFormat format,
                                        std::uint64_t (*readAll)(const std::vector<ryn::LogChannelPtr>&),
                                        bool againstChannels)
{
    const std::string& path = logReadPath(format);
    logReadCat(path);
    LogReadFigures figures;
    for (int round = 0; round < kLogReadRounds; ++round)
    {
        const LogReadCat reference =
            againstChannels ? logReadOpenReadAndClose(format, logReadEveryChannel) : logReadCat(path);
        figures.reference += reference.seconds;
        figures.referenceCpu += reference.cpuSeconds;
        const LogReadCat ours = logReadOpenReadAndClose(format, readAll);
        figures.ours += ours.seconds;
        figures.oursCpu += ours.cpuSeconds;
    }
    return figures;
}

LogReadFigures logReadRowRounds(LogReadRow row, LogReadFormat format)
{
    switch (row)
    {
    case kLogReadRowOpenAndRead:
        return logReadOpenAndReadRounds(format, logReadEveryChannel, false);
    case kLogReadRowColumnsAgainstCat:
        return logReadOpenAndReadRounds(format, logReadEveryChannelInColumns, false);
    case kLogReadRowColumnsAgainstChannels:
        return logReadOpenAndReadRounds(format, logReadEveryChannelInColumns, true);
    default:
        return logReadEightReadersRounds(format);
    }
}

// A fresh process of a row: the row's rounds, their figures in milliseconds (nanoseconds kept).
void logReadFreshRound()
{
    int row = 0;
    int format = 0;
    const char* given = std::getenv(kLogReadRowVariable);
    if (!given || std::sscanf(given, "%d %d", &row, &format) != 2 ||
        logReadPath(static_cast<LogReadFormat>(format)).empty())
        std::abort();
    const LogReadFigures figures = logReadRowRounds(static_cast<LogReadRow>(row), static_cast<LogReadFormat>(format));
    ryn::bench::printFreshFigure("ours_ms", figures.ours * 1000);
    ryn::bench::printFreshFigure("ours_cpu_ms", figures.oursCpu * 1000);
    ryn::bench::printFreshFigure("reference_ms", figures.reference * 1000);
    ryn::bench::printFreshFigure("reference_cpu_ms", figures.referenceCpu * 1000);
}

LogReadFigures logReadFreshProcess(LogReadRow row, LogReadFormat format)
{
    ::setenv(kLogReadFolderVariable, logReadFolder().c_str(), 1);
    ::setenv(kLogReadRowVariable, (std::to_string(row) + " " + std::to_string(format)).c_str(), 1);
    std::map<std::string, std::vector<double>> figures = ryn::bench::runFreshProcesses(1);
    ::unsetenv(kLogReadFolderVariable);
    ::unsetenv(kLogReadRowVariable);
    if (figures.size() != 4)
        std::abort();
    return {figures["ours_ms"][0] / 1000, figures["ours_cpu_ms"][0] / 1000, figures["reference_ms"][0] / 1000,
            figures["reference_cpu_ms"][0] / 1000};
}

// ratio = ours / reference of each process: for the open and read the worst is the largest, for
// the readers (a speedup) the smallest.
void logReadRowAcrossProcesses(benchmark::State& state, LogReadRow row)
{
    const auto format = static_cast<LogReadFormat>(state.range(0));
    if (!logReadReady(state, format))
        return;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<double> references;
    for (auto _ : state)
        for (int p = 0; p < kLogReadProcesses; ++p)
        {
            const LogReadFigures figures = logReadFreshProcess(row, format);
            const bool speedup = row == kLogReadRowEightReaders;
            ratios.push_back(speedup ? figures.reference / figures.ours : figures.ours / figures.reference);
            cpuRatios.push_back(speedup ? figures.referenceCpu / figures.oursCpu
                                        : figures.oursCpu / figures.referenceCpu);
            ours.push_back(figures.ours / kLogReadRounds * 1000);
            oursCpu.push_back(figures.oursCpu / kLogReadRounds * 1000);
            references.push_back(figures.reference / kLogReadRounds * 1000);
            state.SetIterationTime(figures.ours);
        }
    const bool speedup = row == kLogReadRowEightReaders;
    const std::string against = speedup                                    ? "speedup"
                                : row == kLogReadRowColumnsAgainstChannels ? "vs_channels"
                                                                           : "vs_cat";
    state.counters[against + "_median"] = ryn::bench::median(ratios);
    state.counters[against + "_worst"] = speedup ? *std::min_element(ratios.begin(), ratios.end())
                                                 : ryn::bench::worst(ratios);
    state.counters["cpu_" + against + "_median"] = ryn::bench::median(cpuRatios);
    state.counters["wall_ms_median"] = ryn::bench::median(ours);
    state.counters["cpu_ms_median"] = ryn::bench::median(oursCpu);
    state.counters["cores"] = ryn::bench::median(oursCpu) / ryn::bench::median(ours);
    state.counters[speedup                                    ? "one_reader_x8_ms_median"
                   : row == kLogReadRowColumnsAgainstChannels ? "channel_read_ms_median"
                                                              : "cat_ms_median"] = ryn::bench::median(references);
}

// Open + read of every channel against a warm `cat` of the file: vs_cat = ours / cat (goals
// 1.2 WNLOG, 1.5 KPO and ulvo log, worst process).
void BM_LogReadRowOpenAndReadAgainstCat(benchmark::State& state)
{
    logReadRowAcrossProcesses(state, kLogReadRowOpenAndRead);
}
BENCHMARK(BM_LogReadRowOpenAndReadAgainstCat)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Open + read of every channel through the column reader against a warm `cat` of the file
// (goal 1.2, worst process), and against the same read channel by channel: vs_channels = column
// read / per-channel read (goal 1, worst process).
void BM_LogReadRowColumnReadAgainstCat(benchmark::State& state)
{
    logReadRowAcrossProcesses(state, kLogReadRowColumnsAgainstCat);
}
BENCHMARK(BM_LogReadRowColumnReadAgainstCat)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LogReadRowColumnReadAgainstChannelRead(benchmark::State& state)
{
    logReadRowAcrossProcesses(state, kLogReadRowColumnsAgainstChannels);
}
BENCHMARK(BM_LogReadRowColumnReadAgainstChannelRead)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Eight readers of one log against one: speedup = throughput of eight / of one (goal 4).
void BM_LogReadRowEightReadersAgainstOne(benchmark::State& state)
{
    logReadRowAcrossProcesses(state, kLogReadRowEightReaders);
}
BENCHMARK(BM_LogReadRowEightReadersAgainstOne)
    ->Arg(kLogReadWnlog)
    ->Arg(kLogReadKpo)
    ->Arg(kLogReadUlvo)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, logReadFreshRound);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
