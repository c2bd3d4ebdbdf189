/*
 * Checks the tree model base class through small subclasses that decide in rebuild() which items
 * appear where. setRoot runs that rebuild, appendChildNode fills the node tree, and indexes are
 * then mapped to items and back. An index refers to its parent's node plus a row and column, so
 * its validity depends both on the nodes still being in place and on the parent item being
 * attached. Further tests cover deleting selections, converting them, and node chains too deep for
 * recursion.
 */
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_brindletreemodel.h"

#include "brindle_undo_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using ulvo::BrindleItemSelection;
using ulvo::BrindleTreeModel;
using ulvo::BrindleTreeNode;
using ulvo::ModelIndex;
using ulvo::ModelSelection;

// Shows every child item below the root, types in the order the parent lists them.
class AllItemsTreeModel : public BrindleTreeModel
{
public:
    // Called by setRoot. The old nodes are cleared first, or a second call would list the children
    // twice; the counter lets a test tell a rebuild from a reset.
    bool rebuild() override
    {
        ++rebuilds;
        clearChildNodes(rootNode());
        addChildrenOf(rootNode());
        return true;
    }

    // Goes depth first: each child gets its node and is then descended into, so the rows of a node
    // follow the order of types and, within a type, of items. An item without children ends the
    // recursion.
    void addChildrenOf(BrindleTreeNode* node)
    {
        const BL5_Item item = node->item();
        // With no buffer the call just returns the number of types.
        const int types = BL5_getTypeList(item, nullptr, 0);
        for (int t = 0; t < types; ++t)
        {
            const std::uint16_t tid = BL5_getTypeListItem(item, t);
            for (int i = 0, n = BL5_getItemCount(item, tid); i < n; ++i)
                addChildrenOf(appendChildNode(node, BL5_getItem(item, tid, i)));
        }
    }

    int rebuilds = 0;
};

// root: a (10) with a1, a2 (20); b (10) with b1 (30).
class BrindleTreeModelTest : public ::testing::Test
{
protected:
    BrindleTreeModelTest()
    {
        a = append(root, 10);
        a1 = append(a, 20);
        a2 = append(a, 20);
        b = append(root, 10);
        b1 = append(b, 30);
        // Runs the first rebuild, so the rebuild counter stands at 1 when a test begins.
        model.setRoot(root);
    }

    static BL5_Item append(BL5_Item parent, std::uint16_t tid)
    {
        return Brindle5::Item::appendItem(parent, tid);
    }

    Brindle5::Session session;
    // Taken from the session's handle, so the session has to be declared before it.
    BL5_Item root = BL5_getRoot(session.handle());
    BL5_Item a, a1, a2, b, b1;
    AllItemsTreeModel model;
};

TEST_F(BrindleTreeModelTest, IndexesMapToItemsAndBack)
{
    EXPECT_EQ(model.rootItem(), root);
    EXPECT_EQ(model.rowCount(), 2);
    // The column is arbitrary for the model and is carried along: 2 here and 3 below come back
    // unchanged in the lookups.
    const ModelIndex ia = model.index(0, 2);
    EXPECT_EQ(model.itemOf(ia), a);
    EXPECT_EQ(model.rowCount(ia), 2);
    EXPECT_TRUE(model.hasChildren(ia));
    const ModelIndex ia2 = model.index(1, 3, ia);
    EXPECT_EQ(model.itemOf(ia2), a2);
    EXPECT_FALSE(model.hasChildren(ia2));
    EXPECT_EQ(model.parent(ia2), model.index(0, 3)) << "the parent keeps the column of the child";
    EXPECT_EQ(model.itemOf(model.parent(ia2)), a);
    EXPECT_FALSE(model.parent(ia).isValid());
    // The invalid index stands for the root, which is why rowCount() without an argument counts
    // the top rows.
    EXPECT_EQ(model.itemOf(ModelIndex::invalid), root);

    EXPECT_EQ(model.indexOf(a2, 3), ia2);
    EXPECT_EQ(model.indexOf(b1, 0).row(), 0);
    EXPECT_EQ(model.itemOf(model.indexOf(b1, 0)), b1);
    EXPECT_EQ(model.indexOf(b1, BrindleTreeModel::kWholeRow).column(), -1);

    for (const ModelIndex& outside : {model.index(2, 0), model.index(-1, 0), model.index(0, 0, ia2)})
        EXPECT_FALSE(outside.isValid());
    EXPECT_EQ(model.nodeOf(ModelIndex(0, 0)), nullptr) << "an index without a node is no cell here";
    // A node alone is not enough: row 5 lies past the two children of the root node, so nothing is
    // found below it.
    EXPECT_EQ(model.rowCount(ModelIndex(5, 0, model.rootNode())), 0);
}

