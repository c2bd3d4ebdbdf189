// The storage tree model over a document of 100,100 items (100 top items, each with 10 children of
// 99 children each): building the rows (a rebuild that walks the document) and expanding every row
// as a tree view does. The reference is the same walk made directly through the storage library,
// which every rebuild has to make anyway.
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_brindletreemodel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

// These sizes shape the document in benchDocument() and give the row total that the benchmarks
// report and expandAllModel checks.
constexpr int kBenchTopItems = 100;
constexpr int kBenchMidItems = 10;
constexpr int kBenchLeafItems = 99;
// Each level counts its own items plus everything below them: 1 + 99 = 100 per mid item, 1 + 10 *
// 100 = 1,001 per top item, 100 * 1,001 = 100,100 in all. The root is not counted, because neither
// walk records it. The product is formed in int before it is widened, so much larger sizes would
// need a 64-bit operand.
constexpr std::int64_t kBenchItemCount = kBenchTopItems * (1 + kBenchMidItems * (1 + kBenchLeafItems));

// Every child item below the root, types in the order the parent lists them.
class BenchAllItemsTreeModel : public ulvo::BrindleTreeModel
{
public:
    bool rebuild() override
    {
        // Rows are only ever appended below, so the old ones have to go first or a second rebuild
        // would add to them.
        clearChildNodes(rootNode());
        addChildrenOf(rootNode());
        return true;
    }

private:
    // Depth-first: a child's node is appended before its own children are looked up, and the
    // recursion ends at an item whose type list is empty. The calls into the storage library
    // mirror those of benchWalkStorage, so the difference in time is the cost of the nodes; a
    // change to one walk belongs in the other too.
    void addChildrenOf(ulvo::BrindleTreeNode* node)
    {
        const BL5_Item item = node->item();
        const int types = BL5_getTypeList(item, nullptr, 0);
        for (int t = 0; t < types; ++t)
        {
            const std::uint16_t tid = BL5_getTypeListItem(item, t);
            for (int i = 0, n = BL5_getItemCount(item, tid); i < n; ++i)
                addChildrenOf(appendChildNode(node, BL5_getItem(item, tid, i)));
        }
    }
};

// Built on the first call, which the benchmarks make ahead of their timed loops. The session is
// never deleted, so handles taken from it stay valid until the process ends.
const Brindle5::Session& benchDocument()
{
    static const Brindle5::Session* document = []
    {
        auto* session = new Brindle5::Session;
        const BL5_Item root = BL5_getRoot(session->handle());
        // Each level has one type id of its own (10, 20, 30), so every parent lists a single type.
        BL5_appendItems(root, 10, kBenchTopItems);
        for (int t = 0; t < kBenchTopItems; ++t)
        {
            const BL5_Item top = BL5_getItem(root, 10, t);
            BL5_appendItems(top, 20, kBenchMidItems);
            for (int m = 0; m < kBenchMidItems; ++m)
                BL5_appendItems(BL5_getItem(top, 20, m), 30, kBenchLeafItems);
        }
        return session;
    }();
    return *document;
}

// Appends to `seen` without clearing it; the caller empties it between walks.
void benchWalkStorage(BL5_Item item, std::vector<BL5_Item>& seen)
{
    const int types = BL5_getTypeList(item, nullptr, 0);
    for (int t = 0; t < types; ++t)
    {
        const std::uint16_t tid = BL5_getTypeListItem(item, t);
        for (int i = 0, n = BL5_getItemCount(item, tid); i < n; ++i)
        {
            const BL5_Item child = BL5_getItem(item, tid, i);
            seen.push_back(child);
            benchWalkStorage(child, seen);
        }
    }
}

// Adds to `visited`, which the caller sets to zero. Of the 100,100 rows, the 100 top and 1,000 mid
// ones are expanded and entered, while the 99,000 leaves are only counted.
void benchExpandAll(ulvo::BrindleTreeModel& model, const ulvo::ModelIndex& parent, std::int64_t& visited)
{
    for (int row = 0, rows = model.rowCount(parent); row < rows; ++row)
    {
        const ulvo::ModelIndex index = model.index(row, 0, parent);
        benchmark::DoNotOptimize(model.itemOf(index));
        ++visited;
        if (model.hasChildren(index))
        {
            model.setExpanded(index, true);
            benchExpandAll(model, index, visited);
        }
    }
}

void buildRowsModel(benchmark::State& state)
{
    const BL5_Item root = BL5_getRoot(benchDocument().handle());
    BenchAllItemsTreeModel model;
    for (auto _ : state)
    {
        model.setRoot(root);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kBenchItemCount);
}

void storageWalkReference(benchmark::State& state)
{
    const BL5_Item root = BL5_getRoot(benchDocument().handle());
    std::vector<BL5_Item> seen;
    // Reserved for the full count, and clear() keeps the capacity, so the timed walks never
    // reallocate.
    seen.reserve(kBenchItemCount);
    for (auto _ : state)
    {
        seen.clear();
        benchWalkStorage(root, seen);
        benchmark::DoNotOptimize(seen.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchItemCount);
}

void expandAllModel(benchmark::State& state)
{
    // Rows are built once, outside the timing. Nothing collapses them between iterations, so from
    // the second one on the calls meet rows that are already expanded.
    BenchAllItemsTreeModel model;
    model.setRoot(BL5_getRoot(benchDocument().handle()));
    for (auto _ : state)
    {
        std::int64_t visited = 0;
        benchExpandAll(model, ulvo::ModelIndex::invalid, visited);
        // A model that lost or doubled rows would give a time that can't be compared, so the run
        // is reported as an error instead.
        if (visited != kBenchItemCount)
            state.SkipWithError("the model shows another number of rows");
    }
    state.SetItemsProcessed(state.iterations() * kBenchItemCount);
}

} // namespace

BENCHMARK(buildRowsModel)->Unit(benchmark::kMillisecond);
BENCHMARK(expandAllModel)->Unit(benchmark::kMillisecond);
BENCHMARK(storageWalkReference)->Unit(benchmark::kMillisecond);
