/*
 * Checks three proxy models over small source models: one turns the source's headers into cells,
 * one transposes or mirrors the cells, and one shows a single source column. The tests attach a
 * source, then compare the proxy's shape, texts, index mapping and signals with literal values.
 * Signal logs are created after the source is attached, so they hold just what later edits cause;
 * "changed 0" gives the number of indexes in the signal, and 0 stands for everything.
 */
#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxycolumns.h"
#include "ulvo_modelproxyheader.h"
#include "ulvo_modelproxyorient.h"

#include <gtest/gtest.h>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::NumberListModel;
using Lines = std::vector<std::string>;

TEST(ModelProxyHeader, VerticalShowsTheRowHeaders)
{
    NumberListModel numbers({10, 20, 30, 40});
    ModelProxyHeader proxy(ModelProxyHeader::kVertical);
    proxy.setSourceModel(&numbers);

    EXPECT_EQ(proxy.rowCount(), 4);
    EXPECT_EQ(proxy.columnCount(), 1);
    EXPECT_EQ(proxy.text(proxy.index(2, 0), RoleText), "R30");
    EXPECT_EQ(proxy.data(proxy.index(2, 0), RoleToolTip).toString(), "");
    EXPECT_EQ(proxy.flags(proxy.index(2, 0)), ItemFlags{5});
    // A header cell has no cell behind it in the source, so it maps to an invalid index and a
    // selection of it comes out empty.
    EXPECT_FALSE(proxy.mapToSource(proxy.index(2, 0)).isValid());
    EXPECT_TRUE(proxy.mapSelectionToRoot(ModelSelection(ModelIndex(1, 0))).isEmpty());
}

TEST(ModelProxyHeader, HorizontalShowsTheColumnHeaders)
{
    NumberListModel numbers({10, 20});
    ModelProxyHeader proxy(ModelProxyHeader::kHorizontal);
    proxy.setSourceModel(&numbers);

    EXPECT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.columnCount(), 3);
    EXPECT_EQ(proxy.text(proxy.index(0, 2), RoleText), "C2");
}

TEST(ModelProxyHeader, HeaderChangesReannounceTheSource)
{
    NumberListModel numbers({10, 20});
    ModelProxyHeader proxy(ModelProxyHeader::kVertical);
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);
    int announced = 0;
    proxy.sourceModelChangedSignal().connect(
        [&](Model* self, Model* source)
        {
            EXPECT_EQ(self, &proxy);
            EXPECT_EQ(source, &numbers);
            ++announced;
        });

    numbers.insert(0, {5});
    numbers.setColumnCount(4);
    numbers.set(0, 6);
    // The three edits together make one announcement and two change signals; the check comes after
    // the last of them, so it does not tell which edit sent what.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(log.lines, (Lines{"changed 0", "changed 0"}));

    // Setting the orientation already in force must stay silent, so the count rises from 1 to 2
    // for the second call alone.
    proxy.setOrientation(ModelProxyHeader::kVertical);
    proxy.setOrientation(ModelProxyHeader::kHorizontal);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(proxy.columnCount(), 4);
}

TEST(ModelProxyHeader, WithoutASourceItShowsOneEmptyItem)
{
    ModelProxyHeader proxy(ModelProxyHeader::kVertical);

    EXPECT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.columnCount(), 1);
    EXPECT_EQ(proxy.data(proxy.index(0, 0), RoleText).kind(), Variant::Kind::String);
    EXPECT_TRUE(proxy.text(proxy.index(0, 0), RoleText).empty());
}

TEST(ModelProxyOrient, TransposesAndMirrors)
{
    NumberListModel numbers({10, 20});
    ModelProxyOrient proxy(ModelProxyOrient::kTranspose);
    proxy.setSourceModel(&numbers);

    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_EQ(proxy.columnCount(), 2);
    // Transposing swaps the two numbers: proxy (2, 1) is source (1, 2), and the 2 by 3 source
    // becomes 3 by 2. Headers swap as well, so proxy row 1 carries the text of source column 1.
    EXPECT_EQ(proxy.mapToSource(proxy.index(2, 1)), ModelIndex(1, 2));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(1, 2)), ModelIndex(2, 1));
    EXPECT_EQ(proxy.rowHeaderText(1), "C1");
    EXPECT_EQ(proxy.columnHeaderText(1), "R20");

    proxy.setOrientation(ModelProxyOrient::kTranspose | ModelProxyOrient::kMirrorRows);
    // The mirroring counts in proxy rows: row 0 of 3 becomes 2, which transposed is source column
    // 2. Cell (0, 1) is then source (1, 2), whose text is 20 / 10.
    EXPECT_EQ(proxy.mapToSource(proxy.index(0, 0)), ModelIndex(0, 2));
    EXPECT_EQ(proxy.text(proxy.index(0, 1), RoleText), "2");

    proxy.setOrientation(ModelProxyOrient::kMirrorColumns);
    EXPECT_EQ(proxy.mapToSource(proxy.index(0, 0)), ModelIndex(0, 2));
    // A whole row has no column to mirror.
    EXPECT_EQ(proxy.mapToSource(ModelIndex(1, -1)), ModelIndex(1, -1));
}

