#include "test_models.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "ulvo_archive.h"
#include "ulvo_memorystream.h"
#include "ulvo_modelselection.h"

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::testing::CountingNode;
using ulvo::testing::TableModel;

std::vector<std::pair<int, int>> selectionCells(const ModelSelection& selection)
{
    std::vector<std::pair<int, int>> cells;
    for (const ModelIndex& index : selection)
        cells.emplace_back(index.row(), index.column());
    return cells;
}

TEST(ModelSelection, ConstructionAndAccess)
{
    const ModelSelection empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.first() == ModelIndex::invalid);
    EXPECT_TRUE(empty.anchor() == ModelIndex::invalid);

    const ModelSelection fromInvalid(ModelIndex::invalid);
    EXPECT_TRUE(fromInvalid.isEmpty());

    const ModelSelection one(ModelIndex(2, 3));
    EXPECT_EQ(1, one.count());
    EXPECT_TRUE(one.anchor() == ModelIndex(2, 3));
    EXPECT_TRUE(one.current() == ModelIndex(2, 3));
    EXPECT_TRUE(one.at(-1) == ModelIndex::invalid);
    EXPECT_TRUE(one.at(1) == ModelIndex::invalid);
}

TEST(ModelSelection, RangeShapes)
{
    const struct
    {
        ModelIndex from;
        ModelIndex to;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {ModelIndex(2, 5),
         ModelIndex(4, 3),
         {{2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}}},
        {ModelIndex(-1, 4), ModelIndex(-1, 1), {{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}}},
        {ModelIndex(-1, -1), ModelIndex(3, 2), {{-1, -1}}},
        {ModelIndex(3, -1), ModelIndex(1, 4), {{1, -1}, {2, -1}, {3, -1}}},
        {ModelIndex(-1, 2), ModelIndex(5, 3), {{-1, 2}, {-1, 3}}},
    };
    for (const auto& c : cases)
    {
        const ModelSelection selection(c.from, c.to);
        EXPECT_EQ(c.cells, selectionCells(selection));
        EXPECT_TRUE(selection.anchor() == c.from);
        EXPECT_TRUE(selection.current() == c.to);
    }
}

TEST(ModelSelection, AddRefusesWhatIsCovered)
{
    ModelSelection selection;
    EXPECT_FALSE(selection.add(ModelIndex::invalid));
    EXPECT_TRUE(selection.add(ModelIndex(4, -1)));
    EXPECT_FALSE(selection.add(ModelIndex(4, 2)));
    EXPECT_TRUE(selection.contains(ModelIndex(4, 2)));
    // Removal goes by equality, not by coverage.
    EXPECT_FALSE(selection.remove(ModelIndex(4, 2)));
    // A whole row and a whole column cross, so each covers the other.
    EXPECT_FALSE(selection.add(ModelIndex(-1, 3)));
    EXPECT_TRUE(selection.add(ModelIndex(5, 3)));
    EXPECT_TRUE(selection.contains(ModelIndex(-1, 3)));
    EXPECT_TRUE(selection.contains(ModelIndex(-1, -1)));
    EXPECT_FALSE(selection.contains(ModelIndex(9, 2)));
    selection.toggle(ModelIndex(9, 2));
    EXPECT_TRUE(selection.contains(ModelIndex(9, 2)));
    selection.toggle(ModelIndex(9, 2));
    EXPECT_FALSE(selection.contains(ModelIndex(9, 2)));
    EXPECT_EQ(2, selection.count());
}

TEST(ModelSelection, NodesMustMatchToCover)
{
    int finalReleases = 0;
    int deletions = 0;
    {
        const ModelIndex onNode(0, 0, new CountingNode(1, finalReleases, deletions));
        const ModelIndex onTwin(0, 0, new CountingNode(1, finalReleases, deletions));
        ulvo::ModelIndexNode* node = onNode.node();
        ulvo::ModelIndexNode* twin = onTwin.node();
        ModelSelection selection;
        selection.add(ModelIndex(1, -1, node));
        EXPECT_TRUE(selection.contains(ModelIndex(1, 0, twin)));
        EXPECT_FALSE(selection.contains(ModelIndex(1, 0)));
        EXPECT_FALSE(selection.contains(ModelIndex(1, 0, twin, false)));
        // The same answers once the selection is large enough to keep counts.
        selection.selectRange(ModelIndex(10, 0), ModelIndex(40, 0));
        EXPECT_TRUE(selection.contains(ModelIndex(1, 0, twin)));
        EXPECT_FALSE(selection.contains(ModelIndex(1, 0)));
        EXPECT_FALSE(selection.contains(ModelIndex(1, 0, twin, false)));
        EXPECT_TRUE(selection.remove(ModelIndex(1, -1, twin)));
        EXPECT_FALSE(selection.contains(ModelIndex(1, 0, node)));
        EXPECT_EQ(0, deletions);
    }
    EXPECT_EQ(2, finalReleases);
    EXPECT_EQ(2, deletions);
}

