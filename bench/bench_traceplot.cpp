// Trace plotting over 10 M samples of the in-memory source into 1,920 columns: the plot's sample
// path beside the plain loop that reads the same samples through a reader in blocks of 2048 and
// reduces them per column (fixed and variable rate), a raw min/max over a contiguous array (also
// cut by the variable channel's columns; five fresh processes at the end give each rate's plot
// against it, median and worst, alternating the two), the
// envelope path, a zoom step from request to completed future at six spans, 16 traces against
// one, and the bytes one plot allocates for 1 M and 10 M samples.
#include "fake_log_source.h"
#include "log_channelsamplereader.h"
#include "log_file.h"
#include "log_fileimpl.h"
#include "log_taskprogress.h"
#include "plot_logviewasync.h"
#include "plot_traceplotter.h"

#include "bench_allocationcount.h"
#include "bench_freshprocesses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace
{

constexpr std::uint64_t kPlotSamples = 10'000'000;
constexpr std::int64_t kPlotPeriod = 1'000'000;
// 10 M samples over 1920 columns are about 5208 samples a column, or some 20 envelope buckets of
// 256.
constexpr std::uint64_t kPlotColumns = 1920;
constexpr std::uint64_t kPlotBucket = 256;

// A pure function of the index: a sine of amplitude 100 that repeats about every 62,832 samples,
// plus a ripple from 0 to 0.999. The envelope and the raw arrays call it again instead of reading
// the channel, so they match the channel's samples only as long as plotBenchData fills them from
// here too.
double benchValue(std::uint64_t i)
{
    return std::sin(static_cast<double>(i) * 1e-4) * 100.0 +
           static_cast<double>((i * 2654435761u) % 1000) * 1e-3;
}

// Fills either the period or the list of times, depending on the rate; the values are the same for
// both kinds.
ryn::testing::FakeChannelData plotBenchData(const wchar_t* name, std::uint64_t samples, bool variable)
{
    ryn::testing::FakeChannelData data;
    data.name = name;
    data.values.reserve(samples);
    if (variable)
        data.times.reserve(samples);
    else
        data.period = kPlotPeriod;
    std::int64_t time = 0;
    for (std::uint64_t i = 0; i < samples; ++i)
    {
        data.values.emplace_back(ulvocom::Var::fromDouble(benchValue(i)));
        if (variable)
        {
            data.times.push_back(time);
            // Steps range from half a period to just under one and a half: 500,000 for i = 0, then
            // 507,919. They are always positive, so the times rise strictly, as the binary search
            // in RawColumns needs. The mean step is close to one period, so the last of 10 M
            // samples still lies just inside the duration set on the source.
            time += kPlotPeriod / 2 + static_cast<std::int64_t>((i * 7919) % kPlotPeriod);
        }
    }
    return data;
}

// Computes the envelope from benchValue, not from the channel, so it fits only channels filled by
// plotBenchData with at least this many samples. The last bucket may be short: 10 M samples give
// 39,063 buckets, the last with 128 samples.
void setBenchEnvelope(ryn::LogChannel& channel, std::uint64_t samples)
{
    ryn::ChannelEnvelope envelope;
    envelope.bucketSize = kPlotBucket;
    for (std::uint64_t first = 0; first < samples; first += kPlotBucket)
    {
        double low = benchValue(first);
        double high = low;
        for (std::uint64_t i = first; i < std::min(samples, first + kPlotBucket); ++i)
        {
            low = std::min(low, benchValue(i));
            high = std::max(high, benchValue(i));
        }
        envelope.entries.push_back(ryn::EnvelopeEntry::ofBucket(low, high));
    }
    channel.setEnvelope(envelope);
}

struct PlotBenchSource
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::LogChannelPtr fixed;
    ryn::LogChannelPtr variable;
    ryn::LogChannelPtr small;
};

