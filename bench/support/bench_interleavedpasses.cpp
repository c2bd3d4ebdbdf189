/*
 * Times two passes side by side and reduces the results to a median or a maximum.
 * interleavedPasses calls timedPass for each side in every round, so slow drifts of the machine
 * touch both. runRepetitionsInterleaved seeks the same for registered benchmarks through the
 * library's own options.
 */
#include "bench_interleavedpasses.h"

namespace ryn::bench
{

double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

PassTimes timedPass(const std::function<void()>& pass, double unitsPerSecond)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    pass();
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // A pass of 0.002 s with 1000 units per second gives 2, that is, milliseconds.
    return {wallSeconds * unitsPerSecond, (processCpuSeconds() - cpu) * unitsPerSecond};
}

PassPair interleavedPasses(const std::function<void()>& ours, const std::function<void()>& reference,
                           int rounds, double unitsPerSecond)
{
    PassPair pair;
    // Untimed warm-up: the first touch of caches and pages stays out of the results.
    ours();
    reference();
    for (int round = 0; round < rounds; ++round)
    {
        pair.ours.push_back(timedPass(ours, unitsPerSecond));
        pair.reference.push_back(timedPass(reference, unitsPerSecond));
    }
    return pair;
}

double median(const std::vector<PassTimes>& times, bool cpu)
{
    std::vector<double> values;
    for (const PassTimes& t : times)
        values.push_back(cpu ? t.cpu : t.wall);
    std::sort(values.begin(), values.end());
    // Needs at least one value; four values give index 2, the upper of the middle two.
    return values[values.size() / 2];
}

// Takes its argument by value, so sorting leaves the caller's order intact.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    // An empty vector would give the end iterator, so there must be a value to dereference.
    return *std::max_element(values.begin(), values.end());
}

void runRepetitionsInterleaved(int argc, char** argv, RepetitionRows rows)
{
    // A copy with room for more options; the strings below must outlive the library calls, as only
    // pointers to them are stored.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool given = false;
    // Compares the 23 characters of the option's name, so any value after it matches. The caller's
    // own repetitions then leave out all three defaults, interleaving included.
    for (int i = 1; i < argc; ++i)
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!given)
    {
        arguments.push_back(repetitions.data());
        arguments.push_back(interleaving.data());
        if (rows == RepetitionRows::kAggregatesOnly)
            arguments.push_back(aggregates.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace ryn::bench
