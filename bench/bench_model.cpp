// Selecting a block of a grid: 10 columns by 10,000 rows and by 100,000 rows. Adding a cell tests
// whether the selection already covers it, so the time per cell must not grow with the selection:
// the larger block should take about ten times as long as the smaller one.
#include "ulvo_model.h"
#include "ulvo_modelselection.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

constexpr int kSelectionColumns = 10;

class BenchGridModel : public ulvo::Model
{
public:
    explicit BenchGridModel(int rows) : m_rows(rows) {}
    int rowCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override { return m_rows; }
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        return kSelectionColumns;
    }

private:
    int m_rows;
};

void selectBlock(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const BenchGridModel model(rows);
    for (auto _ : state)
    {
        ulvo::ModelSelection selection;
        selection.selectRange(ulvo::ModelIndex(0, 0), ulvo::ModelIndex(rows - 1, kSelectionColumns - 1),
                              model);
        benchmark::DoNotOptimize(selection.count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows) * kSelectionColumns);
}

} // namespace

BENCHMARK(selectBlock)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
