#pragma once
// Shows the row headers (vertical) or the column headers (horizontal) of the source as the items
// of a one-column or one-row model, so that a grid can draw another model's headers as cells.
#include "ulvo_modelproxy.h"

namespace ulvo
{

class ModelProxyHeader : public ModelProxy
{
public:
    // The toolkit's orientation constants.
    static constexpr int kHorizontal = 4;
    static constexpr int kVertical = 8;

    explicit ModelProxyHeader(int orientation);

    int orientation() const { return m_orientation; }
    // Re-announces the source so that bound grids rebuild their layout.
    void setOrientation(int orientation);

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    Variant data(const ModelIndex& index, int role) const override;
    String text(const ModelIndex& index, int role) const override;
    ItemFlags flags(const ModelIndex& index) const override;
    // Header items have no source items.
    ModelIndex mapToSource(const ModelIndex&) const override { return ModelIndex::invalid; }
    ModelIndex mapFromSource(const ModelIndex&) const override { return ModelIndex::invalid; }
    ModelSelection mapSelectionToSource(const ModelSelection&) const override { return {}; }
    ModelSelection mapSelectionFromSource(const ModelSelection&) const override { return {}; }
    ModelSelection mapSelectionToRoot(const ModelSelection&) const override { return {}; }
    ModelSelection mapSelectionFromRoot(const ModelSelection&) const override { return {}; }

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceItemsChanged(const ModelSelection& items, const Model* origin) override;

private:
    bool isVertical() const { return m_orientation == kVertical; }
    void headersChanged();

    int m_orientation;
    ItemFlags m_itemFlags = ItemSelectable | ItemDefaultBit;
};

} // namespace ulvo
