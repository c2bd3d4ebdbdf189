// The channel list over four loaded logs of 2,000 channels each, shown in four layers: the values
// at the cursor taken in for every frame of a cursor drag, a whole rebuild of the rows, and the
// view ranges of every row again. Each reports the time it may take as its goal.
#include "fake_log_source.h"
#include "log_channelsmodel.h"
#include "log_fileimpl.h"
#include "log_logcontext.h"

#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

constexpr int kFiles = 4;
constexpr int kChannels = 2000;
constexpr std::int64_t kSecond = 1000000000;

class BenchContext : public ryn::LogContext
{
public:
    // Events stay with the benchmark, which calls the model itself.
    void addHandler(ulvo::GuardedObject*) override {}
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return nullptr; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return nullptr; }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    void notifyChanged() override {}

    ryn::LogFileModel model;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
};

void waitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Four logs in four layers with their values at a cursor one second in.
struct Project
{
    Project()
    {
        for (int f = 0; f < kFiles; ++f)
        {
            ryn::LogFilePtr file =
                context.model.createLogFile(ulvo::String::withNumber(L"/bench/run", f) + L".fake");
            file->impl().setSourceFactory(
                [f](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
                {
                    auto* source = new ryn::testing::FakeLogSource(host);
                    for (int i = 0; i < kChannels; ++i)
                    {
                        // Every other name is shared with the other logs.
                        const int id = i % 2 == 0 ? i : f * kChannels + i;
                        source->addChannelData(ryn::testing::fakeFixedRateChannel(
                            ulvo::String::withNumber(L"Channel ", id), kSecond, {1.0 * i, 2.0 * i, 3.0 * i}));
                    }
                    source->setDuration(3 * kSecond);
                    return ryn::LogDataSourcePtr(source);
                });
            file->open();
            waitFor([&] { return file->isLoaded(); });
            context.getLayers().addLayer(file.get(), -1);
        }
        channels = ulvo::RCPtr<ryn::ChannelsModel>(new ryn::ChannelsModel(&context));
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(kSecond);
        context.setCursorWithoutFlag(cursor);
        waitFor(
            [&]
            {
                for (unsigned layer = 0; layer < kFiles; ++layer)
                {
                    if (!context.getLayers().getLayer(layer)->getLogFile()->isCursorDataCurrent())
                        return false;
                }
                return true;
            });
        channels->rebuild();
    }
    ~Project() { context.model.closeAllLogFiles(); }

    BenchContext context;
    ulvo::RCPtr<ryn::ChannelsModel> channels;
};

Project& project()
{
    static Project shared;
    return shared;
}

void BM_RefreshCursorValues(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state)
        p.channels->refreshCursorValues();
    state.counters["rows"] = p.channels->rowCount();
    state.counters["goal_ms"] = 1;
}
BENCHMARK(BM_RefreshCursorValues)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state)
        p.channels->rebuild();
    state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_RefreshRanges(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state)
        p.channels->refreshRanges();
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_RefreshRanges)->Unit(benchmark::kMillisecond);

} // namespace
