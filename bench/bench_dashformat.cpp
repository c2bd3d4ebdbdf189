// The dash value formatter against snprintf of the same fields, call for call: each round times
// a batch of values through the formatter and the same batch through snprintf with the fields
// the formatter computes (reductions included), alternating which goes first, with wall and CPU
// time kept apart. Goal: the formatter at most 2x snprintf. Counters per call: dash_ns and ref_ns
// (wall), dash_cpu_ns and ref_cpu_ns, and the ratios dash / snprintf of both. After them, each
// case's first batches in five fresh processes of this program: the worst ratio beside the median.
#include "setup_dashformat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

// Calls per timed batch. A long batch spreads the cost of reading the clocks thinly. runDashCase
// also divides by this number, so benchValues must return exactly this many values.
constexpr int kBatch = 1024;

// Returns nanoseconds: 2 s and 500 ns give 2,000,000,500.
double benchClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

struct BenchTimes
{
    double wall = 0;
    double cpu = 0;
};

// Adds one batch's wall and CPU time to the running sums. The CPU readings lie inside the wall
// readings, so the wall span also includes reading the CPU clock.
template<class Call>
void timeBatch(const std::vector<double>& values, Call call, BenchTimes& times)
{
    const double wall = benchClock(CLOCK_MONOTONIC);
    const double cpu = benchClock(CLOCK_THREAD_CPUTIME_ID);
    for (const double value : values)
        call(value);
    times.cpu += benchClock(CLOCK_THREAD_CPUTIME_ID) - cpu;
    times.wall += benchClock(CLOCK_MONOTONIC) - wall;
}

// The fixed seed gives a case the same values in the benchmark and in each fresh process, as long
// as its range is the same in both.
std::vector<double> benchValues(double low, double high)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(low, high);
    std::vector<double> values(kBatch);
    for (double& value : values)
        value = spread(random);
    return values;
}

