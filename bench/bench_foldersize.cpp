// The cache page's folder size: a tree of 100,000 files in 100 folders measured by the folder-size
// worker against `du -sb` over the same tree, on the page cache of a disk file system.
#include "bench_tempfolder.h"

#include "ulvo_foldersizethread.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace
{

constexpr int kTopFolders = 10;
constexpr int kSubfolders = 10;
constexpr int kFilesPerFolder = 1000;
constexpr std::uint64_t kFiles = std::uint64_t(kTopFolders) * kSubfolders * kFilesPerFolder;

// A prefix and a number; appended, not added, which GCC 12 takes for an overlapping copy.
std::string numbered(const char* prefix, int number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// Made once, on a disk file system (TMPDIR, else /var/tmp); empty when that is not one. Sizes
// are set without writing, so the tree takes little room.
const std::filesystem::path& tree()
{
    static const std::filesystem::path root = []
    {
        if (!std::getenv("TMPDIR"))
            ::setenv("TMPDIR", "/var/tmp", 1);
        const std::filesystem::path made = ryn::bench::makeTempFolder("ryn-bench-foldersize");
        if (!ryn::bench::onDiskFileSystem(made))
            return std::filesystem::path();
        for (int top = 0; top < kTopFolders; ++top)
        {
            for (int sub = 0; sub < kSubfolders; ++sub)
            {
                const std::filesystem::path folder = made / numbered("t", top) / numbered("s", sub);
                std::filesystem::create_directories(folder);
                for (int i = 0; i < kFilesPerFolder; ++i)
                {
                    const std::string file = (folder / (numbered("peak", i) + ".lim")).string();
                    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0 || ::ftruncate(fd, (i * 7919) % 65536) != 0)
                        std::abort();
                    ::close(fd);
                }
            }
        }
        return made;
    }();
    return root;
}

void BM_FolderSizeThread(benchmark::State& state)
{
    if (tree().empty())
    {
        state.SkipWithError("no disk file system for the tree (set TMPDIR)");
        return;
    }
    std::mutex lock;
    std::condition_variable arrived;
    ulvo::FolderSizeInfo last;
    ulvo::FolderSizeThread sizes;
    sizes.resultSignal().connect(
        [&](const ulvo::FolderSizeInfo& info)
        {
            std::lock_guard<std::mutex> guard(lock);
            last = info;
            arrived.notify_all();
        });
    sizes.start();
    // Two spellings of the root in turn, so that a late result of one round is never taken for
    // the next one's.
    const ulvo::String spellings[2] = {ulvo::String(tree().string()), ulvo::String(tree().string() + "/")};
    int round = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state)
    {
        const ulvo::String& folder = spellings[round++ % 2];
        sizes.requestSize(folder);
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait(guard, [&] { return last.path == folder && last.fileCount == kFiles; });
        bytes = last.totalBytes;
    }
    sizes.stop();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFiles));
}

void BM_DuSb(benchmark::State& state)
{
    if (tree().empty())
    {
        state.SkipWithError("no disk file system for the tree (set TMPDIR)");
        return;
    }
    const std::string root = tree().string();
    char* argv[] = {const_cast<char*>("du"), const_cast<char*>("-sb"), const_cast<char*>(root.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state)
    {
        pid_t child = 0;
        int status = 0;
        if (::posix_spawnp(&child, "du", &actions, nullptr, argv, environ) != 0 ||
            ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("du -sb failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFiles));
}

} // namespace

BENCHMARK(BM_FolderSizeThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DuSb)->Unit(benchmark::kMillisecond)->UseRealTime();
