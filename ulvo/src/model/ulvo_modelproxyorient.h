/*
 * Declares a proxy whose only state of its own is a set of orientation bits. The count, header and
 * mapping overrides read these bits on each call, so there is no stored layout to keep in step
 * with the source.
 */
#pragma once
// Shows the source transposed (rows become columns) and/or mirrored, so that one model can be
// shown in either orientation.
#include "ulvo_modelproxy.h"

namespace ulvo
{

class ModelProxyOrient : public ModelProxy
{
public:
    // The values are bits and combine: 5 transposes and mirrors the rows. The mirror bits refer to
    // the proxy's rows and columns, as they are after transposing.
    static constexpr int kTranspose = 1;
    static constexpr int kMirrorColumns = 2;
    static constexpr int kMirrorRows = 4;

    // 0 shows the source as it is.
    explicit ModelProxyOrient(int flags = 0);

    int orientation() const { return m_flags; }
    void setOrientation(int flags);

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String rowHeaderText(int row, const ModelIndex& parent = ModelIndex::invalid) const override;
    String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromSource(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToRoot(const ModelSelection& selection) const override;
    ModelSelection mapSelectionFromRoot(const ModelSelection& selection) const override;

    // The shape changes: views re-read everything.
    void onSourceRowsInserted(const ModelIndex&, int, int) override { reset(); }
    // On a mirrored axis of 4, removing the source's last position moves the others from 1, 2, 3
    // to 0, 1, 2, so the source's range does not describe the change.
    void onSourceRowsRemoved(const ModelIndex&, int, int) override { reset(); }
    void onSourceColumnsInserted(const ModelIndex&, int, int) override { reset(); }
    void onSourceColumnsRemoved(const ModelIndex&, int, int) override { reset(); }

private:
    bool isTransposed() const { return (m_flags & kTranspose) != 0; }
    // True in both cases where the index mappings return their input unchanged.
    bool isPassThrough() const { return m_flags == 0 || !sourceModel(); }

    int m_flags;
};

} // namespace ulvo
