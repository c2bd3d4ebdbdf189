// Completion over 100,000 channel-like names: each typed character filters the names that
// contain the text, lists them in order and picks the row to highlight, as the pop-up does
// before it shows. The goal is 10 ms per character. Beside it, the reference: a plain scan of
// the same names already folded, with no model between (the least any filter must do).
#include "ulvo_completionlist.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

constexpr int kNames = 100'000;

std::vector<ulvo::String> makeNames()
{
    const char* systems[] = {"Engine",   "Oil",    "Brake", "Wheel",   "Gear",
                             "Throttle", "Lambda", "Fuel",  "Coolant", "Damper"};
    const char* measures[] = {"Temp", "Press", "Speed", "Pos", "Volt", "Current", "Flow"};
    const char* corners[] = {"FL", "FR", "RL", "RR", "Front", "Rear"};
    std::mt19937 random(11);
    std::vector<ulvo::String> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i)
        names.push_back(ulvo::String::Format("%s %s %s %d", systems[random() % 10], measures[random() % 7],
                                             corners[random() % 6], i));
    return names;
}

class NameModel : public ulvo::Model
{
public:
    NameModel() : m_names(makeNames()) {}
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_names.size());
    }
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override
    {
        return role == ulvo::RoleText && isValid(index) ? m_names[static_cast<std::size_t>(index.row())]
                                                        : ulvo::String();
    }
    const std::vector<ulvo::String>& names() const { return m_names; }

private:
    std::vector<ulvo::String> m_names;
};

// Typing "oil temp", one character after another.
const wchar_t kTyped[] = L"oil temp";
constexpr int kTypedLength = 8;

void BM_CompletionPerTypedCharacter(benchmark::State& state)
{
    NameModel model;
    ulvo::CompletionList list;
    list.setModel(&model);
    list.filter("o");
    int position = 0;
    for (auto _ : state)
    {
        const ulvo::String typed(kTyped, static_cast<std::size_t>(position % kTypedLength + 1));
        list.filter(typed);
        benchmark::DoNotOptimize(list.ordered().rowCount());
        benchmark::DoNotOptimize(list.bestRow(typed, -1));
        ++position;
    }
}
BENCHMARK(BM_CompletionPerTypedCharacter)->Unit(benchmark::kMillisecond);

void BM_ReferenceFoldedScan(benchmark::State& state)
{
    NameModel model;
    std::vector<std::wstring> folded;
    for (const ulvo::String& name : model.names())
        folded.push_back(ulvo::foldCompletionText(name));
    std::vector<int> hits;
    int position = 0;
    for (auto _ : state)
    {
        const std::wstring typed(kTyped, static_cast<std::size_t>(position % kTypedLength + 1));
        hits.clear();
        for (int row = 0; row < kNames; ++row)
            if (folded[static_cast<std::size_t>(row)].find(typed) != std::wstring::npos)
                hits.push_back(row);
        benchmark::DoNotOptimize(hits.data());
        ++position;
    }
}
BENCHMARK(BM_ReferenceFoldedScan)->Unit(benchmark::kMillisecond);

} // namespace
