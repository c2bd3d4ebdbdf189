#include "ulvo_modelproxysubtree.h"

namespace ulvo
{

void ModelProxySubTree::setRootIndex(const ModelIndex& root)
{
    const int shown = rowCount(ModelIndex::invalid);
    if (shown > 0)
        emitRowsRemoved(ModelIndex::invalid, 0, shown - 1);
    m_rootIndex = root;
    const int showing = rowCount(ModelIndex::invalid);
    if (showing > 0)
        emitRowsInserted(ModelIndex::invalid, 0, showing - 1);
    notifyAllChanged();
}

bool ModelProxySubTree::isBelowRoot(const Model& source, const ModelIndex& item) const
{
    if (!m_rootIndex.isValid())
        return item.isValid();
    for (ModelIndex above = source.parent(item); above.isValid(); above = source.parent(above))
        if (above == m_rootIndex)
            return true;
    return false;
}

ModelIndex ModelProxySubTree::index(int row, int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex(row, column);
    return source->index(row, column, parent.isValid() ? parent : m_rootIndex);
}

ModelIndex ModelProxySubTree::parent(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    const ModelIndex above = source->parent(index);
    if (!m_rootIndex.isValid())
        return above;
    if (index == m_rootIndex || above == m_rootIndex || !isBelowRoot(*source, index))
        return ModelIndex::invalid;
    return above;
}

ModelIndex ModelProxySubTree::mapToSource(const ModelIndex& index) const
{
    if (!index.isValid())
        return m_rootIndex;
    const Model* source = sourceModel();
    if (!source || index.node())
        return index;
    return source->index(index.row(), index.column(), m_rootIndex);
}

ModelIndex ModelProxySubTree::mapFromSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source || !m_rootIndex.isValid())
        return index;
    if (index == m_rootIndex)
        return ModelIndex::invalid;
    return isBelowRoot(*source, index) ? index : ModelIndex::invalid;
}

// Only notifications from inside the subtree reach the proxy's views.
bool ModelProxySubTree::parentInProxy(const ModelIndex& sourceParent, ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source)
        return false;
    if (sourceParent == m_rootIndex)
    {
        parent = ModelIndex::invalid;
        return true;
    }
    parent = sourceParent;
    return isBelowRoot(*source, sourceParent);
}

void ModelProxySubTree::onSourceRowsInserted(const ModelIndex& sourceParent, int first, int last)
{
    ModelIndex parent;
    if (parentInProxy(sourceParent, parent))
        emitRowsInserted(parent, first, last);
}

void ModelProxySubTree::onSourceRowsRemoved(const ModelIndex& sourceParent, int first, int last)
{
    ModelIndex parent;
    if (parentInProxy(sourceParent, parent))
        emitRowsRemoved(parent, first, last);
}

void ModelProxySubTree::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitColumnsInserted(mapFromSource(parent), first, last);
}

void ModelProxySubTree::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitColumnsRemoved(mapFromSource(parent), first, last);
}

} // namespace ulvo