// Each lookup must fail quietly with an invalid index: a null item, an item of another session,
// the root itself and a detached item.
TEST_F(BrindleTreeModelTest, IndexOfSkipsDetachedNullAndUnshownItems)
{
    Brindle5::Session other;
    BL5_Item stranger = append(BL5_getRoot(other.handle()), 10);
    EXPECT_FALSE(model.indexOf(nullptr, 0).isValid());
    EXPECT_FALSE(model.indexOf(stranger, 0).isValid());
    EXPECT_FALSE(model.indexOf(root, 0).isValid()) << "the root is no row";
    ASSERT_EQ(BL5_detachItem(a1), BL5_OK);
    EXPECT_FALSE(model.indexOf(a1, 0).isValid());
    EXPECT_TRUE(model.indexOf(a2, 0).isValid()) << "its sibling is still shown";
}

// Shows the root's children, and under its first child also the root's last child again.
class SharedItemTreeModel : public BrindleTreeModel
{
public:
    // With a and b below the root this gives row 0 for a, with b beneath it, and row 1 for b. A
    // plain depth-first search would meet the nested b first.
    bool rebuild() override
    {
        clearChildNodes(rootNode());
        const BL5_Item root = rootItem();
        const int count = BL5_getItemCount(root, 10);
        BrindleTreeNode* first = appendChildNode(rootNode(), BL5_getItem(root, 10, 0));
        appendChildNode(first, BL5_getItem(root, 10, count - 1));
        for (int i = 1; i < count; ++i)
            appendChildNode(rootNode(), BL5_getItem(root, 10, i));
        return true;
    }
};

TEST_F(BrindleTreeModelTest, IndexOfLooksUnderTheItemsOwnParentBeforeDescending)
{
    SharedItemTreeModel shared;
    shared.setRoot(root);
    // b is shown under a and at the top; its parent is the root, so the top row is found.
    const ModelIndex found = shared.indexOf(b, 1);
    EXPECT_EQ(found.row(), 1);
    EXPECT_EQ(found.node(), shared.rootNode());
    // a2's parent is shown nowhere, so the search goes depth first and takes the first place.
    BL5_Item deep = append(a2, 40);
    AllItemsTreeModel all;
    all.setRoot(root);
    const ModelIndex ia2 = all.indexOf(a2, 0);
    EXPECT_EQ(all.itemOf(all.indexOf(deep, 0)), deep);
    EXPECT_EQ(all.parent(all.indexOf(deep, 0)), ia2);
}

// The first index names the root's node and the second the node of a. Detaching a therefore
// invalidates only the second, and restoring it makes the same index valid again without a
// rebuild.
TEST_F(BrindleTreeModelTest, ValidityFollowsTheItemsAndTheRows)
{
    const ModelIndex ia = model.index(0, 0);
    const ModelIndex ia1 = model.index(0, 0, ia);
    EXPECT_TRUE(model.isValid(ModelIndex::invalid));
    EXPECT_TRUE(model.isValid(ia));
    EXPECT_TRUE(model.isValid(ia1));
    EXPECT_FALSE(model.isValid(ModelIndex(7, 0, model.rootNode())));
    EXPECT_FALSE(model.isValid(ModelIndex(0, 0)));

    ASSERT_EQ(BL5_detachItem(a), BL5_OK);
    EXPECT_FALSE(model.isValid(ia1)) << "its parent item is detached";
    EXPECT_TRUE(model.isValid(ia)) << "the root item is still attached";
    ASSERT_EQ(BL5_restoreItem(a), BL5_OK);
    EXPECT_TRUE(model.isValid(ia1));
}

TEST_F(BrindleTreeModelTest, SetRootClearsAndResetsOnlyWhileTheOldRootIsAttached)
{
    int resets = 0;
    model.resetSignal().connect([&] { ++resets; });
    // Refers to the node that showed a before the rebuild. The index may be kept after that node
    // is replaced, but it no longer leads to an item.
    const ModelIndex held = model.index(0, 0, model.index(0, 0));

    EXPECT_TRUE(model.setRoot(root));
    EXPECT_EQ(model.rebuilds, 2) << "the same item is rebuilt";
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(model.isValid(held)) << "the rebuild replaced the nodes";
    EXPECT_EQ(model.itemOf(held), nullptr);

    // The old root is attached here, so the change is announced with a reset; the rows are then a1
    // and a2.
    model.setRoot(a);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.itemOf(model.index(1, 0)), a2);

    ASSERT_EQ(BL5_detachItem(a), BL5_OK);
    model.setRoot(b);
    EXPECT_EQ(resets, 1) << "a detached old root leaves the nodes to the rebuild";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.itemOf(model.index(0, 0)), b1);
}

// b is selected but detached before the deletion. It is passed over, since deleting it would make
// the restore fail, and the attached a1 is removed as usual.
TEST_F(BrindleTreeModelTest, DeleteSelectedItemsSkipsDetachedItems)
{
    BrindleItemSelection selection;
    selection.addItem(a1);
    selection.addItem(b);
    ASSERT_EQ(BL5_detachItem(b), BL5_OK);
    model.deleteSelectedItems(selection);
    EXPECT_EQ(BL5_getItemCount(a, 20), 1);
    EXPECT_EQ(BL5_restoreItem(b), BL5_OK) << "a detached item stays restorable";
    EXPECT_EQ(BL5_getItemCount(root, 10), 2);
}

