// The maths manager over 10,000 maths channels: 500 in the project-global library and 500 in
// each of 20 logs' own. Three figures against their references in the same run: rebuilding the
// group tree and showing the current group (goal: one 16 ms frame); taking an undo snapshot of
// all libraries beside the library writer's own transfer of the same libraries into one document
// (goal: at most 1.2 times as long); and one undo step beside parsing and reading that snapshot
// alone (goal: at most 1.5 times as long). The figures are taken again in fresh processes,
// median and worst. The logs are written under /var/tmp unless TMPDIR says otherwise.
#include "bench_frameservices.h"
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_paths.h"
#include "bench_tempfolder.h"

#include "maths_managerpanel.h"
#include "maths_mathlexer.h"
#include "maths_mathstext.h"
#include "project_appproject.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kLogs = 20;
constexpr int kChannelsPerLibrary = 500;
constexpr double kFrameMs = 16.0;
constexpr double kSnapshotGoal = 1.2;
constexpr double kUndoGoal = 1.5;

ryn::LogChannelInfoPtr definition(int library, int index)
{
    auto made = std::make_shared<ryn::LogChannelInfo>();
    made->initMaths();
    made->flags.maths = 1;
    made->name = ulvo::String::Format(L"Maths %d %d", library, index);
    made->script = ulvo::String::Format(L"'Channel %d' * %d + abs('Other') / 2", index % 7, index);
    return made;
}

