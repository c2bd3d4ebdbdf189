// What maths expressions of a project may refer to, built afresh: 4 loaded files of 2,000
// channels each. The reference is the least the build must do: gather the same channel
// definitions into one list.
#include "fake_log_source.h"
#include "log_fileimpl.h"
#include "log_logfilemodel.h"

#include "maths_mathinfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

// Builds one log file model in memory, shared by both benchmarks, and waits until its files and
// the global layer have loaded before anything is timed. One benchmark then marks the model's
// maths info stale and asks for it again in each iteration, while the other appends the channel
// infos of the same files and layer to a list. Both report how many channels they saw, so the two
// rows can be checked for equal work.
constexpr int kFiles = 4;
constexpr int kChannels = 2000;

struct BenchProject
{
    BenchProject()
    {
        for (int f = 0; f < kFiles; ++f)
        {
            ryn::LogFilePtr file =
                model->createLogFile(ulvo::String::withNumber(L"/bench/run", f) + L".fake");
            // The factory has to be in place before open() below. It ignores the path it is given,
            // so "/bench/run0.fake" needs no file on disk.
            file->impl().setSourceFactory(
                [](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
                {
                    auto* source = new ryn::testing::FakeLogSource(host);
                    for (int i = 0; i < kChannels; ++i)
                        source->addChannelData(ryn::testing::fakeFixedRateChannel(
                            ulvo::String::withNumber(L"Channel ", i), 1000000, {1.0, 2.0}));
                    return ryn::LogDataSourcePtr(source);
                });
            file->open();
            files.push_back(file);
        }
        for (const ryn::LogFilePtr& file : files)
            while (!file->isLoaded())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!model->getGlobalLayerLogFile()->isLoaded())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs before the members are destroyed, so the model's threads are stopped while the model
    // and its files still exist.
    ~BenchProject() { model->stopThreads(); }

    ulvo::RCPtr<ryn::LogFileModel> model{new ryn::LogFileModel()};
    std::vector<ryn::LogFilePtr> files;
};

BenchProject& project()
{
    static BenchProject shared;
    return shared;
}

void BM_GetMathInfoAfterAChange(benchmark::State& state)
{
    ryn::LogFileModel& model = *project().model;
    std::size_t channels = 0;
    for (auto _ : state)
    {
        // Has to stay inside the loop: every iteration is meant to pay for a rebuild, not only the
        // first one.
        model.markMathInfoStale();
        const ulvo::RCPtrConst<ryn::MathInfo> info = model.getMathInfo();
        channels = info->channels.size();
        benchmark::DoNotOptimize(info.get());
    }
    state.counters["channels"] = static_cast<double>(channels);
}
BENCHMARK(BM_GetMathInfoAfterAChange)->Unit(benchmark::kMillisecond);

void BM_ReferenceGatherDefinitions(benchmark::State& state)
{
    BenchProject& bench = project();
    std::size_t channels = 0;
    for (auto _ : state)
    {
        // A new list each time, so its growth from empty is part of the reference's cost.
        std::vector<ryn::LogChannelInfoPtr> list;
        for (const ryn::LogFilePtr& file : bench.files)
            file->collectChannelInfos(list);
        bench.model->getGlobalLayerLogFile()->collectChannelInfos(list);
        channels = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["channels"] = static_cast<double>(channels);
}
BENCHMARK(BM_ReferenceGatherDefinitions)->Unit(benchmark::kMillisecond);

} // namespace
