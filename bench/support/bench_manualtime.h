#pragma once
// Benchmarks whose iterations time themselves: each iteration's wall time is the benchmark's own
// time, the CPU time beside it.
#include "bench_freshprocesses.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace ryn::bench
{

// Every iteration runs `measure`; its wall time is the iteration's time, the mean CPU time the
// counter "cpu_ms".
void runManualTime(benchmark::State& state, const std::function<Elapsed()>& measure);

// The same for a measurement that is a member of an object made once per process.
template<auto Measure, class Object>
void runManualTimeOf(benchmark::State& state, Object& object)
{
    runManualTime(state, [&] { return (object.*Measure)(); });
}

} // namespace ryn::bench