// Built on the first call and shared by the benchmarks that follow. The callers fetch their
// channel before their timed loop, so the cost of filling the channels stays out of the figures.
PlotBenchSource& plotBenchSource()
{
    static PlotBenchSource opened = []
    {
        PlotBenchSource result;
        result.source = new ryn::testing::FakeLogSource();
        result.source->setDuration(static_cast<std::int64_t>(kPlotSamples) * kPlotPeriod);
        result.source->addChannelData(plotBenchData(L"Fixed", kPlotSamples, false));
        result.source->addChannelData(plotBenchData(L"Variable", kPlotSamples, true));
        result.source->addChannelData(plotBenchData(L"Small", kPlotSamples / 10, false));
        ulvo::String error;
        result.source->open(L"bench", &error);
        result.fixed = result.source->findChannel(L"Fixed");
        result.variable = result.source->findChannel(L"Variable");
        result.small = result.source->findChannel(L"Small");
        // Only the fixed channel gets an envelope, which is why the envelope benchmark plots that
        // one.
        setBenchEnvelope(*result.fixed, kPlotSamples);
        return result;
    }();
    return opened;
}

// Returns kPlotColumns + 1 edges, evenly spaced from time 0 to the time of the last sample;
// samples must not be 0. Multiplying before dividing keeps rounding from adding up: with the last
// sample at 9,999,999,000,000, edge 1 is 5,208,332,812 and the last edge is exactly the end. Users
// that treat a column as half open therefore leave out the very last sample.
std::vector<std::int64_t> benchBoundaries(const ryn::LogChannelPtr& channel, std::uint64_t samples)
{
    const std::int64_t end = channel->getSampleTime(samples - 1);
    std::vector<std::int64_t> bounds(kPlotColumns + 1);
    for (std::uint64_t i = 0; i <= kPlotColumns; ++i)
        bounds[i] = static_cast<std::int64_t>(static_cast<__int128>(end) * i / kPlotColumns);
    return bounds;
}

// Lets each plot run to its end and drops partial results, so that only the plotting itself is
// measured.
class BenchControl : public ryn::TracePlotControl
{
public:
    bool shouldStop() override { return false; }
    void publishPartial(const ryn::TracePoint*, std::size_t, std::uint64_t) override {}
};

// Hands the plotter finished boundaries, so working them out is not part of the plot's time.
// viewRequest differs: it gives a time range and the log file instead.
ryn::TracePlotRequest benchRequest(const ryn::LogChannelPtr& channel, std::uint64_t samples, bool peaks)
{
    ryn::TracePlotRequest request;
    request.columns = kPlotColumns;
    request.boundaries = benchBoundaries(channel, samples);
    request.channel = channel;
    request.peakData = peaks;
    return request;
}

