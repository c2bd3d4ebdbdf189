// The logger run list dialog's rows: 10,000 runs ordered by Date and by Length through the
// dialog's sorting proxy and sort policy, beside std::sort over the same keys. Goal: within 2x of
// the reference.
#include "dialogs_logrunlisttraits.h"

#include "ulvo_modelproxysort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace
{

constexpr int kRuns = 10000;

// The generator has a fixed seed, so both benchmarks sort exactly the same runs. The calls to
// random() must keep their number and order, because adding or moving one changes the value of
// every field drawn after it.
std::vector<ryn::LogRunItem> benchRuns()
{
    std::mt19937 random(85);
    std::vector<ryn::LogRunItem> runs(kRuns);
    for (int i = 0; i < kRuns; ++i)
    {
        ryn::LogRunItem& run = runs[static_cast<std::size_t>(i)];
        run.number = i;
        run.start.wYear = static_cast<std::uint16_t>(2015 + random() % 10);
        run.start.wMonth = static_cast<std::uint16_t>(1 + random() % 12);
        // Days stop at 28, so the date exists whatever month and year were drawn.
        run.start.wDay = static_cast<std::uint16_t>(1 + random() % 28);
        run.start.wHour = static_cast<std::uint16_t>(random() % 24);
        run.start.wMinute = static_cast<std::uint16_t>(random() % 60);
        run.start.wSecond = static_cast<std::uint16_t>(random() % 60);
        // Whole seconds from 0 to 7199, held in nanoseconds. With 10,000 runs on 7,200 possible
        // lengths, equal keys are certain to occur. The cast comes before the multiplication so
        // that the product, up to 7,199,000,000,000, is computed in 64 bits.
        run.length = ryn::TimeValue(static_cast<std::int64_t>(random() % 7200) * 1000000000);
    }
    return runs;
}

// The proxy is declared last and so destroyed first, while the rows and the policy it was given
// pointers to still exist.
struct BenchRunList
{
    BenchRunList()
    {
        proxy.setSortPolicy(&policy);
        proxy.setSourceModel(&rows);
        rows.assign(benchRuns());
    }

    ryn::LogRunItemModel rows;
    ryn::LogRunItemSortPolicy policy;
    ulvo::ModelProxySort proxy;
};

void BM_RunListProxySort(benchmark::State& state)
{
    BenchRunList list;
    const int column = static_cast<int>(state.range(0));
    list.proxy.setSort(column, ulvo::ModelSortMode::Ascending);
    for (auto _ : state)
    {
        // Each sort starts from list order, as a header click on a fresh dialog does.
        state.PauseTiming();
        // Taking the source away and giving it back makes the proxy drop the order of the previous
        // iteration. Without this the timed call below would find its rows already sorted.
        list.proxy.setSourceModel(nullptr);
        list.proxy.ensureSorted();
        list.proxy.setSourceModel(&list.rows);
        state.ResumeTiming();
        list.proxy.ensureSorted();
        benchmark::DoNotOptimize(list.proxy.mapToSource(list.proxy.index(0, 0)));
    }
}

// The same keys as the policy's, each paired with its row.
template<class Key>
void sortRunKeys(benchmark::State& state, Key key)
{
    const std::vector<ryn::LogRunItem> runs = benchRuns();
    std::vector<std::pair<decltype(key(runs.front())), std::int32_t>> keys;
    for (auto _ : state)
    {
        // clear() keeps the capacity, so only the first iteration pays for growing the vector.
        // Filling in the keys is part of the timed work.
        keys.clear();
        for (std::int32_t row = 0; row < kRuns; ++row)
            keys.emplace_back(key(runs[static_cast<std::size_t>(row)]), row);
        // Only the keys are compared. Runs with equal keys may end up in any order, since
        // std::sort is not stable.
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(keys.front().second);
    }
}

void BM_RunListStdSort(benchmark::State& state)
{
    if (state.range(0) == 1)
        sortRunKeys(state,
                    [](const ryn::LogRunItem& run)
                    {
                        // Each field gets 16 bits of its own, largest unit highest, so comparing
                        // the pairs compares the times. For 2020-03-05 14:30:05 the first number
                        // holds 2020, 3, 5, 14 and the second 30, 5, 0. The second decides only
                        // between runs of the same hour.
                        const ulvo::SYSTEMTIME& s = run.start;
                        return std::pair<std::uint64_t, std::uint64_t>{
                            (std::uint64_t{s.wYear} << 48) | (std::uint64_t{s.wMonth} << 32) |
                                (std::uint64_t{s.wDay} << 16) | s.wHour,
                            (std::uint64_t{s.wMinute} << 32) | (std::uint64_t{s.wSecond} << 16) |
                                s.wMilliseconds};
                    });
    else
        sortRunKeys(state, [](const ryn::LogRunItem& run) { return run.length.count(); });
}

} // namespace

// Column 1 is Date, column 3 Length.
BENCHMARK(BM_RunListProxySort)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunListStdSort)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
