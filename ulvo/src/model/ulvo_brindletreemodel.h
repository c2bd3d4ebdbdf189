#pragma once
// The base of tree models over storage-library items: a tree of counted nodes, one per shown item,
// that a derived model fills in `rebuild`, and the mapping between model indexes and items.
#include "brindle5/brindle5.h"
#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_refcount.h"

#include <unordered_set>
#include <vector>

namespace ulvo
{

// Whether a storage item handle is live and in its document's tree.
bool isAttachedBrindleItem(BL5_Item item);

class BrindleTreeNode : public ModelIndexNode, public GuardedObject
{
public:
    explicit BrindleTreeNode(BL5_Item item = nullptr) : m_item(item) {}
    ~BrindleTreeNode() override;

    // Nodes that show the same item stand for the same place; a node without an item only for itself.
    bool equals(const ModelIndexNode& other) const override;

    BrindleTreeNode* parentNode() const { return m_parent.get(); }
    BL5_Item item() const { return m_item; }
    const std::vector<RCPtr<BrindleTreeNode>>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    // The row of this node among its parent's children; -1 when it is not one of them any more.
    int row() const;

private:
    friend class BrindleTreeModel;

    GuardedPtr<BrindleTreeNode> m_parent;
    BL5_Item m_item;
    std::vector<RCPtr<BrindleTreeNode>> m_children;
    // Where the node was appended; nodes are only appended and cleared, so it holds while the
    // parent still lists the node there.
    int m_row = -1;
};

// Items picked in a view: ordered, each once, with the columns picked when there is one item.
class BrindleItemSelection
{
public:
    // False when the item is listed already.
    bool addItem(BL5_Item item);
    void clear();
    bool contains(BL5_Item item) const { return m_itemSet.count(item) != 0; }

    const std::vector<BL5_Item>& items() const { return m_items; }
    std::vector<int> columns;

private:
    std::vector<BL5_Item> m_items;
    std::unordered_set<BL5_Item> m_itemSet;
};

class BrindleTreeModel : public Model
{
public:
    // The column that stands for the whole row.
    static constexpr int kWholeRow = -1;

    BrindleTreeModel();
    ~BrindleTreeModel() override;
    BrindleTreeModel(const BrindleTreeModel&) = delete;
    BrindleTreeModel& operator=(const BrindleTreeModel&) = delete;

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    bool hasChildren(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    bool isValid(const ModelIndex& index) const override;

    // Shows `item` at the root; another item replaces the old nodes (with a reset) while the old
    // root is still attached. Answers `rebuild`.
    virtual bool setRoot(BL5_Item item);
    // Fills the tree below the root node with appendChildNode.
    virtual bool rebuild() = 0;
    // Deletes the listed attached items through the library, so the undo hook records them.
    virtual void deleteSelectedItems(const BrindleItemSelection& selection);

    BrindleTreeNode* nodeOf(const ModelIndex& index) const;
    BL5_Item itemOf(const ModelIndex& index) const;
    // Depth first from the root; invalid for a null, detached or unshown item.
    ModelIndex indexOf(BL5_Item item, int column) const;
    BrindleTreeNode* appendChildNode(BrindleTreeNode* parent, BL5_Item item);
    // Empties the node and everything below it; iterative, so deep trees cannot exhaust the stack.
    static void clearNodes(BrindleTreeNode* node);
    // The same below the node, which keeps its item: what a rebuild over the same root starts with.
    static void clearChildNodes(BrindleTreeNode* node);
    BL5_Item rootItem() const { return m_root->m_item; }
    BrindleTreeNode* rootNode() const { return m_root.get(); }

    void selectionFromItems(const BrindleItemSelection& items, ModelSelection& selection) const;
    void itemsFromSelection(const ModelSelection& selection, BrindleItemSelection& items) const;

private:
    RCPtr<BrindleTreeNode> m_root;
};

} // namespace ulvo
