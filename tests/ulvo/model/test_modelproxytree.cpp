#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxytree.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::TextTreeModel;
using Lines = std::vector<std::string>;
using Texts = std::vector<String>;

Texts treeRowTexts(const Model& model)
{
    Texts texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.text(model.index(row, 0), RoleText));
    return texts;
}

// a, b (b1 (b1a), b2), c; all collapsed.
class TreeProxyTest : public ::testing::Test
{
protected:
    TreeProxyTest()
    {
        tree.insert({}, 0, {"a", "b", "c"});
        tree.insert({1}, 0, {"b1", "b2"});
        tree.insert({1, 0}, 0, {"b1a"});
        proxy.setSourceModel(&tree);
    }

    TextTreeModel tree;
    ModelProxyTree proxy;
};

TEST_F(TreeProxyTest, ExpandingShowsChildrenBelowTheirParent)
{
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "c"}));

    EXPECT_TRUE(proxy.expand(proxy.index(1, 0)));
    EXPECT_FALSE(proxy.expand(proxy.index(1, 0)));

    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b2", "c"}));
    EXPECT_TRUE(tree.itemAt({1}).expanded);
    EXPECT_TRUE(proxy.isMarked(proxy.index(1, 0)));
    EXPECT_FALSE(proxy.isMarked(proxy.index(2, 0)));
    EXPECT_EQ(proxy.mapToSource(proxy.index(3, 0)), tree.indexAt({1, 1}));
    EXPECT_EQ(proxy.mapFromSource(tree.indexAt({2})), ModelIndex(4, 0));
    EXPECT_FALSE(proxy.mapFromSource(tree.indexAt({1, 0, 0})).isValid());
    EXPECT_FALSE(proxy.parent(proxy.index(2, 0)).isValid());
    EXPECT_EQ(proxy.rowCount(proxy.index(1, 0)), 5);
}

TEST_F(TreeProxyTest, CollapsingKeepsTheExpansionBelow)
{
    proxy.expand(proxy.index(1, 0));
    proxy.expand(proxy.index(2, 0));
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b1a", "b2", "c"}));

    EXPECT_TRUE(proxy.collapse(proxy.index(1, 0)));
    EXPECT_FALSE(proxy.collapse(proxy.index(1, 0)));
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "c"}));
    EXPECT_FALSE(tree.itemAt({1}).expanded);

    proxy.setItemExpanded(proxy.index(1, 0), true);
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b1a", "b2", "c"}));
}

TEST_F(TreeProxyTest, RemovingARowBeforeAnExpandedItemMovesIt)
{
    proxy.expand(proxy.index(1, 0));
    ModelSignalLog log(proxy);

    tree.remove({}, 0, 0);

    EXPECT_EQ(log.lines, Lines{"removed 0-0"});
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"b", "b1", "b2", "c"}));
    EXPECT_TRUE(proxy.isMarked(proxy.index(0, 0)));

    log.lines.clear();
    tree.remove({}, 0, 0);
    EXPECT_EQ(log.lines, Lines{"removed 0-2"});
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"c"}));
}

TEST_F(TreeProxyTest, InsertionsShowOnlyWhereTheParentIsOpen)
{
    proxy.expand(proxy.index(1, 0));
    ModelSignalLog log(proxy);

    tree.insert({2}, 0, {"c1", "c2"});
    EXPECT_TRUE(log.lines.empty());
    tree.insert({}, 0, {"x", "y"});
    EXPECT_EQ(log.lines, Lines{"inserted 0-1"});
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"x", "y", "a", "b", "b1", "b2", "c"}));
    EXPECT_TRUE(proxy.isMarked(proxy.index(3, 0)));

    log.lines.clear();
    tree.insert({3}, 2, {"b3"});
    EXPECT_EQ(log.lines, Lines{"inserted 6-6"});
}

// The item has a node but is collapsed: its row count does not change, so nothing is inserted.
TEST_F(TreeProxyTest, InsertionBelowACollapsedItemAnnouncesNoRows)
{
    proxy.expand(proxy.index(1, 0));
    proxy.collapse(proxy.index(1, 0));
    ModelSignalLog log(proxy);

    tree.insert({1}, 0, {"b0"});

    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(proxy.rowCount(), 3);
    proxy.expand(proxy.index(1, 0));
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b0", "b1", "b2", "c"}));
}

