#pragma once
// Our pass and its reference's, one warm-up each and then rounds taken in turn, each pass's wall
// and CPU time scaled to the benchmark's unit (nanoseconds per value, milliseconds per file).
// Also the run of the registered benchmarks as repetitions interleaved at random.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

namespace ryn::bench
{

struct PassTimes
{
    double wall = 0;
    double cpu = 0;
};

struct PassPair
{
    std::vector<PassTimes> ours;
    std::vector<PassTimes> reference;
};

double processCpuSeconds();

// Seconds of one pass times `unitsPerSecond`.
PassTimes timedPass(const std::function<void()>& pass, double unitsPerSecond);

PassPair interleavedPasses(const std::function<void()>& ours, const std::function<void()>& reference,
                           int rounds, double unitsPerSecond);

double median(const std::vector<PassTimes>& times, bool cpu);
double median(std::vector<double> values);
// The highest of the values.
double worst(const std::vector<double>& values);

enum class RepetitionRows
{
    kEach,
    kAggregatesOnly,
};

// Runs the registered benchmarks; unless the arguments give repetitions, five of each, interleaved
// at random so that ours and its reference see the same machine state.
void runRepetitionsInterleaved(int argc, char** argv, RepetitionRows rows);

} // namespace ryn::bench
