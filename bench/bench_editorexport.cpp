// The setup editor's Generate Binary command on a setup of 1,000 logged channels (or as many as
// the kind's file holds) of each KVT kind that takes so many, file dialog answered at once, against the
// kind's writer called directly on the same setup (goal <= 1.2). The command's whole wait counts: the
// temporary copy, its reading back and the writer. Files lie on a disk file system (under /var/tmp unless
// TMPDIR says otherwise, never tmpfs). The report ends with 5 fresh processes, ours and the reference
// alternating, wall and CPU time, median and worst.
#include "bench_freshprocesses.h"
#include "bench_setuphost.h"
#include "bench_tempfolder.h"
#include "bench_toolkit.h"

#include "export_mz90.h"
#include "export_rk12.h"
#include "export_rk99.h"
#include "setup_editor.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_brindlesession.h"
#include "ulvo_gui_wx_filedialog.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kChannels = 1000;

struct Kind
{
    std::uint16_t type;
    const char* name;
    int (*write)(Brindle5::LegacySession&, const ulvo::String&);
    // What the smaller files hold: 255 channels for RK99, 127 logged ones for RK1 and RK2.
    int channels = kChannels;
    // The RK1, RK2 and MZ90 record tables take few channels of the kinds other than 0.
    bool mixedKinds = true;
};

int writeRk99(Brindle5::LegacySession& session, const ulvo::String& path)
{
    return ryn::exportRk99Setup(session, path);
}

constexpr int kSmallFile = 255;
constexpr int kRk12File = 127;

const Kind kKinds[] = {
    {3, "rk99", writeRk99, kSmallFile},
    {12, "rk99l2", writeRk99, kSmallFile},
    {25, "rk1", ryn::exportRk1Setup, kRk12File, false},
    {28, "rk2", ryn::exportRk2Setup, kRk12File, false},
    {29, "mz90", ryn::exportMz90Setup, kChannels, false},
};

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = []
    {
        std::filesystem::path made = ryn::bench::makeDiskFolder("ryn-bench-editorexport");
        return made;
    }();
    return path;
}

BL5_Item appendChild(BL5_Item parent, std::uint16_t tid)
{
    BL5_appendItems(parent, tid, 1);
    return BL5_getItem(parent, tid, BL5_getItemCount(parent, tid) - 1);
}

template<class T>
void put(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

// One rate for every channel, so that no writer narrows and no box interrupts the command.
std::unique_ptr<ryn::LoggerSetupKvt> largeSetup(const Kind& kind)
{
    auto setup = std::make_unique<ryn::LoggerSetupKvt>();
    setup->newSetup(kind.type);
    BL5_Item logger = BL5_getItem(setup->legacySession().root(), kind.type, 0);
    // The new setup's own sources count towards the smaller files' 255.
    const int room = kind.channels > kSmallFile ? kind.channels : kSmallFile - BL5_getItemCount(logger, 100);
    const int added = std::min(kind.channels, room);
    for (int i = 0; i < added; ++i)
    {
        const std::string name = "channel" + std::to_string(i);
        BL5_Item source = appendChild(logger, 100);
        BL5_setUtf8(source, 1002, name.c_str());
        // The four input kinds in turn where the record table has room for them.
        put<std::uint16_t>(source, 1051, static_cast<std::uint16_t>(kind.mixedKinds ? i % 4 : 0));
        put<std::uint16_t>(source, 1059, static_cast<std::uint16_t>((0x100 + i / 4) << 5));
        BL5_Item rate = appendChild(logger, 133);
        BL5_setUtf8(rate, 1002, name.c_str());
        put<std::uint8_t>(rate, 1050, 3);
    }
    return setup;
}

using NoHost = ryn::bench::NoSetupHost;

// A message box means the export did not run as measured.
class NoBoxes : public wxModalDialogHook
{
public:
    NoBoxes() { Register(); }
    ~NoBoxes() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        std::fprintf(stderr, "unexpected dialog: %s\n",
                     (box != nullptr ? box->GetMessage() : dialog->GetTitle()).utf8_str().data());
        std::abort();
    }
    void Exit(wxDialog*) override {}
};

// The toolkit and one editor per kind, made once per process.
class Editors
{
public:
    Editors()
    {
        static char name[] = "bench_editorexport";
        ryn::bench::startBenchToolkit(name);
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        parent = new wxFrame(nullptr, wxID_ANY, "bench");
        for (const Kind& kind : kKinds)
        {
            auto* editor = new ryn::SetupEditor(parent, &host);
            editor->setSetup(largeSetup(kind));
            editors[kind.type] = editor;
        }
    }

