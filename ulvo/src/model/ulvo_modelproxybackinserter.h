#pragma once
// Shows a flat source unchanged plus one editable placeholder row after its last row; a value
// written there goes to the source as a write one past its end, which appending models answer
// with a new row.
#include "ulvo_modelproxy.h"

namespace ulvo
{

class ModelProxyBackInserter : public ModelProxy
{
public:
    // InternalException for a source with child rows; the binding then stays as it was.
    void setSourceModel(Model* source) override;
    bool isPlaceholder(const ModelIndex& index) const;
    // Shown after construction; hiding it makes the proxy answer exactly like its source.
    // Announced as the removal or insertion of the placeholder row.
    void setShowPlaceholder(bool show);

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ItemFlags flags(const ModelIndex& index) const override;
    bool setData(const ModelIndex& index, int role, const Variant& value) override;
    void notifyIndexChanged(const ModelIndex& index, int role, const void* context) override;
    ModelIndex mapToSource(const ModelIndex& index) const override { return index; }
    ModelIndex mapFromSource(const ModelIndex& index) const override { return index; }
    ModelSelection mapSelectionFromSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromRoot(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToRoot(const ModelSelection& selection) const override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;

private:
    // The source's index of the row one past its end, after the insertion hint.
    ModelIndex placeholderInSource(Model& source, int column);

    bool m_showPlaceholder = true;
};

} // namespace ulvo
