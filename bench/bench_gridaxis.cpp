// Hit tests on a variable row axis of 1,000,000 rows with mixed heights (goal: indexAt under 1 µs
// wherever the pointer is), beside a binary search over a plain vector of the same ends.
#include <benchmark/benchmark.h>

#include "ulvo_gridaxisvariable.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{

// Both benchmarks look up positions in the same million row heights, one through GridAxisVariable
// and one with std::upper_bound over running totals. Fixed seeds repeat the data from run to run,
// and all of it is built before timing starts.
constexpr int kGridRows = 1000000;

std::vector<int> gridBenchSizes()
{
    std::mt19937 random(3);
    std::vector<int> sizes(kGridRows);
    for (int& size : sizes)
        size = 14 + static_cast<int>(random() % 20);
    return sizes;
}

// Positions lie between 0 and total - 1, so total must be above zero. Being random, they make
// successive lookups land far apart.
std::vector<int> gridBenchProbes(int total)
{
    std::mt19937 random(5);
    std::vector<int> probes(4096);
    for (int& probe : probes)
        probe = static_cast<int>(random() % static_cast<unsigned>(total));
    return probes;
}

void BM_VariableAxisIndexAt(benchmark::State& state)
{
    const std::vector<int> sizes = gridBenchSizes();
    ulvo::gui::GridAxisVariable axis;
    axis.setCount(kGridRows);
    axis.setSizes(sizes.data(), sizes.size());
    const std::vector<int> probes = gridBenchProbes(axis.totalSize());
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(axis.indexAt(probes[next]));
        next = (next + 1) % probes.size();
    }
}
BENCHMARK(BM_VariableAxisIndexAt);

void BM_ReferenceUpperBound(benchmark::State& state)
{
    const std::vector<int> sizes = gridBenchSizes();
    std::vector<int> ends(sizes.size());
    int position = 0;
    // Each entry is the exclusive end of its row. Heights 20 and 15 give ends 20 and 35: position
    // 19 finds row 0, and position 20 finds row 1.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        ends[i] = position += sizes[i];
    const std::vector<int> probes = gridBenchProbes(ends.back());
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::upper_bound(ends.begin(), ends.end(), probes[next]) - ends.begin());
        next = (next + 1) % probes.size();
    }
}
BENCHMARK(BM_ReferenceUpperBound);

} // namespace