void runPlot(benchmark::State& state, const ryn::LogChannelPtr& channel, std::uint64_t samples, bool peaks)
{
    // The plotter and the points vector live across the iterations, so constructing them is not
    // timed. BM_PlotBytes makes fresh ones on purpose.
    ryn::TracePlotter plotter;
    BenchControl control;
    const ryn::TracePlotRequest request = benchRequest(channel, samples, peaks);
    std::vector<ryn::TracePoint> points;
    for (auto _ : state)
    {
        plotter.plot(request, control);
        plotter.takePoints(points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}

// The reference: the same samples through a reader in blocks of 2048, reduced per column.
void runPlainLoop(benchmark::State& state, const ryn::LogChannelPtr& channel, std::uint64_t samples)
{
    const std::vector<std::int64_t> bounds = benchBoundaries(channel, samples);
    std::vector<double> lows(kPlotColumns);
    std::vector<double> highs(kPlotColumns);
    ryn::ChannelSampleReader reader(channel, 2048);
    for (auto _ : state)
    {
        // The reader is reused and stands near the end after a pass, so each pass has to seek back
        // to the first boundary.
        reader.seekTime(bounds.front());
        for (std::uint64_t i = 0; i < kPlotColumns && reader.isValid(); ++i)
        {
            // Seeds both extremes with the current sample without consuming it; the inner loop
            // then reads that sample again and moves on. A column with no samples would take the
            // value of the next sample, which the following column still gets to see.
            double low = reader.currentAsReal();
            double high = low;
            // Columns are half open: a sample exactly on an edge belongs to the column after it.
            // The validity test comes first because currentTime() is wanted only while there is a
            // sample.
            while (reader.isValid() && reader.currentTime() < bounds[i + 1])
            {
                const double value = reader.currentAsReal();
                low = std::min(low, value);
                high = std::max(high, value);
                reader.next();
            }
            lows[i] = low;
            highs[i] = high;
        }
        benchmark::DoNotOptimize(lows.data());
        benchmark::DoNotOptimize(highs.data());
    }
}

void BM_PlotSamplesFixed(benchmark::State& state)
{
    runPlot(state, plotBenchSource().fixed, kPlotSamples, false);
}
BENCHMARK(BM_PlotSamplesFixed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainLoopFixed(benchmark::State& state)
{
    runPlainLoop(state, plotBenchSource().fixed, kPlotSamples);
}
BENCHMARK(BM_PlainLoopFixed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlotSamplesVariable(benchmark::State& state)
{
    runPlot(state, plotBenchSource().variable, kPlotSamples, false);
}
BENCHMARK(BM_PlotSamplesVariable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainLoopVariable(benchmark::State& state)
{
    runPlainLoop(state, plotBenchSource().variable, kPlotSamples);
}
BENCHMARK(BM_PlainLoopVariable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: min/max per column over a contiguous array of doubles.
void BM_RawMinMaxArray(benchmark::State& state)
{
    std::vector<double> values(kPlotSamples);
    for (std::uint64_t i = 0; i < kPlotSamples; ++i)
        values[i] = benchValue(i);
    std::vector<double> lows(kPlotColumns);
    std::vector<double> highs(kPlotColumns);
    for (auto _ : state)
    {
        for (std::uint64_t c = 0; c < kPlotColumns; ++c)
        {
            // Cut by index, not by time: column 0 is samples 0 to 5207, column 1 starts at 5208.
            // Each end is the next begin and the last end is kPlotSamples, so no sample is skipped
            // or counted twice. No column is empty, so both iterators can be dereferenced.
            const std::size_t begin = c * kPlotSamples / kPlotColumns;
            const std::size_t end = (c + 1) * kPlotSamples / kPlotColumns;
            const auto [low, high] = std::minmax_element(values.begin() + begin, values.begin() + end);
            lows[c] = *low;
            highs[c] = *high;
        }
        benchmark::DoNotOptimize(lows.data());
        benchmark::DoNotOptimize(highs.data());
    }
}
BENCHMARK(BM_RawMinMaxArray)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor for a channel's own columns: its samples as a contiguous array of doubles, cut where
// the plot's column boundaries cut its times (found beforehand), min/max per column.
struct RawColumns
{
    std::vector<double> values;
    // The index of the first sample at or after each column edge. Column c covers the indices from
    // starts[c] up to but not including starts[c + 1], so there is one more start than there are
    // columns.
    std::vector<std::size_t> starts;

    // The channel must hold benchValue at each index, since only its times are read from it. The
    // search for the edges happens here, so reduce() pays nothing for it.
    RawColumns(const ryn::LogChannelPtr& channel, std::uint64_t samples)
    {
        values.resize(samples);
        std::vector<std::int64_t> times(samples);
        for (std::uint64_t i = 0; i < samples; ++i)
        {
            values[i] = benchValue(i);
            times[i] = channel->getSampleTime(i);
        }
        // lower_bound puts a sample that lies on an edge into the column that begins there, the
        // same rule as in runPlainLoop. For a fixed channel with sample i at i * 1,000,000, edge
        // 5,208,332,812 gives index 5209, so column 0 holds samples 0 to 5208.
        for (const std::int64_t bound : benchBoundaries(channel, samples))
            starts.push_back(static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), bound) -
                                                      times.begin()));
    }

    // Both vectors need a slot for each column; the function does not resize them.
    void reduce(std::vector<double>& lows, std::vector<double>& highs) const
    {
        for (std::size_t c = 0; c + 1 < starts.size(); ++c)
        {
            // For an empty range minmax_element returns the end iterator, which would yield a
            // sample of a later column or lie past the array. Skipping leaves the slot's earlier
            // value in place.
            if (starts[c] == starts[c + 1])
                continue;
            const auto [low, high] = std::minmax_element(values.begin() + std::ptrdiff_t(starts[c]),
                                                         values.begin() + std::ptrdiff_t(starts[c + 1]));
            lows[c] = *low;
            highs[c] = *high;
        }
    }
};

void runRawColumns(benchmark::State& state, const ryn::LogChannelPtr& channel)
{
    // Built before the loop: reading 10 M times and searching the edges must not count towards the
    // floor.
    const RawColumns raw(channel, kPlotSamples);
    std::vector<double> lows(kPlotColumns);
    std::vector<double> highs(kPlotColumns);
    for (auto _ : state)
    {
        raw.reduce(lows, highs);
        benchmark::DoNotOptimize(lows.data());
        benchmark::DoNotOptimize(highs.data());
    }
}

void BM_RawMinMaxArrayVariable(benchmark::State& state)
{
    runRawColumns(state, plotBenchSource().variable);
}
BENCHMARK(BM_RawMinMaxArrayVariable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlotEnvelope(benchmark::State& state)
{
    // The peaks flag is the only difference from BM_PlotSamplesFixed; channel, columns and
    // boundaries are the same.
    runPlot(state, plotBenchSource().fixed, kPlotSamples, true);
}
BENCHMARK(BM_PlotEnvelope)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A log file over the same kind of channel, for the view's job.
struct PlotBenchFile
{
    ryn::LogFilePtr file;
    // The order matters: indices 0 to 15 are the traces, which BM_Traces addresses by number, and
    // the zoom channel comes last, where BM_ZoomStep takes it with back().
    std::vector<ryn::LogChannelPtr> channels;
};

PlotBenchFile& plotBenchFile()
{
    static PlotBenchFile opened = []
    {
        PlotBenchFile result;
        result.file = ryn::LogFilePtr(new ryn::LogFile(nullptr, nullptr));
        // The factory has to be set before open(), which leads to the source being made. It
        // creates 16 traces of 2.5 M samples and one channel of 10 M, so 50 M values stay in
        // memory for the rest of the run.
        result.file->impl().setSourceFactory(
            [](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new ryn::testing::FakeLogSource(host);
                source->setDuration(static_cast<std::int64_t>(kPlotSamples) * kPlotPeriod);
                for (int i = 0; i < 16; ++i)
                    source->addChannelData(plotBenchData(ulvo::String::withNumber(L"Trace", i).wc_str(),
                                                         kPlotSamples / 4, false));
                source->addChannelData(plotBenchData(L"Zoom", kPlotSamples, false));
                return ryn::LogDataSourcePtr(source);
            });
        result.file->setFileName(L"/bench/plot.fake");
        result.file->open();
        // Loading may still be going on when open() returns. The channels are looked up by name
        // only once the file reports itself loaded.
        while (!result.file->isLoaded())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 16; ++i)
            result.channels.push_back(result.file->findChannel(ulvo::String::withNumber(L"Trace", i)));
        result.channels.push_back(result.file->findChannel(L"Zoom"));
        // back() is the zoom channel pushed just before; the traces have no envelope and are
        // requested without peak data.
        setBenchEnvelope(*result.channels.back(), kPlotSamples);
        return result;
    }();
    return opened;
}

// Gives the range as times and leaves the boundaries empty. Whoever plots such a request without
// the job must fill them first, as BM_TracesOnOwnThreads does. The static file must already be
// built or is built here, so callers fetch it before they start timing.
ryn::TracePlotRequest viewRequest(const ryn::LogChannelPtr& channel, std::int64_t start, std::int64_t end,
                                  bool peaks)
{
    ryn::TracePlotRequest request;
    request.columns = kPlotColumns;
    request.range =
        ryn::RangeVariant(ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)});
    request.channel = channel;
    request.logFile = plotBenchFile().file;
    request.peakData = peaks;
    return request;
}

// Waits for the futures in list order, which takes as long as the slowest one, and only then takes
// the results. The 50 microsecond sleep limits how finely the callers can time a very short plot.
// Each result overwrites the one before; they are fetched only because that belongs to the step.
void awaitAll(ryn::LogViewAsync& job, const std::vector<ryn::LogTraceFuturePtr>& futures)
{
    for (const ryn::LogTraceFuturePtr& future : futures)
        while (!future->isComplete())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    ryn::TracePlotResult result;
    for (const ryn::LogTraceFuturePtr& future : futures)
        job.takeResult(future.get(), result);
}

// Request to completed future, panning by a tenth of the span each step.
void BM_ZoomStep(benchmark::State& state)
{
    PlotBenchFile& bench = plotBenchFile();
    ryn::LogViewAsync job;
    job.start();
    const std::int64_t whole = static_cast<std::int64_t>(kPlotSamples) * kPlotPeriod;
    std::int64_t span = whole;
    // Each step of the argument divides the span by ten: 0 is the whole 10 M samples, 5 is a span
    // of 100,000,000, or 100 samples.
    for (int i = 0; i < state.range(0); ++i)
        span /= 10;
    std::int64_t start = 0;
    for (auto _ : state)
    {
        // The remainder keeps start + span within the file. With argument 1 the start moves by a
        // hundredth of the file and wraps after 90 steps. With argument 0 whole - span is 0, so
        // the max() avoids a division by zero and the start stays 0.
        start = (start + span / 10) % std::max<std::int64_t>(1, whole - span);
        awaitAll(job, {job.requestPlot(viewRequest(bench.channels.back(), start, start + span, true))});
    }
    state.SetLabel("span 1/10^" + std::to_string(state.range(0)));
}
// Real time is needed because the calling thread mostly sleeps while the job works; its own CPU
// time would say little.
BENCHMARK(BM_ZoomStep)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every trace over its whole 2.5 M samples, one or sixteen at once.
void BM_Traces(benchmark::State& state)
{
    PlotBenchFile& bench = plotBenchFile();
    ryn::LogViewAsync job;
    job.start();
    // The traces hold a quarter of the samples at the same period, so they end at a quarter of the
    // file's duration.
    const std::int64_t end = static_cast<std::int64_t>(kPlotSamples / 4) * kPlotPeriod;
    const auto plotAll = [&]
    {
        // All requests go out before the first wait, so that the job can work on them side by
        // side. Waiting after each one would measure them in sequence.
        std::vector<ryn::LogTraceFuturePtr> futures;
        for (int i = 0; i < state.range(0); ++i)
            futures.push_back(
                job.requestPlot(viewRequest(bench.channels[static_cast<std::size_t>(i)], 0, end, false)));
        awaitAll(job, futures);
    };
    // The pool's threads start on first use; that is not what is measured.
    plotAll();
    for (auto _ : state)
        plotAll();
    state.counters["pool"] = static_cast<double>(job.poolSize());
}
BENCHMARK(BM_Traces)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the machine gives at the same moment: the same plots on threads of their own, no job.
void BM_TracesOnOwnThreads(benchmark::State& state)
{
    PlotBenchFile& bench = plotBenchFile();
    const std::int64_t end = static_cast<std::int64_t>(kPlotSamples / 4) * kPlotPeriod;
    for (auto _ : state)
    {
        // Starting and joining the threads is inside the time, unlike the job's pool, which is
        // warmed up beforehand.
        std::vector<std::thread> threads;
        for (int i = 0; i < state.range(0); ++i)
            threads.emplace_back(
                [&, i]
                {
                    // i is captured by value because the loop goes on changing it while the thread
                    // runs. The rest is captured by reference, which holds because the threads are
                    // joined before anything they refer to goes out of scope.
                    ryn::TracePlotRequest request =
                        viewRequest(bench.channels[static_cast<std::size_t>(i)], 0, end, false);
                    ryn::TaskProgress progress(L"segments");
                    // Turns the request's time range into column boundaries, since the plotter is
                    // called directly here.
                    ryn::computePlotBoundaries(*bench.file, request.columns, request.range, 0, 0, 0, 0.0,
                                               request.boundaries, progress);
                    // Each thread has its own plotter and control, so the threads share no
                    // plotting state through them.
                    ryn::TracePlotter plotter;
                    BenchControl control;
                    plotter.plot(request, control);
                });
        for (std::thread& thread : threads)
            thread.join();
    }
}
BENCHMARK(BM_TracesOnOwnThreads)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes allocated by one plot with a fresh plotter; the same for 1 M and 10 M samples.
void BM_PlotBytes(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    const ryn::LogChannelPtr& channel = large ? plotBenchSource().fixed : plotBenchSource().small;
    const ryn::TracePlotRequest request =
        benchRequest(channel, large ? kPlotSamples : kPlotSamples / 10, false);
    std::uint64_t bytes = 0;
    for (auto _ : state)
    {
        BenchControl control;
        std::vector<ryn::TracePoint> points;
        // Read after the request is built, so its boundaries are not counted. The plotter is
        // constructed inside the interval, so its buffers are.
        const std::uint64_t before = ryn::bench::allocatedBytes();
        {
            ryn::TracePlotter plotter;
            plotter.plot(request, control);
            plotter.takePoints(points);
        }
        bytes = ryn::bench::allocatedBytes() - before;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // 69,632 + 153,600 + 65,536 = 288,768 bytes. No term depends on the number of samples, so the
    // budget is the same for both sizes. It is only shown beside the measured figure, not
    // enforced.
    state.counters["budget"] = static_cast<double>(2 * 2048 * 17 + 80 * kPlotColumns + 65536);
    state.SetLabel(large ? "10 M samples" : "1 M samples");
}
BENCHMARK(BM_PlotBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One fresh process: plots and their array floors alternately, the median wall and CPU time of
// each, and the ratios plot / floor.
void runFreshRound()
{
    using Clock = std::chrono::steady_clock;
    // Milliseconds of CPU time of the whole process, all threads together: 2 s and 500,000,000 ns
    // give 2500.
    const auto cpuNow = []
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    constexpr int kRounds = 7;
    for (const bool variable : {false, true})
    {
        const ryn::LogChannelPtr& channel = variable ? plotBenchSource().variable : plotBenchSource().fixed;
        // Uses the same channel as the request below and therefore the same boundaries, so that
        // plot and floor reduce the same columns.
        const RawColumns raw(channel, kPlotSamples);
        const ryn::TracePlotRequest request = benchRequest(channel, kPlotSamples, false);
        ryn::TracePlotter plotter;
        BenchControl control;
        std::vector<ryn::TracePoint> points;
        std::vector<double> lows(kPlotColumns);
        std::vector<double> highs(kPlotColumns);
        // Index 0 collects the plot's times and index 1 the array floor's, in both wall and cpu.
        std::vector<double> wall[2];
        std::vector<double> cpu[2];
        for (int round = 0; round < kRounds; ++round)
            for (int which = 0; which < 2; ++which)
            {
                // Alternating which goes first, so that neither always follows the other.
                const bool plot = (which == 0) == (round % 2 == 0);
                const auto start = Clock::now();
                const double cpuStart = cpuNow();
                if (plot)
                {
                    plotter.plot(request, control);
                    plotter.takePoints(points);
                    benchmark::DoNotOptimize(points.data());
                }
                else
                {
                    raw.reduce(lows, highs);
                    benchmark::DoNotOptimize(lows.data());
                }
                // CPU time is read before the wall clock here and after it at the start, so the
                // wall interval encloses the CPU interval.
                cpu[plot ? 0 : 1].push_back(cpuNow() - cpuStart);
                wall[plot ? 0 : 1].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        // Takes its vector by value, so sorting leaves the caller's order alone. It must not be
        // empty; with 7 rounds the median is element 3.
        const auto median = [](std::vector<double> v)
        {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const std::string kind = variable ? "variable" : "fixed";
        ryn::bench::printFreshFigure((kind + "_plot_wall_ms").c_str(), median(wall[0]));
        ryn::bench::printFreshFigure((kind + "_plot_cpu_ms").c_str(), median(cpu[0]));
        ryn::bench::printFreshFigure((kind + "_array_wall_ms").c_str(), median(wall[1]));
        ryn::bench::printFreshFigure((kind + "_array_cpu_ms").c_str(), median(cpu[1]));
        // A ratio of the two medians, not a median of ratios per round, so one disturbed round
        // hardly moves it.
        ryn::bench::printFreshFigure((kind + "_ratio_wall").c_str(), median(wall[0]) / median(wall[1]));
        ryn::bench::printFreshFigure((kind + "_ratio_cpu").c_str(), median(cpu[0]) / median(cpu[1]));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The goals are only part of the printed title; nothing here compares the ratios with them.
    // runFreshRound is passed as the callback that does the measuring for a fresh process.
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "plot sample path / min-max over the same samples in a double array (goal "
        "fixed <= 3, variable <= 4)",
        runFreshRound);
}
