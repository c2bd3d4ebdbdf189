// The sensor pages of a KVT setup with 5,000 scalar sensors: refreshing the "Scaling (Sensors)"
// overview and the "Linear Scalars" page from the setup until each has painted, against 16 ms
// frames (goal: at most 4); and pasting 5,000 copied scalars, against reading the same clipboard
// text into an XML archive alone (goal: at most 3 times as long). The measurements alternate
// with their references; CPU time beside wall time; five fresh processes at the end give the
// median and the worst. Writes no files; needs an X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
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

void paint(wxWindow* window)
{
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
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
        settle();
        ulvo::ModelSelection all;
        for (int row = 0; row < scalars->itemCount(); ++row)
            all.add(ulvo::ModelIndex(row, -1));
        scalars->grid()->setSelection(all);
        scalars->copy();
        copied = clipboard.held;
        scalars->grid()->setSelection(ulvo::ModelSelection());
    }

    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
    }

    static Spent refreshAndPaint(ryn::SetupSensorGridPage* page)
    {
        return timed(
            [&]
            {
                page->updateFromSetup();
                paint(page);
            });
    }
    Spent overviewRefresh() { return refreshAndPaint(overview); }
    Spent scalarsRefresh() { return refreshAndPaint(scalars); }
    Spent repaint()
    {
        return timed([&] { paint(scalars); });
    }
    // Into an empty setup, which the paste grows to 5,000 sensors.
    Spent paste()
    {
        editor->setSetup(setupOf(0));
        scalars->updateFromSetup();
        paint(scalars);
        clipboard.held = copied;
        const Spent spent = timed(
            [&]
            {
                lastPasteAlone = timed([&] { scalars->paste(); });
                paint(scalars);
            });
        if (scalars->itemCount() < kSensors)
            std::abort();
        editor->setSetup(setupOf(kSensors));
        scalars->updateFromSetup();
        overview->updateFromSetup();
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

    ryn::bench::NoSetupHost host;
    HeldClipboard clipboard;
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

template<Spent (Windows::*Measure)()>
void measured(benchmark::State& state)
{
    Windows& w = windows();
    double cpu = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const Spent spent = (w.*Measure)();
        cpu += spent.cpuMs;
        ++runs;
        state.SetIterationTime(spent.wallMs / 1000.0);
    }
    state.counters["cpu_ms"] = runs ? cpu / runs : 0.0;
}

void BM_RefreshAndPaintOverview5000(benchmark::State& state)
{
    measured<&Windows::overviewRefresh>(state);
}
BENCHMARK(BM_RefreshAndPaintOverview5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefreshAndPaintScalars5000(benchmark::State& state)
{
    measured<&Windows::scalarsRefresh>(state);
}
BENCHMARK(BM_RefreshAndPaintScalars5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    measured<&Windows::repaint>(state);
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Paste5000Scalars(benchmark::State& state)
{
    measured<&Windows::paste>(state);
}
BENCHMARK(BM_Paste5000Scalars)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    std::vector<double> overviewWall, overviewCpu, scalarsWall, scalarsCpu, pasteWall, pasteCpu, parseWall,
        unpaintedWall;
    for (int i = 0; i < 7; ++i)
    {
        const Spent shown = w.overviewRefresh();
        overviewWall.push_back(shown.wallMs);
        overviewCpu.push_back(shown.cpuMs);
        const Spent listed = w.scalarsRefresh();
        scalarsWall.push_back(listed.wallMs);
        scalarsCpu.push_back(listed.cpuMs);
        const Spent pasted = w.paste();
        pasteWall.push_back(pasted.wallMs);
        pasteCpu.push_back(pasted.cpuMs);
        unpaintedWall.push_back(w.lastPasteAlone.wallMs);
        parseWall.push_back(w.parseAlone().wallMs);
    }
    ryn::bench::printFreshFigure("overview_wall_ms", median(overviewWall));
    ryn::bench::printFreshFigure("overview_cpu_ms", median(overviewCpu));
    ryn::bench::printFreshFigure("overview_frames", median(overviewWall) / kFrameMs);
    ryn::bench::printFreshFigure("scalars_wall_ms", median(scalarsWall));
    ryn::bench::printFreshFigure("scalars_cpu_ms", median(scalarsCpu));
    ryn::bench::printFreshFigure("scalars_frames", median(scalarsWall) / kFrameMs);
    ryn::bench::printFreshFigure("paste_wall_ms", median(pasteWall));
    ryn::bench::printFreshFigure("paste_cpu_ms", median(pasteCpu));
    ryn::bench::printFreshFigure("paste_unpainted_wall_ms", median(unpaintedWall));
    ryn::bench::printFreshFigure("archive_fromstring_wall_ms", median(parseWall));
    ryn::bench::printFreshFigure("paste_vs_fromstring", median(pasteWall) / median(parseWall));
    ryn::bench::printFreshFigure("paste_unpainted_vs_fromstring", median(unpaintedWall) / median(parseWall));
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
