// Listing a folder of 100,000 files into the file list model, from the request to the rows the
// views read (goal: within 1.5 times a plain readdir and stat loop over the same folder, measured
// beside it).
#include <benchmark/benchmark.h>

#include "ulvo_gui_wx_filelistmodel.h"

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

// Made once per run under the temporary folder and removed at exit.
const std::string& folder()
{
    static const std::string path = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ulvo-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        char name[32];
        for (int i = 0; i < kFiles; ++i)
        {
            std::snprintf(name, sizeof(name), "/run%06d.vmf", i);
            const int fd = ::open((pattern + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        static const std::string removed = pattern;
        std::atexit([] { std::filesystem::remove_all(removed); });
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
    static const bool started = wxInitialize();
    if (!started)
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

BENCHMARK(BM_ReaddirStat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileListModel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
