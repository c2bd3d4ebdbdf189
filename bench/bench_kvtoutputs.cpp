// The Outputs page of a KVT setup with 10,000 outputs: rebuilding the page from the setup until
// it has painted, against 16 ms frames (goal: at most 4); sorting it by Rate until it has painted
// (goal: at most 1 frame); and pasting 10,000 copied rows, against reading the same clipboard text
// into an XML archive alone (goal: at most 3 times as long). The measurements alternate with
// their references; CPU time beside wall time; five fresh processes at the end give the median
// and the worst. Writes no files; needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "kvt_outputspage.h"

#include "setup_editor.h"
#include "setup_editorhost.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxysort.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 16.0;
constexpr double kPaintGoalFrames = 4.0;
constexpr double kSortGoalFrames = 1.0;
constexpr double kPasteGoalRatio = 3.0;
constexpr int kOutputs = 10000;

using Spent = ryn::bench::Elapsed;

using ryn::bench::timed;

using NoHost = ryn::bench::NoSetupHost;

class HeldClipboard : public ryn::TextClipboard
{
public:
    bool setText(const ulvo::String& text) override
    {
        held = text;
        return true;
    }
    std::optional<ulvo::String> text() override { return held; }
    ulvo::String held;
};

// Rates of every kind, so that the sort has something to order.
ryn::LogRate rateOf(int i)
{
    switch (i % 7)
    {
    case 0:
        return ryn::LogRate(ryn::LogRate::Kind::Off);
    case 1:
        return ryn::LogRate(ryn::LogRate::Kind::Variable);
    case 2:
        return ryn::LogRate(ryn::LogRate::Kind::Constant);
    default:
        // Within the hundredfold span a logger allows between its fastest and slowest rate.
        return ryn::LogRate::fromMilliseconds(10 + (i * 37) % 991);
    }
}

std::unique_ptr<ryn::LoggerSetupKvt> largeSetup()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(25);
    for (int i = 0; i < kOutputs; ++i)
    {
        auto output = ryn::LogChannelInfo::create();
        output->name = ulvo::String::Format(L"Output%05d", i);
        output->logRate = rateOf(i);
        setup->addOutput(output);
    }
    return setup;
}

std::unique_ptr<ryn::LoggerSetupKvt> smallSetup()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(25);
    return setup;
}

void paint(wxWindow* window)
{
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

// The toolkit, the editor over the large setup and its Outputs page, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_kvtoutputs";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
        editor = new ryn::SetupEditor(frame, &host);
        editor->setSetup(largeSetup());
        editor->SetSize(wxSize(1500, 900));
        editor->Show();
        page = new ryn::SetupOutputsPage(editor);
        page->setClipboard(clipboard);
        page->SetSize(editor->pagePanel()->GetClientSize());
        page->updateFromSetup();
        settle();
        ulvo::ModelSelection all;
        for (int row = 0; row < page->itemCount(); ++row)
            all.add(ulvo::ModelIndex(row, -1));
        page->grid()->setSelection(all);
        page->copy();
        copied = clipboard.held;
        page->grid()->setSelection(ulvo::ModelSelection());
    }

    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
    }

    Spent rebuildAndPaint()
    {
        return timed(
            [&]
            {
                page->updateFromSetup();
                paint(page);
            });
    }
    Spent repaint()
    {
        return timed([&] { paint(page); });
    }
    // Each sort starts from the unsorted page.
    Spent sortByRate()
    {
        ulvo::ModelProxySort* proxy = page->gridEditor().sortProxy();
        proxy->setSort(-1, ulvo::ModelSortMode::None);
        paint(page);
        return timed(
            [&]
            {
                proxy->setSort(0, ulvo::ModelSortMode::Ascending);
                paint(page);
            });
    }
    // Into a small setup, which the paste grows to 10,000 more outputs.
    Spent paste()
    {
        editor->setSetup(smallSetup());
        page->updateFromSetup();
        paint(page);
        clipboard.held = copied;
        const Spent spent = timed(
            [&]
            {
                page->paste();
                paint(page);
            });
        if (page->itemCount() < kOutputs)
            std::abort();
        editor->setSetup(largeSetup());
        page->updateFromSetup();
        return spent;
    }
    Spent parseAlone()
    {
        return timed(
            [&]
            {
                ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
                archive.fromString(copied);
                benchmark::DoNotOptimize(archive.enterChild(L"copydata"));
            });
    }

    NoHost host;
    HeldClipboard clipboard;
    wxFrame* frame = nullptr;
    ryn::SetupEditor* editor = nullptr;
    ryn::SetupOutputsPage* page = nullptr;
    ulvo::String copied;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

