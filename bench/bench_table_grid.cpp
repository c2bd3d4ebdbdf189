// The table grid: the first paint of every cell text of a 256 x 256 map, and the repaint after one
// cell edit, each against the 16 ms frame; and smoothing a 4096 x 4096 map with depth 40 against
// numpy convolving the same taps in the same run, the two alternating. Wall time beside CPU time;
// five fresh processes at the end give the median and the worst. Needs an X display.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_toolkit.h"

#include "tableedit_metagrid.h"

#include "table_mathlutmeta.h"
#include "table_metamodel.h"
#include "table_smoothing.h"

#include "ulvo_gui_colours.h"

#include <benchmark/benchmark.h>

#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr double kFrameMs = 16.0;
constexpr int kMapSize = 256;
constexpr int kSmoothSize = 4096;
constexpr int kDepth = 40;
constexpr double kSmoothness = 0.9;

// The list is taken by value, so sorting leaves the caller's order alone. With an even count this
// returns the upper of the two middle values, not their mean: for 20 frames that is the 11th
// smallest. The list must not be empty, since the index would then point past its end.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Needs at least one value too: for an empty list max_element gives end(), which must not be read.
double worst(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// Handles the queued wx events, then whatever the active loop still has waiting, and returns once
// nothing is left. Pending is asked before each Dispatch because Dispatch waits for an event when
// there is none.
void pump()
{
    wxTheApp->ProcessPendingEvents();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop != nullptr && loop->Pending())
        loop->Dispatch();
}

// A shown frame holding a grid over a 256 x 256 map.
class GridScene
{
public:
    GridScene()
    {
        static char name[] = "bench_table_grid";
        ryn::bench::startBenchToolkit(name);
        ulvo::gui::wx::installToolkitSystemColours();
        // No main loop is run here, so one is made active by hand; without it pump() would get a
        // null loop and dispatch no window events.
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        m_meta.setAxisCount(2);
        m_meta.setAxisSize(0, kMapSize);
        m_meta.setAxisSize(1, kMapSize);
        m_model.setMetaObject(&m_meta);
        // A slope over both axes, so neighbouring cells hold different values: cell (7, 9) starts
        // at 7 * 0.5 + 9 * 0.25 = 5.75 and the last cell at 191.25.
        for (int r = 0; r < kMapSize; ++r)
            for (int c = 0; c < kMapSize; ++c)
                m_model.setRealValue(ulvocom::Var::fromDouble(r * 0.5 + c * 0.25), ulvo::ModelIndex(r, c), 0);
        // Large enough for every cell text at the minimum font size.
        m_frame = new wxFrame(nullptr, wxID_ANY, "table grid", wxDefaultPosition, wxSize(1600, 1000));
        m_frame->Show();
        pump();
    }

    // A new grid bound to the map, from creation to its first full paint.
    ryn::bench::Elapsed firstPaint()
    {
        // The previous grid is removed and the waiting events are handled before the clock starts,
        // so that neither is charged to the new grid. On the first call there is nothing to
        // remove.
        if (m_grid)
            m_grid->Destroy();
        pump();
        return ryn::bench::timed(
            [&]
            {
                m_grid = new MetaGrid(m_frame, 0);
                m_grid->SetSize(m_frame->GetClientSize());
                m_grid->setModel(&m_model);
                // Refresh only marks the area as stale; Update asks for the paint now, and pump()
                // handles what is still waiting while the clock runs.
                m_grid->Refresh();
                m_grid->Update();
                pump();
            });
    }

    // One cell written, then the grid repainted.
    ryn::bench::Elapsed repaintAfterEdit()
    {
        // Makes each edit write a new number, 1001, then 1002 and so on, so that the cell's value
        // changes every time.
        ++m_edits;
        return ryn::bench::timed(
            [&]
            {
                m_model.setRealValue(ulvocom::Var::fromDouble(1000.0 + m_edits), ulvo::ModelIndex(7, 9), 0);
                // The whole grid is marked, not just the edited cell. m_grid is null until
                // firstPaint() has run, so that call must come first.
                m_grid->Refresh();
                m_grid->Update();
                pump();
            });
    }

private:
    // Stands before m_model, which is given its address, so that the table exists first.
    ryn::MathLutMeta m_meta;
    MetaModel m_model;
    wxFrame* m_frame = nullptr;
    MetaGrid* m_grid = nullptr;
    int m_edits = 0;
};

// Never destroyed: the toolkit goes first at exit.
GridScene& scene()
{
    static GridScene* made = new GridScene;
    return *made;
}

// One call fills 4096 * 4096 doubles, 128 MiB, with a sine along each row on top of a ramp down
// the rows.
std::vector<double> smoothingSample()
{
    std::vector<double> values(std::size_t(kSmoothSize) * kSmoothSize);
    for (int r = 0; r < kSmoothSize; ++r)
        for (int c = 0; c < kSmoothSize; ++c)
            values[std::size_t(r) * kSmoothSize + c] = std::sin(0.01 * c) * 40 + r * 0.5;
    return values;
}

ryn::bench::Elapsed ourSmoothing()
{
    // The sample and the taps are made outside the timed call, and a new sample each time gives
    // every pass the same input.
    std::vector<double> values = smoothingSample();
    const std::vector<double> taps = tqcore::smoothingKernel(kDepth, kSmoothness);
    return ryn::bench::timed([&] { tqcore::smoothGrid(values, kSmoothSize, kSmoothSize, taps); });
}

