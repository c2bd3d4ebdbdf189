/*
 * Checks the index value type: how it packs its column, how it shares ownership of an optional
 * node, and how equality and setRow() depend on that node. Counting nodes report their final
 * release and deletion through counters in the test, which are declared first so that they outlive
 * the nodes.
 */
#include "test_models.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "ulvo_model.h"

namespace
{

using ulvo::ModelIndex;
using ulvo::testing::CountingNode;

TEST(ModelIndex, InvalidIndexIsTheRootWithoutColumn)
{
    const ModelIndex index;
    EXPECT_EQ(-1, index.row());
    EXPECT_EQ(-1, index.column());
    EXPECT_EQ(nullptr, index.node());
    EXPECT_FALSE(index.holdsReference());
    EXPECT_FALSE(index.isValid());
    EXPECT_TRUE(index == ModelIndex::invalid);
    // The all-ones column is -1 whichever way it is written.
    EXPECT_TRUE(ModelIndex(-1, INT_MAX) == ModelIndex::invalid);
    EXPECT_TRUE(ModelIndex(3, -1).isValid());
    EXPECT_EQ(-1, ModelIndex(3, INT_MAX).column());
}

TEST(ModelIndex, ColumnsAreThirtyOneBitsSignExtended)
{
    // A 31-bit signed column reaches from -(1 << 30) to (1 << 30) - 1. INT_MAX is 31 one bits,
    // which is why it reads back as -1 in the test above.
    EXPECT_EQ(5, ModelIndex(0, 5).column());
    EXPECT_EQ(-2, ModelIndex(0, -2).column());
    EXPECT_EQ((1 << 30) - 1, ModelIndex(0, (1 << 30) - 1).column());
    ModelIndex index(2, 7);
    index.setColumn(-1);
    EXPECT_EQ(-1, index.column());
    EXPECT_EQ(2, index.row());
}

TEST(ModelIndex, CopiesCountTheNodeAndTheHookRunsOnce)
{
    int finalReleases = 0;
    int deletions = 0;
    auto* node = new CountingNode(1, finalReleases, deletions);
    {
        // The index takes the first reference and becomes the owner, so the raw pointer may be
        // used only while some counted index is alive.
        const ModelIndex first(1, 2, node);
        EXPECT_TRUE(first.holdsReference());
        EXPECT_EQ(1, node->refCount());
        {
            const ModelIndex copy(first);
            EXPECT_EQ(2, node->refCount());
            ModelIndex assigned;
            assigned = copy;
            EXPECT_EQ(3, node->refCount());
            // A move hands the reference over: the count stays at 3 and the source is left without
            // a node. Overwriting the moved-to index then gives that reference back, leaving 2.
            ModelIndex moved(std::move(assigned));
            EXPECT_EQ(3, node->refCount());
            EXPECT_EQ(nullptr, assigned.node());
            EXPECT_FALSE(assigned.holdsReference());
            moved = ModelIndex(4, 4);
            EXPECT_EQ(2, node->refCount());
        }
        EXPECT_EQ(1, node->refCount());
        EXPECT_EQ(0, deletions);
    }
    EXPECT_EQ(1, finalReleases);
    EXPECT_EQ(1, deletions);
}

TEST(ModelIndex, UncountedNodesAreNeverTouched)
{
    int finalReleases = 0;
    int deletions = 0;
    auto* node = new CountingNode(1, finalReleases, deletions);
    // This reference belongs to the test. Uncounted indexes do not keep the node alive, so it has
    // to last until they are gone.
    node->addRef();
    {
        const ModelIndex index(0, 0, node, false);
        const ModelIndex copy(index);
        EXPECT_FALSE(copy.holdsReference());
        EXPECT_EQ(1, node->refCount());
    }
    node->releaseRef();
    EXPECT_EQ(1, deletions);
}

TEST(ModelIndex, EqualityAsksTheNodeOnlyWhenBothHoldReferences)
{
    int finalReleases = 0;
    int deletions = 0;
    // Two distinct nodes share the value 7, so equality between them can come only from asking the
    // node, not from comparing pointers.
    auto* a = new CountingNode(7, finalReleases, deletions);
    auto* b = new CountingNode(7, finalReleases, deletions);
    auto* other = new CountingNode(8, finalReleases, deletions);
    const ModelIndex onA(1, 1, a);
    const ModelIndex onB(1, 1, b);
    const ModelIndex onOther(1, 1, other);
    EXPECT_TRUE(onA == onB);
    EXPECT_FALSE(onA == onOther);
    EXPECT_FALSE(onA == ModelIndex(1, 2, b));
    // Without a counted reference only the identical node is the same.
    EXPECT_FALSE(ModelIndex(1, 1, a, false) == onB);
    EXPECT_TRUE(ModelIndex(1, 1, a, false) == onA);
    EXPECT_FALSE(onA == ModelIndex(1, 1));
}

TEST(ModelIndex, SetRow)
{
    int finalReleases = 0;
    int deletions = 0;
    ModelIndex tree(3, 1, new CountingNode(1, finalReleases, deletions));
    tree.setRow(3);
    EXPECT_EQ(3, tree.row());
    // With a node but no model, a different row is refused and the index stays unchanged; setting
    // the same row passes.
    EXPECT_EQ(ulvo::String("ModelIndex::setRow suspicious state"),
              ulvo::testing::thrownMessage([&] { tree.setRow(4); }));
    EXPECT_EQ(3, tree.row());

    ModelIndex flat(3, 1);
    flat.setRow(9);
    EXPECT_TRUE(flat == ModelIndex(9, 1));

    // With a model the index becomes that model's index, node and all.
    ulvo::testing::TableModel model(5, 2);
    // The table's index has no node, so the old one loses its sole reference and is deleted here.
    tree.setRow(2, &model);
    EXPECT_TRUE(tree == ModelIndex(2, 1));
    EXPECT_EQ(nullptr, tree.node());
    EXPECT_EQ(1, deletions);
}

} // namespace