TEST(ModelSelection, RowsAreSortedAndDistinct)
{
    ModelSelection selection;
    selection.add(ModelIndex(5, 0));
    selection.add(ModelIndex(2, 3));
    selection.add(ModelIndex(5, 1));
    selection.add(ModelIndex(-1, 2));
    EXPECT_EQ((std::vector<int>{2, 5}), selection.rows());
}

TEST(ModelSelection, Bounds)
{
    int minColumn = 0;
    int maxColumn = 1;
    int minRow = 0;
    int maxRow = 1;
    ModelSelection().bounds(minColumn, maxColumn, minRow, maxRow);
    EXPECT_EQ((std::vector<int>{INT_MAX, 0, INT_MAX, 0}),
              (std::vector<int>{minColumn, maxColumn, minRow, maxRow}));
    ModelSelection selection(ModelIndex(7, 2), ModelIndex(3, 4));
    selection.add(ModelIndex(9, 1));
    selection.bounds(minColumn, maxColumn, minRow, maxRow);
    EXPECT_EQ((std::vector<int>{1, 4, 3, 9}), (std::vector<int>{minColumn, maxColumn, minRow, maxRow}));
}

TEST(ModelSelection, RowsColumnsAndCleaning)
{
    ModelSelection selection;
    selection.add(ModelIndex(-1, 2));
    selection.add(ModelIndex(3, 1));
    selection.add(ModelIndex(4, 0));
    selection.setCurrent(ModelIndex(5, 1));

    ModelSelection rows(selection);
    rows.makeRows();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, -1}, {4, -1}, {5, -1}}), selectionCells(rows));
    EXPECT_TRUE(rows.current() == ModelIndex(5, -1));

    ModelSelection columns(selection);
    columns.makeColumns();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{-1, 2}, {-1, 1}, {-1, 0}, {-1, 1}}),
              selectionCells(columns));
    EXPECT_TRUE(columns.anchor() == ModelIndex(-1, 1));

    ModelSelection rowsOnly(selection);
    rowsOnly.removeColumnless();
    EXPECT_EQ(4, rowsOnly.count());
    rowsOnly.toRows();
    rowsOnly.removeColumnless();
    EXPECT_TRUE(rowsOnly.isEmpty());

    int finalReleases = 0;
    int deletions = 0;
    ModelSelection tree(ModelIndex(1, 1, new CountingNode(1, finalReleases, deletions)));
    EXPECT_EQ(ulvo::String("ModelIndex::setRow suspicious state"),
              ulvo::testing::thrownMessage([&] { tree.toColumns(); }));
}

TEST(ModelSelection, RemoveUnselectable)
{
    TableModel model(5, 2);
    model.setUnselectableRow(1);
    ModelSelection selection;
    for (const ModelIndex& index : {ModelIndex(0, 0), ModelIndex(1, 0), ModelIndex(7, 0), ModelIndex(4, 1)})
        selection.add(index);
    EXPECT_TRUE(selection.containsUnselectable(model));
    EXPECT_TRUE(selection.removeUnselectable(model));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {4, 1}}), selectionCells(selection));
    EXPECT_FALSE(selection.containsUnselectable(model));
    EXPECT_FALSE(selection.removeUnselectable(model));
}

TEST(ModelSelection, OffsetMovesAllOrNothing)
{
    TableModel model(5, 3);
    ModelSelection selection(ModelIndex(3, 0), ModelIndex(4, 1));
    const ModelSelection before(selection);
    EXPECT_FALSE(selection.offset(model, 0, 1));
    EXPECT_TRUE(selection.equals(before));
    EXPECT_TRUE(selection.anchor() == ModelIndex(3, 0));

    EXPECT_TRUE(selection.offset(model, 1, -3));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}), selectionCells(selection));
    EXPECT_TRUE(selection.anchor() == ModelIndex(0, 1));
    EXPECT_TRUE(selection.current() == ModelIndex(1, 2));

    // Whole rows and columns keep their missing coordinate.
    ModelSelection rows(ModelIndex(1, -1));
    EXPECT_TRUE(rows.offset(model, 2, 2));
    EXPECT_TRUE(rows.first() == ModelIndex(3, -1));
    ModelSelection columns(ModelIndex(-1, 0));
    EXPECT_TRUE(columns.offset(model, 2, 2));
    EXPECT_TRUE(columns.first() == ModelIndex(-1, 2));
}

