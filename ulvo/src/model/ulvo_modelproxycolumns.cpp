#include "ulvo_modelproxycolumns.h"

namespace ulvo
{

void ModelProxyColumns::setSourceColumn(int column)
{
    if (column == m_sourceColumn)
        return;
    m_sourceColumn = column;
    notifyAllChanged();
}

String ModelProxyColumns::columnHeaderText(int, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    return source ? source->columnHeaderText(m_sourceColumn, mapToSource(parent)) : String();
}

ModelIndex ModelProxyColumns::index(int row, int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    ModelIndex result = source->index(row, m_sourceColumn, mapToSource(parent));
    result.setColumn(column);
    return result;
}

ModelIndex ModelProxyColumns::mapToSource(const ModelIndex& index) const
{
    ModelIndex result = index;
    if (index.isValid())
        result.setColumn(m_sourceColumn);
    return result;
}

ModelIndex ModelProxyColumns::mapFromSource(const ModelIndex& index) const
{
    if (!index.isValid() || index.column() == -1)
        return index;
    if (index.column() != m_sourceColumn)
        return ModelIndex::invalid;
    ModelIndex result = index;
    result.setColumn(0);
    return result;
}

ModelSelection ModelProxyColumns::mapSelectionToSource(const ModelSelection& selection) const
{
    if (!sourceModel())
        return selection;
    return mapSelectionIndexes(selection, [this](const ModelIndex& index) { return mapToSource(index); });
}

ModelSelection ModelProxyColumns::mapSelectionFromSource(const ModelSelection& selection) const
{
    if (!sourceModel())
        return selection;
    return mapSelectionIndexes(selection, [this](const ModelIndex& index) { return mapFromSource(index); });
}

ModelSelection ModelProxyColumns::mapSelectionToRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    return source->mapSelectionToRoot(mapSelectionToSource(selection));
}

ModelSelection ModelProxyColumns::mapSelectionFromRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    return mapSelectionFromSource(source->mapSelectionFromRoot(selection));
}

// A parent item keeps its place whatever column it was named by; only a row matters to a tree.
ModelIndex ModelProxyColumns::mapParentFromSource(const ModelIndex& parent) const
{
    ModelIndex result = parent;
    if (parent.isValid())
        result.setColumn(0);
    return result;
}

void ModelProxyColumns::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    emitRowsInserted(mapParentFromSource(parent), first, last);
}

void ModelProxyColumns::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    emitRowsRemoved(mapParentFromSource(parent), first, last);
}

} // namespace ulvo
