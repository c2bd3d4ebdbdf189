// The marker list's filter over 100,000 markers, beside the hiding proxy over the same rows with
// a filter that shows every row (the reference); and one playback step over a project of four
// logs, beside the plain cursor move it ends in (the reference). Needs an X display.
#include "playback_handler.h"
#include "views_markerfilter.h"

#include "project_appproject.h"

#include "log_cursordata.h"

#include "ulvo_clock.h"
#include "ulvo_model.h"
#include "ulvo_modelproxyhide.h"

#include "../tests/fixtures/fixture_folder.h"
#include "gui_pump.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace
{

constexpr int kBenchMarkers = 100000;

class BenchMarkerRows : public ulvo::Model
{
public:
    BenchMarkerRows()
    {
        for (int i = 0; i < kBenchMarkers; ++i)
        {
            const ryn::MarkerType type = i % 3 == 0 ? ryn::MarkerType::Beacon : ryn::MarkerType(i % 7);
            ryn::Marker marker(type, std::int64_t(i) * 1000000);
            marker.beacon = std::uint8_t(i % 4);
            markers.push_back(marker);
            keys.push_back(ryn::markerFilterKey(marker));
        }
    }
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : int(markers.size());
    }
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override { return 9; }

    std::deque<ryn::Marker> markers;
    // As the marker list keeps them.
    std::vector<ryn::MarkerFilterKey> keys;
};

void runHideProxy(benchmark::State& state, const ulvo::ModelProxyHide::Filter& filter)
{
    BenchMarkerRows rows;
    ulvo::ModelProxyHide proxy;
    proxy.setSourceModel(&rows);
    proxy.setFilter(filter);
    proxy.setActive(true);
    for (auto _ : state)
    {
        proxy.refilter();
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void BM_MarkerFilter(benchmark::State& state)
{
    BenchMarkerRows* rows = nullptr;
    const ryn::MarkerFilterFlags flags =
        ryn::kMarkerFilterLaps | ryn::kMarkerFilterPower | ryn::kMarkerFilterCustom;
    runHideProxy(state,
                 [&rows, flags](ulvo::Model* source, int row)
                 {
                     rows = static_cast<BenchMarkerRows*>(source);
                     return ryn::markerFilterRejectsKey(flags, rows->keys[std::size_t(row)], 1);
                 });
}
BENCHMARK(BM_MarkerFilter)->Unit(benchmark::kMillisecond);

void BM_HideProxyShowingAll(benchmark::State& state)
{
    runHideProxy(state, [](ulvo::Model*, int) { return false; });
}
BENCHMARK(BM_HideProxyShowingAll)->Unit(benchmark::kMillisecond);

std::uint32_t g_benchTicks = 0;

struct FourLogProject
{
    FourLogProject()
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_markers";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            std::abort();
        if (!folder.generate("sized", {"20000", "10000"}, "make_wnlog.py"))
            std::abort();
        const std::string base = folder.path("sized.wnlog");
        // Never destroyed: its loaders would outlive the toolkit at exit.
        project = new AppProject;
        for (int i = 0; i < 4; ++i)
        {
            const std::string copy = folder.path("log" + std::to_string(i) + ".wnlog");
            std::filesystem::copy_file(base, copy);
            project->openLogFile(ulvo::String::FromUTF8(copy));
        }
        if (!ulvo::testing::pumpGuiUntil(
                [&]
                {
                    for (unsigned i = 0; i < 4; ++i)
                        if (!project->logFileAt(i) || !project->logFileAt(i)->isLoaded())
                            return false;
                    return project->logEnd() > 0;
                }))
            std::abort();
        ulvo::ClockSource ticks = ulvo::clockSource();
        ticks.milliseconds = [] { return g_benchTicks; };
        ticks.timeOfDayMs = [] { return g_benchTicks; };
        ulvo::setClockSource(ticks);
    }

    ulvo::testing::FixtureFolder folder;
    AppProject* project = nullptr;
};

FourLogProject& fourLogs()
{
    static FourLogProject fixture;
    return fixture;
}

// Both move the cursor on from where it stands by one millisecond of log per step, wrapping
// within the log, so they visit the same positions. Real time: the loaders work on their own
// threads after each move.
void BM_PlaybackTick(benchmark::State& state)
{
    AppProject& project = *fourLogs().project;
    LogPlaybackHandler handler;
    handler.setProject(&project);
    handler.setLoop(true);
    handler.setRange(LogPlaybackHandler::kRangeAll);
    handler.start();
    for (auto _ : state)
    {
        ++g_benchTicks;
        handler.onTick();
    }
    handler.stop();
}
BENCHMARK(BM_PlaybackTick)->UseRealTime();

void BM_PlainSetCursor(benchmark::State& state)
{
    AppProject& project = *fourLogs().project;
    const std::int64_t end = project.logEnd();
    std::int64_t t = project.logFileModel().getCursor().time.count();
    ryn::LogCursor cursor;
    cursor.flags = 1;
    for (auto _ : state)
    {
        t = t + 1000000 > end ? 0 : t + 1000000;
        cursor.time = ryn::TimeValue(t);
        project.logFileModel().setCursor(cursor, false);
    }
}
BENCHMARK(BM_PlainSetCursor)->UseRealTime();

} // namespace
