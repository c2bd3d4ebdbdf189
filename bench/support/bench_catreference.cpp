/*
 * Spawns cat with its output sent to /dev/null, waits for it, and returns the wall time seen from
 * here beside the CPU time the kernel charged to that child.
 */
#include "bench_catreference.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace ryn::bench
{

Elapsed catToNull(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
    // Started after the argument and redirection setup, so the wall time covers spawning, running
    // and reaping.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "cat", &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    int status = 0;
    rusage usage{};
    // wait4 hands back the usage of this one child, where getrusage would sum all children waited
    // for.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    Elapsed spent;
    spent.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // User plus system time: 0 s and 2500 µs give 2.5 ms.
    spent.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
    return spent;
}

} // namespace ryn::bench
