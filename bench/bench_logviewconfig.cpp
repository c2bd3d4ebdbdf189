// The log view configuration's lanes page: applying its records of 10 lanes of 10 traces to an
// emptied view, against building the same lanes through the engine directly (reference, same
// run), and the page's refresh with 100 trace rows selected (goal: at most 16 ms). Needs an X
// display (xvfb-run).
#include "config_laneconfigpanel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

namespace
{

// Their product, 100, is the row count that the refresh benchmark requires and carries in its
// name.
constexpr int kLanes = 10;
constexpr int kTraces = 10;

// The static's initialiser starts the toolkit on the first call; later calls only test its stored
// result.
void startConfigToolkit()
{
    static const bool started = []
    {
        // GTK picks its display backend while it initialises, so this has to be set before
        // wxEntryStart.
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        // The page's buttons show the program's pictures.
        app->resources().addTable(programImageResources());
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_logviewconfig";
        char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv);
    }();
    if (!started)
        std::abort();
}

// Names run without repeats from Channel 0 to Channel 99: lane 3, trace 7 gives Channel 37.
ryn::LogTraceInfo benchTrace(int lane, int trace)
{
    ryn::LogTraceInfo info;
    info.isLane = false;
    info.channelName = L"Channel " + std::to_wstring(lane * kTraces + trace);
    return info;
}

struct ConfigBench
{
    // The toolkit must be up before a window is made, and the page takes the engine's pointer, so
    // the engine and its lanes come first.
    ConfigBench()
    {
        startConfigToolkit();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
        engine = std::make_unique<ryn::LogViewImpl>(frame);
        frame->Show();
        buildDirectly();
        page = new ryn::LogLaneConfigPanel(frame, engine.get());
        // Every lane is made anew, as the direct build makes them.
        for (const auto& lane : page->configurationTree().root().children())
            lane->value.lanePtr.reset();
    }
    ~ConfigBench()
    {
        engine.reset();
        // Destroy only queues a top-level window for deletion; with no event loop running here,
        // ProcessPendingEvents carries it out.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Clearing first keeps repeated calls at 10 lanes instead of adding 10 more each time.
    void buildDirectly()
    {
        engine->tracePanel()->clearLanes();
        for (int l = 0; l < kLanes; ++l)
        {
            ryn::LogLane* lane = engine->addLane();
            for (int t = 0; t < kTraces; ++t)
                lane->addTrace(benchTrace(l, t));
        }
    }

    wxFrame* frame = nullptr;
    std::unique_ptr<ryn::LogViewImpl> engine;
    ryn::LogLaneConfigPanel* page = nullptr;
};

// Built on the first call and then shared, so a benchmark starts with the lanes and selection the
// one before it left.
ConfigBench& configBench()
{
    static ConfigBench bench;
    return bench;
}

void BM_BuildLanesThroughEngine(benchmark::State& state)
{
    ConfigBench& bench = configBench();
    for (auto _ : state)
    {
        bench.buildDirectly();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildLanesThroughEngine)->Unit(benchmark::kMicrosecond);

void BM_ApplyLaneConfiguration(benchmark::State& state)
{
    ConfigBench& bench = configBench();
    for (auto _ : state)
    {
        // Emptying the view and dropping the records' lane pointers stays off the clock; without
        // it a pass would start with the lanes of the pass before.
        state.PauseTiming();
        bench.engine->tracePanel()->clearLanes();
        for (const auto& lane : bench.page->configurationTree().root().children())
            lane->value.lanePtr.reset();
        state.ResumeTiming();
        bench.page->configurationTree().applyLaneConfiguration(*bench.engine);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyLaneConfiguration)->Unit(benchmark::kMicrosecond);

void BM_LanesPageRefreshWith100Selected(benchmark::State& state)
{
    ConfigBench& bench = configBench();
    ulvo::ModelSelection rows;
    for (const auto& lane : bench.page->configurationTree().root().children())
        for (const auto& trace : lane->children())
            rows.setCurrent(bench.page->indexOf(trace.get()));
    bench.page->setSelection(rows);
    const std::size_t selected = bench.page->selectedTraceRows().size();
    // The count is read back from the page, not from rows. After SkipWithError the loop below runs
    // zero passes, so a partial selection yields no timing.
    if (selected != static_cast<std::size_t>(kLanes * kTraces))
        state.SkipWithError("selection not taken");
    for (auto _ : state)
        bench.page->refresh();
    state.counters["selected"] = static_cast<double>(selected);
}
BENCHMARK(BM_LanesPageRefreshWith100Selected)->Unit(benchmark::kMillisecond);

} // namespace
