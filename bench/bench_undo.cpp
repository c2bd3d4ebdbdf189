// Recording and undoing 100,000 value edits through the storage undo hook. Goals: all of them
// undone in under 1 s; at most 128 bytes per recorded step beyond the value bytes it keeps
// (counter bytes_beyond_values, from mallinfo2 deltas). The reference is the same edits made with
// the session's undo off.
#include "ulvo_brindleundo.h"
#include "ulvo_commandhistory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr int kUndoBenchEdits = 100000;
constexpr int kUndoBenchItems = 1000;
constexpr std::uint16_t kUndoBenchVid = 10000;
// Old and new value of a 32-bit value.
constexpr double kUndoBenchValueBytes = 8;

// A document of items that each hold the edited value already, so the library's own memory does
// not grow while the edits are recorded.
class UndoBenchDocument
{
public:
    UndoBenchDocument()
    {
        BL5_Item root = BL5_getRoot(m_session.handle());
        BL5_appendItems(root, 5, kUndoBenchItems);
        for (int i = 0; i < kUndoBenchItems; ++i)
        {
            m_items.push_back(BL5_getItem(root, 5, i));
            const std::uint32_t zero = 0;
            BL5_setValue(m_items.back(), kUndoBenchVid, &zero, sizeof zero);
        }
        m_hook.setSession(&m_session);
        m_hook.setUndoHandler(&m_history);
    }

    void edit(bool recording)
    {
        BL5_enableUndo(m_session.handle(), recording ? 1 : 0);
        for (int i = 0; i < kUndoBenchEdits; ++i)
        {
            const auto value = static_cast<std::uint32_t>(i + 1);
            BL5_setValue(m_items[static_cast<std::size_t>(i % kUndoBenchItems)], kUndoBenchVid, &value,
                         sizeof value);
        }
    }

    ulvo::CommandHistory& history() { return m_history; }

private:
    Brindle5::Session m_session;
    ulvo::CommandHistory m_history;
    Brindle5::Undo m_hook;
    std::vector<BL5_Item> m_items;
};

template<class Run>
double undoBenchSeconds(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UndoValueEditsReferenceUndoOff(benchmark::State& state)
{
    for (auto _ : state)
    {
        UndoBenchDocument document;
        state.SetIterationTime(undoBenchSeconds([&] { document.edit(false); }));
    }
    state.SetItemsProcessed(state.iterations() * kUndoBenchEdits);
}

void BM_UndoValueEditsRecord(benchmark::State& state)
{
    double bytes = 0;
    for (auto _ : state)
    {
        UndoBenchDocument document;
        const std::size_t before = mallinfo2().uordblks;
        state.SetIterationTime(undoBenchSeconds([&] { document.edit(true); }));
        bytes = static_cast<double>(mallinfo2().uordblks - before);
        if (document.history().count() != kUndoBenchEdits)
            state.SkipWithError("not every edit was recorded");
    }
    state.counters["bytes_per_step"] = bytes / kUndoBenchEdits;
    state.counters["bytes_beyond_values"] = bytes / kUndoBenchEdits - kUndoBenchValueBytes;
    state.SetItemsProcessed(state.iterations() * kUndoBenchEdits);
}

void BM_UndoValueEditsUndoAll(benchmark::State& state)
{
    for (auto _ : state)
    {
        UndoBenchDocument document;
        document.edit(true);
        state.SetIterationTime(undoBenchSeconds([&] { document.history().setIndex(0); }));
        if (document.history().index() != 0)
            state.SkipWithError("the history did not reach its start");
    }
    state.SetItemsProcessed(state.iterations() * kUndoBenchEdits);
}

void BM_UndoValueEditsRedoAll(benchmark::State& state)
{
    for (auto _ : state)
    {
        UndoBenchDocument document;
        document.edit(true);
        document.history().setIndex(0);
        state.SetIterationTime(undoBenchSeconds([&] { document.history().setIndex(kUndoBenchEdits); }));
    }
    state.SetItemsProcessed(state.iterations() * kUndoBenchEdits);
}

BENCHMARK(BM_UndoValueEditsReferenceUndoOff)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoValueEditsRecord)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoValueEditsUndoAll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoValueEditsRedoAll)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
