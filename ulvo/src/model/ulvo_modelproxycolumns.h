#pragma once
// Shows one column of the source as a one-column model.
#include "ulvo_modelproxy.h"

namespace ulvo
{

class ModelProxyColumns : public ModelProxy
{
public:
    int sourceColumn() const { return m_sourceColumn; }
    void setSourceColumn(int column);

    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return 1; }
    String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToRoot(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromRoot(const ModelSelection& selection) const override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex&, int, int) override { notifyAllChanged(); }
    void onSourceColumnsRemoved(const ModelIndex&, int, int) override { notifyAllChanged(); }

private:
    ModelIndex mapParentFromSource(const ModelIndex& parent) const;

    int m_sourceColumn = 0;
};

} // namespace ulvo
