/*
 * Keeps a tree of counted nodes that mirrors storage items and translates between model indexes
 * and those items. An index carries the node of its parent plus a row and a column, so the item
 * behind it is found by looking up that row among the parent's children. A derived model fills the
 * tree in `rebuild`, which setRoot calls once the new item is in the root node. Nodes hold bare
 * item handles, so several methods test that an item is still attached before using it.
 */
#include "ulvo_brindletreemodel.h"

#include <algorithm>
#include <utility>

namespace ulvo
{

bool isAttachedBrindleItem(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

BrindleTreeNode::~BrindleTreeNode()
{
    // Children held only here are emptied before they go, so destroying a deep tree never recurses;
    // a child an index still holds keeps its own subtree.
    std::vector<RCPtr<BrindleTreeNode>> pending = std::move(m_children);
    while (!pending.empty())
    {
        RCPtr<BrindleTreeNode> child = std::move(pending.back());
        pending.pop_back();
        // The local pointer accounts for a count of 1; anything higher means another holder, so
        // the child's subtree is left alone.
        if (child->refCount() != 1)
            continue;
        for (auto& grandchild : child->m_children)
            pending.push_back(std::move(grandchild));
        child->m_children.clear();
    }
}

bool BrindleTreeNode::equals(const ModelIndexNode& other) const
{
    if (this == &other)
        return true;
    const auto* node = dynamic_cast<const BrindleTreeNode*>(&other);
    return node && m_item && node->m_item == m_item;
}

int BrindleTreeNode::row() const
{
    const BrindleTreeNode* parent = parentNode();
    // The stored row is not enough by itself: after the parent was cleared and filled again, a
    // different node may sit there. An old node with row 2 then fails the pointer comparison and
    // answers -1.
    if (!parent || m_row < 0 || m_row >= parent->childCount() || parent->m_children[m_row].get() != this)
        return -1;
    return m_row;
}

bool BrindleItemSelection::addItem(BL5_Item item)
{
    if (!m_itemSet.insert(item).second)
        return false;
    m_items.push_back(item);
    return true;
}

void BrindleItemSelection::clear()
{
    m_items.clear();
    m_itemSet.clear();
}

BrindleTreeModel::BrindleTreeModel() : m_root(new BrindleTreeNode) {}

BrindleTreeModel::~BrindleTreeModel() = default;

BrindleTreeNode* BrindleTreeModel::nodeOf(const ModelIndex& index) const
{
    // The invalid index stands for the root node, so the top-level rows are the root's children.
    if (!index.isValid())
        return m_root.get();
    // Only this model's nodes are put into its indexes.
    const auto* parent = static_cast<const BrindleTreeNode*>(index.node());
    if (!parent || index.row() < 0 || index.row() >= parent->childCount())
        return nullptr;
    return parent->m_children[index.row()].get();
}

BL5_Item BrindleTreeModel::itemOf(const ModelIndex& index) const
{
    const BrindleTreeNode* node = nodeOf(index);
    return node ? node->m_item : nullptr;
}

int BrindleTreeModel::rowCount(const ModelIndex& parent) const
{
    const BrindleTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

bool BrindleTreeModel::hasChildren(const ModelIndex& index) const
{
    return rowCount(index) > 0;
}

ModelIndex BrindleTreeModel::index(int row, int column, const ModelIndex& parent) const
{
    BrindleTreeNode* node = nodeOf(parent);
    if (!node || row < 0 || row >= node->childCount())
        return ModelIndex::invalid;
    return ModelIndex(row, column, node);
}

ModelIndex BrindleTreeModel::parent(const ModelIndex& index) const
{
    // The index's node is already the parent, so only that node's own place is needed. For row 4,
    // column 1 under a node that is row 2 of the root, the answer is row 2, column 1 with the root
    // as its node.
    const auto* node = static_cast<const BrindleTreeNode*>(index.node());
    BrindleTreeNode* owner = node ? node->parentNode() : nullptr;
    if (!owner)
        return ModelIndex::invalid;
    return ModelIndex(node->row(), index.column(), owner);
}

bool BrindleTreeModel::isValid(const ModelIndex& index) const
{
    if (!index.isValid())
        return true;
    // The item tested is the parent node's, not the one shown in the row, so clearing or detaching
    // the parent invalidates the indexes below it.
    const auto* node = static_cast<const BrindleTreeNode*>(index.node());
    return node && isAttachedBrindleItem(node->m_item) && index.row() >= 0 &&
           index.row() < node->childCount();
}

bool BrindleTreeModel::setRoot(BL5_Item item)
{
    const BL5_Item old = m_root->m_item;
    if (item != old && isAttachedBrindleItem(old))
    {
        // The nodes go before the reset and the new item comes after it, so whatever reacts to the
        // reset finds an empty root.
        clearNodes(m_root.get());
        reset();
    }
    m_root->m_item = item;
    return rebuild();
}

void BrindleTreeModel::deleteSelectedItems(const BrindleItemSelection& selection)
{
    // Attachment is tested right before each deletion: when a parent and its child are both
    // selected, the child may already have gone with the parent.
    for (BL5_Item item : selection.items())
        if (isAttachedBrindleItem(item))
            BL5_deleteItem(item);
}

ModelIndex BrindleTreeModel::indexOf(BL5_Item item, int column) const
{
    if (!isAttachedBrindleItem(item))
        return ModelIndex::invalid;
    const BL5_Item itemParent = BL5_getParent(item);
    // Each entry is a node and the next child to try; a child's subtree is searched before its
    // next sibling, except under the item's own parent, where only the children themselves count.
    std::vector<std::pair<BrindleTreeNode*, int>> stack{{m_root.get(), 0}};
    while (!stack.empty())
    {
        auto& [node, next] = stack.back();
        if (next >= node->childCount())
        {
            stack.pop_back();
            continue;
        }
        // The counter is stepped before anything is pushed, because emplace_back may move the
        // stack's storage and leave `node` and `next` dangling.
        const int row = next++;
        BrindleTreeNode* child = node->m_children[row].get();
        if (child->m_item == item)
            return ModelIndex(row, column, node);
        if (node->m_item != itemParent)
            stack.emplace_back(child, 0);
    }
    return ModelIndex::invalid;
}

BrindleTreeNode* BrindleTreeModel::appendChildNode(BrindleTreeNode* parent, BL5_Item item)
{
    RCPtr<BrindleTreeNode> child(new BrindleTreeNode(item));
    child->m_parent = parent;
    // Read before the push, so the first child gets row 0 and the next one row 1.
    child->m_row = parent->childCount();
    parent->m_children.push_back(child);
    return child.get();
}

void BrindleTreeModel::clearNodes(BrindleTreeNode* node)
{
    node->m_item = nullptr;
    clearChildNodes(node);
}

void BrindleTreeModel::clearChildNodes(BrindleTreeNode* node)
{
    // Children are taken out of their parents before they are released, so releasing one never
    // reaches further down than itself.
    std::vector<RCPtr<BrindleTreeNode>> pending = std::move(node->m_children);
    node->m_children.clear();
    while (!pending.empty())
    {
        RCPtr<BrindleTreeNode> child = std::move(pending.back());
        pending.pop_back();
        // Unlike the destructor, this also empties nodes that an index still holds, so such an
        // index no longer leads to a storage item.
        child->m_item = nullptr;
        for (auto& grandchild : child->m_children)
            pending.push_back(std::move(grandchild));
        child->m_children.clear();
    }
}

void BrindleTreeModel::selectionFromItems(const BrindleItemSelection& items, ModelSelection& selection) const
{
    selection.clear();
    for (BL5_Item item : items.items())
    {
        if (!isAttachedBrindleItem(item))
            continue;
        // Without columns each item gives one whole-row index; two attached items with columns 0
        // and 2 give four.
        if (items.columns.empty())
            selection.add(indexOf(item, kWholeRow));
        for (int column : items.columns)
            selection.add(indexOf(item, column));
    }
}

void BrindleTreeModel::itemsFromSelection(const ModelSelection& selection, BrindleItemSelection& items) const
{
    items.clear();
    items.columns.clear();
    for (const ModelIndex& index : selection)
    {
        BL5_Item item = itemOf(index);
        // Several cells of one row lead to the same item, and addItem drops the repeats.
        if (isAttachedBrindleItem(item))
            items.addItem(item);
    }
    // There is one column list for the whole selection, so it is filled only when a single item
    // came out: cells in columns 1 and 2 of one row give that item with columns 1 and 2.
    if (items.items().size() != 1)
        return;
    for (const ModelIndex& index : selection)
        if (std::find(items.columns.begin(), items.columns.end(), index.column()) == items.columns.end())
            items.columns.push_back(index.column());
}

} // namespace ulvo
