#pragma once
// A tree model over counted nodes that each hold one row value. Indexes carry their parent's node;
// the columns, titles and cell texts come from a traits object the model owns. Rows are appended,
// inserted, removed and moved by node, each change announced to the views.
#include "ulvo_model.h"
#include "ulvo_refcount.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ulvo
{

template<class T>
class TTreeModelValueNode : public ModelIndexNode
{
public:
    using Ptr = RCPtr<TTreeModelValueNode>;

    TTreeModelValueNode() = default;
    explicit TTreeModelValueNode(const T& value) : value(value) {}
    TTreeModelValueNode(const TTreeModelValueNode&) = delete;
    TTreeModelValueNode& operator=(const TTreeModelValueNode&) = delete;
    // Children that indexes still hold must not point back at a dead parent.
    ~TTreeModelValueNode() override
    {
        for (const Ptr& child : m_children)
            child->m_parent = nullptr;
    }

    TTreeModelValueNode* parentNode() const { return m_parent; }
    const std::vector<Ptr>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Null outside the children.
    TTreeModelValueNode* child(int row) const
    {
        return row >= 0 && row < childCount() ? m_children[static_cast<std::size_t>(row)].get() : nullptr;
    }
    // -1 when the node is not a child of this one.
    int rowOf(const TTreeModelValueNode* node) const
    {
        for (std::size_t i = 0; i < m_children.size(); ++i)
        {
            if (m_children[i].get() == node)
                return static_cast<int>(i);
        }
        return -1;
    }
    int row() const { return m_parent != nullptr ? m_parent->rowOf(this) : -1; }
    // Whether this node lies above `node` (not the node itself).
    bool isAncestorOf(const TTreeModelValueNode* node) const
    {
        for (const TTreeModelValueNode* up = node != nullptr ? node->m_parent : nullptr; up != nullptr;
             up = up->m_parent)
        {
            if (up == this)
                return true;
        }
        return false;
    }

    T value;
    bool expanded = false;

private:
    template<class, class>
    friend class TTreeModel;

    TTreeModelValueNode* m_parent = nullptr;
    std::vector<Ptr> m_children;
};

// Traits: `int columnCount() const`, `String columnTitle(int) const` and
// `String cellText(const Node&, const ModelIndex&) const`.
template<class Node, class Traits>
class TTreeModel : public Model
{
public:
    using NodePtr = RCPtr<Node>;

    // Move placements of moveItems.
    enum Placement : int
    {
        kBefore = 0,
        kAfter = 1,
        kInto = 2,
    };

    template<class... TraitsArgs>
    explicit TTreeModel(TraitsArgs&&... traitsArgs)
        : m_root(new Node), m_traits(std::forward<TraitsArgs>(traitsArgs)...)
    {
        m_root->expanded = true;
    }
    TTreeModel(const TTreeModel&) = delete;
    TTreeModel& operator=(const TTreeModel&) = delete;

    Traits& traits() { return m_traits; }
    const Traits& traits() const { return m_traits; }
    Node& root() const { return *m_root; }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        const Node* node = parent.isValid() ? nodeOf(parent) : m_root.get();
        return node != nullptr ? node->childCount() : 0;
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return m_traits.columnCount(); }
    String columnHeaderText(int column, const ModelIndex& = ModelIndex::invalid) const override
    {
        return m_traits.columnTitle(column);
    }
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override
    {
        Node* owner = parent.isValid() ? nodeOf(parent) : m_root.get();
        if (owner == nullptr || row < 0 || row >= owner->childCount())
            return ModelIndex::invalid;
        return ModelIndex(row, column, owner);
    }
    ModelIndex parent(const ModelIndex& index) const override
    {
        if (!index.isValid())
            return ModelIndex::invalid;
        return indexOf(static_cast<Node*>(index.node()));
    }
    bool hasChildren(const ModelIndex& index) const override { return rowCount(index) > 0; }
    bool mayHaveChildren(const ModelIndex& index) const override { return hasChildren(index); }
    bool isValid(const ModelIndex& index) const override { return nodeOf(index) != nullptr; }
    // Traits may add `ItemFlags cellFlags(const Node&, const ModelIndex&) const`.
    ItemFlags flags(const ModelIndex& index) const override
    {
        const Node* node = nodeOf(index);
        if (node == nullptr)
            return ItemNoFlags;
        if constexpr (requires { m_traits.cellFlags(*node, index); })
            return ItemDefaultFlags | m_traits.cellFlags(*node, index);
        return ItemDefaultFlags;
    }
    // Traits may add `int cellColumnSpan(const Node&, const ModelIndex&) const`.
    int columnSpan(const ModelIndex& index) const override
    {
        if constexpr (requires(const Node& node) { m_traits.cellColumnSpan(node, index); })
        {
            if (const Node* node = nodeOf(index))
                return m_traits.cellColumnSpan(*node, index);
        }
        return 1;
    }
    String text(const ModelIndex& index, int role) const override
    {
        const Node* node = nodeOf(index);
        return node != nullptr && role == RoleText ? m_traits.cellText(*node, index) : String();
    }
    // Cells have values only through the traits' optional `cellData` and `setCellData`;
    // otherwise the grid takes the texts.
    Variant data(const ModelIndex& index, int role) const override
    {
        if constexpr (requires(const Node& node) { m_traits.cellData(node, index, role); })
        {
            if (const Node* node = nodeOf(index))
                return m_traits.cellData(*node, index, role);
        }
        return Variant();
    }
    bool setData(const ModelIndex& index, int role, const Variant& value) override
    {
        if constexpr (requires(Node & node) { m_traits.setCellData(node, index, role, value); })
        {
            if (Node* node = nodeOf(index))
                return m_traits.setCellData(*node, index, role, value);
        }
        return false;
    }
    bool isExpanded(const ModelIndex& index) const override
    {
        const Node* node = index.isValid() ? nodeOf(index) : m_root.get();
        return node != nullptr && node->expanded;
    }
    void setExpanded(const ModelIndex& index, bool expanded) override
    {
        if (Node* node = nodeOf(index))
            node->expanded = expanded;
    }

    // Null for the invalid index and for rows outside their parent's children.
    Node* nodeOf(const ModelIndex& index) const
    {
        if (!index.isValid())
            return nullptr;
        const auto* owner = static_cast<const Node*>(index.node());
        return owner != nullptr ? owner->child(index.row()) : nullptr;
    }
    // Invalid for the root and for nodes outside the tree.
    ModelIndex indexOf(const Node* node, int column = 0) const
    {
        if (node == nullptr || node == m_root.get() || node->parentNode() == nullptr)
            return ModelIndex::invalid;
        return ModelIndex(node->row(), column, node->parentNode());
    }

    // As last child of the parent (the root when null).
    Node* appendNode(NodePtr node, Node* parent = nullptr)
    {
        Node* owner = parent != nullptr ? parent : m_root.get();
        return insertNode(owner, owner->childCount(), std::move(node));
    }
    // The position is clamped into 0 … child count.
    Node* insertNode(Node* parent, int position, NodePtr node)
    {
        Node* owner = parent != nullptr ? parent : m_root.get();
        const int row = std::clamp(position, 0, owner->childCount());
        node->m_parent = owner;
        owner->m_children.insert(owner->m_children.begin() + row, node);
        emitRowsInserted(indexOf(owner), row, row);
        notifyChanged(allChanged());
        return node.get();
    }
    // Takes the node out of its parent; the answer keeps it alive for another insertion.
    NodePtr removeNode(Node* node)
    {
        Node* owner = node != nullptr ? node->parentNode() : nullptr;
        const int row = owner != nullptr ? owner->rowOf(node) : -1;
        if (row < 0)
            return NodePtr();
        NodePtr taken = owner->m_children[static_cast<std::size_t>(row)];
        owner->m_children.erase(owner->m_children.begin() + row);
        taken->m_parent = nullptr;
        emitRowsRemoved(indexOf(owner), row, row);
        return taken;
    }
    void clear()
    {
        const int count = m_root->childCount();
        if (count > 0)
        {
            std::vector<NodePtr> taken;
            taken.swap(m_root->m_children);
            for (const NodePtr& node : taken)
                node->m_parent = nullptr;
            emitRowsRemoved(ModelIndex::invalid, 0, count - 1);
        }
        notifyChanged(allChanged());
    }

    bool removeSelection(const ModelSelection& selection) override
    {
        std::vector<NodePtr> nodes;
        for (const ModelIndex& index : selection)
        {
            if (Node* node = nodeOf(index))
                nodes.emplace_back(node);
        }
        for (const NodePtr& node : nodes)
            removeNode(node.get());
        return true;
    }

    // Moves the selected rows before, after or into the target; refused when the target lies in
    // one of them.
    bool moveItems(int placement, const ModelIndex& target, const ModelSelection& items,
                   ModelSelection* moved) override
    {
        Node* to = nodeOf(target);
        if (to == nullptr)
            return false;
        std::vector<NodePtr> nodes = topmostNodes(items);
        for (const NodePtr& node : nodes)
        {
            if (node.get() == to || node->isAncestorOf(to))
                return false;
        }
        for (const NodePtr& node : nodes)
            removeNode(node.get());
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            if (placement == kInto)
                appendNode(nodes[i], to);
            else if (placement == kAfter)
                insertNode(to->parentNode(), to->row() + 1 + static_cast<int>(i), nodes[i]);
            else
                insertNode(to->parentNode(), to->row(), nodes[i]);
        }
        if (moved != nullptr)
        {
            moved->clear();
            for (const NodePtr& node : nodes)
                moved->setCurrent(indexOf(node.get()));
        }
        return true;
    }

