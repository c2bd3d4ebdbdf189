#include "ulvo_modelproxybackinserter.h"

namespace ulvo
{

void ModelProxyBackInserter::setSourceModel(Model* source)
{
    requireFlatSource(source, "ModelProxyBackInserter");
    ModelProxy::setSourceModel(source);
}

bool ModelProxyBackInserter::isPlaceholder(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source && m_showPlaceholder && index.node() == nullptr &&
           index.row() == source->rowCount(ModelIndex::invalid);
}

void ModelProxyBackInserter::setShowPlaceholder(bool show)
{
    if (show == m_showPlaceholder)
        return;
    m_showPlaceholder = show;
    const Model* source = sourceModel();
    if (!source)
        return;
    const int row = source->rowCount(ModelIndex::invalid);
    if (show)
        emitRowsInserted(ModelIndex::invalid, row, row);
    else
        emitRowsRemoved(ModelIndex::invalid, row, row);
}

int ModelProxyBackInserter::rowCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return 0;
    // Below the top level a flat source has its own (empty) answer.
    if (parent.isValid())
        return source->rowCount(parent);
    return source->rowCount(ModelIndex::invalid) + (m_showPlaceholder ? 1 : 0);
}

ModelIndex ModelProxyBackInserter::index(int row, int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    if (m_showPlaceholder && !parent.isValid() && row == source->rowCount(ModelIndex::invalid))
        return ModelIndex(row, column);
    return source->index(row, column, parent);
}

ItemFlags ModelProxyBackInserter::flags(const ModelIndex& index) const
{
    if (isPlaceholder(index))
        return ItemDefaultFlags;
    return ModelProxy::flags(index);
}

ModelIndex ModelProxyBackInserter::placeholderInSource(Model& source, int column)
{
    source.reservedQuery(-1, ModelIndex::invalid);
    return source.index(source.rowCount(ModelIndex::invalid), column, ModelIndex::invalid);
}

bool ModelProxyBackInserter::setData(const ModelIndex& index, int role, const Variant& value)
{
    Model* source = sourceModel();
    if (!source)
        return false;
    if (isPlaceholder(index))
        return source->setData(placeholderInSource(*source, index.column()), role, value);
    return source->setData(index, role, value);
}

void ModelProxyBackInserter::notifyIndexChanged(const ModelIndex& index, int role, const void* context)
{
    Model* source = sourceModel();
    if (!source)
        return;
    if (isPlaceholder(index))
        source->notifyIndexChanged(placeholderInSource(*source, index.column()), role, context);
    else
        source->notifyIndexChanged(index, role, context);
}

ModelSelection ModelProxyBackInserter::mapSelectionFromSource(const ModelSelection& selection) const
{
    ModelSelection result;
    for (const ModelIndex& entry : selection)
        result.add(mapFromSource(entry));
    return result;
}

ModelSelection ModelProxyBackInserter::mapSelectionToSource(const ModelSelection& selection) const
{
    return mapSelectionIndexes(selection, [this](const ModelIndex& index) { return mapToSource(index); });
}

ModelSelection ModelProxyBackInserter::mapSelectionFromRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    return mapSelectionFromSource(source->mapSelectionFromRoot(selection));
}

ModelSelection ModelProxyBackInserter::mapSelectionToRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    return source->mapSelectionToRoot(mapSelectionToSource(selection));
}

void ModelProxyBackInserter::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    emitRowsInserted(parent, first, last);
}

void ModelProxyBackInserter::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    emitRowsRemoved(parent, first, last);
}

void ModelProxyBackInserter::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitColumnsInserted(parent, first, last);
}

void ModelProxyBackInserter::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitColumnsRemoved(parent, first, last);
}

} // namespace ulvo
