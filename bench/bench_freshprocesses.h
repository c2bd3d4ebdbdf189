#pragma once
// Figures of fresh processes: the benchmark runs itself again with `--fresh-round`, each run
// printing lines of "name value"; the report gives every figure's median and worst over the
// processes, so a figure a process pays once (caches, first pages, thread start) is seen too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ryn::bench
{

constexpr int kFreshProcesses = 5;
constexpr const char* kFreshRoundFlag = "--fresh-round";

// The CPU time of the whole process so far, every thread's.
inline double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The user's wait for one piece of work, with the CPU time the process spent on it.
struct Elapsed
{
    double wallMs = 0;
    double cpuMs = 0;
};

template<class F>
Elapsed timed(F work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            cpuMilliseconds() - cpu};
}

inline bool isFreshRound(int argc, char** argv)
{
    return argc == 2 && std::strcmp(argv[1], kFreshRoundFlag) == 0;
}

// In a fresh round, runs `round` and ends the process, leaving its windows and threads to the exit.
inline void exitAfterFreshRound(int argc, char** argv, void (*round)())
{
    if (!isFreshRound(argc, argv))
        return;
    round();
    std::fflush(stdout);
    std::exit(0);
}

inline void printFreshFigure(const char* name, double value)
{
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

// A fresh round's figures of ours against a reference: the medians of their wall and CPU times
// as "<prefix>_ours_wall_ms", "<prefix>_<reference>_cpu_ms" and so on, and their ratios.
inline void printPairedFreshFigures(const std::string& prefix, const std::string& reference,
                                    const std::vector<double> (&wall)[2], const std::vector<double> (&cpu)[2])
{
    const auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto figure = [&](const std::string& name, double value)
    { printFreshFigure((prefix + name).c_str(), value); };
    figure("_ours_wall_ms", median(wall[0]));
    figure("_ours_cpu_ms", median(cpu[0]));
    figure("_" + reference + "_wall_ms", median(wall[1]));
    figure("_" + reference + "_cpu_ms", median(cpu[1]));
    figure("_ratio_wall", median(wall[0]) / median(wall[1]));
    figure("_ratio_cpu", median(cpu[0]) / median(cpu[1]));
}

// The figures of each process in the order the processes ran, by name; empty when one failed.
inline std::map<std::string, std::vector<double>> runFreshProcesses(int count = kFreshProcesses)
{
    std::map<std::string, std::vector<double>> figures;
    for (int p = 0; p < count; ++p)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        char self[] = "/proc/self/exe";
        std::string flag = kFreshRoundFlag;
        char* argv[] = {self, flag.data(), nullptr};
        pid_t child = 0;
        const int started = ::posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        std::string text;
        char chunk[512];
        for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(ends[0]);
        int status = 0;
        if (started != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return {};
        char name[128];
        double value = 0;
        int used = 0;
        for (const char* at = text.c_str(); std::sscanf(at, "%127s %lf%n", name, &value, &used) == 2;
             at += used)
            figures[name].push_back(value);
    }
    return figures;
}

// Median and worst (the highest) of each figure; `heading` names the processes' work.
inline void printFreshReport(const char* heading, const std::map<std::string, std::vector<double>>& figures)
{
    std::printf("\n%s, %d fresh processes:\n  %-40s %12s %12s\n", heading, kFreshProcesses, "figure",
                "median", "worst");
    for (const auto& [name, values] : figures)
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-40s %12.3f %12.3f\n", name.c_str(), sorted[sorted.size() / 2], sorted.back());
    }
    if (figures.empty())
        std::printf("  a fresh process failed\n");
}

} // namespace ryn::bench
