// A sorting proxy ordering a million rows, beside std::stable_sort of the same keys in a plain
// vector (the reference) and of row numbers compared through the keys (what any view-side sort
// of a model must do). Keys are integers, measurements (doubles), or texts compared ignoring case
// as most tables of the program sort, by the model's compare or by an element model's sort
// policy. Every round sorts freshly shuffled keys.
#include "ulvo_elementmodel.h"
#include "ulvo_modelproxysort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace
{

// Both the number of keys in a round and the highest integer key. Drawing a million values from 0
// to 1,000,000 gives many duplicates, so the sorts meet ties as well as distinct keys.
constexpr std::int32_t kRows = 1'000'000;

// The seed is fixed, so each call returns the same sequence and the benchmarks built on it start
// from equal keys.
std::vector<std::int32_t> makeKeys()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> keys(0, kRows);
    std::vector<std::int32_t> values(kRows);
    for (std::int32_t& value : values)
        value = keys(random);
    return values;
}

// Centred on 20 with a deviation of 15, so roughly one key in eleven is negative.
std::vector<double> makeRealKeys()
{
    std::mt19937 random(7);
    std::normal_distribution<double> keys(20.0, 15.0);
    std::vector<double> values(kRows);
    for (double& value : values)
        value = keys(random);
    return values;
}

// A flat model of number keys. With `ownCompare` it compares its keys itself, as models that
// know their data do; otherwise the model base compares the sort values (role 14) it answers.
template<class Key>
class BenchKeyModel : public ulvo::Model
{
public:
    BenchKeyModel(std::vector<Key> keys, bool ownCompare) : m_keys(std::move(keys)), m_ownCompare(ownCompare)
    {
    }

    // The notification comes after the reordering, so a listener that reads the model in response
    // sees the new order. It is also the one sign the proxy gets here that its order is out of
    // date; the row count stays the same.
    void shuffle(std::mt19937& random)
    {
        std::shuffle(m_keys.begin(), m_keys.end(), random);
        notifyAllChanged();
    }

    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
    }
    // Only the sort role on an existing row gets a value, and the column is ignored. Other
    // requests get an empty variant.
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override
    {
        if (role != ulvo::RoleSortValue || index.row() < 0 || index.row() >= rowCount())
            return ulvo::Variant();
        return ulvo::Variant(m_keys[static_cast<std::size_t>(index.row())]);
    }
    int compare(const ulvo::ModelIndex& a, const ulvo::ModelIndex& b) const override
    {
        // The base implementation goes through data(), so this path also pays for two variants per
        // comparison.
        if (!m_ownCompare)
            return Model::compare(a, b);
        const Key x = m_keys[static_cast<std::size_t>(a.row())];
        const Key y = m_keys[static_cast<std::size_t>(b.row())];
        // Gives -1, 0 or 1: for x = 5 and y = 9 it is 0 - 1 = -1. Unlike x - y, it cannot overflow
        // for integers, and it does not cut a small difference between doubles down to zero.
        return (x > y) - (x < y);
    }

private:
    std::vector<Key> m_keys;
    bool m_ownCompare;
};

template<class Key>
void StableSortKeys(benchmark::State& state, std::vector<Key> keys)
{
    std::mt19937 random(11);
    for (auto _ : state)
    {
        // Shuffling stays off the clock, but it must happen every round: without it, the second
        // round would sort keys that are already in order.
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), random);
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
// The capture macro puts the call in a lambda, so makeKeys() runs each time the benchmark function
// is entered, ahead of its timed loop.
BENCHMARK_CAPTURE(StableSortKeys, Integers, makeKeys())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StableSortKeys, Reals, makeRealKeys())->Unit(benchmark::kMillisecond);

