#pragma once
// Figures of fresh processes: the benchmark runs itself again with `--fresh-round`, each run
// printing lines of "name value"; the report gives every figure's median and worst over the
// processes, so a figure a process pays once (caches, first pages, thread start) is seen too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace ryn::bench
{

constexpr int kFreshProcesses = 5;
constexpr const char* kFreshRoundFlag = "--fresh-round";

// The CPU time of the whole process so far, every thread's.
double cpuMilliseconds();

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

bool isFreshRound(int argc, char** argv);

// In a fresh round, runs `round` and ends the process, leaving its windows and threads to the exit.
void exitAfterFreshRound(int argc, char** argv, void (*round)());

void printFreshFigure(const char* name, double value);

// The wall and CPU time of `work` as "<name>_wall_ms" and "<name>_cpu_ms", in a fresh round.
template<class Work>
void printFreshTimed(const std::string& name, Work work)
{
    const Elapsed spent = timed([&] { benchmark::DoNotOptimize(work()); });
    printFreshFigure((name + "_wall_ms").c_str(), spent.wallMs);
    printFreshFigure((name + "_cpu_ms").c_str(), spent.cpuMs);
}

// One measurement's wall and CPU times over the repeats of a fresh round.
struct FreshSeries
{
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Elapsed& spent);
    double wallMedian() const;
    double cpuMedian() const;
    // "<name>_wall_ms" and "<name>_cpu_ms", and with a frame "<name>_frames": the wall time's
    // share of frames of `frameMs`.
    void print(const std::string& name, double frameMs = 0) const;
    // "<name>_wall_ms" alone.
    void printWall(const std::string& name) const;
};

// A fresh round's figures of ours against a reference: the medians of their wall and CPU times
// as "<prefix>_ours_wall_ms", "<prefix>_<reference>_cpu_ms" and so on, and their ratios.
void printPairedFreshFigures(const std::string& prefix, const std::string& reference,
                             const std::vector<double> (&wall)[2], const std::vector<double> (&cpu)[2]);

// Ours and the reference `rounds` times each, in turn, the one that goes first changing every
// round; then their paired figures (printPairedFreshFigures).
void printAlternatingFreshPair(const std::string& prefix, const std::string& reference, int rounds,
                               const std::function<void()>& ours, const std::function<void()>& theirs);

// The figures of each process in the order the processes ran, by name; empty when one failed.
std::map<std::string, std::vector<double>> runFreshProcesses(int count = kFreshProcesses);

// Median and worst (the highest) of each figure; `heading` names the processes' work.
void printFreshReport(const char* heading, const std::map<std::string, std::vector<double>>& figures);

// In a fresh round `freshRound` alone; else the registered benchmarks, after `prepare` made
// their input, and the report over fresh processes headed `heading`.
int runBenchmarksThenFresh(int argc, char** argv, const char* heading, void (*freshRound)(),
                           void (*prepare)() = nullptr);

} // namespace ryn::bench
