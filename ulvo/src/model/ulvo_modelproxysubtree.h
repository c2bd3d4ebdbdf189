#pragma once
// Shows the part of a tree model below one item, the subtree root: the root's children become the
// top-level rows, deeper items keep their source indexes. The invalid root shows the whole source.
#include "ulvo_modelproxy.h"

namespace ulvo
{

class ModelProxySubTree : public ModelProxy
{
public:
    const ModelIndex& rootIndex() const { return m_rootIndex; }
    // Announced as the removal of the rows shown so far and the insertion of the new top level.
    void setRootIndex(const ModelIndex& root);
    // Shows the whole source again.
    void resetRoot() { setRootIndex(ModelIndex::invalid); }

    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;

private:
    // Whether a source item lies strictly below the root.
    bool isBelowRoot(const Model& source, const ModelIndex& item) const;
    // The parent a source row notification is re-emitted under; false to drop it.
    bool parentInProxy(const ModelIndex& sourceParent, ModelIndex& parent) const;

    ModelIndex m_rootIndex;
};

} // namespace ulvo
