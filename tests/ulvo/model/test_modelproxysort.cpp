/*
 * Checks a sorting proxy: setSort names a column and a mode, the order is worked out when rows are
 * next asked for or ensureSorted is called, and mappings go through the resulting row table. A
 * sort starts from the order of the one before, so rows that tie keep their places. Many tests
 * compare the source rows shown from top to bottom with a literal list or with std::stable_sort; a
 * view that replays the signals checks that they name enough rows. Other tests cover a custom sort
 * policy, saved state and the blockwise sort of the row map.
 */
#include "memory_settings.h"
#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelrowsort.h"
#include "ulvo_modelsortpolicy.h"
#include "ulvo_settingsproperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <random>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::NumberListModel;
using testing::TableModel;
using Lines = std::vector<std::string>;

// The source rows a sorting proxy shows, top to bottom.
std::vector<int> sortedSourceRows(const ModelProxySort& proxy)
{
    // Mapping a row makes the proxy sort first if its order is out of date, so this also triggers
    // a pending sort.
    std::vector<int> rows;
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows.push_back(proxy.mapToSource(proxy.index(row, 0)).row());
    return rows;
}

TableModel makeLetterTable(std::vector<Variant> letters)
{
    TableModel table(static_cast<int>(letters.size()), 1);
    table.setSortValues(std::move(letters));
    return table;
}

TEST(ModelProxySort, EqualRowsKeepTheOrderOfThePreviousSort)
{
    TableModel table = makeLetterTable({String("B"), String("A"), String("B"), String("A")});
    ModelProxySort proxy;
    proxy.setSourceModel(&table);

    proxy.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 3, 0, 2}));
    // Descending is not the ascending list turned round: both B rows come first as 0, 2 and both A
    // rows follow as 1, 3, each pair in the order it had.
    proxy.setSortMode(ModelSortMode::Descending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{0, 2, 1, 3}));
    // The mode can also be given as a number; 1 is ascending, and 2 is descending in the saved
    // text further down.
    proxy.setSortMode(std::uint8_t{1});
    EXPECT_EQ(proxy.sortMode(), ModelSortMode::Ascending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 3, 0, 2}));
}

TEST(ModelProxySort, UnsortedIsTransparentForTreesAndNotifications)
{
    testing::TextTreeModel tree;
    tree.insert({}, 0, {"a", "b"});
    tree.insert({1}, 0, {"b1"});
    ModelProxySort proxy;
    proxy.setSourceModel(&tree);
    ModelSignalLog log(proxy);

    const ModelIndex child = proxy.index(0, 0, proxy.index(1, 0));
    EXPECT_EQ(proxy.text(child, RoleText), "b1");
    EXPECT_EQ(proxy.parent(child), tree.indexAt({1}));
    EXPECT_EQ(proxy.rowCount(proxy.index(1, 0)), 1);
    tree.insert({1}, 1, {"b2", "b3"});
    EXPECT_EQ(log.lines, Lines{"inserted 1-2"});
}

TEST(ModelProxySort, RowChangesWhileSortingResetAndSortAtTheNextRequest)
{
    NumberListModel numbers({30, 10, 20});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    ModelSignalLog log(proxy);

    numbers.insert(3, {15});
    // An inserted source row has no fixed proxy row until the next sort, so a reset goes out in
    // place of an insertion.
    EXPECT_EQ(log.lines, (Lines{"reset", "changed 0"}));
    // Found at its sorted place although nothing was asked since the insertion.
    EXPECT_EQ(proxy.mapFromSource(numbers.index(3, 1)), ModelIndex(1, 1));
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 3, 2, 0}));

    // Removing row 0 shifts the others up to 10, 20, 15, so the table must hold new row numbers:
    // 0, 2, 1.
    numbers.remove(0, 0);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{0, 2, 1}));
}

