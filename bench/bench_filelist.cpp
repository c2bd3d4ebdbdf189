// Listing a folder of 100,000 files into the file list model, from the request to the rows the
// views read (goal: within 1.5 times a plain readdir and stat loop over the same folder, measured
// beside it), and the same listing with every column of every row computed once: the file facts,
// the type, the sort values and the picture through the per-extension cache (goal: within 2 times
// a plain readdir and statx loop, measured beside it). The folder lies on the disk, not in memory.
#include <benchmark/benchmark.h>

#include "bench_tempfolder.h"

#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_modelindex.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kFiles = 100000;
// A few types, so that the caches are asked more than once.
const char* const kExtensions[] = {".vmf", ".rynp", ".kpo", ".txt", ".csv", ".log", ""};

// Made once per run in a folder of its own on the disk and removed at exit.
// The pictures come from the desktop's icon theme, which needs the windowing toolkit.
bool startToolkit()
{
    static const bool started = []
    {
        setenv("GDK_BACKEND", "x11", 1);
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "bench_filelist";
        char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

const std::string& folder()
{
    static const std::string path = []
    {
        const std::string pattern = ryn::bench::makeDiskFolder("ulvo-bench").string();
        char name[32];
        for (int i = 0; i < kFiles; ++i)
        {
            std::snprintf(name, sizeof(name), "/run%06d%s", i, kExtensions[i % std::size(kExtensions)]);
            const int fd = ::open((pattern + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        return pattern;
    }();
    return path;
}

void BM_ReaddirStat(benchmark::State& state)
{
    const std::string& path = folder();
    for (auto _ : state)
    {
        DIR* dir = ::opendir(path.c_str());
        int count = 0;
        struct stat st;
        while (const dirent* entry = ::readdir(dir))
        {
            if (entry->d_name[0] == '.')
                continue;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0)
                ++count;
        }
        ::closedir(dir);
        if (count != kFiles)
            state.SkipWithError("files missing");
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FileListModel(benchmark::State& state)
{
    if (!startToolkit())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    const ulvo::ShellPath location = ulvo::ShellPath::fromParsingName(ulvo::fromUtf8(folder().c_str()));
    ulvo::gui::wx::FileListModel model;
    model.setMode(ulvo::gui::wx::FileListMode::FoldersAndFiles);
    int shownId = -1;
    model.resetSignal().connect([&] { shownId = model.rowCount() == kFiles ? model.latestRequestId() : -1; });
    for (auto _ : state)
    {
        model.setLocation(location);
        const int id = model.latestRequestId();
        while (shownId != id)
        {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReaddirStatx(benchmark::State& state)
{
    const std::string& path = folder();
    for (auto _ : state)
    {
        DIR* dir = ::opendir(path.c_str());
        int count = 0;
        struct statx st;
        while (const dirent* entry = ::readdir(dir))
        {
            if (entry->d_name[0] == '.')
                continue;
            if (::statx(::dirfd(dir), entry->d_name, 0, STATX_BASIC_STATS | STATX_BTIME, &st) == 0)
                ++count;
        }
        ::closedir(dir);
        if (count != kFiles)
            state.SkipWithError("files missing");
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Listed afresh each time, so every row computes its columns again.
void BM_FileListEveryColumn(benchmark::State& state)
{
    if (!startToolkit())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    using ulvo::gui::wx::FileListColumn;
    const ulvo::ShellPath location = ulvo::ShellPath::fromParsingName(ulvo::fromUtf8(folder().c_str()));
    ulvo::gui::wx::FileListModel model;
    model.setMode(ulvo::gui::wx::FileListMode::FoldersAndFiles);
    model.setColumns({FileListColumn::Name, FileListColumn::Size, FileListColumn::Type,
                      FileListColumn::DateModified, FileListColumn::DateCreated,
                      FileListColumn::DateAccessed});
    int shownId = -1;
    model.resetSignal().connect([&] { shownId = model.rowCount() == kFiles ? model.latestRequestId() : -1; });
    std::size_t pictures = 0;
    for (auto _ : state)
    {
        model.setLocation(location);
        const int id = model.latestRequestId();
        while (shownId != id)
        {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
        for (int row = 0; row < model.rowCount(); ++row)
        {
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(ulvo::ModelIndex(row, column), ulvo::RoleSortValue));
            pictures +=
                model.data(ulvo::ModelIndex(row, 0), ulvo::RoleIcon).kind() == ulvo::Variant::Kind::Icon;
        }
    }
    benchmark::DoNotOptimize(pictures);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_ReaddirStatx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileListEveryColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaddirStat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileListModel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