void report(benchmark::State& state, const std::vector<Spent>& spent)
{
    double cpu = 0;
    for (const Spent& s : spent)
        cpu += s.cpuMs;
    state.counters["cpu_ms"] = cpu / static_cast<double>(spent.size());
}

template<Spent (Windows::*Measure)()>
void measured(benchmark::State& state)
{
    Windows& w = windows();
    std::vector<Spent> spent;
    for (auto _ : state)
    {
        spent.push_back((w.*Measure)());
        state.SetIterationTime(spent.back().wallMs / 1000.0);
    }
    report(state, spent);
}

void BM_RebuildAndPaint10000Outputs(benchmark::State& state)
{
    measured<&Windows::rebuildAndPaint>(state);
}
BENCHMARK(BM_RebuildAndPaint10000Outputs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    measured<&Windows::repaint>(state);
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortByRate(benchmark::State& state)
{
    measured<&Windows::sortByRate>(state);
}
BENCHMARK(BM_SortByRate)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Paste10000Rows(benchmark::State& state)
{
    measured<&Windows::paste>(state);
}
BENCHMARK(BM_Paste10000Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ArchiveFromStringReference(benchmark::State& state)
{
    measured<&Windows::parseAlone>(state);
}
BENCHMARK(BM_ArchiveFromStringReference)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    std::vector<double> paintWall, paintCpu, sortWall, sortCpu, pasteWall, pasteCpu, parseWall;
    for (int i = 0; i < 7; ++i)
    {
        const Spent painted = w.rebuildAndPaint();
        paintWall.push_back(painted.wallMs);
        paintCpu.push_back(painted.cpuMs);
        const Spent sorted = w.sortByRate();
        sortWall.push_back(sorted.wallMs);
        sortCpu.push_back(sorted.cpuMs);
        const Spent pasted = w.paste();
        pasteWall.push_back(pasted.wallMs);
        pasteCpu.push_back(pasted.cpuMs);
        parseWall.push_back(w.parseAlone().wallMs);
    }
    ryn::bench::printFreshFigure("rebuild_paint_wall_ms", median(paintWall));
    ryn::bench::printFreshFigure("rebuild_paint_cpu_ms", median(paintCpu));
    ryn::bench::printFreshFigure("rebuild_paint_frames", median(paintWall) / kFrameMs);
    ryn::bench::printFreshFigure("sort_rate_wall_ms", median(sortWall));
    ryn::bench::printFreshFigure("sort_rate_cpu_ms", median(sortCpu));
    ryn::bench::printFreshFigure("sort_rate_frames", median(sortWall) / kFrameMs);
    ryn::bench::printFreshFigure("paste_wall_ms", median(pasteWall));
    ryn::bench::printFreshFigure("paste_cpu_ms", median(pasteCpu));
    ryn::bench::printFreshFigure("archive_fromstring_wall_ms", median(parseWall));
    ryn::bench::printFreshFigure("paste_vs_fromstring", median(pasteWall) / median(parseWall));
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoals: rebuild and first paint at most %.0f frames of %.0f ms; sort by Rate at most %.0f "
                "frame; paste at most %.0fx reading the text into an archive\n",
                kPaintGoalFrames, kFrameMs, kSortGoalFrames, kPasteGoalRatio);
    ryn::bench::printFreshReport("Outputs page", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