TEST(ModelProxySort, RemovingTheLastRowKeepsTheOthersInTheirOrder)
{
    // Column 2 is the number / 10: all four rows tie, so only the previous order decides.
    NumberListModel numbers({3, 1, 2, 0});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{3, 1, 2, 0}));
    proxy.setSort(2, ModelSortMode::Ascending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{3, 1, 2, 0}));

    numbers.remove(3, 3);

    // A table rebuilt from source order would give 0, 1, 2 here; 1, 2, 0 shows that the earlier
    // order by number survived the removal.
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 2, 0}));
}

// A view that keeps the texts of column 0 and re-reads only what the signals name.
class ReplayingView
{
public:
    // The connections hold this, so the view has to live while the model can still emit; a copy
    // would not be connected.
    explicit ReplayingView(Model& model) : m_model(model)
    {
        readAll();
        model.changedSignal().connect([this](const ModelSelection& items, const Model*)
                                      { onChanged(items); });
        model.resetSignal().connect([this] { readAll(); });
        model.rowsInsertedSignal().connect([this](const ModelIndex&, int, int) { readAll(); });
        model.rowsRemovedSignal().connect([this](const ModelIndex&, int, int) { readAll(); });
    }

    std::vector<std::string> shown;
    // Counts the signals with an empty selection, which mean that everything changed.
    int allChanges = 0;

    std::vector<std::string> modelRows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_model.rowCount(); ++row)
            rows.push_back(m_model.text(m_model.index(row, 0), RoleText).ToStdString());
        return rows;
    }

private:
    void readAll() { shown = modelRows(); }
    void onChanged(const ModelSelection& items)
    {
        if (items.isEmpty())
        {
            ++allChanges;
            readAll();
            return;
        }
        // The texts of rows not named stay as they were, so a signal that names too few rows
        // leaves shown different from modelRows(). Rows outside shown are skipped, and the column
        // of an item is ignored.
        for (const ModelIndex& item : items)
            if (item.row() >= 0 && static_cast<std::size_t>(item.row()) < shown.size())
                shown[static_cast<std::size_t>(item.row())] =
                    m_model.text(m_model.index(item.row(), 0), RoleText).ToStdString();
    }

    Model& m_model;
};

TEST(ModelProxySort, ARowThatMovesIsAnnouncedWithEveryRowItPasses)
{
    NumberListModel numbers({10, 20, 30, 40, 60});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    ReplayingView view(proxy);
    std::vector<ModelIndex> named;
    proxy.changedSignal().connect([&](const ModelSelection& items, const Model*)
                                  { named.assign(items.begin(), items.end()); });

    numbers.set(0, 50);

    EXPECT_EQ(view.shown, (Lines{"20", "30", "40", "50", "60"}));
    // The 10 in proxy row 0 becomes 50 and lands in row 3, while 20, 30 and 40 move up one. All
    // four rows show new text, so all are named, the changed row first; column -1 names a whole
    // row.
    EXPECT_EQ(named, (std::vector<ModelIndex>{ModelIndex(3, -1), ModelIndex(0, -1), ModelIndex(1, -1),
                                              ModelIndex(2, -1)}));
    // A change that keeps the order names only the changed row.
    numbers.set(4, 70);
    EXPECT_EQ(named, std::vector<ModelIndex>{ModelIndex(4, -1)});
    EXPECT_EQ(view.shown, view.modelRows());
}

TEST(ModelProxySort, AViewReplayingTheSignalsShowsWhatTheProxyHolds)
{
    std::mt19937 random(44);
    for (int round = 0; round < 40; ++round)
    {
        // Odd rounds draw from 0 to 9 and so tie often; even rounds draw from 0 to 999. List
        // lengths run from 1 to 17.
        std::uniform_int_distribution<int> value(0, round % 2 ? 9 : 999);
        std::vector<int> start(static_cast<std::size_t>(1 + round % 17));
        for (int& number : start)
            number = value(random);
        NumberListModel numbers(start);
        ModelProxySort proxy;
        proxy.setSourceModel(&numbers);
        proxy.setSort(round % 3, round % 4 < 2 ? ModelSortMode::Ascending : ModelSortMode::Descending);
        ReplayingView view(proxy);
        for (int edit = 0; edit < 30; ++edit)
        {
            std::uniform_int_distribution<int> row(0, static_cast<int>(start.size()) - 1);
            numbers.set(row(random), value(random));
            if (edit % 10 == 9)
                proxy.setSortMode(edit % 20 == 9 ? ModelSortMode::Descending : ModelSortMode::Ascending);
            ASSERT_EQ(view.shown, view.modelRows()) << "round " << round << ", edit " << edit;
        }
        // The three come from setSortMode at edits 9, 19 and 29; single edits must be named row by
        // row. Rounds that start descending count three as well, so setting the mode already in
        // force announces everything too.
        EXPECT_EQ(view.allChanges, 3) << "round " << round;
    }
}