class BrindleTreeModelUndoTest : public ulvo::testing::BrindleUndoFixture
{
};

// Three items are selected but two steps recorded. Deleting a takes a1 out of the tree with it, so
// a1 counts as detached when its turn comes. Undoing both steps brings back the same handles, not
// copies.
TEST_F(BrindleTreeModelUndoTest, DeletedSelectionsAreRecordedAndUndone)
{
    BL5_Item a = nullptr, a1 = nullptr, b = nullptr;
    unrecorded(
        [&]
        {
            a = Brindle5::Item::appendItem(root(), 10);
            a1 = Brindle5::Item::appendItem(a, 20);
            b = Brindle5::Item::appendItem(root(), 10);
        });
    AllItemsTreeModel model;
    model.setRoot(root());
    BrindleItemSelection selection;
    for (BL5_Item item : {a, a1, b})
        selection.addItem(item);
    model.deleteSelectedItems(selection);
    EXPECT_EQ(BL5_getItemCount(root(), 10), 0);
    EXPECT_EQ(history.count(), 2) << "a1 went with a and is not deleted again";
    history.undo();
    history.undo();
    EXPECT_EQ(BL5_getItem(root(), 10, 0), a);
    EXPECT_EQ(BL5_getItem(a, 20, 0), a1);
    EXPECT_EQ(BL5_getItem(root(), 10, 1), b);
}

// One item selected in columns 2, 0 and again 2 gives the item once and the columns 2 and 0,
// enough to rebuild the same cells.
TEST_F(BrindleTreeModelTest, SelectionsAndItemSelectionsConvert)
{
    const ModelIndex ia = model.index(0, 0);
    ModelSelection cells;
    cells.add(model.index(1, 2, ia));
    cells.add(model.index(1, 0, ia));
    cells.add(model.index(1, 2, ia));
    BrindleItemSelection items;
    model.itemsFromSelection(cells, items);
    EXPECT_EQ(items.items(), std::vector<BL5_Item>{a2});
    EXPECT_EQ(items.columns, (std::vector<int>{2, 0}));

    ModelSelection back;
    model.selectionFromItems(items, back);
    EXPECT_TRUE(back.equals(cells));

    // Three cells in two rows: the items are a and b in order of first appearance, and with more
    // than one item the columns are dropped.
    ModelSelection rows;
    rows.add(model.index(0, 1));
    rows.add(model.index(1, 1));
    rows.add(model.index(0, 3));
    model.itemsFromSelection(rows, items);
    EXPECT_EQ(items.items(), (std::vector<BL5_Item>{a, b}));
    EXPECT_TRUE(items.columns.empty()) << "columns are kept only for one item";

    ASSERT_EQ(BL5_detachItem(b), BL5_OK);
    model.selectionFromItems(items, back);
    ASSERT_EQ(back.count(), 1);
    // Without stored columns the item comes back as an index for its whole row.
    EXPECT_EQ(back.first(), model.indexOf(a, BrindleTreeModel::kWholeRow));
    model.itemsFromSelection(rows, items);
    EXPECT_EQ(items.items(), std::vector<BL5_Item>{a}) << "detached items are not taken";
}

// Two nodes are equal when they show the same item. Nodes without an item are equal just to
// themselves, so two empty ones are not taken for each other.
TEST(BrindleTreeNode, NodesShowingTheSameItemAreEqual)
{
    Brindle5::Session session;
    BL5_Item item = BL5_getRoot(session.handle());
    const ulvo::RCPtr<BrindleTreeNode> one(new BrindleTreeNode(item));
    const ulvo::RCPtr<BrindleTreeNode> two(new BrindleTreeNode(item));
    const ulvo::RCPtr<BrindleTreeNode> none(new BrindleTreeNode);
    const ulvo::RCPtr<BrindleTreeNode> alsoNone(new BrindleTreeNode);
    EXPECT_TRUE(one->equals(*two));
    EXPECT_FALSE(one->equals(*none));
    EXPECT_FALSE(none->equals(*alsoNone));
    EXPECT_TRUE(none->equals(*none));
}

// A chain of nodes far deeper than the stack could follow one call per level.
class ChainTreeModel : public BrindleTreeModel
{
public:
    // The nodes carry no item, which keeps the chain independent of any session.
    bool rebuild() override
    {
        BrindleTreeNode* node = rootNode();
        for (int i = 0; i < 300'000; ++i)
            node = appendChildNode(node, nullptr);
        return true;
    }
};

TEST(BrindleTreeModel, VeryDeepNodeTreesAreClearedAndDestroyedWithoutRecursion)
{
    auto model = std::make_unique<ChainTreeModel>();
    model->setRoot(nullptr);
    ModelIndex held = model->index(0, 0);
    BrindleTreeModel::clearNodes(model->rootNode());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->rowCount(held), 0) << "the held node outlives the clear, empty";
    // Builds a second full chain, so that destroying the model also has to release 300,000 levels,
    // as the clear did.
    model->rebuild();
    model.reset();
}

} // namespace
