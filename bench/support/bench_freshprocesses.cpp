/*
 * Starts the running executable again as child processes and collects the figures they write to
 * standard output. A child, recognized by its flag, does its round and prints through
 * printFreshFigure; the parent reads the pipe to its end, parses the lines into a map by name and
 * prints the summary. The text line is the only link between the two sides, so the printing format
 * and the parser in runFreshProcesses must change together. The series and paired helpers reduce
 * repeated timings to medians before they are printed.
 */
#include "bench_freshprocesses.h"

#include "bench_interleavedpasses.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace ryn::bench
{

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

bool isFreshRound(int argc, char** argv)
{
    // The flag must be the sole argument, which is how runFreshProcesses passes it.
    return argc == 2 && std::strcmp(argv[1], kFreshRoundFlag) == 0;
}

void exitAfterFreshRound(int argc, char** argv, void (*round)())
{
    if (!isFreshRound(argc, argv))
        return;
    round();
    std::fflush(stdout);
    // exit doesn't unwind the stack, so the caller's locals are not destroyed.
    std::exit(0);
}

// The name must hold no white space and stay below 128 characters, or the parent's scan would
// split it.
void printFreshFigure(const char* name, double value)
{
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

void FreshSeries::add(const Elapsed& spent)
{
    wall.push_back(spent.wallMs);
    cpu.push_back(spent.cpuMs);
}

// Needs at least one add before it, as does cpuMedian: the median of an empty series has no
// element to read.
double FreshSeries::wallMedian() const
{
    return median(wall);
}

double FreshSeries::cpuMedian() const
{
    return median(cpu);
}

void FreshSeries::print(const std::string& name, double frameMs) const
{
    printWall(name);
    printFreshFigure((name + "_cpu_ms").c_str(), cpuMedian());
    // A wall median of 30 ms with frames of 10 ms prints 3.
    if (frameMs > 0)
        printFreshFigure((name + "_frames").c_str(), wallMedian() / frameMs);
}

void FreshSeries::printWall(const std::string& name) const
{
    printFreshFigure((name + "_wall_ms").c_str(), wallMedian());
}

// Index 0 holds our times and index 1 the reference's, in both arrays.
void printPairedFreshFigures(const std::string& prefix, const std::string& reference,
                             const std::vector<double> (&wall)[2], const std::vector<double> (&cpu)[2])
{
    const auto figure = [&](const std::string& name, double value)
    { printFreshFigure((prefix + name).c_str(), value); };
    figure("_ours_wall_ms", median(wall[0]));
    figure("_ours_cpu_ms", median(cpu[0]));
    figure("_" + reference + "_wall_ms", median(wall[1]));
    figure("_" + reference + "_cpu_ms", median(cpu[1]));
    // A ratio of medians, not a median of per-round ratios: 20 ms against 40 ms prints 0.5, and
    // below 1 means ours took less.
    figure("_ratio_wall", median(wall[0]) / median(wall[1]));
    figure("_ratio_cpu", median(cpu[0]) / median(cpu[1]));
}

void printAlternatingFreshPair(const std::string& prefix, const std::string& reference, int rounds,
                               const std::function<void()>& ours, const std::function<void()>& theirs)
{
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < rounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            // Alternating which goes first, so that neither always follows the other.
            const bool oursTurn = (which == 0) == (round % 2 == 0);
            // Round 0 runs ours, then theirs; in round 1 the first comparison is true == false, so
            // theirs goes first.
            const Elapsed spent = timed(oursTurn ? ours : theirs);
            wall[oursTurn ? 0 : 1].push_back(spent.wallMs);
            cpu[oursTurn ? 0 : 1].push_back(spent.cpuMs);
        }
    printPairedFreshFigures(prefix, reference, wall, cpu);
}

// The processes run one after another, so they don't compete with each other for the machine.
std::map<std::string, std::vector<double>> runFreshProcesses(int count)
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
        // Linux's link to the running executable, which works whatever path or directory the
        // benchmark was started from.
        char self[] = "/proc/self/exe";
        std::string flag = kFreshRoundFlag;
        char* argv[] = {self, flag.data(), nullptr};
        pid_t child = 0;
        const int started = ::posix_spawn(&child, self, &actions, nullptr, argv, environ);
        // The parent's copy of the write end is closed before reading; while it stayed open, read
        // would never report the end of the output.
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        std::string text;
        char chunk[512];
        // Drained before waitpid, because a child blocked on a full pipe would never exit. If the
        // spawn failed there is no writer left and the loop ends at once.
        for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(ends[0]);
        int status = 0;
        // One failed process discards the figures of those before it too, so a report never mixes
        // in a partial set.
        if (started != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return {};
        char name[128];
        double value = 0;
        int used = 0;
        // %n stores the characters consumed without counting as a conversion, hence the 2. For "a
        // 1.500000" it stores 10, and the next scan skips the newline as leading white space.
        for (const char* at = text.c_str(); std::sscanf(at, "%127s %lf%n", name, &value, &used) == 2;
             at += used)
            figures[name].push_back(value);
    }
    return figures;
}

void printFreshReport(const char* heading, const std::map<std::string, std::vector<double>>& figures)
{
    std::printf("\n%s, %d fresh processes:\n  %-40s %12s %12s\n", heading, kFreshProcesses, "figure",
                "median", "worst");
    for (const auto& [name, values] : figures)
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Five values sorted put the median at index 2; an even count would take the upper of the
        // middle two.
        std::printf("  %-40s %12.3f %12.3f\n", name.c_str(), sorted[sorted.size() / 2], sorted.back());
    }
    if (figures.empty())
        std::printf("  a fresh process failed\n");
}

int runBenchmarksThenFresh(int argc, char** argv, const char* heading, void (*freshRound)(),
                           void (*prepare)())
{
    // Decided before the benchmark library sees the arguments. The fresh round also skips prepare,
    // so it must make its own input.
    if (isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFreshReport(heading, runFreshProcesses());
    return 0;
}

} // namespace ryn::bench