TEST(ModelProxySort, AFarMoveOrAnUnseenOrderChangesEverything)
{
    std::vector<int> many(6000);
    std::iota(many.begin(), many.end(), 0);
    NumberListModel numbers(many);
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    // Nothing has asked for the order yet.
    ModelSignalLog log(proxy);
    // The proxy has no earlier order to compare with, so it cannot name the rows that moved.
    numbers.set(10, 5);
    EXPECT_EQ(log.lines, Lines{"changed 0"});

    ReplayingView view(proxy);
    // The first row goes to the very end and passes 5999 others; one signal for everything stands
    // in for naming 6000 rows.
    numbers.set(0, 7000);
    EXPECT_EQ(view.allChanges, 1);
    EXPECT_EQ(view.shown, view.modelRows());
}

TEST(ModelProxySort, ResetSourceIsSortedAgain)
{
    NumberListModel numbers({1, 2, 3});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{0, 1, 2}));

    numbers.replaceAll({9, 5, 7});

    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 2, 0}));
}

TEST(ModelProxySort, DeadSourceShowsNoRowsAndMapsNothing)
{
    auto numbers = std::make_unique<NumberListModel>(std::vector<int>{2, 1});
    ModelProxySort proxy;
    proxy.setSourceModel(numbers.get());
    proxy.setSort(0, ModelSortMode::Ascending);
    const ModelIndex sourceRow = numbers->index(0, 0);
    // Sorting before the source dies leaves a filled row table behind, so the checks below show
    // that the table is not used without a source.
    proxy.ensureSorted();

    numbers.reset();

    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.mapToSource(proxy.index(0, 0)).isValid());
    EXPECT_FALSE(proxy.mapFromSource(sourceRow).isValid());
}

TEST(ModelProxySort, SelectionsMapThroughTheOrder)
{
    NumberListModel numbers({30, 10, 20});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Ascending);
    ModelSelection selection;
    selection.add(ModelIndex(0, 0));
    selection.add(ModelIndex(2, 1));
    // Proxy row 5 does not exist and drops out. The current index joins the selection, which is
    // why (2, 0) comes third in the result.
    selection.add(ModelIndex(5, 0));
    selection.setCurrent(ModelIndex(1, 0));

    const ModelSelection inSource = proxy.mapSelectionToRoot(selection);
    EXPECT_EQ(std::vector<ModelIndex>(inSource.begin(), inSource.end()),
              (std::vector<ModelIndex>{ModelIndex(1, 0), ModelIndex(0, 1), ModelIndex(2, 0)}));
    EXPECT_EQ(inSource.current(), ModelIndex(2, 0));

    const ModelSelection back = proxy.mapSelectionFromRoot(inSource);
    EXPECT_EQ(std::vector<ModelIndex>(back.begin(), back.end()),
              (std::vector<ModelIndex>{ModelIndex(0, 0), ModelIndex(2, 1), ModelIndex(1, 0)}));
}

// Top-level indexes of a tree carry a node, which the comparison needs to find the text.
TEST(ModelProxySort, SortsTreeRowsByTheSourcesOwnIndexes)
{
    testing::TextTreeModel tree;
    tree.insert({}, 0, {"b", "a", "B"});
    ModelProxySort proxy;
    proxy.setSourceModel(&tree);

    proxy.setSort(0, ModelSortMode::Ascending);
    // The a comes first; b and B tie because case does not count, so rows 0 and 2 keep their order
    // in both directions.
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(tree.text(proxy.mapToSource(proxy.index(0, 0)), RoleText), "a");
    proxy.setSortMode(ModelSortMode::Descending);
    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{0, 2, 1}));
}

