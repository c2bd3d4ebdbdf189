// The previews of the browse dialogs beside their references, in the same run. The project
// reader on a 10 MiB project document, from starting the worker to its record on the GUI thread
// (goal: within 1.2 times the XML archive parsing the same file); the notes preview of a 1 GiB
// storage-library log, its file check and notes read (goal: within 1.2 times the storage
// library's streamed open of the same file alone). The files lie on the disk (the private folder
// goes under /var/tmp unless TMPDIR says otherwise, and tmpfs is refused). The report ends with 5
// fresh processes, ours and the reference alternating, median and worst of wall and CPU time and
// of the ratios. Needs DISPLAY (xvfb-run): the reader posts to the GUI thread.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "browse_previewfile.h"
#include "browse_projectinforeader.h"
#include "project_lognotes.h"

#include "brindle5/brindle5.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_app.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

namespace
{

namespace stdfs = std::filesystem;

constexpr std::size_t kProjectBytes = 10u << 20;
constexpr int kChannels = 1024;
constexpr std::size_t kChannelBytes = 1 << 20;
// The child processes use the files the first process made.
constexpr const char* kFolderVariable = "RYN_BENCH_BROWSE_FOLDER";

const stdfs::path& folder()
{
    static const stdfs::path made = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return stdfs::path(given);
        const stdfs::path path = ryn::bench::makeDiskFolder("ryn-bench-browse");
        setenv(kFolderVariable, path.c_str(), 1);
        return path;
    }();
    return made;
}

std::string projectPath()
{
    return (folder() / "project.rynp").string();
}

std::string logPath()
{
    return (folder() / "log.ulvolog").string();
}

// A project document of work pages full of views, notes first and a current page last.
void writeProject()
{
    ulvo::ArchiveXml archive(ulvo::fromUtf8(projectPath().c_str()), 2);
    ulvo::Archive::LeaveChildGuard leaveProject(archive);
    archive.enterChild(L"project");
    {
        ulvo::Archive::LeaveChildGuard leaveData(archive);
        archive.enterChild(L"data");
        ulvo::String notes = L"Race weekend.";
        archive.childText(L"notes", notes);
    }
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    archive.enterChild(L"layout");
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    archive.enterChild(L"tabs");
    for (std::size_t written = 0; written < kProjectBytes;)
    {
        ulvo::Archive::LeaveChildGuard leaveTab(archive);
        archive.enterChild(L"tab");
        for (int view = 0; view < 200; ++view)
        {
            ulvo::Archive::LeaveChildGuard leaveView(archive);
            archive.enterChild(L"view");
            ulvo::String kind = L"LogView";
            archive.namedValue(L"class", kind);
            for (int channel = 0; channel < 20; ++channel)
            {
                ulvo::String name = ulvo::String::Format(L"Channel %d of view %d", channel, view);
                archive.childText(L"channel", name);
            }
            written += 20 * 60;
        }
    }
    ulvo::Archive::LeaveChildGuard leaveTab(archive);
    archive.enterChild(L"tab");
    ulvo::String current = L"1";
    archive.namedValue(L"current_tab", current);
}

// 1024 channels of 1 MiB, then the notes as the program writes them.
void writeLog()
{
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_Item root = BL5_getRoot(session);
    BL5_appendItems(root, 135, kChannels);
    std::vector<char> bytes(kChannelBytes);
    for (int channel = 0; channel < kChannels; ++channel)
    {
        BL5_Item item = BL5_getItem(root, 135, channel);
        const std::string name = "Channel " + std::to_string(channel);
        BL5_setUtf8(item, 1002, name.c_str());
        for (std::size_t i = 0; i < bytes.size(); i += 64)
            bytes[i] = static_cast<char>(channel + i);
        BL5_Location data{};
        data.kind = BL5_LOCATION_MEMORY;
        data.size = bytes.size();
        data.data = bytes.data();
        BL5_insertData(item, &data, 0);
    }
    const std::string path = logPath();
    const std::u16string wide(path.begin(), path.end());
    BL5_Location save{};
    save.kind = BL5_LOCATION_SAVE_PATH;
    save.data = const_cast<char16_t*>(wide.c_str());
    if (BL5_save(session, &save) != BL5_OK)
        std::abort();
    BL5_remRefCount(session);
    if (!writeLogNotes(ulvo::fromUtf8(path.c_str()), L"Wet track",
                       L"<notes><main><details><driver value=\"Ann\"/></details></main></notes>"))
        std::abort();
}

