#pragma once
// Turns a tree model into the flat list of its visible items in depth-first order: an item is
// visible when all its ancestors are expanded. Expansion is kept in a tree of nodes, one per item
// ever expanded, each knowing how many proxy rows lie beneath it, so that rows are found by
// walking nodes, never by enumerating the source. Expansion is mirrored to the source.
#include "ulvo_modelproxy.h"

#include <memory>
#include <vector>

namespace ulvo
{

class ModelProxyTree : public ModelProxy
{
public:
    ModelProxyTree();
    ModelProxyTree(const ModelProxyTree&) = delete;
    ~ModelProxyTree() override;

    // Marks the item expanded and tells the source; no recount and no notification. False when
    // the item cannot have children or is expanded already.
    bool expandItem(const ModelIndex& index);
    bool expand(const ModelIndex& index);
    bool collapse(const ModelIndex& index);
    void setItemExpanded(const ModelIndex& index, bool expanded);
    void toggleExpanded(const ModelIndex& index);
    // Expands every expandable item, or collapses every visible one.
    void expandAll(bool expand);
    // Expands the ancestors of an index of the bottom model of the chain.
    void reveal(const ModelIndex& rootIndex);
    // The ancestors of the item that indent it (those whose flags lack 0x10).
    int depth(const ModelIndex& index) const;

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    // Whether the item is expanded here.
    bool isMarked(const ModelIndex& index) const override;
    bool moveItems(int placement, const ModelIndex& target, const ModelSelection& items,
                   ModelSelection* moved) override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;
    void sourceModelChanged(Model* newSource) override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceReset() override;
    void onSourceItemsChanged(const ModelSelection& items, const Model* origin) override;

private:
    struct Node
    {
        int row() const { return index.row(); }
        // The child node of a source row, null when that row was never expanded.
        Node* child(int row) const;
        Node& addChild(const ModelIndex& childIndex);
        // The proxy rows beneath the children that come before a row.
        int countBefore(int row) const;

        ModelIndex index;
        int visibleCount = 0;
        bool expanded = false;
        // Ascending by row.
        std::vector<std::unique_ptr<Node>> children;
    };

    struct RowLocation
    {
        Node* node;
        int sourceRow;
    };

    // The node a proxy row falls under and its row there; the row must be in range.
    RowLocation locate(int row) const;
    // The node of a source item (the root for the invalid index), null when it has none.
    Node* nodeOf(const Model& source, const ModelIndex& item) const;
    // The proxy row of the first child of a node, -1 when its children are not shown.
    int firstChildRow(const Node& node) const;
    Node* nodeOfProxyRow(const ModelIndex& index) const;
    void recount();
    int countVisible(const Model& source, Node& node);
    void clearNodes();
    void rebuild();
    // Applies the expansion the source remembers to the item of a row under a node, and below it
    // when expanded. Quiet: the caller recounts and notifies. True when anything changed.
    bool restoreExpansion(Model& source, Node& parent, int row);
    bool restoreExpansionOf(Model& source, const ModelIndex& item);
    bool expandAllBelow(Model& source, Node& node);
    bool collapseAllBelow(Model& source, Node& node);
    void moveChildren(const Model& source, Node& node, int fromRow, int delta);

    Node m_root;
    // The last row located; grids ask several columns of one row in turn.
    mutable int m_cachedRow = -1;
    mutable RowLocation m_cachedLocation{nullptr, -1};
    bool m_updating = false;
};

} // namespace ulvo
