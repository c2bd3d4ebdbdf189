#include "proxy_test_models.h"
#include "ulvo_flattreemodelsortpolicy.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelproxytree.h"

#include <gtest/gtest.h>

namespace ulvo
{
namespace
{

using testing::TextTreeModel;
using Texts = std::vector<String>;

Texts shownTexts(const Model& model)
{
    Texts texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.text(model.index(row, 0), RoleText));
    return texts;
}

// log2 (c, a, b), log1 (z (y, x)), all expanded: two levels kept in model order, a third sorted.
class FlatTreeSortTest : public ::testing::Test
{
protected:
    FlatTreeSortTest()
    {
        tree.insert({}, 0, {"log2", "log1"});
        tree.insert({0}, 0, {"c", "a", "b"});
        tree.insert({1}, 0, {"z"});
        tree.insert({1, 0}, 0, {"y", "x"});
        flat.setSourceModel(&tree);
        flat.expandAll(true);
        sorted.setSortPolicy(&policy);
        sorted.setSourceModel(&flat);
    }

    TextTreeModel tree;
    ModelProxyTree flat;
    FlatTreeModelSortPolicy policy{2};
    ModelProxySort sorted;
};

TEST_F(FlatTreeSortTest, ShallowRowsKeepModelOrderDeeperRowsFollowTheirText)
{
    ASSERT_EQ(shownTexts(flat), (Texts{"log2", "c", "a", "b", "log1", "z", "y", "x"}));
    sorted.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(shownTexts(sorted), (Texts{"log2", "c", "a", "b", "log1", "z", "x", "y"}));
    sorted.setSort(0, ModelSortMode::Descending);
    EXPECT_EQ(shownTexts(sorted), (Texts{"log2", "c", "a", "b", "log1", "z", "y", "x"}));
}

TEST_F(FlatTreeSortTest, TheDepthLimitDecidesWhichLevelsAreSortedAndChildrenStayBelowTheirParent)
{
    FlatTreeModelSortPolicy byText(0);
    sorted.setSortPolicy(&byText);
    sorted.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(shownTexts(sorted), (Texts{"log1", "z", "x", "y", "log2", "a", "b", "c"}));
    sorted.setSortMode(ModelSortMode::None);
    EXPECT_EQ(shownTexts(sorted), shownTexts(flat));

    // Collapsing hides rows; the sorted view shows only what is left, still in tree order.
    flat.collapse(flat.index(0, 0));
    sorted.invalidate();
    sorted.setSort(0, ModelSortMode::Descending);
    EXPECT_EQ(shownTexts(sorted), (Texts{"log2", "log1", "z", "y", "x"}));
}

} // namespace
} // namespace ulvo
