/*
 * Hands each measured wall time to the benchmark library in seconds, so 250 ms becomes 0.25, and
 * averages the CPU time itself.
 */
#include "bench_manualtime.h"

namespace ryn::bench
{

void runManualTime(benchmark::State& state, const std::function<Elapsed()>& measure)
{
    double cpu = 0;
    int count = 0;
    for (auto _ : state)
    {
        const Elapsed spent = measure();
        state.SetIterationTime(spent.wallMs / 1000.0);
        cpu += spent.cpuMs;
        ++count;
    }
    state.counters["cpu_ms"] = count > 0 ? cpu / count : 0;
}

} // namespace ryn::bench