private:
    // The selected nodes in selection order, each once, without those inside another listed one.
    std::vector<NodePtr> topmostNodes(const ModelSelection& items) const
    {
        std::vector<NodePtr> listed;
        for (const ModelIndex& index : items)
        {
            Node* node = nodeOf(index);
            if (node != nullptr && std::find(listed.begin(), listed.end(), NodePtr(node)) == listed.end())
                listed.emplace_back(node);
        }
        std::vector<NodePtr> kept;
        for (const NodePtr& node : listed)
        {
            const bool inside =
                std::any_of(listed.begin(), listed.end(),
                            [&](const NodePtr& other) { return other->isAncestorOf(node.get()); });
            if (!inside)
                kept.push_back(node);
        }
        return kept;
    }

    NodePtr m_root;
    Traits m_traits;
};

// The tree over plain row values.
template<class T, class Traits>
class ModelTreeTemplate : public TTreeModel<TTreeModelValueNode<T>, Traits>
{
public:
    using Node = TTreeModelValueNode<T>;
    using Base = TTreeModel<Node, Traits>;
    using Base::Base;

    // A copy of the value as last child of the parent (the root when null).
    Node* append(const T& value, Node* parent = nullptr)
    {
        return this->appendNode(typename Base::NodePtr(new Node(value)), parent);
    }
    Node* insert(const T& value, Node* parent, int position)
    {
        return this->insertNode(parent, position, typename Base::NodePtr(new Node(value)));
    }
};

} // namespace ulvo