// numpy's own timing of one pass, without the interpreter's start.
double numpySmoothingMs()
{
    // The shell splits this line at spaces, so the fixtures path must not contain one. The numbers
    // arrive as 40 0.900000 4096 4096 1.
    const std::string command = "/usr/bin/python3 " RYN_FIXTURES_DIR "/tqcore/smoothing_timing.py " +
                                std::to_string(kDepth) + " " + std::to_string(kSmoothness) + " " +
                                std::to_string(kSmoothSize) + " " + std::to_string(kSmoothSize) + " 1";
    double ms = 0.0;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        if (std::fscanf(pipe, "%lf", &ms) != 1)
            ms = 0.0;
        ::pclose(pipe);
    }
    // A pipe that did not open or output that is no number leaves 0 here. Stopping the run keeps
    // that 0 out of the medians and out of the division by numpy's time.
    if (ms <= 0.0)
        std::abort();
    return ms;
}

void BM_GridFirstPaint(benchmark::State& state)
{
    // Manual time is given in seconds, hence the division by 1000. Removing the old grid happens
    // within the iteration but is not part of the reported time.
    for (auto _ : state)
        state.SetIterationTime(scene().firstPaint().wallMs / 1e3);
}
BENCHMARK(BM_GridFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_GridRepaintAfterEdit(benchmark::State& state)
{
    // Gives the loop a grid that has already been painted, so the iterations time repaints alone.
    scene().firstPaint();
    for (auto _ : state)
        state.SetIterationTime(scene().repaintAfterEdit().wallMs / 1e3);
}
BENCHMARK(BM_GridRepaintAfterEdit)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Ours and numpy alternating, each going first in every other pair.
void printSmoothing(int pairs)
{
    std::vector<double> oursWall, oursCpu, numpyWall;
    for (int i = 0; i < pairs; ++i)
        for (int which = 0; which < 2; ++which)
        {
            // Even pairs run ours first, odd pairs numpy first: the order is ours, numpy, numpy,
            // ours, and so on. A slow drift of the machine then falls on both sides about equally.
            if ((which == 0) == (i % 2 == 0))
            {
                const ryn::bench::Elapsed spent = ourSmoothing();
                oursWall.push_back(spent.wallMs);
                oursCpu.push_back(spent.cpuMs);
            }
            else
                numpyWall.push_back(numpySmoothingMs());
        }
    std::printf("\nsmoothing 4096 x 4096, depth 40, %d passes each, alternating:\n"
                "  ours  median %.1f ms (worst %.1f, cpu %.1f)\n  numpy median %.1f ms (worst %.1f)\n"
                "  ours / numpy: %.2f (goal <= 2)\n",
                pairs, median(oursWall), worst(oursWall), median(oursCpu), median(numpyWall),
                worst(numpyWall), median(oursWall) / median(numpyWall));
}

// Each round builds a new grid and then edits it, so every edit is timed on a grid painted just
// once. The medians are also divided by the frame time: 24 ms would print as 1.50 frames.
void printFrames(int count)
{
    std::vector<double> firstWall, firstCpu, editWall, editCpu;
    for (int i = 0; i < count; ++i)
    {
        const ryn::bench::Elapsed first = scene().firstPaint();
        firstWall.push_back(first.wallMs);
        firstCpu.push_back(first.cpuMs);
        const ryn::bench::Elapsed edit = scene().repaintAfterEdit();
        editWall.push_back(edit.wallMs);
        editCpu.push_back(edit.cpuMs);
    }
    std::printf("\n256 x 256 grid against the 16 ms frame, %d times each:\n"
                "  first paint        median %.2f ms (worst %.2f, cpu %.2f): %.2f frames\n"
                "  repaint after edit median %.2f ms (worst %.2f, cpu %.2f): %.2f frames\n",
                count, median(firstWall), worst(firstWall), median(firstCpu), median(firstWall) / kFrameMs,
                median(editWall), worst(editWall), median(editCpu), median(editWall) / kFrameMs);
}

// Takes a single sample of each job, because the spread comes from running several processes. The
// scene is built when scene() is first called, before the clock of the first paint starts.
void runFreshRound()
{
    const ryn::bench::Elapsed first = scene().firstPaint();
    ryn::bench::printFreshFigure("first_paint_wall_ms", first.wallMs);
    ryn::bench::printFreshFigure("first_paint_cpu_ms", first.cpuMs);
    const ryn::bench::Elapsed edit = scene().repaintAfterEdit();
    ryn::bench::printFreshFigure("edit_repaint_wall_ms", edit.wallMs);
    ryn::bench::printFreshFigure("edit_repaint_cpu_ms", edit.cpuMs);
    const ryn::bench::Elapsed smooth = ourSmoothing();
    const double numpy = numpySmoothingMs();
    ryn::bench::printFreshFigure("smooth_wall_ms", smooth.wallMs);
    ryn::bench::printFreshFigure("smooth_cpu_ms", smooth.cpuMs);
    ryn::bench::printFreshFigure("smooth_numpy_wall_ms", numpy);
    ryn::bench::printFreshFigure("smooth_over_numpy_wall", smooth.wallMs / numpy);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks so that a process started for a fresh round does only that
    // round.
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    printFrames(20);
    printSmoothing(5);
    ryn::bench::printFreshReport("table grid and smoothing", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
