#include "table_metaselection.h"

#include "ulvo_archive.h"
#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

MetaSelection selectionOf(unsigned columns, unsigned rows, std::initializer_list<std::pair<int, int>> cells)
{
    MetaSelection selection;
    selection.resize(columns, rows);
    ulvo::ModelSelection list;
    for (const auto& [r, c] : cells)
        list.add(ulvo::ModelIndex(r, c));
    if (!list.isEmpty())
        list.setCurrent(list.at(list.count() - 1));
    selection.setCells(list);
    selection.recomputeWeights();
    return selection;
}

TEST(MetaSelection, SpreadGivesAGaussianEdgeWithItsPeakAtOne)
{
    MetaSelection selection = selectionOf(5, 5, {{2, 2}});
    EXPECT_EQ(selection.weight(2, 2), 1.0f);
    EXPECT_EQ(selection.weight(2, 3), 0.0f);
    selection.setSpread(1.0);
    EXPECT_EQ(selection.spread(), 1.0);
    EXPECT_FLOAT_EQ(selection.weight(2, 3), std::exp(-0.5f));
    EXPECT_FLOAT_EQ(selection.weight(1, 2), std::exp(-0.5f));
    EXPECT_FLOAT_EQ(selection.weight(1, 1), std::exp(-1.0f));
    EXPECT_EQ(selection.weight(2, 2), 1.0f);
    selection.setSpread(-1.0);
    EXPECT_EQ(selection.spread(), 0.0);
    EXPECT_EQ(selection.weight(2, 3), 0.0f);
}

// Only weights an edit would skip may be left out by the limited reach of the soft edge.
TEST(MetaSelection, LimitedReachMatchesTheWholeTableEvaluation)
{
    const unsigned columns = 60;
    const unsigned rows = 45;
    for (const double spread : {0.5, 1.0, 2.0, 3.7})
    {
        MetaSelection selection = selectionOf(columns, rows, {{3, 4}, {20, 30}, {21, 31}, {44, 59}, {10, 0}});
        selection.setSpread(spread);
        for (unsigned r = 0; r < rows; ++r)
        {
            for (unsigned c = 0; c < columns; ++c)
            {
                double expected = 0.0;
                for (const ulvo::ModelIndex& cell : selection.cells())
                {
                    const double dx = (static_cast<double>(c) - cell.column()) / spread;
                    const double dy = (static_cast<double>(r) - cell.row()) / spread;
                    expected = std::max(expected, std::exp(-dx * dx / 2) * std::exp(-dy * dy / 2));
                }
                const float actual = selection.weight(static_cast<int>(r), static_cast<int>(c));
                if (expected < MetaSelection::kSkipWeight)
                    ASSERT_LT(actual, MetaSelection::kSkipWeight) << r << ',' << c;
                else
                    ASSERT_NEAR(actual, static_cast<float>(expected), 1e-7)
                        << r << ',' << c << " spread " << spread;
            }
        }
    }
}

TEST(MetaSelection, ACellOutsideTheTableEndsTheWeights)
{
    MetaSelection selection = selectionOf(3, 2, {{0, 0}, {5, 5}, {1, 2}});
    EXPECT_EQ(selection.weight(0, 0), 1.0f);
    EXPECT_EQ(selection.weight(1, 2), 0.0f);
}

TEST(MetaSelection, MovesStayInsideTheTable)
{
    MetaSelection selection = selectionOf(4, 3, {{0, 2}, {0, 3}});
    selection.setCursor(ulvo::ModelIndex(0, 3));
    EXPECT_FALSE(selection.moveSelection(1, 0));
    EXPECT_EQ(selection.cells().current(), ulvo::ModelIndex(0, 3));
    EXPECT_EQ(selection.cursor(), ulvo::ModelIndex(0, 3));
    EXPECT_TRUE(selection.moveSelection(-1, 2));
    EXPECT_EQ(selection.cells().first(), ulvo::ModelIndex(2, 1));
    EXPECT_EQ(selection.weight(2, 2), 1.0f);
    EXPECT_EQ(selection.weight(0, 2), 0.0f);
    EXPECT_EQ(selection.cursor(), ulvo::ModelIndex(2, 2));

    MetaSelection block = selectionOf(4, 3, {{1, 1}});
    EXPECT_TRUE(block.moveCurrent(5, 5));
    EXPECT_EQ(block.cells().current(), ulvo::ModelIndex(2, 3));
    EXPECT_EQ(block.cells().count(), 6);
    EXPECT_FALSE(block.moveCurrent(1, 0));

    MetaSelection edge = selectionOf(4, 3, {{1, 1}});
    EXPECT_TRUE(edge.selectEdge(1, 0));
    EXPECT_EQ(edge.cells().first(), ulvo::ModelIndex(1, 3));
    EXPECT_TRUE(edge.selectEdge(0, -1));
    EXPECT_EQ(edge.cells().first(), ulvo::ModelIndex(0, 3));
    EXPECT_EQ(edge.cells().count(), 1);
    EXPECT_TRUE(edge.extendToEdge(-1, 1));
    EXPECT_EQ(edge.cells().count(), 12);

    MetaSelection cursor = selectionOf(4, 3, {});
    cursor.setCursor(ulvo::ModelIndex(10, 10));
    EXPECT_EQ(cursor.cursor(), ulvo::ModelIndex(2, 3));
    cursor.collapseToCurrent();
    EXPECT_EQ(cursor.cells().count(), 1);
    EXPECT_EQ(cursor.weight(2, 3), 1.0f);
}

TEST(MetaSelection, ArchiveKeepsCellsSpreadAndWeightsExactly)
{
    MetaSelection original = selectionOf(5, 4, {{1, 1}, {2, 3}});
    original.setSpread(1.3);
    ulvo::TStdStringStream stream;
    {
        ulvo::Archive save(&stream, ulvo::Archive::kSaving);
        original.serialize(save);
    }
    stream.seek(0, 0);
    MetaSelection loaded;
    ulvo::Archive load(&stream, ulvo::Archive::kLoading);
    loaded.serialize(load);
    EXPECT_EQ(loaded.columns(), 5u);
    EXPECT_EQ(loaded.rows(), 4u);
    EXPECT_EQ(loaded.spread(), 1.3);
    EXPECT_EQ(loaded.weights(), original.weights());
    EXPECT_TRUE(loaded.cells().equals(original.cells()));
    EXPECT_EQ(loaded.cells().current(), original.cells().current());
}

} // namespace