    NoHost host;
    wxFrame* parent = nullptr;
    std::map<std::uint16_t, ryn::SetupEditor*> editors;
    NoBoxes noBoxes;
};

Editors& windows()
{
    static Editors made;
    return made;
}

ulvo::String outputPath(const Kind& kind, const char* who)
{
    return ulvo::fromUtf8((folder() / (std::string(kind.name) + "." + who + ".bin")).c_str());
}

using Clock = std::chrono::steady_clock;

using Spent = ryn::bench::Elapsed;

// From the moment the file dialog answers: what the user waits for after OK. Making the toolkit's
// file chooser comes before the user sees it and is no part of that wait.
Spent commandExport(const Kind& kind)
{
    const ulvo::String path = outputPath(kind, "command");
    Clock::time_point answered;
    double cpuAnswered = 0;
    const uw::ScopedFileDialogRunner answer(
        [&](uw::FileDialog&)
        {
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = path;
            answered = Clock::now();
            cpuAnswered = ryn::bench::cpuMilliseconds();
            return choice;
        });
    windows().editors.at(kind.type)->generateBinary();
    return {std::chrono::duration<double, std::milli>(Clock::now() - answered).count(),
            ryn::bench::cpuMilliseconds() - cpuAnswered};
}

// The same answered file dialog without any export, to tell the toolkit's part from ours.
Spent dialogAlone()
{
    Clock::time_point answered;
    double cpuAnswered = 0;
    const uw::ScopedFileDialogRunner answer(
        [&](uw::FileDialog&)
        {
            uw::FileDialogChoice choice;
            answered = Clock::now();
            cpuAnswered = ryn::bench::cpuMilliseconds();
            return choice;
        });
    uw::FileDialogSettings dialog;
    dialog.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    dialog.show(windows().editors.begin()->second);
    return {std::chrono::duration<double, std::milli>(Clock::now() - answered).count(),
            ryn::bench::cpuMilliseconds() - cpuAnswered};
}

Spent writerExport(const Kind& kind)
{
    const auto start = Clock::now();
    const double cpuStart = ryn::bench::cpuMilliseconds();
    ryn::LoggerSetupKvt* setup = windows().editors.at(kind.type)->kvtSetup();
    Brindle5::LegacySession& session = setup->legacySession();
    session.setCurrent(session.root());
    if (kind.write(session, outputPath(kind, "writer")) != 0)
        std::abort();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            ryn::bench::cpuMilliseconds() - cpuStart};
}

void BM_CommandExport(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    for (auto _ : state)
        state.SetIterationTime(commandExport(kind).wallMs / 1000.0);
}
BENCHMARK(BM_CommandExport)
    ->DenseRange(0, std::size(kKinds) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reference: the kind's writer on the editor's own setup.
void BM_WriterExport(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    for (auto _ : state)
        state.SetIterationTime(writerExport(kind).wallMs / 1000.0);
}
BENCHMARK(BM_WriterExport)
    ->DenseRange(0, std::size(kKinds) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AnsweredDialogAlone(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(dialogAlone().wallMs / 1000.0);
}
BENCHMARK(BM_AnsweredDialogAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void freshRound()
{
    constexpr int kRounds = 5;
    {
        std::vector<double> wall;
        for (int round = 0; round < kRounds; ++round)
            wall.push_back(dialogAlone().wallMs);
        std::sort(wall.begin(), wall.end());
        ryn::bench::printFreshFigure("dialog_closing_wall_ms", wall[wall.size() / 2]);
    }
    for (const Kind& kind : kKinds)
    {
        std::vector<double> wall[2];
        std::vector<double> cpu[2];
        for (int round = 0; round < kRounds; ++round)
            for (int which = 0; which < 2; ++which)
            {
                const bool isOurs = (which == 0) == (round % 2 == 0);
                const Spent spent = isOurs ? commandExport(kind) : writerExport(kind);
                wall[isOurs ? 0 : 1].push_back(spent.wallMs);
                cpu[isOurs ? 0 : 1].push_back(spent.cpuMs);
            }
        ryn::bench::printPairedFreshFigures(kind.name, "writer", wall, cpu);
    }
}

} // namespace

int main(int argc, char** argv)
{
    folder();
    windows();
    ryn::bench::exitAfterFreshRound(argc, argv, freshRound);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("Generate Binary / the writer alone (goal <= 1.2)",
                                 ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