// Each benchmark iteration runs both sides, so the library's own time column mixes them. Only the
// counters set here tell them apart.
template<class Reference>
void runDashCase(benchmark::State& state, const char* format, const std::vector<double>& values,
                 Reference reference)
{
    BenchTimes dash;
    BenchTimes ref;
    char buffer[64];
    std::int64_t rounds = 0;
    const auto ours = [&](double value)
    {
        const ryn::DashValueText text = ryn::formatDashValue(format, value);
        benchmark::DoNotOptimize(text);
    };
    const auto theirs = [&](double value)
    {
        reference(buffer, value);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
    {
        // Even rounds start with the formatter, odd ones with the reference, so that warm caches
        // or a changing clock speed do not favour one side throughout.
        if (rounds++ % 2 == 0)
        {
            timeBatch(values, ours, dash);
            timeBatch(values, theirs, ref);
        }
        else
        {
            timeBatch(values, theirs, ref);
            timeBatch(values, ours, dash);
        }
    }
    // The sums cover all rounds: 10 rounds are 10,240 calls per side. The ratios come from these
    // totals, not from an average of each round's ratio.
    const double calls = static_cast<double>(rounds) * kBatch;
    state.counters["dash_ns"] = dash.wall / calls;
    state.counters["ref_ns"] = ref.wall / calls;
    state.counters["dash_cpu_ns"] = dash.cpu / calls;
    state.counters["ref_cpu_ns"] = ref.cpu / calls;
    state.counters["ratio"] = dash.wall / ref.wall;
    state.counters["cpu_ratio"] = dash.cpu / ref.cpu;
}

// The dash takes its integers truncated to 64 bits and reduced in 32.
std::uint32_t benchDashInteger(double x)
{
    // The first cast drops the fraction towards zero, the second keeps the low 32 bits: -1.9
    // becomes -1 and then 4294967295, and 4294967298.7 becomes 2.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(x));
}

void BM_DashFormat_Decimals(benchmark::State& state)
{
    runDashCase(state, "%3.2v", benchValues(-999, 999),
                [](char* out, double x) { std::snprintf(out, 64, "%6.2f", x); });
}

// Values are milliseconds within one day. For 45,296,789 the reference takes hour 12, minute 754 %
// 60 = 34 and 56.789 seconds, which %02.0f rounds to 57, giving 12:34:57.
void BM_DashFormat_TimeOfDay(benchmark::State& state)
{
    runDashCase(state, "%02H:%02M:%S", benchValues(0, 86400000),
                [](char* out, double x)
                {
                    const std::uint32_t n = benchDashInteger(x);
                    std::snprintf(out, 64, "%02u:%02u:%02.0f", n / 3600000 % 24, n / 60000 % 60,
                                  std::fmod(x / 1000.0, 60.0));
                });
}

// The day is in the low 5 bits, the month in the next 4 and the year above them. 2024-03-15 is
// 2024 * 512 + 3 * 32 + 15 = 1,036,399. Values are drawn evenly from the range, so months run from
// 0 to 15.
void BM_DashFormat_PackedDate(benchmark::State& state)
{
    runDashCase(state, "%Y-%m-%d", benchValues(2000 << 9, 2099 << 9),
                [](char* out, double x)
                {
                    const std::uint32_t n = benchDashInteger(x);
                    std::snprintf(out, 64, "%04u-%02u-%02u", n >> 9, (n >> 5) & 0xF, n & 0x1F);
                });
}

// The sign counts towards the width of 5: 7500 gives "RPM +7500".
void BM_DashFormat_LabelledInteger(benchmark::State& state)
{
    runDashCase(state, "RPM %+5v", benchValues(0, 15000),
                [](char* out, double x) { std::snprintf(out, 64, "RPM %+5.0f", x); });
}

BENCHMARK(BM_DashFormat_Decimals);
BENCHMARK(BM_DashFormat_TimeOfDay);
BENCHMARK(BM_DashFormat_PackedDate);
BENCHMARK(BM_DashFormat_LabelledInteger);

// One case as table data. The reference is a plain function pointer, so cases with different
// lambdas fit in one array; those lambdas therefore cannot capture anything.
struct FreshCase
{
    const char* name;
    const char* format;
    double low;
    double high;
    void (*reference)(char*, double);
};

// Repeats the formats, ranges and references of the benchmarks above, so change both together. The
// child prints its ratios in this order and the parent matches them by position.
const FreshCase kFreshCases[] = {
    {"Decimals", "%3.2v", -999, 999, [](char* out, double x) { std::snprintf(out, 64, "%6.2f", x); }},
    {"TimeOfDay", "%02H:%02M:%S", 0, 86400000,
     [](char* out, double x)
     {
         const std::uint32_t n = benchDashInteger(x);
         std::snprintf(out, 64, "%02u:%02u:%02.0f", n / 3600000 % 24, n / 60000 % 60,
                       std::fmod(x / 1000.0, 60.0));
     }},
    {"PackedDate", "%Y-%m-%d", 2000 << 9, 2099 << 9,
     [](char* out, double x)
     {
         const std::uint32_t n = benchDashInteger(x);
         std::snprintf(out, 64, "%04u-%02u-%02u", n >> 9, (n >> 5) & 0xF, n & 0x1F);
     }},
    {"LabelledInteger", "RPM %+5v", 0, 15000,
     [](char* out, double x) { std::snprintf(out, 64, "RPM %+5.0f", x); }},
};
constexpr int kFreshProcesses = 5;

// The first batch of every case as a fresh process meets it: its wall ratio on a line each.
void runFreshRound()
{
    for (const FreshCase& c : kFreshCases)
    {
        const std::vector<double> values = benchValues(c.low, c.high);
        BenchTimes dash;
        BenchTimes ref;
        char buffer[64];
        timeBatch(
            values, [&](double v) { benchmark::DoNotOptimize(ryn::formatDashValue(c.format, v)); }, dash);
        timeBatch(
            values,
            [&](double v)
            {
                c.reference(buffer, v);
                benchmark::DoNotOptimize(buffer);
            },
            ref);
        // The parent reads this output as bare numbers, so nothing else may be printed to standard
        // output in this mode.
        std::printf("%.6f\n", dash.wall / ref.wall);
    }
}

// The worst wall ratio of each case over fresh processes of this program.
void reportFreshProcesses()
{
    std::array<double, std::size(kFreshCases)> worst{};
    for (int p = 0; p < kFreshProcesses; ++p)
    {
        int pipeEnds[2];
        // If a pipe, a start or a wait fails, the function returns without printing any summary.
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, and the child drops the read
        // end it has no use for.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // Names the running program itself, whatever the current directory or argv[0]. The
        // arguments are arrays because argv takes non-const strings.
        char self[] = "/proc/self/exe";
        char flag[] = "--fresh-round";
        char* argv[] = {self, flag, nullptr};
        pid_t child = 0;
        const int started = posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        std::string text;
        char chunk[256];
        // Reads until end of file, which comes only once no write end is open, hence the close
        // before it. Reading before waiting also keeps the child from blocking on a full pipe.
        for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        if (started != 0 || ::waitpid(child, &status, 0) != child)
            return;
        const char* at = text.c_str();
        // strtod skips the line break and leaves end after the number, so "1.2\n1.5\n" yields 1.2
        // and then 1.5. Where no number is left it returns 0 and does not move, and the worst
        // value stays.
        for (double& w : worst)
        {
            char* end = nullptr;
            w = std::max(w, std::strtod(at, &end));
            at = end;
        }
    }
    std::printf("\nfirst rounds in %d fresh processes: worst ratio dash / snprintf (goal <= 2)\n",
                kFreshProcesses);
    for (std::size_t c = 0; c < worst.size(); ++c)
        std::printf("  %-16s %.3f\n", kFreshCases[c].name, worst[c]);
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before the benchmark library sees the arguments. The child returns here and never
    // reaches reportFreshProcesses, so it starts no processes of its own.
    if (argc == 2 && std::strcmp(argv[1], "--fresh-round") == 0)
    {
        runFreshRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportFreshProcesses();
    return 0;
}
