// Sorting a million Variants with their three-way comparison, as model columns are sorted: one
// numeric kind alone, and every numeric kind mixed, which takes the exact cross-kind paths.
#include "ulvo_variant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

constexpr std::int64_t kValues = 1'000'000;

std::vector<ulvo::Variant> makeValues(bool mixed)
{
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> integers(-1'000'000'000, 1'000'000'000);
    std::vector<ulvo::Variant> values;
    values.reserve(kValues);
    for (std::int64_t i = 0; i < kValues; ++i)
    {
        const std::int64_t n = integers(random);
        if (!mixed)
        {
            values.emplace_back(static_cast<std::int32_t>(n));
            continue;
        }
        switch (i % 6)
        {
        case 0:
            values.emplace_back(static_cast<std::int32_t>(n));
            break;
        case 1:
            values.emplace_back(static_cast<std::uint32_t>(n < 0 ? -n : n));
            break;
        case 2:
            values.emplace_back(n * 1000);
            break;
        case 3:
            values.emplace_back(static_cast<std::uint64_t>(n < 0 ? -n : n) << 20);
            break;
        case 4:
            values.emplace_back(static_cast<double>(n) / 7);
            break;
        default:
            values.emplace_back(static_cast<float>(n) / 3);
            break;
        }
    }
    return values;
}

// Argument: 0 for Int32 values only, 1 for a mix of every numeric kind.
void SortVariants(benchmark::State& state)
{
    const std::vector<ulvo::Variant> values = makeValues(state.range(0) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<ulvo::Variant> copy = values;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end(),
                  [](const ulvo::Variant& l, const ulvo::Variant& r) { return l.compare(r) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(SortVariants)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
