// The sensor pages of a KVT setup with 5,000 scalar sensors: refreshing the "Scaling (Sensors)"
// overview and the "Linear Scalars" page from the setup until each has painted, against 16 ms
// frames (goal: at most 4); and pasting 5,000 copied scalars, against reading the same clipboard
// text into an XML archive alone (goal: at most 3 times as long). The measurements alternate
// with their references; CPU time beside wall time; five fresh processes at the end give the
// median and the worst. Writes no files; needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_kvtpages.h"
#include "bench_manualtime.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "kvt_sensorpages.h"

#include "setup_editor.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr double kFrameMs = 16.0;
constexpr double kPaintGoalFrames = 4.0;
constexpr double kPasteGoalRatio = 3.0;
constexpr int kSensors = 5000;

using Spent = ryn::bench::Elapsed;
using ryn::bench::timed;

std::unique_ptr<ryn::LoggerSetupKvt> setupOf(int sensors)
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(30);
    for (int i = 0; i < sensors; ++i)
    {
        ulvo::RCPtr<ryn::LogSensorInfo> sensor(new ryn::LogSensorInfo());
        sensor->flags |= ryn::LogSensorInfo::kKindScalar;
        sensor->name = ulvo::String::Format(L"Scalar %d", i + 1);
        sensor->min = -i;
        sensor->max = i * 0.5;
        sensor->bitmask = static_cast<std::uint64_t>(i) & 0xFFFF;
        setup->addSensor(sensor);
    }
    return setup;
}

// The toolkit, the editor over the large setup and its two pages, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_kvtsensors";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
        editor = new ryn::SetupEditor(frame, &host);
        editor->setSetup(setupOf(kSensors));
        editor->SetSize(wxSize(1500, 900));
        editor->Show();
        overview = new ryn::SetupSensorsPage(editor);
        scalars = new ryn::SetupScalarsPage(editor);
        for (ryn::SetupSensorGridPage* page : {static_cast<ryn::SetupSensorGridPage*>(overview),
                                               static_cast<ryn::SetupSensorGridPage*>(scalars)})
        {
            page->setClipboard(&clipboard);
            page->SetSize(editor->pagePanel()->GetClientSize());
            page->updateFromSetup();
        }
        ryn::bench::letToolkitSettle();
        ulvo::ModelSelection all;
        for (int row = 0; row < scalars->itemCount(); ++row)
            all.add(ulvo::ModelIndex(row, -1));
        scalars->grid()->setSelection(all);
        scalars->copy();
        copied = clipboard.held;
        scalars->grid()->setSelection(ulvo::ModelSelection());
    }

    Spent overviewRefresh() { return ryn::bench::refreshAndPaint(overview); }
    Spent scalarsRefresh() { return ryn::bench::refreshAndPaint(scalars); }
    Spent repaint() { return ryn::bench::repaint(scalars); }
    // Into an empty setup, which the paste grows to 5,000 sensors.
    Spent paste()
    {
        editor->setSetup(setupOf(0));
        scalars->updateFromSetup();
        ryn::bench::paintNow(scalars);
        clipboard.held = copied;
        const Spent spent = timed(
            [&]
            {
                lastPasteAlone = timed([&] { scalars->paste(); });
                ryn::bench::paintNow(scalars);
            });
        if (scalars->itemCount() < kSensors)
            std::abort();
        editor->setSetup(setupOf(kSensors));
        scalars->updateFromSetup();
        overview->updateFromSetup();
        return spent;
    }
    Spent parseAlone() { return ryn::bench::parseCopiedRows(copied); }

    ryn::bench::NoSetupHost host;
    ryn::bench::HeldClipboard clipboard;
    wxFrame* frame = nullptr;
    ryn::SetupEditor* editor = nullptr;
    ryn::SetupSensorsPage* overview = nullptr;
    ryn::SetupScalarsPage* scalars = nullptr;
    ulvo::String copied;
    // The paste of the last measurement without its paint, to tell the two apart.
    Spent lastPasteAlone;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

void BM_RefreshAndPaintOverview5000(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::overviewRefresh>(state, windows());
}
BENCHMARK(BM_RefreshAndPaintOverview5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefreshAndPaintScalars5000(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::scalarsRefresh>(state, windows());
}
BENCHMARK(BM_RefreshAndPaintScalars5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::repaint>(state, windows());
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Paste5000Scalars(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::paste>(state, windows());
}
BENCHMARK(BM_Paste5000Scalars)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ArchiveFromStringReference(benchmark::State& state)
{
    ryn::bench::runManualTimeOf<&Windows::parseAlone>(state, windows());
}
BENCHMARK(BM_ArchiveFromStringReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    ryn::bench::FreshSeries overview, scalars, pasted, unpainted, parsed;
    for (int i = 0; i < 7; ++i)
    {
        overview.add(w.overviewRefresh());
        scalars.add(w.scalarsRefresh());
        pasted.add(w.paste());
        unpainted.add(w.lastPasteAlone);
        parsed.add(w.parseAlone());
    }
    overview.print("overview", kFrameMs);
    scalars.print("scalars", kFrameMs);
    pasted.print("paste");
    unpainted.printWall("paste_unpainted");
    parsed.printWall("archive_fromstring");
    ryn::bench::printFreshFigure("paste_vs_fromstring", pasted.wallMedian() / parsed.wallMedian());
    ryn::bench::printFreshFigure("paste_unpainted_vs_fromstring",
                                 unpainted.wallMedian() / parsed.wallMedian());
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf("\ngoals: refresh and first paint at most %.0f frames of %.0f ms; paste at most %.0fx "
                "reading the text into an archive\n",
                kPaintGoalFrames, kFrameMs, kPasteGoalRatio);
    ryn::bench::printFreshReport("Sensor pages", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
