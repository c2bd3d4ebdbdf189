#include "ulvo_modelproxyhide.h"

#include <algorithm>

namespace ulvo
{

ModelProxyHide::ModelProxyHide() = default;

ModelProxyHide::ModelProxyHide(const ModelProxyHide& other)
    : ModelProxy(other), m_rows(other.m_rows), m_previousRows(other.m_previousRows), m_active(other.m_active),
      m_filter(other.m_filter)
{
}

ModelProxyHide::~ModelProxyHide() = default;

void ModelProxyHide::setSourceModel(Model* source)
{
    requireFlatSource(source, "ModelProxyHide");
    ModelProxy::setSourceModel(source);
}

void ModelProxyHide::setActive(bool active)
{
    m_active = active;
    refilter();
    notifyAllChanged();
}

void ModelProxyHide::refilter()
{
    Model* source = sourceModel();
    if (!source)
    {
        m_rows.clear();
        return;
    }
    if (!isFiltering())
        return;
    const int rows = source->rowCount(ModelIndex::invalid);
    m_previousRows.clear();
    m_rows.swap(m_previousRows);
    // A copy per pass: the filter may be replaced while it runs.
    const Filter filter = m_filter;
    for (int row = 0; row < rows; ++row)
        if (!filter(source, row))
            m_rows.push_back(row);
    if (m_rows != m_previousRows)
        notifyAllChanged();
}

int ModelProxyHide::sourceRow(int proxyRow) const
{
    // The table is stale while not filtering: the rows are then the source's own.
    if (!isFiltering())
        return proxyRow >= 0 && proxyRow < rowCount() ? proxyRow : -1;
    if (proxyRow < 0 || static_cast<std::size_t>(proxyRow) >= m_rows.size())
        return -1;
    return m_rows[static_cast<std::size_t>(proxyRow)];
}

// The visible rows are ascending, so a binary search finds the same position as a scan.
int ModelProxyHide::proxyRowOfSourceRow(int sourceRow) const
{
    if (sourceRow < 0)
        return sourceRow;
    if (!isFiltering())
        return sourceRow < rowCount() ? sourceRow : -1;
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow);
    if (found == m_rows.end() || *found != sourceRow)
        return -1;
    return static_cast<int>(found - m_rows.begin());
}

bool ModelProxyHide::isTopLevel(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source && !source->parent(index).isValid();
}

int ModelProxyHide::rowCount(const ModelIndex& parent) const
{
    if (!sourceModel())
        return 0;
    if (isFiltering() && !parent.isValid())
        return static_cast<int>(m_rows.size());
    return ModelProxy::rowCount(parent);
}

ModelIndex ModelProxyHide::index(int row, int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source || !parent.isValid())
        return ModelIndex(row, column);
    return source->index(row, column, parent);
}

ModelIndex ModelProxyHide::mapToSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    if (!isFiltering() || !isTopLevel(index) || index.row() < 0)
        return index;
    const int row = sourceRow(index.row());
    if (row < 0)
        return ModelIndex::invalid;
    return source->index(row, index.column(), ModelIndex::invalid);
}

ModelIndex ModelProxyHide::mapFromSource(const ModelIndex& index) const
{
    if (!sourceModel() || !isFiltering() || !isTopLevel(index))
        return index;
    const int row = proxyRowOfSourceRow(index.row());
    // A hidden row has no counterpart; a whole column (row -1) stays one.
    if (row < 0 && index.row() >= 0)
        return ModelIndex::invalid;
    return ModelIndex(row, index.column());
}

ModelSelection ModelProxyHide::mapSelectionFromRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    const ModelSelection fromSource = source->mapSelectionFromRoot(selection);
    if (!isFiltering())
        return fromSource;
    return mapSelectionEntries(fromSource, [this](const ModelIndex& index) { return mapFromSource(index); });
}

ModelSelection ModelProxyHide::mapSelectionToRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    if (!isFiltering())
        return source->mapSelectionToRoot(selection);
    const ModelSelection mapped =
        mapSelectionEntries(selection,
                            [this](const ModelIndex& index)
                            {
                                const int row = index.row();
                                if (row < 0)
                                    return index;
                                if (static_cast<std::size_t>(row) >= m_rows.size())
                                    return ModelIndex::invalid;
                                return ModelIndex(m_rows[static_cast<std::size_t>(row)], index.column());
                            });
    return source->mapSelectionToRoot(mapped);
}

void ModelProxyHide::sourceModelChanged(Model* newSource)
{
    refilter();
    ModelProxy::sourceModelChanged(newSource);
}

void ModelProxyHide::rowsChangedInSource()
{
    emitAboutToReset();
    refilter();
    reset();
}

void ModelProxyHide::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    if (isFiltering() && sourceModel())
        rowsChangedInSource();
    else
        emitRowsInserted(parent, first, last);
}

void ModelProxyHide::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    if (isFiltering() && sourceModel())
        rowsChangedInSource();
    else
        emitRowsRemoved(parent, first, last);
}

ModelIndex ModelProxyHide::mapParentFromSource(const ModelIndex& parent) const
{
    return parent.isValid() ? mapFromSource(parent) : ModelIndex::invalid;
}

void ModelProxyHide::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitColumnsInserted(mapParentFromSource(parent), first, last);
}

void ModelProxyHide::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitColumnsRemoved(mapParentFromSource(parent), first, last);
}

// A reset source may hold other rows in the same number: the visible rows must follow.
void ModelProxyHide::onSourceReset()
{
    refilter();
    ModelProxy::onSourceReset();
}

void ModelProxyHide::onSourceItemsChanged(const ModelSelection& items, const Model* origin)
{
    refilter();
    ModelProxy::onSourceItemsChanged(items, origin);
}

} // namespace ulvo
