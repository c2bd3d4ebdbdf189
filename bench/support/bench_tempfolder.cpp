/*
 * Creates temporary folders and arranges two removals for each: an exit handler in this process,
 * and a shell child that waits on a pipe until this process is gone. The disk variant builds on
 * the plain one and then checks which file system the folder landed on.
 */
#include "bench_tempfolder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ryn::bench
{

void watchTempFolder(const std::string& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 is not close-on-exec, so the shell keeps the read end as its
    // standard input while the original descriptors close.
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    // The watcher ignores the signals that stop the benchmark, so that it outlives it.
    const char* script = "trap '' INT TERM HUP; cat >/dev/null; exec rm -rf -- \"$0\"";
    // With `sh -c`, the argument after the script becomes $0, so the folder's name reaches rm
    // without being parsed as shell code.
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t watcher = 0;
    if (::posix_spawnp(&watcher, "sh", &actions, nullptr, argv, environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    // Held open, and closed only by the end of this process; children never inherit it.
}

std::filesystem::path makeTempFolder(const char* prefix)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    // By now mkdtemp has replaced the X's in `pattern` with the real name, which is what the
    // watcher must be given.
    watchTempFolder(pattern);
    // Never destroyed, so that the removal at exit still has the paths whatever ran before it.
    static std::vector<std::string>* const removed = new std::vector<std::string>();
    // Registered once, with the first folder; the handler walks the whole list, so later folders
    // only need to be appended.
    if (removed->empty())
        std::atexit(
            []
            {
                for (const std::string& folder : *removed)
                    std::filesystem::remove_all(folder);
            });
    removed->push_back(pattern);
    return pattern;
}

bool onDiskFileSystem(const std::filesystem::path& folder)
{
    struct statfs about
    {
    };
    // A failed statfs counts as not on disk.
    return ::statfs(folder.c_str(), &about) == 0 && about.f_type != TMPFS_MAGIC &&
           about.f_type != RAMFS_MAGIC;
}

std::filesystem::path makeDiskFolder(const char* prefix)
{
    // Must precede makeTempFolder, whose temp_directory_path reads TMPDIR; a value set by the user
    // is kept.
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path folder = makeTempFolder(prefix);
    if (!onDiskFileSystem(folder))
    {
        std::fprintf(stderr, "%s is not on a disk file system; set TMPDIR\n", folder.c_str());
        // std::exit still runs the handler registered by makeTempFolder, so the rejected folder is
        // removed too.
        std::exit(1);
    }
    return folder;
}

void settleFile(const std::filesystem::path& path)
{
    // A read-only descriptor is enough, since fdatasync flushes the file's dirty pages whoever
    // wrote them. Data still in a writer's stream buffer is not covered, so close that stream
    // first.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fdatasync(descriptor) != 0)
        std::abort();
    ::close(descriptor);
}

} // namespace ryn::bench
