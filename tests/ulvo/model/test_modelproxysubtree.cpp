/*
 * Points a subtree proxy at one branch of a small text tree and checks which rows it shows, how
 * indexes map between proxy and source, and which signals get through. Most tests share a fixture
 * that builds the tree and connects the proxy without choosing a root, so each test sets one
 * itself if it needs it. A signal log is attached after that set-up and therefore records only
 * what the tested call causes.
 */
#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxysubtree.h"

#include <gtest/gtest.h>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::TextTreeModel;
using Lines = std::vector<std::string>;

// a (a1 (a1x)), b, c (c1, c2, c3, c4 (c4x)), d, e
class SubTreeProxyTest : public ::testing::Test
{
protected:
    // Parents are inserted before their children, since each path must already lead to an item.
    SubTreeProxyTest()
    {
        tree.insert({}, 0, {"a", "b", "c", "d", "e"});
        tree.insert({0}, 0, {"a1"});
        tree.insert({0, 0}, 0, {"a1x"});
        tree.insert({2}, 0, {"c1", "c2", "c3", "c4"});
        tree.insert({2, 3}, 0, {"c4x"});
        proxy.setSourceModel(&tree);
    }

    TextTreeModel tree;
    ModelProxySubTree proxy;
};

TEST_F(SubTreeProxyTest, WithoutARootItAnswersLikeTheSource)
{
    EXPECT_EQ(proxy.rowCount(), 5);
    const ModelIndex c = proxy.index(2, 0);
    EXPECT_EQ(c, tree.indexAt({2}));
    const ModelIndex c4 = proxy.index(3, 0, c);
    EXPECT_EQ(proxy.text(c4, RoleText), "c4");
    EXPECT_EQ(proxy.parent(c4), c);
    EXPECT_EQ(proxy.rowCount(c4), 1);
}

// Children of c lose their parent, while deeper items keep their own source index. Anything
// outside the branch, c itself included, maps to an invalid index.
TEST_F(SubTreeProxyTest, ChildrenOfTheRootBecomeTheTopLevel)
{
    proxy.setRootIndex(tree.indexAt({2}));

    EXPECT_EQ(proxy.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(proxy.parent(proxy.index(row, 0)).isValid()) << row;
    EXPECT_EQ(proxy.mapToSource(ModelIndex(1, 0)), tree.indexAt({2, 1}));
    EXPECT_EQ(proxy.text(ModelIndex(1, 0), RoleText), "c2");
    const ModelIndex c4x = tree.indexAt({2, 3, 0});
    EXPECT_EQ(proxy.mapFromSource(c4x), c4x);
    EXPECT_EQ(proxy.parent(c4x), tree.indexAt({2, 3}));
    EXPECT_FALSE(proxy.mapFromSource(tree.indexAt({0, 0})).isValid());
    EXPECT_FALSE(proxy.mapFromSource(tree.indexAt({2})).isValid());
    EXPECT_FALSE(proxy.parent(tree.indexAt({0, 0, 0})).isValid());
}

TEST_F(SubTreeProxyTest, ResettingTheRootAnnouncesBothTopLevels)
{
    // Removing c4 leaves three children against five top-level items, so the two announced ranges
    // can't be confused.
    tree.remove({2}, 3, 3);
    proxy.setRootIndex(tree.indexAt({2}));
    ModelSignalLog log(proxy);

    proxy.resetRoot();

    EXPECT_EQ(log.lines, (Lines{"removed 0-2", "inserted 0-4", "changed 0"}));
    EXPECT_EQ(proxy.rowCount(), 5);

    TextTreeModel empty;
    ModelProxySubTree emptyProxy;
    emptyProxy.setSourceModel(&empty);
    ModelSignalLog emptyLog(emptyProxy);
    emptyProxy.resetRoot();
    // With no rows on either side no range is announced, only the change.
    EXPECT_EQ(emptyLog.lines, Lines{"changed 0"});
}

TEST_F(SubTreeProxyTest, OnlyRowChangesInsideTheSubtreeArePassedOn)
{
    proxy.setRootIndex(tree.indexAt({2}));
    std::vector<ModelIndex> parents;
    ModelSignalLog log(proxy);
    proxy.rowsInsertedSignal().connect([&](const ModelIndex& parent, int, int)
                                       { parents.push_back(parent); });

    tree.insert({2}, 4, {"c5"});
    tree.insert({2, 3}, 1, {"c4y"});
    tree.insert({0}, 1, {"a2"});
    tree.insert({0, 0}, 1, {"a1y"});
    tree.remove({0, 0}, 0, 0);
    tree.remove({2, 3}, 0, 0);

    EXPECT_EQ(log.lines, (Lines{"inserted 4-4", "inserted 1-1", "removed 0-0"}));
    // A row added directly under the root is announced with an invalid parent, because it is
    // top-level in the proxy; one added under c4 keeps c4 as parent. Changes under a and a1 are
    // silent.
    EXPECT_EQ(parents, (std::vector<ModelIndex>{ModelIndex::invalid, tree.indexAt({2, 3})}));
}

TEST_F(SubTreeProxyTest, WithoutARootRowChangesBelowTheTopLevelArePassedOn)
{
    ModelSignalLog log(proxy);

    tree.insert({0}, 1, {"a2"});
    tree.insert({}, 5, {"f"});

    EXPECT_EQ(log.lines, (Lines{"inserted 1-1", "inserted 5-5"}));
}

TEST(ModelProxySubTree, ColumnRemovalsArePassedOnAsRemovals)
{
    testing::NumberListModel numbers({1, 2});
    ModelProxySubTree proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    // Going from three columns to one removes columns 1 and 2.
    numbers.setColumnCount(1);

    EXPECT_EQ(log.lines, Lines{"columns removed 1-2"});
}

TEST(ModelProxySubTree, WithoutASourceItShowsNothing)
{
    ModelProxySubTree proxy;

    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.parent(ModelIndex(0, 0)).isValid());
}

} // namespace
} // namespace ulvo
