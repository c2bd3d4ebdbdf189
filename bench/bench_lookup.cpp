// Lookup-table queries of one, two and three axes of 16 breakpoints each, with inputs spread over
// the breakpoints and past both ends; one item is one lookup.
#include "maths_lookuptable.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr std::size_t kLookupBreakpoints = 16;
constexpr std::size_t kLookupInputs = 1024;

// Breakpoints are squares, 0, 1, 4 up to 225, so they ascend with uneven gaps.
ulvo::RCPtr<ryn::MathLookupTable> benchLookupTable(std::size_t axes)
{
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(axes);
    for (std::size_t a = 0; a < axes; ++a)
    {
        table->setAxisLength(a, kLookupBreakpoints);
        for (std::size_t i = 0; i < kLookupBreakpoints; ++i)
            table->setAxisValue(a, i, static_cast<double>(i * i));
    }
    std::vector<std::size_t> index(axes, 0);
    for (std::size_t cell = 0; cell < table->cellCount(); ++cell)
    {
        table->setCell(index.data(), axes, static_cast<double>(cell % 97));
        // Counts like an odometer with axis 0 fastest: with two axes, {15, 0} wraps and carries to
        // {0, 1}. Testing a first stops the carry after the last cell.
        for (std::size_t a = 0; a < axes && ++index[a] == kLookupBreakpoints; ++a)
            index[a] = 0;
    }
    return table;
}

void BM_LookupTable(benchmark::State& state)
{
    const auto axes = static_cast<std::size_t>(state.range(0));
    const auto table = benchLookupTable(axes);
    std::vector<double> inputs(kLookupInputs * axes);
    // Values run from -10 to 249 against breakpoints of 0 to 225; i = 1 gives 119 - 10 = 109. Each
    // lookup reads the next group of axes values.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = static_cast<double>((i * 7919) % 260) - 10.0;
    // Shared by all lookups, so its construction is not timed.
    ryn::MathLookupTable::Scratch scratch;
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t i = 0; i < kLookupInputs; ++i)
            sum += table->lookup(&inputs[i * axes], axes, scratch);
        // Using the sum keeps the compiler from removing the lookups.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLookupInputs));
}
BENCHMARK(BM_LookupTable)->Arg(1)->Arg(2)->Arg(3);

} // namespace