// Successive sorts by columns with few distinct values: the column 2 sorts tie nearly every row
// (all of them for the second list), and each sort must equal a stable sort of the order before.
TEST(ModelProxySort, SuccessiveSortsEqualStableSortsOfThePreviousOrder)
{
    const std::vector<std::pair<int, ModelSortMode>> sorts = {
        {2, ModelSortMode::Ascending},  {0, ModelSortMode::Descending}, {2, ModelSortMode::Descending},
        {1, ModelSortMode::Ascending},  {2, ModelSortMode::Ascending},  {0, ModelSortMode::Ascending},
        {2, ModelSortMode::Descending},
    };
    for (const int distinctValues : {300, 10})
    {
        std::vector<int> values(3000);
        // 7919 and 3001 share no factor, so the product modulo 3001 differs for each of the 3000
        // rows before it is cut down; row 1 gives 1917, then 117 with 300 values and 7 with 10.
        // Column 2 shows 11 and 0 for them.
        for (std::size_t row = 0; row < values.size(); ++row)
            values[row] = static_cast<int>(row * 7919 % 3001) % distinctValues;
        NumberListModel numbers(values);
        ModelProxySort proxy;
        proxy.setSourceModel(&numbers);
        std::vector<int> expected(values.size());
        std::iota(expected.begin(), expected.end(), 0);

        for (const auto& [column, mode] : sorts)
        {
            // Repeats what the model shows in columns 0, 1 and 2. Writing column = column copies
            // the structured binding, which C++17 does not let a lambda capture by its name alone.
            const auto key = [&numbers, column = column](int row)
            {
                const int value = numbers.value(row);
                return column == 0 ? value : column == 1 ? NumberListModel::secondKey(value) : value / 10;
            };
            // expected is carried from one sort to the next, so ties follow the same history as in
            // the proxy. Descending swaps the comparison instead of reversing the result, which
            // would turn ties round.
            std::stable_sort(expected.begin(), expected.end(),
                             [&key, mode = mode](int a, int b) {
                                 return mode == ModelSortMode::Ascending ? key(a) < key(b) : key(a) > key(b);
                             });
            proxy.setSort(column, mode);
            EXPECT_EQ(sortedSourceRows(proxy), expected) << distinctValues << " " << column;
        }
    }
}

// Two columns of sort values. `Offered` answers them and compares as the model base does;
// `Hidden` keeps them to itself and compares them the same way, so that a sorting proxy can only
// sort it through compare; `Reversed` answers them but compares them the other way round.
class SortValueModel : public Model
{
public:
    enum class Comparing
    {
        Offered,
        Hidden,
        Reversed,
    };
    using Row = std::array<Variant, 2>;

    explicit SortValueModel(Comparing comparing) : m_comparing(comparing) {}

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return 2; }
    Variant data(const ModelIndex& index, int role) const override
    {
        if (role != RoleSortValue || m_comparing == Comparing::Hidden || !isValid(index))
            return Variant();
        return value(index);
    }
    int compare(const ModelIndex& a, const ModelIndex& b) const override
    {
        ++compareCalls;
        switch (m_comparing)
        {
        case Comparing::Offered:
            return Model::compare(a, b);
        case Comparing::Reversed:
            return -Model::compare(a, b);
        default:
            break;
        }
        // The left value alone decides whether texts are compared, so with one null and one number
        // compare(a, b) and compare(b, a) may not be opposites. That is why the case with nulls
        // below is not marked ordered.
        const Variant& left = value(a);
        if (left.kind() == Variant::Kind::Empty || left.kind() == Variant::Kind::Null)
            return compareNoCase(text(a, RoleText), text(b, RoleText));
        return left.compare(value(b));
    }

    void append(const std::vector<Row>& rows)
    {
        // The first new row is the row count before the insertion, and the signal goes out once
        // the rows are in place; with 400 rows and 25 more it names 400 to 424.
        const int first = rowCount();
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
        emitRowsInserted(ModelIndex::invalid, first, rowCount() - 1);
    }
    void set(int row, int column, const Variant& value)
    {
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
        notifyAllChanged();
    }
    // Does not check the range, so callers pass valid indexes; the reference points into m_rows
    // and may dangle after the next append.
    const Variant& value(const ModelIndex& index) const
    {
        return m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }

    mutable int compareCalls = 0;

