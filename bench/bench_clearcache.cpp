// Clearing the peak-data cache: 10,000 files a day old in 100 folders, deleted by the cache page's
// clearing against `find -delete` on the same tree.
#include "shell_peakcache.h"

#include "ulvo_datetime.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace stdfs = std::filesystem;

// Times two ways of emptying a folder tree of small, old files: the program's clearCacheFolder and
// the find command. BenchTree owns a temporary root and builds a new cache under it for each
// iteration, with the timer paused so that only deletion counts. Whatever a run leaves behind goes
// when the tree is destroyed.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

class BenchTree
{
public:
    BenchTree()
    {
        // mkdtemp overwrites the X characters in place, so it needs a writable string.
        std::string pattern = (stdfs::temp_directory_path() / "ryn-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~BenchTree()
    {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        stdfs::remove_all(m_root, error);
    }
    // A copy would share the root, and the first destructor would delete it under the other.
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;

    // A fresh cache, every file last written two days ago.
    stdfs::path make()
    {
        // The counter gives each call an unused folder: cache0, cache1 and so on.
        const stdfs::path cache = m_root / ("cache" + std::to_string(m_made++));
        // Access and modification time, both 172,800 seconds back. They are applied after the
        // write, which would otherwise set the modification time to now.
        const timespec old[2] = {{::time(nullptr) - 2 * 86400, 0}, {::time(nullptr) - 2 * 86400, 0}};
        for (int f = 0; f < kFolders; ++f)
        {
            const stdfs::path folder = cache / ("log" + std::to_string(f));
            stdfs::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i)
            {
                const std::string file = (folder / ("peak" + std::to_string(i) + ".lim")).string();
                const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                (void)!::write(fd, "0123456789abcdef", 16);
                ::futimens(fd, old);
                ::close(fd);
            }
        }
        return cache;
    }

private:
    stdfs::path m_root;
    int m_made = 0;
};

void BM_ClearCacheFolder(benchmark::State& state)
{
    BenchTree tree;
    // Stays true throughout, so the clearing is never told to stop early.
    const std::atomic<bool> running{true};
    for (auto _ : state)
    {
        state.PauseTiming();
        const stdfs::path cache = tree.make();
        const std::uint64_t cutoff = ulvo::currentFileTime() - std::uint64_t(ryn::cacheAgeTicks(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            ryn::clearCacheFolder(ulvo::String(cache.string()), cutoff, running, [](double) {}));
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void BM_FindDelete(benchmark::State& state)
{
    BenchTree tree;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The tree is built here, while the timer is paused. -mindepth 1 spares the cache folder
        // itself. The timed call also includes starting a shell and find.
        const std::string command = "find '" + tree.make().string() + "' -mindepth 1 -delete";
        state.ResumeTiming();
        benchmark::DoNotOptimize(std::system(command.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

} // namespace

// A fixed count limits the untimed set-up, which writes 10,000 files per iteration.
BENCHMARK(BM_ClearCacheFolder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindDelete)->Unit(benchmark::kMillisecond)->Iterations(5);