TEST(ModelSelection, DeselectRange)
{
    TableModel model(4, 4);
    ModelSelection selection(ModelIndex(0, 0), ModelIndex(3, 3));
    EXPECT_TRUE(selection.deselectRange(ModelIndex(1, 1), ModelIndex(2, 2), model));
    EXPECT_EQ(12, selection.count());
    EXPECT_FALSE(selection.contains(ModelIndex(2, 1)));
    EXPECT_FALSE(selection.deselectRange(ModelIndex(1, 1), ModelIndex(2, 2), model));
    EXPECT_TRUE(selection.anchor() == ModelIndex(0, 0));
}

TEST(ModelSelection, CopyMoveSwapAndEquality)
{
    ModelSelection a(ModelIndex(0, 0), ModelIndex(1, 1));
    ModelSelection b(a);
    EXPECT_TRUE(a.equals(b));
    b.remove(ModelIndex(1, 1));
    b.add(ModelIndex(1, 1));
    EXPECT_TRUE(a.equals(b));
    b.remove(ModelIndex(0, 1));
    b.add(ModelIndex(0, 1));
    EXPECT_FALSE(a.equals(b));
    ModelSelection moved(std::move(b));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.anchor() == ModelIndex::invalid);
    EXPECT_EQ(4, moved.count());
    moved.swap(a);
    EXPECT_TRUE(a.at(3) == ModelIndex(0, 1));
}

TEST(ModelSelection, SavedAndLoadedKeepsEverything)
{
    ModelSelection selection(ModelIndex(2, 1), ModelIndex(3, 0));
    selection.add(ModelIndex(-1, 4));
    selection.add(ModelIndex(7, -1));
    ulvo::TDynamicMemStream stream;
    {
        ulvo::Archive saving(&stream, ulvo::Archive::kSaving);
        selection.serialize(saving);
    }
    stream.seek(0, 0);
    ModelSelection loaded(ModelIndex(9, 9));
    ulvo::Archive loading(&stream, ulvo::Archive::kLoading);
    loaded.serialize(loading);
    EXPECT_EQ(selectionCells(selection), selectionCells(loaded));
    EXPECT_TRUE(loaded.anchor() == ModelIndex(2, 1));
    EXPECT_TRUE(loaded.current() == ModelIndex(3, 0));
}

// Random edits checked cell by cell against coverage worked out from the entries themselves.
TEST(ModelSelection, CoverageMatchesAScanOfTheEntries)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-1, 6);
    std::uniform_int_distribution<int> operation(0, 9);
    ModelSelection selection;
    for (int step = 0; step < 3000; ++step)
    {
        const ModelIndex a(coordinate(random), coordinate(random));
        const ModelIndex b(coordinate(random), coordinate(random));
        switch (operation(random))
        {
        case 0:
        case 1:
            selection.selectRange(a, b);
            break;
        case 2:
        case 3:
            selection.remove(a);
            break;
        case 4:
            selection.toggle(a);
            break;
        case 5:
            selection.removeInvalid();
            break;
        case 6:
            if (step % 7 == 0)
                selection.toRows();
            break;
        case 7:
            if (selection.count() > 40)
                selection.clear();
            break;
        default:
            selection.add(a);
            break;
        }
        for (int row = -1; row <= 6; ++row)
        {
            for (int column = -1; column <= 6; ++column)
            {
                const ModelIndex probe(row, column);
                const bool expected =
                    std::any_of(selection.begin(), selection.end(),
                                [&](const ModelIndex& entry)
                                {
                                    return (entry.row() == row || entry.row() == -1 || row == -1) &&
                                           (entry.column() == column || entry.column() == -1 || column == -1);
                                });
                ASSERT_EQ(expected, selection.contains(probe))
                    << "step " << step << " at " << row << "," << column;
            }
        }
    }
}

} // namespace
