// The setup editor taking a large setup: attaching a KVT setup of 2,000 inputs and a schema-based
// setup of 5,000 source items, each with a page per tree node (pages that draw only their name,
// the page areas being elsewhere), until the window has painted, against one 16 ms frame (goal:
// at most 10 frames). Reference in the same run: the same window repainted without a new setup.
// Also one update-interface pass over the editor's 33 actions (goal: 1 ms) beside the same pass
// over a plain frame. The measurements alternate with their references; CPU time beside wall
// time; five fresh processes at the end give the median and the worst. Writes no files; needs an
// X display (Xvfb :N -screen 0 1600x1000x24).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_manualtime.h"
#include "bench_setuphost.h"
#include "bench_toolkit.h"

#include "setup_editor.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_pagetree.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_brindlesession.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_programresources.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 16.0;
constexpr double kAttachGoalFrames = 10.0;
constexpr double kUpdateGoalMs = 1.0;
constexpr int kInputs = 2000;
constexpr int kSources = 5000;

using Spent = ryn::bench::Elapsed;

using ryn::bench::timed;

using NoHost = ryn::bench::NoSetupHost;

std::unique_ptr<ryn::LoggerSetup> largeKvtSetup()
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(30);
    for (int i = 0; i < kInputs; ++i)
    {
        auto input = ryn::LogChannelInfo::create();
        input->name = ulvo::String::Format(L"Input%04d", i);
        setup->addInput(input);
    }
    return setup;
}

std::unique_ptr<ryn::LoggerSetup> largeKpsSetup()
{
    Brindle5::Session document;
    BL5_Item root = BL5_getRoot(document.handle());
    BL5_appendItems(root, 33, 1);
    BL5_Item logger = BL5_getItem(root, 33, 0);
    BL5_appendItems(logger, 100, 1);
    BL5_appendItems(BL5_getItem(logger, 100, 0), 161, kSources);
    return ryn::LoggerSetupKps::fromItem(logger)->clone();
}

// The toolkit, the editor and a plain frame, made once per process.
class Windows
{
public:
    Windows()
    {
        static char name[] = "bench_setupeditor";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        ryn::bench::registerNamePages();
        // As the program opens it: over the main window.
        plain = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(800, 700));
        plain->Show();
        ryn::bench::letToolkitSettle();
        editor = new ryn::SetupEditor(plain, &host);
        editor->setSetup(largeKvtSetup());
        editor->Show();
        kvt = largeKvtSetup();
        kps = largeKpsSetup();
        ryn::bench::letToolkitSettle();
    }

    void paint(wxWindow* window)
    {
        window->Refresh();
        window->Update();
        wxTheApp->Yield(true);
    }

    // A copy is made before the clock starts: the user's wait begins once the setup is read.
    Spent attach(const ryn::LoggerSetup& setup)
    {
        std::unique_ptr<ryn::LoggerSetup> copy = setup.clone();
        return timed(
            [&]
            {
                editor->setSetup(std::move(copy));
                paint(editor);
            });
    }
    Spent repaint()
    {
        return timed([&] { paint(editor); });
    }

    Spent updatePass(wxWindow* window)
    {
        return timed(
            [&]
            {
                window->UpdateWindowUI();
                ulvo::gui::wx::ActionHandler::instance().flushStateUpdates();
            });
    }

    NoHost host;
    ryn::SetupEditor* editor = nullptr;
    wxFrame* plain = nullptr;
    std::unique_ptr<ryn::LoggerSetup> kvt;
    std::unique_ptr<ryn::LoggerSetup> kps;
};

// Never taken down: the toolkit would go first at exit.
Windows& windows()
{
    static Windows* made = new Windows;
    return *made;
}

void BM_AttachKvt2000Inputs(benchmark::State& state)
{
    Windows& w = windows();
    ryn::bench::runManualTime(state, [&] { return w.attach(*w.kvt); });
}
BENCHMARK(BM_AttachKvt2000Inputs)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AttachKps5000Sources(benchmark::State& state)
{
    Windows& w = windows();
    ryn::bench::runManualTime(state, [&] { return w.attach(*w.kps); });
}
BENCHMARK(BM_AttachKps5000Sources)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintReference(benchmark::State& state)
{
    Windows& w = windows();
    ryn::bench::runManualTime(state, [&] { return w.repaint(); });
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UpdatePassEditor(benchmark::State& state)
{
    Windows& w = windows();
    ryn::bench::runManualTime(state, [&] { return w.updatePass(w.editor); });
}
BENCHMARK(BM_UpdatePassEditor)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UpdatePassPlainFrame(benchmark::State& state)
{
    Windows& w = windows();
    ryn::bench::runManualTime(state, [&] { return w.updatePass(w.plain); });
}
BENCHMARK(BM_UpdatePassPlainFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The figures of one process: each measurement and its reference alternate.
void runFreshRound()
{
    Windows& w = windows();
    ryn::bench::FreshSeries kvt, kps, repainted, pass, plain;
    for (int i = 0; i < 11; ++i)
    {
        kvt.add(w.attach(*w.kvt));
        repainted.add(w.repaint());
        kps.add(w.attach(*w.kps));
        pass.add(w.updatePass(w.editor));
        plain.add(w.updatePass(w.plain));
    }
    kvt.print("attach_kvt", kFrameMs);
    kps.print("attach_kps", kFrameMs);
    repainted.printWall("repaint_reference");
    pass.print("update_pass");
    plain.printWall("update_pass_plain_frame");
}

} // namespace

int main(int argc, char** argv)
{
    ryn::bench::exitAfterFreshRound(argc, argv, runFreshRound);
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf(
        "\ngoals: attaching and first paint at most %.0f frames of %.0f ms; one update pass %.0f ms\n",
        kAttachGoalFrames, kFrameMs, kUpdateGoalMs);
    ryn::bench::printFreshReport("setup editor", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
