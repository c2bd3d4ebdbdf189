/*
 * Checks a proxy whose rows are a hand-picked list of source indexes, kept in list order and
 * mapped through a chain of proxies down to the root model. setSource empties the list, so entries
 * are filled in after it, and since they are written directly, notifyAllChanged has to announce
 * them.
 */
#include "proxy_test_models.h"
#include "ulvo_modelproxyindexlist.h"
#include "ulvo_modelproxysort.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulvo
{
namespace
{

using testing::NumberListModel;

TEST(ModelProxyIndexList, RowsAreTheListedIndexes)
{
    NumberListModel numbers({0, 10, 20, 30, 40, 50, 60, 70});
    ModelProxyIndexList list;
    list.setSource(&numbers);
    list.entries() = {numbers.index(7, 0), numbers.index(2, 0)};
    list.notifyAllChanged();

    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.text(list.index(0, 0), RoleText), "70");
    EXPECT_EQ(list.mapFromSource(numbers.index(2, 0)), ModelIndex(1, 0));
    EXPECT_FALSE(list.mapFromSource(numbers.index(3, 0)).isValid());
    EXPECT_FALSE(list.mapToSource(list.index(2, 0)).isValid());

    list.setSource(&numbers);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ModelProxyIndexList, MapsThroughTheSourceChain)
{
    NumberListModel numbers({30, 10, 20});
    ModelProxySort sorted;
    sorted.setSourceModel(&numbers);
    sorted.setSort(0, ModelSortMode::Ascending);
    ModelProxyIndexList list;
    list.setSource(&sorted);
    list.entries() = {sorted.index(2, 0), sorted.index(0, 0)};

    // Ascending order shows root rows 1, 2, 0. List row 0 is sorted row 2 and so root row 0; root
    // row 2 is sorted row 1, which is not listed.
    EXPECT_EQ(list.mapToRoot(list.index(0, 0)), ModelIndex(0, 0));
    EXPECT_EQ(list.mapFromRoot(ModelIndex(1, 0)), ModelIndex(1, 0));
    EXPECT_FALSE(list.mapFromRoot(ModelIndex(2, 0)).isValid());
}

TEST(ModelProxyIndexList, DeadSourceMapsNothing)
{
    auto numbers = std::make_unique<NumberListModel>(std::vector<int>{1, 2});
    ModelProxyIndexList list;
    list.setSource(numbers.get());
    list.entries() = {numbers->index(1, 0)};

    numbers.reset();

    // The entry itself survives the source, so the row still counts but maps to nothing.
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_FALSE(list.mapToSource(list.index(0, 0)).isValid());
    EXPECT_FALSE(list.mapFromRoot(ModelIndex(1, 0)).isValid());
    EXPECT_TRUE(list.text(list.index(0, 0), RoleText).empty());
}

} // namespace
} // namespace ulvo
