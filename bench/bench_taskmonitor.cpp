// The task monitor's refresh with 1,000 registered tasks: one refresh that sees every task's
// progress move (the rows update, most stay in order) and one that sees the list change (the
// rows are rebuilt, all of them kept). Figures only, no goal. Needs an X display (xvfb-run).
#include "dialogs_taskprogress.h"

#include "ulvo_gui_app.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int kTasks = 1000;

struct MonitorBench
{
    MonitorBench()
    {
        setenv("GDK_BACKEND", "x11", 1);
        auto* app = new ulvo::gui::wx::App();
        wxApp::SetInstance(app);
        int argc = 1;
        char name[] = "bench_taskmonitor";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(300, 500));
        frame->Show();
        for (int i = 0; i < kTasks; ++i)
            tasks.push_back(registry.addTask(ulvo::String::withNumber(L"Task ", i)));
        panel = new ryn::TaskProgressPanel(frame, registry);
        panel->stopRefreshing();
        panel->SetSize(frame->GetClientSize());
    }

    ryn::TaskProgressHandler registry;
    std::vector<ryn::TaskProgressInfoPtr> tasks;
    wxFrame* frame = nullptr;
    ryn::TaskProgressPanel* panel = nullptr;
};

MonitorBench& monitorBench()
{
    static MonitorBench* const bench = new MonitorBench();
    return *bench;
}

void BM_RefreshProgressOfAll(benchmark::State& state)
{
    MonitorBench& bench = monitorBench();
    int step = 0;
    for (auto _ : state)
    {
        step = (step + 1) % 1000;
        for (int i = 0; i < kTasks; ++i)
            bench.registry.setProgress(bench.tasks[std::size_t(i)], ((i + step) % 1000) / 1000.0);
        bench.panel->refresh();
    }
    state.counters["rows"] = double(bench.panel->rows().size());
}
BENCHMARK(BM_RefreshProgressOfAll)->Unit(benchmark::kMillisecond);

void BM_RefreshListChanged(benchmark::State& state)
{
    MonitorBench& bench = monitorBench();
    for (auto _ : state)
    {
        // One task leaves and comes back: two list changes, each a rebuild keeping the rows.
        bench.registry.removeTask(bench.tasks.back());
        bench.panel->refresh();
        bench.tasks.back() = bench.registry.addTask(L"Task again");
        bench.panel->refresh();
    }
    state.counters["rows"] = double(bench.panel->rows().size());
}
BENCHMARK(BM_RefreshListChanged)->Unit(benchmark::kMillisecond);

} // namespace