// The toolkit, a project of 20 logs and the manager's panel in a frame, made once per process.
class Manager
{
public:
    Manager()
    {
        setenv("GDK_BACKEND", "x11", 1);
        if (!std::getenv("TMPDIR"))
            setenv("TMPDIR", "/var/tmp", 1);
        auto* app = new ulvo::gui::wx::App();
        wxApp::SetInstance(app);
        static int argc = 1;
        static char name[] = "bench_mathmanager";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            std::abort();
        app->resources().addTable(programImageResources());
        ryn::registerMathLexer();
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        AppMainFrameServices::setInstance(&services);
        writeLogs();
        // Never destroyed: the toolkit goes first at exit.
        project = new AppProject;
        services.project = project;
        for (int i = 0; i < kLogs; ++i)
            if (!project->openLogFile(ulvo::String::FromUTF8((folder / logName(i)).string())))
                std::abort();
        while (project->logFileModelCount() < kLogs || !allLoaded())
            wxTheApp->Yield(true);
        ryn::MathLibrary global;
        for (int c = 0; c < kChannelsPerLibrary; ++c)
            global.addChannel(definition(0, c));
        project->replaceMathLibrary(&project->globalMaths(), global);
        for (unsigned i = 0; i < kLogs; ++i)
        {
            ryn::MathLibrary local;
            for (int c = 0; c < kChannelsPerLibrary; ++c)
                local.addChannel(definition(static_cast<int>(i) + 1, c));
            project->replaceMathLibrary(project->localMathsAt(i), local);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        panel = new MathManagerPanel(frame);
        frame->Show();
        panel->SetSize(frame->GetClientSize());
        panel->setProject(project);
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
        panel->snapshotText(snapshot);
    }

    double rebuildAndShowMs()
    {
        const auto start = Clock::now();
        panel->rebuildGroups();
        panel->showCurrentGroup();
        return since(start);
    }

    double saveSnapshotMs()
    {
        const auto start = Clock::now();
        panel->saveSnapshot();
        return since(start);
    }

    // The same libraries, in the same order, through the library writer into one document.
    double serializeLibrariesMs()
    {
        const auto start = Clock::now();
        ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
        {
            ulvo::Archive::LeaveChildGuard maths(archive);
            archive.enterChild(L"maths");
            {
                ulvo::Archive::LeaveChildGuard global(archive);
                archive.enterChild(L"global");
                project->globalMaths().serialize(archive);
            }
            ulvo::Archive::LeaveChildGuard local(archive);
            archive.enterChild(L"local");
            for (unsigned i = 0; i < kLogs; ++i)
            {
                ulvo::Archive::LeaveChildGuard lib(archive);
                archive.enterChild(L"lib");
                const_cast<ryn::MathLibrary*>(project->localMathsAt(i))->serialize(archive);
            }
        }
        ulvo::String text;
        archive.toString(text, false);
        benchmark::DoNotOptimize(text.data());
        return since(start);
    }

    // One step back and forth: the undo restores the snapshot before the last.
    double undoMs()
    {
        panel->saveSnapshot();
        const auto start = Clock::now();
        panel->undo();
        return since(start);
    }

    double parseSnapshotMs()
    {
        const auto start = Clock::now();
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        parseMathsText(archive, snapshot);
        ulvo::Archive::LeaveChildGuard maths(archive);
        archive.enterChild(L"maths");
        {
            ulvo::Archive::LeaveChildGuard global(archive);
            archive.enterChild(L"global");
            ryn::MathLibrary library;
            library.serialize(archive);
        }
        ulvo::Archive::LeaveChildGuard local(archive);
        archive.enterChild(L"local");
        for (ulvo::Archive::ChildIterator lib(archive, L"lib"); lib.next();)
        {
            ryn::MathLibrary library;
            library.serialize(archive);
        }
        return since(start);
    }

private:
    static double since(Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    static std::string logName(int i) { return "log" + std::to_string(i) + ".wnlog"; }

    bool allLoaded()
    {
        for (unsigned i = 0; i < kLogs; ++i)
            if (!project->logFileAt(i) || !project->logFileAt(i)->isLoaded())
                return false;
        return true;
    }

    void writeLogs()
    {
        folder = ryn::bench::makeTempFolder("bench_mathmanager");
        const std::string script = benchBesideProgram(RYN_FIXTURES_DIR) + "/make_wnlog.py";
        for (int i = 0; i < kLogs; ++i)
        {
            const std::string command = "python3 '" + script + "' sized '" + folder.string() +
                                        "' 400 1000 && mv '" + (folder / "sized.wnlog").string() + "' '" +
                                        (folder / logName(i)).string() + "'";
            if (std::system(command.c_str()) != 0)
                std::abort();
        }
    }

    ryn::bench::QuietFrameServices services;
    std::filesystem::path folder;
    AppProject* project = nullptr;
    wxFrame* frame = nullptr;
    MathManagerPanel* panel = nullptr;
    ulvo::String snapshot;
};

Manager& manager()
{
    static Manager* made = new Manager;
    return *made;
}

template<double (Manager::*Figure)()>
void runFigure(benchmark::State& state)
{
    Manager& m = manager();
    for (auto _ : state)
        state.SetIterationTime((m.*Figure)() / 1000.0);
}

void BM_RebuildAndShowGroups(benchmark::State& state)
{
    runFigure<&Manager::rebuildAndShowMs>(state);
}
BENCHMARK(BM_RebuildAndShowGroups)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveSnapshot(benchmark::State& state)
{
    runFigure<&Manager::saveSnapshotMs>(state);
}
BENCHMARK(BM_SaveSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SerializeLibraries(benchmark::State& state)
{
    runFigure<&Manager::serializeLibrariesMs>(state);
}
BENCHMARK(BM_SerializeLibraries)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UndoOneStep(benchmark::State& state)
{
    runFigure<&Manager::undoMs>(state);
}
BENCHMARK(BM_UndoOneStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ParseSnapshot(benchmark::State& state)
{
    runFigure<&Manager::parseSnapshotMs>(state);
}
BENCHMARK(BM_ParseSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seven of each, the pairs alternating, so that both sides see the same machine.
void runFreshRound()
{
    Manager& m = manager();
    std::vector<double> show, save, serialize, undo, parse;
    for (int i = 0; i < 7; ++i)
    {
        show.push_back(m.rebuildAndShowMs());
        save.push_back(m.saveSnapshotMs());
        serialize.push_back(m.serializeLibrariesMs());
        undo.push_back(m.undoMs());
        parse.push_back(m.parseSnapshotMs());
    }
    ryn::bench::printFreshFigure("rebuild_and_show_ms", median(show));
    ryn::bench::printFreshFigure("snapshot_over_serialize", median(save) / median(serialize));
    ryn::bench::printFreshFigure("undo_over_parse", median(undo) / median(parse));
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        std::fflush(stdout);
        // The logs' loader threads still run; the watcher removes the folder.
        std::_Exit(0);
    }
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kEach);
    std::printf(
        "\ngoals: rebuild and show within %.0f ms; snapshot at most %.1f x the library writer; undo at "
        "most %.1f x parsing the snapshot\n",
        kFrameMs, kSnapshotGoal, kUndoGoal);
    ryn::bench::printFreshReport("maths manager", ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