// The keys stay where they are and only row numbers move, so each comparison costs two lookups at
// scattered places in the keys. Keys {30, 10, 20} leave the rows as {1, 2, 0}.
void StableSortRowsByKey(benchmark::State& state)
{
    std::vector<std::int32_t> keys = makeKeys();
    std::vector<std::int32_t> rows(kRows);
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), random);
        // Starting again from ascending row numbers means that rows with equal keys end in row
        // order, since the sort is stable.
        std::iota(rows.begin(), rows.end(), 0);
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(),
                         [&keys](std::int32_t a, std::int32_t b)
                         { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(StableSortRowsByKey)->Unit(benchmark::kMillisecond);

// Argument: 1 when the model compares its keys itself, 0 through the sort values.
template<class Key>
void SortingProxy(benchmark::State& state, std::vector<Key> keys)
{
    // Declared before the proxy, which is given its address, so the model is destroyed after it.
    BenchKeyModel<Key> model(std::move(keys), state.range(0) != 0);
    ulvo::ModelProxySort proxy;
    proxy.setSourceModel(&model);
    proxy.setSort(0, ulvo::ModelSortMode::Ascending);
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        model.shuffle(random);
        state.ResumeTiming();
        // Whatever the proxy does while being notified falls in the paused part; the time covers
        // only what is left for this call.
        proxy.ensureSorted();
    }
    benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 0)));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(SortingProxy, Integers, makeKeys())->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortingProxy, Reals, makeRealKeys())->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Key 42 becomes "CHANNEL 0000042" and key 7 "Channel 0000007". Padding to seven digits, enough
// for the highest key, makes text order equal number order once case is ignored. A comparison that
// respects case would split odd and even keys into two groups.
std::vector<ulvo::String> makeTextKeys()
{
    std::vector<ulvo::String> texts;
    texts.reserve(kRows);
    for (std::int32_t key : makeKeys())
        texts.push_back(ulvo::String::Format(key % 2 ? "Channel %07d" : "CHANNEL %07d", key));
    return texts;
}

// Turns the three-way result into the strict "less" that std::stable_sort requires: equal texts
// give false in both directions.
bool textKeyLess(const ulvo::String& a, const ulvo::String& b)
{
    return ulvo::compareNoCase(a, b) < 0;
}

// Here the strings themselves are moved by the sort, not row numbers.
void StableSortTextKeys(benchmark::State& state)
{
    std::vector<ulvo::String> keys = makeTextKeys();
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), random);
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end(), textKeyLess);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(StableSortTextKeys)->Unit(benchmark::kMillisecond);

// Texts in one column, compared by the model itself.
class BenchTextModel : public ulvo::Model
{
public:
    BenchTextModel() : m_texts(makeTextKeys()) {}

    void shuffle(std::mt19937& random)
    {
        std::shuffle(m_texts.begin(), m_texts.end(), random);
        notifyAllChanged();
    }
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
    }
    // Rows are not checked, so both indexes must lie within the texts. The column plays no part.
    int compare(const ulvo::ModelIndex& a, const ulvo::ModelIndex& b) const override
    {
        return ulvo::compareNoCase(m_texts[static_cast<std::size_t>(a.row())],
                                   m_texts[static_cast<std::size_t>(b.row())]);
    }

private:
    std::vector<ulvo::String> m_texts;
};

// Starts from the same texts and shuffle seed as StableSortTextKeys, so round for round both sort
// the same sequence.
void SortingProxyTextKeys(benchmark::State& state)
{
    BenchTextModel model;
    ulvo::ModelProxySort proxy;
    proxy.setSourceModel(&model);
    proxy.setSort(0, ulvo::ModelSortMode::Ascending);
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        model.shuffle(random);
        state.ResumeTiming();
        proxy.ensureSorted();
    }
    benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 0)));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SortingProxyTextKeys)->Unit(benchmark::kMillisecond);

// One text per row of an element model, shown as it is.
class BenchTextTraits : public ulvo::ModelTraits<ulvo::String>
{
public:
    BenchTextTraits()
    {
        // The column's text is the element itself, with no formatting added to the cost of a
        // comparison.
        addColumn("Name").textFunction = [](const ulvo::String& text) { return text; };
    }
    ulvo::String getDisplayText(const ulvo::String& text, int) const override { return text; }
};

using BenchTextElementModel = ulvo::DequeModel<ulvo::String, BenchTextTraits>;

void SortingProxyElementModelTextKeys(benchmark::State& state)
{
    std::vector<ulvo::String> texts = makeTextKeys();
    BenchTextElementModel model;
    model.assign(texts);
    ulvo::ModelProxySort proxy;
    proxy.setSourceModel(&model);
    // The element model serves twice, as the source of the rows and as the policy that orders
    // them.
    proxy.setSortPolicy(&model);
    proxy.setSort(0, ulvo::ModelSortMode::Ascending);
    std::mt19937 random(11);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shuffle(texts.begin(), texts.end(), random);
        // The shuffled vector stays here as the master copy, and the model is refilled from it
        // every round with the clock stopped.
        model.assign(texts);
        state.ResumeTiming();
        proxy.ensureSorted();
    }
    benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 0)));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SortingProxyElementModelTextKeys)->Unit(benchmark::kMillisecond);

} // namespace
