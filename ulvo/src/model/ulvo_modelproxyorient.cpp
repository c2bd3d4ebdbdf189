/*
 * Answers counts, headers and index mappings by translating each request into the source's terms
 * through the orientation flags. Nothing is cached: mirroring asks for the current counts on every
 * call. Selections apply the single-index mappings entry by entry, and the root variants add the
 * source's own mapping on the far side.
 */
#include "ulvo_modelproxyorient.h"

namespace ulvo
{

namespace
{

// Whole rows and whole columns (-1) have no position to mirror.
int mirroredOrientPosition(int position, int count, bool mirror)
{
    // Of 5 positions, 0 becomes 4 and 4 becomes 0. Applying it twice restores the position, so
    // both mapping directions share it.
    return mirror && position >= 0 ? count - position - 1 : position;
}

} // namespace

ModelProxyOrient::ModelProxyOrient(int flags) : m_flags(flags) {}

void ModelProxyOrient::setOrientation(int flags)
{
    // Setting the same flags again sends no change notice.
    if (flags == m_flags)
        return;
    m_flags = flags;
    notifyAllChanged();
}

int ModelProxyOrient::rowCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return 0;
    // For a valid parent, mapToSource calls back here with the invalid one to get the count; that
    // inner call ends because an invalid index maps to itself.
    const ModelIndex mapped = mapToSource(parent);
    return isTransposed() ? source->columnCount(mapped) : source->rowCount(mapped);
}

int ModelProxyOrient::columnCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return 0;
    const ModelIndex mapped = mapToSource(parent);
    return isTransposed() ? source->rowCount(mapped) : source->columnCount(mapped);
}

String ModelProxyOrient::rowHeaderText(int row, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return String();
    const ModelIndex mapped = mapToSource(parent);
    return isTransposed() ? source->columnHeaderText(row, mapped) : source->rowHeaderText(row, mapped);
}

String ModelProxyOrient::columnHeaderText(int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return String();
    const ModelIndex mapped = mapToSource(parent);
    return isTransposed() ? source->rowHeaderText(column, mapped) : source->columnHeaderText(column, mapped);
}

ModelIndex ModelProxyOrient::mapToSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source || m_flags == 0 || !index.isValid())
        return index;
    // Mirroring precedes the swap, so it needs the proxy's counts. Transposed with mirrored rows
    // over 3 source rows and 5 columns, proxy (0, 1) becomes row 5 - 0 - 1 = 4, column 1, hence
    // source (1, 4).
    const int row = mirroredOrientPosition(index.row(), rowCount(ModelIndex::invalid), m_flags & kMirrorRows);
    const int column =
        mirroredOrientPosition(index.column(), columnCount(ModelIndex::invalid), m_flags & kMirrorColumns);
    return isTransposed() ? source->index(column, row, ModelIndex::invalid)
                          : source->index(row, column, ModelIndex::invalid);
}

ModelIndex ModelProxyOrient::mapFromSource(const ModelIndex& index) const
{
    if (isPassThrough() || !index.isValid())
        return index;
    // Undoes mapToSource in reverse order, swap first and then mirror: source (1, 4) of that
    // example gives row 4, column 1, then proxy (0, 1).
    const int row = isTransposed() ? index.column() : index.row();
    const int column = isTransposed() ? index.row() : index.column();
    return this->index(
        mirroredOrientPosition(row, rowCount(ModelIndex::invalid), m_flags & kMirrorRows),
        mirroredOrientPosition(column, columnCount(ModelIndex::invalid), m_flags & kMirrorColumns),
        ModelIndex::invalid);
}

ModelSelection ModelProxyOrient::mapSelectionToSource(const ModelSelection& selection) const
{
    if (isPassThrough())
        return selection;
    return mapSelectionEntries(selection, [this](const ModelIndex& index) { return mapToSource(index); });
}

ModelSelection ModelProxyOrient::mapSelectionFromSource(const ModelSelection& selection) const
{
    if (isPassThrough())
        return selection;
    return mapSelectionEntries(selection, [this](const ModelIndex& index) { return mapFromSource(index); });
}

ModelSelection ModelProxyOrient::mapSelectionToRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    // The proxy's own step runs first because the source takes its own indexes;
    // mapSelectionFromRoot runs the two the other way round.
    return source->mapSelectionToRoot(mapSelectionToSource(selection));
}

ModelSelection ModelProxyOrient::mapSelectionFromRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    return mapSelectionFromSource(source->mapSelectionFromRoot(selection));
}

} // namespace ulvo