private:
    Comparing m_comparing;
    std::vector<Row> m_rows;
};

// Sort values of many kinds and ties, sorted by turns and changed between the sorts: a proxy that
// reads numbers as keys must order exactly as one that can only call compare, and, where compare
// is an order, as a stable sort of the previous order; rows joining sort after the others.
TEST(ModelProxySort, NumberSortValuesOrderAsCompareDoes)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        std::function<Variant(std::mt19937&)> value;
        bool keyed;   // sorted without a compare per comparison
        bool ordered; // compare is a strict weak order
    } cases[] = {
        {"integer ties",
         [](std::mt19937& random)
         {
             const int value = static_cast<int>(random() % 8) - 3;
             return random() % 2 ? Variant(value) : Variant(static_cast<std::int64_t>(value));
         },
         true, true},
        {"reals with NaN, infinities and both zeros",
         [=](std::mt19937& random)
         {
             const double reals[] = {nan, -infinity, infinity, -0.0, 0.0, -1.5, 1.5, 2.0};
             // Picks 0 to 7 take a real from the list; 8 and 9 give the integers 0 and 1, which
             // mixes both kinds in one column.
             const std::size_t pick = random() % 10;
             return pick < 8 ? Variant(reals[pick]) : Variant(static_cast<int>(pick) - 8);
         },
         true, true},
        {"integers beyond 2^53 beside reals",
         [](std::mt19937& random)
         {
             // Doubles near 2^60 are 256 apart, so 2^60, 2^60 + 1 and 2^60 + 2 would become one
             // double; comparing through real keys would tie integers that differ.
             return random() % 2 ? Variant((std::int64_t{1} << 60) + static_cast<std::int64_t>(random() % 3))
                                 : Variant(static_cast<double>(random() % 3));
         },
         false, true},
        {"nulls among numbers",
         [](std::mt19937& random)
         {
             Variant value(static_cast<int>(random() % 4));
             if (random() % 5 == 0)
                 value.setNull();
             return value;
         },
         false, false},
    };
    const std::vector<std::pair<int, ModelSortMode>> sorts = {
        {0, ModelSortMode::Ascending}, {1, ModelSortMode::Descending}, {0, ModelSortMode::Descending},
        {1, ModelSortMode::Ascending}, {0, ModelSortMode::Ascending},  {1, ModelSortMode::Descending},
    };
    using Comparing = SortValueModel::Comparing;
    for (const auto& c : cases)
    {
        std::mt19937 random(3);
        const auto makeRows = [&](int count)
        {
            std::vector<SortValueModel::Row> rows(static_cast<std::size_t>(count));
            for (SortValueModel::Row& row : rows)
                row = {c.value(random), c.value(random)};
            return rows;
        };
        SortValueModel offered(Comparing::Offered);
        SortValueModel hidden(Comparing::Hidden);
        SortValueModel reversed(Comparing::Reversed);
        std::array<SortValueModel*, 3> models = {&offered, &hidden, &reversed};
        std::array<ModelProxySort, 3> proxies;
        std::array<std::vector<int>, 3> expected;
        for (std::size_t i = 0; i < models.size(); ++i)
            proxies[i].setSourceModel(models[i]);

        for (std::size_t step = 0; step < sorts.size(); ++step)
        {
            // The rows are drawn once per step and handed to all three models, so the models hold
            // equal values.
            const std::vector<SortValueModel::Row> joining = makeRows(step == 0 ? 400 : 25);
            const int changedRow = static_cast<int>(random() % 100);
            const Variant changedValue = c.value(random);
            const auto [column, mode] = sorts[step];
            for (std::size_t i = 0; i < models.size(); ++i)
            {
                if (step > 0)
                    models[i]->set(changedRow, 0, changedValue);
                models[i]->append(joining);
                // New rows join expected at the end, so that after a stable sort they stand behind
                // older rows that tie with them.
                for (int row = static_cast<int>(expected[i].size()); row < models[i]->rowCount(); ++row)
                    expected[i].push_back(row);
                // The reversed model turns the direction round: ascending through it is descending
                // by value, and descending is ascending. The comparison itself reads offered for
                // all three models, which works because offered stands first in models and is
                // already changed when the others are sorted.
                const bool descending = (mode == ModelSortMode::Descending) != (i == 2);
                std::stable_sort(expected[i].begin(), expected[i].end(),
                                 [&, column = column](int a, int b)
                                 {
                                     const int order = offered.value(ModelIndex(a, column))
                                                           .compare(offered.value(ModelIndex(b, column)));
                                     return descending ? order > 0 : order < 0;
                                 });
                // Set to 0 here so that the count covers just this sort; sorting waits for a
                // request, so ensureSorted makes it happen now.
                models[i]->compareCalls = 0;
                proxies[i].setSort(column, mode);
                proxies[i].ensureSorted();
            }

            const std::vector<int> shown = sortedSourceRows(proxies[0]);
            // Must hold in every case, also the one with nulls, where a stable sort cannot say
            // what is right.
            EXPECT_EQ(shown, sortedSourceRows(proxies[1])) << c.name << " " << step;
            if (c.ordered)
            {
                EXPECT_EQ(shown, expected[0]) << c.name << " " << step;
                EXPECT_EQ(sortedSourceRows(proxies[2]), expected[2]) << c.name << " " << step;
            }
            if (c.keyed)
            {
                // Ordering 400 rows through compare alone would take far more than 400 calls, so a
                // count below the row count shows that keys did the work.
                EXPECT_LT(offered.compareCalls, offered.rowCount()) << c.name << " " << step;
            }
        }
    }
}