bool startGui()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        static int argc = 1;
        static char name[] = "bench_browsepreview";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new ulvo::gui::wx::App);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

// Starts a reader on the project and waits for its record and its end on the GUI thread.
std::size_t readerRecord()
{
    auto* reader = new ProjectInfoReaderThread({ulvo::fromUtf8(projectPath().c_str())});
    const ulvo::GuardedPtr<ProjectInfoReaderThread> alive(reader);
    std::size_t notes = 0;
    bool arrived = false;
    reader->info.connect(
        [&](const ProjectFileInfo& info)
        {
            notes = info.notes.size();
            arrived = true;
        });
    reader->start();
    while (!arrived)
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxMilliSleep(1);
    }
    while (alive.get())
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
    }
    return notes;
}

std::size_t parseProject()
{
    ulvo::ArchiveXml archive(ulvo::fromUtf8(projectPath().c_str()), 1);
    const bool entered = archive.enterChild(L"project");
    archive.leaveChild();
    return entered;
}

std::size_t notesPreview()
{
    const ulvo::String path = ulvo::fromUtf8(logPath().c_str());
    ulvo::String text, meta;
    if (isStorageDocumentFile(path))
        readLogNotes(path, text, meta);
    return text.size() + meta.size();
}

std::size_t streamedOpen()
{
    const std::string path = logPath();
    const std::u16string wide(path.begin(), path.end());
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_Location open{};
    open.kind = BL5_LOCATION_OPEN_PATH;
    open.data = const_cast<char16_t*>(wide.c_str());
    if (BL5_open(session, &open) != BL5_OK)
        std::abort();
    const std::size_t count = BL5_getItemCount(BL5_getRoot(session), 135);
    BL5_remRefCount(session);
    return count;
}

void BM_ProjectReader(benchmark::State& state)
{
    for (auto _ : state)
        if (readerRecord() == 0)
            state.SkipWithError("no notes read");
}
BENCHMARK(BM_ProjectReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseProject(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseProject());
}
BENCHMARK(BM_ParseProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NotesPreview(benchmark::State& state)
{
    for (auto _ : state)
        if (notesPreview() == 0)
            state.SkipWithError("no notes read");
}
BENCHMARK(BM_NotesPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedOpen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(streamedOpen());
}
BENCHMARK(BM_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

using ryn::bench::cpuMilliseconds;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ours and the reference alternately; the medians and ratios printed.
void compare(const char* name, const std::function<std::size_t()>& ours,
             const std::function<std::size_t()>& reference)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 7;
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const bool mine = (which == 0) == (round % 2 == 0);
            const auto start = Clock::now();
            const double cpuStart = cpuMilliseconds();
            benchmark::DoNotOptimize(mine ? ours() : reference());
            cpu[mine ? 0 : 1].push_back(cpuMilliseconds() - cpuStart);
            wall[mine ? 0 : 1].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    const std::string prefix = name;
    ryn::bench::printFreshFigure((prefix + "_ours_wall_ms").c_str(), median(wall[0]));
    ryn::bench::printFreshFigure((prefix + "_ours_cpu_ms").c_str(), median(cpu[0]));
    ryn::bench::printFreshFigure((prefix + "_reference_wall_ms").c_str(), median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_reference_cpu_ms").c_str(), median(cpu[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_wall").c_str(), median(wall[0]) / median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_cpu").c_str(), median(cpu[0]) / median(cpu[1]));
}

} // namespace

int main(int argc, char** argv)
{
    if (!startGui())
    {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (ryn::bench::isFreshRound(argc, argv))
    {
        compare("project_reader", readerRecord, parseProject);
        compare("notes_preview", notesPreview, streamedOpen);
        return 0;
    }
    folder();
    writeProject();
    writeLog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "Project reader / XML archive parse of 10 MiB (goal <= 1.2); notes preview / "
        "streamed open of a 1 GiB log (goal <= 1.2)",
        ryn::bench::runFreshProcesses());
    return 0;
}
