// The Outputs page of a KVT setup with 10,000 outputs: rebuilding the page from the setup until
// it has painted, against 16 ms frames (goal: at most 4); sorting it by Rate until it has painted
// (goal: at most 1 frame); and pasting 10,000 copied rows, against reading the same clipboard text
// into an XML archive alone (goal: at most 3 times as long). The measurements alternate with
// their references; CPU time beside wall time; five fresh processes at the end give the median
// and the worst. Writes no files; needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_kvtpages.h"
#include "bench_manualtime.h"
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
        ryn::bench::letToolkitSettle();
        ulvo::ModelSelection all;
        for (int row = 0; row < page->itemCount(); ++row)
            all.add(ulvo::ModelIndex(row, -1));
        page->grid()->setSelection(all);
        page->copy();
        copied = clipboard.held;
        page->grid()->setSelection(ulvo::ModelSelection());
    }

    Spent rebuildAndPaint() { return ryn::bench::refreshAndPaint(page); }
    Spent repaint() { return ryn::bench::repaint(page); }
    // Each sort starts from the unsorted page.
    Spent sortByRate()
    {
        ulvo::ModelProxySort* proxy = page->gridEditor().sortProxy();
        proxy->setSort(-1, ulvo::ModelSortMode::None);
        ryn::bench::paintNow(page);
        return timed(
            [&]
            {
                proxy->setSort(0, ulvo::ModelSortMode::Ascending);
                ryn::bench::paintNow(page);
            });
    }
    // Into a small setup, which the paste grows to 10,000 more outputs.
    Spent paste()
    {
        editor->setSetup(smallSetup());
        page->updateFromSetup();
        ryn::bench::paintNow(page);
        clipboard.held = copied;
        const Spent spent = timed(
            [&]
            {
                page->paste();
                ryn::bench::paintNow(page);
            });
        if (page->itemCount() < kOutputs)
            std::abort();
        editor->setSetup(largeSetup());
        page->updateFromSetup();
        return spent;
    }
    Spent parseAlone() { return ryn::bench::parseCopiedRows(copied); }

    NoHost host;
    ryn::bench::HeldClipboard clipboard;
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

void BM_RebuildAndPaint10000Outputs(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::rebuildAndPaint>(state, windows());
}
BENCHMARK(BM_RebuildAndPaint10000Outputs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::repaint>(state, windows());
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortByRate(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::sortByRate>(state, windows());
}
BENCHMARK(BM_SortByRate)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Paste10000Rows(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::paste>(state, windows());
}
BENCHMARK(BM_Paste10000Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ArchiveFromStringReference(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::parseAlone>(state, windows());
}
BENCHMARK(BM_ArchiveFromStringReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    ryn::bench::FreshSeries painted, sorted, pasted, parsed;
    for (int i = 0; i < 7; ++i)
    {
        painted.add(w.rebuildAndPaint());
        sorted.add(w.sortByRate());
        pasted.add(w.paste());
        parsed.add(w.parseAlone());
    }
    painted.print("rebuild_paint", kFrameMs);
    sorted.print("sort_rate", kFrameMs);
    pasted.print("paste");
    parsed.printWall("archive_fromstring");
    ryn::bench::printFreshFigure("paste_vs_fromstring", pasted.wallMedian() / parsed.wallMedian());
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