// Orders by the number in reverse and records how it was called.
class ReversingSortPolicy : public ModelSortPolicy
{
public:
    void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) override
    {
        calls.push_back({viewModel, column, mode});
        // Reverses the row map in place without reading any value: 0, 1, 2 becomes 2, 1, 0.
        std::reverse(rows.begin(), rows.end());
    }

    struct Call
    {
        Model* model;
        int column;
        ModelSortMode mode;
    };
    std::vector<Call> calls;
};

TEST(ModelProxySort, PolicyOrdersTheRowsWhileTheSourceLives)
{
    auto numbers = std::make_unique<NumberListModel>(std::vector<int>{1, 2, 3});
    ReversingSortPolicy policy;
    ModelProxySort proxy;
    proxy.setSortPolicy(&policy);
    proxy.setSourceModel(numbers.get());
    proxy.setSort(1, ModelSortMode::Descending);

    EXPECT_EQ(sortedSourceRows(proxy), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(proxy.mapFromSource(numbers->index(2, 0)), ModelIndex(0, 0));
    // Several mappings were asked for, yet the policy ran once: the order is kept until something
    // makes it stale.
    ASSERT_EQ(policy.calls.size(), 1u);
    EXPECT_EQ(policy.calls[0].model, numbers.get());
    EXPECT_EQ(policy.calls[0].column, 1);
    EXPECT_EQ(policy.calls[0].mode, ModelSortMode::Descending);

    numbers.reset();
    proxy.invalidate();
    proxy.ensureSorted();
    // With the source gone there is no model to hand over, so even an invalidated proxy must not
    // call the policy.
    EXPECT_EQ(policy.calls.size(), 1u);
}

TEST(ModelProxySort, CopyKeepsTheOrderAndTheSettings)
{
    NumberListModel numbers({3, 1, 2});
    ModelProxySort proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSort(0, ModelSortMode::Descending);
    proxy.ensureSorted();

    const ModelProxySort copy(proxy);

    EXPECT_EQ(copy.sortColumn(), 0);
    EXPECT_EQ(copy.sortMode(), ModelSortMode::Descending);
    EXPECT_EQ(sortedSourceRows(copy), (std::vector<int>{0, 2, 1}));
}

TEST(ModelProxySort, SavedStateLoadsIntoAnotherProxyOnce)
{
    NumberListModel numbers({3, 1, 2});
    ModelProxySort saved;
    saved.setSourceModel(&numbers);
    saved.setSort(2, ModelSortMode::Descending);
    testing::MemorySettingsStore store;
    saved.stateSetting("Dialog/sort")->save(store);
    const String text = store.values.at("Dialog/sort").toString();
    EXPECT_NE(text.Find("<sorting col=\"2\" mode=\"2\""), wxNOT_FOUND) << text;

    ModelProxySort loaded;
    loaded.setSourceModel(&numbers);
    ModelSignalLog log(loaded);
    const auto property = loaded.stateSetting("Dialog/sort");
    property->load(store);
    EXPECT_EQ(loaded.sortColumn(), 2);
    EXPECT_EQ(loaded.sortMode(), ModelSortMode::Descending);
    EXPECT_EQ(log.lines, Lines{"changed 0"});
    // The second load finds the same state and adds no signal.
    property->load(store);
    EXPECT_EQ(log.lines, Lines{"changed 0"});
}

// Texts that cannot be read, or lack a value, leave the state as far as they do not name it.
TEST(ModelProxySort, StateTextsThatSayLessChangeLess)
{
    const struct
    {
        const char* stored;
        int column;
        ModelSortMode mode;
    } cases[] = {
        {nullptr, 1, ModelSortMode::Ascending},
        {"not xml at all", 1, ModelSortMode::Ascending},
        {"<other col=\"3\" mode=\"2\"/>", 1, ModelSortMode::Ascending},
        {"<sorting mode=\"2\"/>", 1, ModelSortMode::Descending},
        {"<sorting col=\"0\"/>", 0, ModelSortMode::Ascending},
        {"<sorting col=\"4\" mode=\"x\"/>", 1, ModelSortMode::Ascending},
    };
    for (const auto& c : cases)
    {
        NumberListModel numbers({3, 1, 2});
        ModelProxySort proxy;
        proxy.setSourceModel(&numbers);
        proxy.setSort(1, ModelSortMode::Ascending);
        testing::MemorySettingsStore store;
        // A null entry leaves the key out of the store, so load finds nothing under it.
        if (c.stored)
            store.values["k"] = Variant(String(c.stored));

        proxy.stateSetting("k")->load(store);

        // In the last case column 4 can be read but the mode cannot, and both values stay as they
        // were.
        EXPECT_EQ(proxy.sortColumn(), c.column) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(proxy.sortMode(), c.mode) << (c.stored ? c.stored : "missing");
    }
}

// Keys with many ties, so that a merge that takes from the wrong run shows.
TEST(ModelRowSort, BlockwiseSortEqualsAStableSortOfTheWholeArray)
{
    for (std::size_t count : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 63u, 1000u})
    {
        // Four rows go to a block; the counts above include full blocks as well as one row more or
        // less.
        ModelRowMap rows(4);
        rows.resize(count);
        std::vector<std::int32_t> expected(count);
        // With count 0 the loop does not run, so there is no modulo by zero. 7919 is prime and
        // none of the counts is a multiple of it, so the values are a permutation of 0 to count -
        // 1.
        for (std::size_t i = 0; i < count; ++i)
            rows[i] = expected[i] = static_cast<std::int32_t>((i * 7919) % count);
        const auto byTens = [](std::int32_t a, std::int32_t b) { return a / 10 < b / 10; };

        stableSortRowMap(rows, byTens);
        std::stable_sort(expected.begin(), expected.end(), byTens);

        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin(), rows.end())) << count;
        // The block count is rounded up: 5 rows need 2 blocks, 1000 need 250, and 0 need none.
        EXPECT_EQ(rows.blockCount(), (count + 3) / 4) << count;
    }
}

} // namespace
} // namespace ulvo