TEST_F(TreeProxyTest, RebindingAndResetRestoreWhatTheSourceRemembers)
{
    tree.itemAt({1}).expanded = true;
    tree.itemAt({1, 0}).expanded = true;
    tree.itemAt({2}).expanded = true;

    proxy.setSourceModel(&tree);
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b1a", "b2", "c"}));

    tree.itemAt({1}).expanded = false;
    ModelSignalLog log(proxy);
    tree.resetAll();
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "c"}));
    EXPECT_EQ(log.lines, (Lines{"about to reset", "reset", "changed 0", "changed 0", "changed 0"}));
}

TEST_F(TreeProxyTest, TopLevelInsertionsShowTheRememberedExpansion)
{
    tree.insert({}, 3, {"d"});
    tree.insert({3}, 0, {"d1"});
    tree.itemAt({3}).expanded = true;
    tree.remove({}, 3, 3);
    ModelSignalLog log(proxy);

    tree.insert({}, 0, {"e"});
    tree.itemAt({0}).expanded = true;
    tree.insert({0}, 0, {"e1"});

    EXPECT_EQ(treeRowTexts(proxy), (Texts{"e", "a", "b", "c"}));
    EXPECT_EQ(log.lines, Lines{"inserted 0-0"});
}

TEST_F(TreeProxyTest, ExpandAllAndCollapseAll)
{
    ModelSignalLog log(proxy);

    proxy.expandAll(true);
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b1a", "b2", "c"}));
    EXPECT_TRUE(tree.itemAt({1, 0, 0}).expanded);
    proxy.expandAll(true);

    proxy.collapse(proxy.index(1, 0));
    proxy.expandAll(false);
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "c"}));
    EXPECT_FALSE(tree.itemAt({0}).expanded);
    // Hidden below the collapsed b, b1 keeps its expansion.
    EXPECT_TRUE(tree.itemAt({1, 0}).expanded);
    EXPECT_EQ(log.lines, (Lines{"changed 0", "changed 0", "changed 0"}));
}

TEST_F(TreeProxyTest, ToggleRevealAndDepth)
{
    proxy.toggleExpanded(proxy.index(0, 0));
    EXPECT_FALSE(tree.itemAt({0}).expanded);
    proxy.toggleExpanded(proxy.index(1, 0));
    EXPECT_EQ(proxy.rowCount(), 5);
    proxy.toggleExpanded(proxy.index(1, 0));
    EXPECT_EQ(proxy.rowCount(), 3);

    proxy.reveal(tree.indexAt({1, 0, 0}));
    EXPECT_EQ(treeRowTexts(proxy), (Texts{"a", "b", "b1", "b1a", "b2", "c"}));
    EXPECT_EQ(proxy.depth(proxy.index(3, 0)), 2);
    EXPECT_EQ(proxy.depth(proxy.index(0, 0)), 0);
}

TEST_F(TreeProxyTest, MovedItemsKeepTheirExpansion)
{
    proxy.expand(proxy.index(1, 0));
    proxy.expand(proxy.index(2, 0));
    ModelSelection items(proxy.index(2, 0));
    ModelSelection moved;

    EXPECT_TRUE(proxy.moveItems(0, proxy.index(0, 0), items, &moved));

    EXPECT_EQ(treeRowTexts(proxy), (Texts{"b1", "b1a", "a", "b", "b2", "c"}));
    EXPECT_EQ(moved.first(), ModelIndex(0, 0));
    EXPECT_TRUE(proxy.isMarked(proxy.index(0, 0)));
}

TEST(ModelProxyTree, DeadSourceShowsNothing)
{
    auto tree = std::make_unique<TextTreeModel>();
    tree->insert({}, 0, {"a"});
    ModelProxyTree proxy;
    proxy.setSourceModel(tree.get());

    tree.reset();

    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.mapToSource(proxy.index(0, 0)).isValid());
    EXPECT_FALSE(proxy.expand(proxy.index(0, 0)));
}

} // namespace
} // namespace ulvo
