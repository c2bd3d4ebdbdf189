#pragma once
// A paired benchmark: our work and its reference timed one after the other in each round, the
// order swapped every round so neither side always runs on a warmer cache, wall and CPU time
// summed for each side.
#include "bench_freshprocesses.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <time.h>

namespace ryn::bench
{

struct BenchTimes
{
    double wall = 0;
    double cpu = 0;
};

// Nanoseconds of the clock.
double benchNow(clockid_t clock);

template<class Work>
void timeWork(Work work, BenchTimes& times)
{
    const double wall = benchNow(CLOCK_MONOTONIC);
    const double cpu = benchNow(CLOCK_PROCESS_CPUTIME_ID);
    work();
    times.cpu += benchNow(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    times.wall += benchNow(CLOCK_MONOTONIC) - wall;
}

template<class Ours, class Reference>
void timePair(Ours ours, Reference reference, BenchTimes& oursTimes, BenchTimes& referenceTimes,
              bool oursFirst)
{
    if (oursFirst)
    {
        timeWork(ours, oursTimes);
        timeWork(reference, referenceTimes);
    }
    else
    {
        timeWork(reference, referenceTimes);
        timeWork(ours, oursTimes);
    }
}

// Rounds while the state asks, each `round(ours, reference, oursFirst)`, then the per-round
// figures in milliseconds and the ratios as counters.
template<class Round>
void runPairedRounds(benchmark::State& state, Round round)
{
    BenchTimes ours;
    BenchTimes reference;
    std::int64_t rounds = 0;
    for (auto _ : state)
        round(ours, reference, rounds++ % 2 == 0);
    const double n = static_cast<double>(rounds);
    state.counters["ours_ms"] = ours.wall / n / 1e6;
    state.counters["ref_ms"] = reference.wall / n / 1e6;
    state.counters["ours_cpu_ms"] = ours.cpu / n / 1e6;
    state.counters["ref_cpu_ms"] = reference.cpu / n / 1e6;
    state.counters["ratio"] = ours.wall / reference.wall;
    state.counters["cpu_ratio"] = ours.cpu / reference.cpu;
}

// A fresh process's one round, ours first, printed for the parent's report.
template<class Round>
void printFreshPairedRound(Round round)
{
    BenchTimes ours;
    BenchTimes reference;
    round(ours, reference, true);
    printFreshFigure("ours_ms", ours.wall / 1e6);
    printFreshFigure("ref_ms", reference.wall / 1e6);
    printFreshFigure("ratio", ours.wall / reference.wall);
    printFreshFigure("cpu_ratio", ours.cpu / reference.cpu);
}

} // namespace ryn::bench