TEST(ModelProxyOrient, ShapeChangesReset)
{
    NumberListModel numbers({10, 20});
    ModelProxyOrient proxy(ModelProxyOrient::kTranspose);
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    numbers.insert(0, {5});
    // With kTranspose an inserted source row is a new proxy column, so it goes out as a reset
    // rather than as inserted rows.
    EXPECT_EQ(log.lines, (Lines{"reset", "changed 0"}));
    EXPECT_EQ(proxy.columnCount(), 3);

    log.lines.clear();
    proxy.setOrientation(ModelProxyOrient::kTranspose);
    proxy.setOrientation(0);
    EXPECT_EQ(log.lines, Lines{"changed 0"});
    EXPECT_EQ(proxy.mapToSource(ModelIndex(2, 1)), ModelIndex(2, 1));
}

TEST(ModelProxyOrient, SelectionsMapBothWays)
{
    NumberListModel numbers({10, 20});
    ModelProxyOrient proxy(ModelProxyOrient::kTranspose | ModelProxyOrient::kMirrorColumns);
    proxy.setSourceModel(&numbers);
    ModelSelection selection;
    // setCurrent on an empty selection also adds the index, which is why first() can be read
    // below. Column 0 of 2 mirrors to 1, so proxy (2, 0) becomes source (1, 2).
    selection.setCurrent(ModelIndex(2, 0));

    const ModelSelection inSource = proxy.mapSelectionToRoot(selection);
    EXPECT_EQ(inSource.first(), ModelIndex(1, 2));
    EXPECT_EQ(inSource.current(), ModelIndex(1, 2));
    EXPECT_EQ(proxy.mapSelectionFromRoot(inSource).first(), ModelIndex(2, 0));
}

TEST(ModelProxyOrient, WithoutASourceItHasNoRows)
{
    ModelProxyOrient proxy(ModelProxyOrient::kTranspose);

    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
    EXPECT_TRUE(proxy.rowHeaderText(0).empty());
}

TEST(ModelProxyColumns, ShowsOneSourceColumn)
{
    NumberListModel numbers({10, 20, 30, 40, 50, 60});
    numbers.setColumnCount(4);
    ModelProxyColumns proxy;
    proxy.setSourceModel(&numbers);
    proxy.setSourceColumn(3);

    EXPECT_EQ(proxy.columnCount(), 1);
    EXPECT_EQ(proxy.mapToSource(proxy.index(5, 0)), ModelIndex(5, 3));
    // A source cell outside column 3 has no counterpart, while the index of a whole row, with
    // column -1, passes through unchanged.
    EXPECT_FALSE(proxy.mapFromSource(ModelIndex(5, 2)).isValid());
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(5, 3)), ModelIndex(5, 0));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(5, -1)), ModelIndex(5, -1));
    EXPECT_EQ(proxy.text(proxy.index(5, 0), RoleText), "6");
    EXPECT_EQ(proxy.columnHeaderText(0), "C3");
}

TEST(ModelProxyColumns, KeepsTheSourceNodeOfTreeItems)
{
    testing::TextTreeModel tree;
    tree.insert({}, 0, {"a"});
    tree.insert({0}, 0, {"a1", "a2"});
    ModelProxyColumns proxy;
    proxy.setSourceModel(&tree);
    std::vector<ModelIndex> parents;
    proxy.rowsInsertedSignal().connect([&](const ModelIndex& parent, int, int)
                                       { parents.push_back(parent); });

    const ModelIndex a2 = proxy.index(1, 0, proxy.index(0, 0));
    EXPECT_EQ(proxy.text(a2, RoleText), "a2");
    EXPECT_EQ(a2.node(), tree.indexAt({0, 1}).node());

    tree.insert({0}, 2, {"a3"});
    EXPECT_EQ(parents, std::vector<ModelIndex>{tree.indexAt({0})});
}

TEST(ModelProxyColumns, NotifiesOnlyRealChanges)
{
    NumberListModel numbers({10, 20});
    ModelProxyColumns proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    // Column 0 is the starting column, so the first call adds no line; the three lines come from
    // the new column, the inserted row and the changed column count.
    proxy.setSourceColumn(0);
    proxy.setSourceColumn(1);
    numbers.insert(1, {15});
    numbers.setColumnCount(2);

    EXPECT_EQ(log.lines, (Lines{"changed 0", "inserted 1-1", "changed 0"}));
}

} // namespace
} // namespace ulvo
