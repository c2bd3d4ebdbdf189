#pragma once
// Our pass and its reference's, one warm-up each and then rounds taken in turn, each pass's wall
// and CPU time scaled to the benchmark's unit (nanoseconds per value, milliseconds per file).
#include <algorithm>
#include <chrono>
#include <functional>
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

inline double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds of one pass times `unitsPerSecond`.
inline PassTimes timedPass(const std::function<void()>& pass, double unitsPerSecond)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    pass();
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    return {wallSeconds * unitsPerSecond, (processCpuSeconds() - cpu) * unitsPerSecond};
}

inline PassPair interleavedPasses(const std::function<void()>& ours, const std::function<void()>& reference,
                                  int rounds, double unitsPerSecond)
{
    PassPair pair;
    ours();
    reference();
    for (int round = 0; round < rounds; ++round)
    {
        pair.ours.push_back(timedPass(ours, unitsPerSecond));
        pair.reference.push_back(timedPass(reference, unitsPerSecond));
    }
    return pair;
}

inline double median(const std::vector<PassTimes>& times, bool cpu)
{
    std::vector<double> values;
    for (const PassTimes& t : times)
        values.push_back(cpu ? t.cpu : t.wall);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace ryn::bench
