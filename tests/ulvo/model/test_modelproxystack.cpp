// Proxies stacked on proxies, driven through a table of source changes; after every change the
// top of each stack must show what a plain recomputation from the source's data gives, map every
// cell to the root and back, and have announced its row count correctly.
#include "proxy_test_models.h"
#include "ulvo_modelproxybackinserter.h"
#include "ulvo_modelproxycolumns.h"
#include "ulvo_modelproxyhide.h"
#include "ulvo_modelproxyorient.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelproxysubtree.h"
#include "ulvo_modelproxytree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace ulvo
{
namespace
{

using testing::NumberListModel;
using testing::TextTreeModel;
using StackCells = std::vector<std::vector<String>>;

// The result starts at -1 and the success flag of ToLong is ignored, so -1 stands for any text
// whose conversion leaves the argument untouched. Blank cells are meant to land there, below the
// non-negative numbers in the source lists.
long stackCellNumber(const String& text)
{
    long number = -1;
    text.ToLong(&number);
    return number;
}

// The row count a view would believe from the notifications alone.
class AnnouncedRowCount
{
public:
    explicit AnnouncedRowCount(Model& model) : m_rows(model.rowCount())
    {
        // Both ends of the range are included: inserting rows 6 to 8 adds 8 - 6 + 1 = 3.
        model.rowsInsertedSignal().connect([this](const ModelIndex&, int first, int last)
                                           { m_rows += last - first + 1; });
        model.rowsRemovedSignal().connect([this](const ModelIndex&, int first, int last)
                                          { m_rows -= last - first + 1; });
        model.resetSignal().connect([this, &model] { m_rows = model.rowCount(); });
        model.changedSignal().connect(
            [this, &model](const ModelSelection& items, const Model*)
            {
                // An empty selection is taken as "anything may have changed", so the count is read
                // again. A change that names its items must leave the row count alone, and is
                // therefore not allowed to repair a wrong one here.
                if (items.isEmpty())
                    m_rows = model.rowCount();
            });
    }
    int rows() const { return m_rows; }

private:
    int m_rows;
};

// One proxy of a stack, and how it changes what the rows below it show.
struct StackLayer
{
    enum Kind
    {
        Sort,
        Hide,
        BackInserter,
        Column,
        SubTree,
        Orient,
        Forward,
        Tree,
    };
    Kind kind;
    int first = 0;
    int second = 0;
};

// Shared by the real filter and the recomputation, so both hide by the same rule. The divisor must
// not be zero. With divisor 3 and remainder 0, the value 15 is hidden and 17 stays. The C++
// remainder keeps the sign, so -1 % 2 is -1 and a blank cell is not hidden by divisor 2, remainder
// 1.
bool hidesStackRow(const StackLayer& layer, long number)
{
    return number % layer.first == layer.second;
}

// Relies on the enumerators of ModelSortMode having the values that applyStackLayer assumes: 0 for
// unsorted, 1 for ascending and 2 for descending. Reordering the enumeration would make proxy and
// recomputation disagree.
ModelSortMode stackSortMode(int mode)
{
    return static_cast<ModelSortMode>(mode);
}

// Plain-data counterpart of one proxy: takes the cells the layer below shows and returns what this
// layer should show. The width is passed separately because it can't be read from the cells when
// there are no rows.
StackCells applyStackLayer(const StackLayer& layer, StackCells cells, int columns)
{
    switch (layer.kind)
    {
    case StackLayer::Sort:
        // The stable sort fixes the order of equal keys: they keep the order of the layer below,
        // in descending mode too, because the comparison is strict both ways. A sort over a sort
        // therefore shows the lower order within ties. Mode 0 leaves the rows as they came.
        if (layer.second != 0)
            std::stable_sort(cells.begin(), cells.end(),
                             [&](const auto& a, const auto& b)
                             {
                                 const long x = stackCellNumber(a[layer.first]);
                                 const long y = stackCellNumber(b[layer.first]);
                                 return layer.second == 1 ? x < y : x > y;
                             });
        return cells;
    case StackLayer::Hide:
        // Column 0 is that of the layer directly below, as in the filter set up by makeProxy, not
        // necessarily column 0 of the root.
        std::erase_if(cells, [&](const auto& row) { return hidesStackRow(layer, stackCellNumber(row[0])); });
        return cells;
    case StackLayer::BackInserter:
        // The extra row is as wide as the others and holds empty strings, which expectStackShows
        // takes as the sign that a cell has no counterpart in the root.
        cells.emplace_back(columns, String());
        return cells;
    case StackLayer::Column:
        for (auto& row : cells)
            row = {row[layer.first]};
        return cells;
    case StackLayer::Orient:
    {
        // Transposing swaps the dimensions: 12 rows of 3 columns are shown as 3 rows of 12. An
        // empty list still gives 3 rows then, each without cells.
        const bool transpose = layer.first & ModelProxyOrient::kTranspose;
        const int rows = transpose ? columns : static_cast<int>(cells.size());
        const int shownColumns = transpose ? static_cast<int>(cells.size()) : columns;
        StackCells shown(rows, std::vector<String>(shownColumns));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < shownColumns; ++c)
            {
                // Mirroring is worked out in shown coordinates, before the swap. With 12 shown
                // rows, mirrored row 0 reads 11. If the layer also transposes, sr then selects a
                // column of the cells below and sc a row, hence the exchanged subscripts in the
                // assignment.
                const int sr = layer.first & ModelProxyOrient::kMirrorRows ? rows - r - 1 : r;
                const int sc = layer.first & ModelProxyOrient::kMirrorColumns ? shownColumns - c - 1 : c;
                shown[r][c] = transpose ? cells[sc][sr] : cells[sr][sc];
            }
        return shown;
    }
    // Subtree, forwarding and tree layers must show this flat list unchanged, so their correct
    // result is the input itself.
    default:
        return cells;
    }
}

struct StackCase
{
    const char* name;
    std::vector<StackLayer> layers;
};

// Builds the proxies from the bottom up, each reading from the one before, and keeps a private
// copy of the layers because switchLayers changes the modes. The proxies are owned here, while the
// root is only referenced and must outlive the stack. Real proxies and layer descriptions have to
// change together, or expected() describes a different stack from the one on top().
class ProxyStack
{
public:
    ProxyStack(NumberListModel& root, const std::vector<StackLayer>& layers) : m_root(root), m_layers(layers)
    {
        Model* below = &root;
        for (const StackLayer& layer : m_layers)
        {
            m_proxies.push_back(makeProxy(layer, below));
            below = m_proxies.back().get();
        }
    }

    Model& top() { return m_proxies.back() ? *m_proxies.back() : m_root; }

    // Cycles sorting proxies through their modes and switches hiding proxies off and on.
    void switchLayers()
    {
        for (std::size_t i = 0; i < m_layers.size(); ++i)
        {
            StackLayer& layer = m_layers[i];
            if (layer.kind == StackLayer::Sort)
            {
                // The new mode is written to the layer as well as to the proxy, so the next
                // expected() sorts the same way. Starting at 1, two switches give 2 and then 0.
                // The casts hold because makeProxy created entry i from layer i.
                layer.second = (layer.second + 1) % 3;
                static_cast<ModelProxySort&>(*m_proxies[i]).setSortMode(stackSortMode(layer.second));
            }
            else if (layer.kind == StackLayer::Hide)
            {
                auto& hide = static_cast<ModelProxyHide&>(*m_proxies[i]);
                hide.setActive(!hide.isActive());
                // True means that the hiding proxy is switched off and lets every row through, not
                // that rows are hidden.
                m_hidden[i] = !hide.isActive();
            }
        }
    }

    // Starts from the root's values on each call and asks none of the proxies, so an error in how
    // they update can't leak into the expectation. A value becomes a row of three texts: for 42
    // these are "42", its second key and "4".
    StackCells expected() const
    {
        StackCells cells;
        for (int value : m_root.values())
            cells.push_back({String::Format("%d", value),
                             String::Format("%d", NumberListModel::secondKey(value)),
                             String::Format("%d", value / 10)});
        int columns = 3;
        for (std::size_t i = 0; i < m_layers.size(); ++i)
        {
            // A layer without an entry has not been switched yet and counts as active. The lookup
            // avoids operator[], which would insert an entry and is not available in a const
            // method.
            if (m_hidden.count(i) && m_hidden.at(i))
                continue;
            cells = applyStackLayer(m_layers[i], std::move(cells), columns);
            // The width changes only after the layer has been applied, since applyStackLayer needs
            // the width below it. After a transposition the new width is the former number of
            // rows.
            if (m_layers[i].kind == StackLayer::Column)
                columns = 1;
            if (m_layers[i].kind == StackLayer::Orient && (m_layers[i].first & ModelProxyOrient::kTranspose))
                columns = static_cast<int>(cells.empty() ? 0 : cells[0].size());
        }
        return cells;
    }

private:
    std::unique_ptr<Model> makeProxy(const StackLayer& layer, Model* below)
    {
        switch (layer.kind)
        {
        case StackLayer::Sort:
        {
            auto proxy = std::make_unique<ModelProxySort>();
            proxy->setSourceModel(below);
            proxy->setSort(layer.first, stackSortMode(layer.second));
            return proxy;
        }
        case StackLayer::Hide:
        {
            auto proxy = std::make_unique<ModelProxyHide>();
            // The layer is captured by value, so the filter does not depend on the lifetime of the
            // reference passed in. The copy stays correct because switchLayers changes only
            // whether a hiding proxy is active, not its divisor or remainder.
            proxy->setFilter(
                [layer](Model* source, int row)
                {
                    const String text = source->text(source->index(row, 0), RoleText);
                    return hidesStackRow(layer, stackCellNumber(text));
                });
            proxy->setSourceModel(below);
            return proxy;
        }
        case StackLayer::Column:
        {
            auto proxy = std::make_unique<ModelProxyColumns>();
            proxy->setSourceModel(below);
            proxy->setSourceColumn(layer.first);
            return proxy;
        }
        case StackLayer::Orient:
            return bound(std::make_unique<ModelProxyOrient>(layer.first), below);
        case StackLayer::BackInserter:
            return bound(std::make_unique<ModelProxyBackInserter>(), below);
        case StackLayer::SubTree:
            return bound(std::make_unique<ModelProxySubTree>(), below);
        case StackLayer::Forward:
            return bound(std::make_unique<ForwardingModelProxy>(), below);
        case StackLayer::Tree:
            return bound(std::make_unique<ModelProxyTree>(), below);
        }
        return nullptr;
    }

    // Sets the source while the concrete type P is still known; the pointer is converted to Model
    // on return.
    template<class P>
    static std::unique_ptr<Model> bound(std::unique_ptr<P> proxy, Model* below)
    {
        proxy->setSourceModel(below);
        return proxy;
    }

    NumberListModel& m_root;
    std::vector<StackLayer> m_layers;
    std::map<std::size_t, bool> m_hidden;
    std::vector<std::unique_ptr<Model>> m_proxies;
};

// Compares the stack with the recomputed cells. A failed ASSERT leaves only this function, so the
// caller goes on with its next step.
void expectStackShows(Model& top, const Model& root, const StackCells& expected,
                      const AnnouncedRowCount& announced, const std::string& step)
{
    SCOPED_TRACE(step);
    // Has to be fatal, because the loop below uses the shown row numbers as subscripts into
    // expected.
    ASSERT_EQ(top.rowCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(announced.rows(), top.rowCount());
    for (int r = 0; r < top.rowCount(); ++r)
    {
        const auto& row = expected[static_cast<std::size_t>(r)];
        ASSERT_EQ(top.columnCount(), static_cast<int>(row.size()));
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
        {
            const ModelIndex cell = top.index(r, c);
            const String& text = row[static_cast<std::size_t>(c)];
            ASSERT_EQ(top.text(cell, RoleText), text) << "cell " << r << "," << c;
            // Blank cells come from the back inserter and have no root cell to map to, so the
            // round trip is checked only for cells with text.
            if (text.empty())
                continue;
            const ModelIndex inRoot = top.mapToRoot(cell);
            EXPECT_EQ(root.text(inRoot, RoleText), text) << "cell " << r << "," << c;
            // Position is compared and not just text, so a mapping that lands on another cell with
            // the same text is caught.
            const ModelIndex back = top.mapFromRoot(inRoot);
            EXPECT_EQ(back.row(), r) << "cell " << r << "," << c;
            EXPECT_EQ(back.column(), c) << "cell " << r << "," << c;
        }
    }
}

struct SourceStep
{
    const char* name;
    std::function<void(NumberListModel&)> change;
};

// The steps run in this order on one root, and their positions depend on those before them. From
// 12 values the count goes to 13, 16, 17, 16, 13 and 12, which keeps rows 2, 7 and 9 in range for
// the moves. Later steps shrink the list to six values, then none, then refill it.
const std::vector<SourceStep>& numberSourceSteps()
{
    static const std::vector<SourceStep> steps{
        {"insert first", [](NumberListModel& m) { m.insert(0, {5}); }},
        {"insert three inside",
         [](NumberListModel& m) {
             m.insert(6, {30, 1, 19});
         }},
        {"append", [](NumberListModel& m) { m.insert(m.rowCount(), {12}); }},
        {"remove first", [](NumberListModel& m) { m.remove(0, 0); }},
        {"remove three inside", [](NumberListModel& m) { m.remove(3, 5); }},
        {"remove last", [](NumberListModel& m) { m.remove(m.rowCount() - 1, m.rowCount() - 1); }},
        {"move down", [](NumberListModel& m) { m.move(2, 7); }},
        {"move up", [](NumberListModel& m) { m.move(9, 1); }},
        {"change a value", [](NumberListModel& m) { m.set(4, 40); }},
        {"change the first value", [](NumberListModel& m) { m.set(0, 3); }},
        {"replace everything",
         [](NumberListModel& m) {
             m.replaceAll({6, 14, 22, 35, 28, 33});
         }},
        {"remove all", [](NumberListModel& m) { m.remove(0, m.rowCount() - 1); }},
        {"insert into the empty list",
         [](NumberListModel& m) {
             m.insert(0, {7, 13, 10});
         }},
    };
    return steps;
}

// Layers are listed from the bottom up, while the names read from the top down: "sort over hide"
// has Hide first. Each case needs at least one layer, because top() takes the last proxy. For the
// single "hide" case, 15, 42, 9 and 27 of the starting values are hidden and 8 of 12 rows remain.
const std::vector<StackCase>& numberStacks()
{
    using L = StackLayer;
    static const std::vector<StackCase> stacks{
        {"sort ascending", {{L::Sort, 0, 1}}},
        {"sort descending by the second key", {{L::Sort, 1, 2}}},
        {"sort switched off", {{L::Sort, 0, 0}}},
        {"hide", {{L::Hide, 3, 0}}},
        {"sort over hide", {{L::Hide, 2, 1}, {L::Sort, 0, 2}}},
        {"hide over sort", {{L::Sort, 1, 1}, {L::Hide, 3, 1}}},
        {"sort over sort", {{L::Sort, 0, 2}, {L::Sort, 1, 1}}},
        {"hide over hide", {{L::Hide, 2, 0}, {L::Hide, 5, 0}}},
        {"sort over column", {{L::Column, 1}, {L::Sort, 0, 1}}},
        {"column over sort", {{L::Sort, 0, 2}, {L::Column, 1}}},
        {"back inserter over sort over hide", {{L::Hide, 3, 2}, {L::Sort, 1, 1}, {L::BackInserter}}},
        {"hide over sort over subtree", {{L::SubTree}, {L::Sort, 0, 1}, {L::Hide, 4, 0}}},
        {"hide over forwarding", {{L::Forward}, {L::Hide, 2, 0}}},
        {"orient over sort", {{L::Sort, 0, 1}, {L::Orient, 5}}},
        {"orient over hide", {{L::Hide, 3, 0}, {L::Orient, 2}}},
        {"sort over tree", {{L::Tree}, {L::Sort, 0, 2}}},
        {"hide over tree over sort", {{L::Sort, 1, 2}, {L::Tree}, {L::Hide, 2, 1}}},
    };
    return stacks;
}

TEST(ModelProxyStack, EveryStackFollowsEverySourceChange)
{
    for (const StackCase& stackCase : numberStacks())
    {
        SCOPED_TRACE(stackCase.name);
        // Each case gets a fresh root, because the steps leave the list altered. The row counter
        // is created after the stack, so that signals sent while the layers were being set up are
        // not counted.
        NumberListModel root({17, 4, 23, 8, 15, 42, 16, 9, 31, 2, 27, 11});
        ProxyStack stack(root, stackCase.layers);
        const AnnouncedRowCount announced(stack.top());
        expectStackShows(stack.top(), root, stack.expected(), announced, "start");
        for (const SourceStep& step : numberSourceSteps())
        {
            step.change(root);
            expectStackShows(stack.top(), root, stack.expected(), announced, step.name);
            // These texts must match the names in numberSourceSteps; renaming a step there would
            // silently drop the switch. Switching twice turns hiding off for "move up" and "change
            // a value" and on again for the rest, and takes each sorting layer through all three
            // modes.
            if (std::string(step.name) == "move down" || std::string(step.name) == "change a value")
            {
                stack.switchLayers();
                expectStackShows(stack.top(), root, stack.expected(), announced,
                                 std::string(step.name) + ", layers switched");
            }
        }
    }
}

struct TreeStep
{
    const char* name;
    std::function<void(TextTreeModel&, ModelProxyTree&)> change;
};

// Gives the first shown row with this text, or -1 if it is not shown, for instance below a
// collapsed parent. The tree steps therefore need texts that are unique among the shown rows.
int treeProxyRowOf(const ModelProxyTree& proxy, const String& text)
{
    for (int row = 0; row < proxy.rowCount(); ++row)
        if (proxy.text(proxy.index(row, 0), RoleText) == text)
            return row;
    return -1;
}

const std::vector<TreeStep>& treeSteps()
{
    // The row is looked up when the step runs, not when the table is built, so rows inserted
    // earlier don't matter. Only the pointer to the text is kept, which requires string literals
    // since the table is static.
    const auto expand = [](const char* text)
    { return [text](TextTreeModel&, ModelProxyTree& p) { p.expand(p.index(treeProxyRowOf(p, text), 0)); }; };
    const auto collapse = [](const char* text) {
        return [text](TextTreeModel&, ModelProxyTree& p) { p.collapse(p.index(treeProxyRowOf(p, text), 0)); };
    };
    // Items are addressed by their path of row numbers at that moment. At first a1 is {0, 0}; once
    // "0" and "00" are inserted above a it is {2, 0}, and b is {3}. Adding, removing or reordering
    // a step shifts the paths in those that follow.
    static const std::vector<TreeStep> steps{
        {"expand a", expand("a")},
        {"expand a1", expand("a1")},
        {"expand c", expand("c")},
        {"insert before a",
         [](TextTreeModel& t, ModelProxyTree&) {
             t.insert({}, 0, {"0", "00"});
         }},
        {"insert into a1",
         [](TextTreeModel& t, ModelProxyTree&) {
             t.insert({2, 0}, 1, {"a1m", "a1n"});
         }},
        {"insert below hidden b", [](TextTreeModel& t, ModelProxyTree&) { t.insert({3}, 0, {"b1"}); }},
        {"collapse a", collapse("a")},
        {"insert into a1 while a is collapsed",
         [](TextTreeModel& t, ModelProxyTree&) {
             t.insert({2, 0}, 0, {"a1k"});
         }},
        {"expand a again", expand("a")},
        {"remove from a1",
         [](TextTreeModel& t, ModelProxyTree&) {
             t.remove({2, 0}, 1, 2);
         }},
        {"remove a2", [](TextTreeModel& t, ModelProxyTree&) { t.remove({2}, 1, 1); }},
        {"expand b", expand("b")},
        {"remove the first two", [](TextTreeModel& t, ModelProxyTree&) { t.remove({}, 0, 1); }},
        {"move a1 under c", [](TextTreeModel& t, ModelProxyTree&) { t.move({0}, 0, {2}, 1); }},
        {"move c to the top", [](TextTreeModel& t, ModelProxyTree&) { t.move({}, 2, {}, 0); }},
        {"rename", [](TextTreeModel& t, ModelProxyTree&) { t.rename({1}, "A"); }},
        {"toggle b",
         [](TextTreeModel&, ModelProxyTree& p) { p.toggleExpanded(p.index(treeProxyRowOf(p, "b"), 0)); }},
        {"expand all", [](TextTreeModel&, ModelProxyTree& p) { p.expandAll(true); }},
        {"remove an expanded subtree", [](TextTreeModel& t, ModelProxyTree&) { t.remove({}, 1, 1); }},
        {"reset", [](TextTreeModel& t, ModelProxyTree&) { t.resetAll(); }},
        {"collapse all", [](TextTreeModel&, ModelProxyTree& p) { p.expandAll(false); }},
    };
    return steps;
}

// The expected rows come from the tree's own list of visible texts, and the sorted proxy on top is
// checked against the same list, sorted here.
void expectTreeShows(const ModelProxyTree& proxy, const TextTreeModel& tree, const ModelProxySort& sorted,
                     const AnnouncedRowCount& announced, const AnnouncedRowCount& announcedSorted)
{
    std::vector<String> expected = tree.visibleTexts();
    ASSERT_EQ(proxy.rowCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(announced.rows(), proxy.rowCount());
    for (int row = 0; row < proxy.rowCount(); ++row)
    {
        const ModelIndex shown = proxy.index(row, 0);
        ASSERT_EQ(proxy.text(shown, RoleText), expected[static_cast<std::size_t>(row)]) << row;
        const ModelIndex item = proxy.mapToSource(shown);
        EXPECT_EQ(tree.text(item, RoleText), expected[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(proxy.mapFromSource(item), shown) << row;
    }
    // This sort need not be stable because no two texts in the steps are equal when case is
    // ignored; "A" replaces "a" rather than joining it. Adding such a pair would leave their order
    // undefined here.
    std::sort(expected.begin(), expected.end(),
              [](const String& a, const String& b) { return compareNoCase(a, b) > 0; });
    ASSERT_EQ(sorted.rowCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(announcedSorted.rows(), sorted.rowCount());
    for (int row = 0; row < sorted.rowCount(); ++row)
        EXPECT_EQ(sorted.text(sorted.index(row, 0), RoleText), expected[static_cast<std::size_t>(row)])
            << row;
}

// One tree runs through all steps, so each starts from the state the previous one left. The sorted
// proxy hears of changes only through the tree proxy, which tests that the flat row ranges
// announced by the latter can be relied on by another proxy.
TEST(ModelProxyStack, TreeProxyFollowsEveryChange)
{
    TextTreeModel tree;
    tree.insert({}, 0, {"a", "b", "c"});
    tree.insert({0}, 0, {"a1", "a2"});
    tree.insert({0, 0}, 0, {"a1x", "a1y"});
    tree.insert({2}, 0, {"c1"});
    ModelProxyTree proxy;
    proxy.setSourceModel(&tree);
    ModelProxySort sorted;
    sorted.setSourceModel(&proxy);
    sorted.setSort(0, ModelSortMode::Descending);
    const AnnouncedRowCount announced(proxy);
    const AnnouncedRowCount announcedSorted(sorted);
    for (const TreeStep& step : treeSteps())
    {
        SCOPED_TRACE(step.name);
        step.change(tree, proxy);
        expectTreeShows(proxy, tree, sorted, announced, announcedSorted);
    }
}

} // namespace
} // namespace ulvo
