// Change reports of a log file: 10,000 notifyChannelChanged calls over 16 channels, then the one
// delivery they coalesce into. The reference is the least such a report can cost: a mutex and a
// push onto a vector.
#include "fake_log_source.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Times bursts of change reports on an opened log file together with the dispatch that follows,
// and beside it a bare locked push per report. The file is opened once, outside the timed loop,
// over a fake source made by a factory, and a counting handler shows how far the reports were
// merged. Both benchmarks use the same number of reports and channels and the same counter, so
// their times per report compare directly.
constexpr int kReports = 10000;
constexpr int kChannels = 16;

class ChangeCounter : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::ChannelChanged>
{
public:
    void handleEvent(const ryn::events::ChannelChanged&) override { ++events; }
    long events = 0;
};

// The factory must be in place before open(), so that the fake source is used for a path that need
// not exist. Loading may still be going on when open() returns, so the loop waits for it, without
// a time limit.
ryn::LogFilePtr openBenchFile()
{
    ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->impl().setSourceFactory(
        [](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
        {
            auto* source = new ryn::testing::FakeLogSource(host);
            for (int i = 0; i < kChannels; ++i)
                source->addChannelData(ryn::testing::fakeFixedRateChannel(ulvo::String::withNumber(L"Ch", i),
                                                                          1000000, {1.0, 2.0}));
            return ryn::LogDataSourcePtr(source);
        });
    file->setFileName(L"/bench/changes.fake");
    file->open();
    while (!file->isLoaded())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return file;
}

void BM_NotifyChannelChangedThenDispatch(benchmark::State& state)
{
    ryn::LogFilePtr file = openBenchFile();
    ChangeCounter counter;
    file->addEventHandler(&counter);
    std::vector<ryn::LogChannelPtr> channels;
    file->collectChannels(channels);
    long dispatches = 0;
    for (auto _ : state)
    {
        // The reports go round the channels in turn, so each of the 16 is reported 10000 / 16 =
        // 625 times before a dispatch.
        for (int i = 0; i < kReports; ++i)
            file->channelChanged(channels[static_cast<std::size_t>(i % kChannels)].get());
        // Dispatching is inside the timed loop, so the time per report includes its share of the
        // delivery.
        file->impl().dispatchNotifications();
        ++dispatches;
    }
    // Events are summed over all iterations, hence the division. Without any merging the figure
    // would be 10000.
    state.counters["events_per_dispatch"] =
        static_cast<double>(counter.events) / static_cast<double>(dispatches);
    // A rate is reports per second of CPU time; inverted, it is seconds per report. 1,000,000
    // reports in 0.05 s give 5e-8, which the console shows as 50n.
    state.counters["ns_per_report"] =
        benchmark::Counter(static_cast<double>(kReports) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    file->close();
}
BENCHMARK(BM_NotifyChannelChangedThenDispatch)->Unit(benchmark::kMicrosecond);

void BM_ReferenceMutexAndPush(benchmark::State& state)
{
    std::mutex mutex;
    std::vector<const void*> pending;
    // Room for a whole burst is reserved once and clear() keeps it, so no push allocates within
    // the timed loop.
    pending.reserve(kReports);
    int channels[kChannels] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kReports; ++i)
        {
            // Locked anew for each report, as separate calls would do; with one thread the mutex
            // is never contended.
            std::lock_guard lock(mutex);
            pending.push_back(&channels[i % kChannels]);
        }
        benchmark::DoNotOptimize(pending.data());
        pending.clear();
    }
    state.counters["ns_per_report"] =
        benchmark::Counter(static_cast<double>(kReports) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceMutexAndPush)->Unit(benchmark::kMicrosecond);

} // namespace
