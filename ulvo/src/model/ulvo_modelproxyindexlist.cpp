/*
 * Keeps a flat list of source indexes and translates between list rows and those indexes. The row
 * alone picks the entry on the way to the source; the way back looks for an equal entry. The root
 * mappings chain these two with the source's own.
 */
#include "ulvo_modelproxyindexlist.h"

namespace ulvo
{

ModelProxyIndexList::ModelProxyIndexList() = default;

ModelProxyIndexList::~ModelProxyIndexList() = default;

void ModelProxyIndexList::setSource(Model* source)
{
    m_entries.clear();
    m_source = source;
}

int ModelProxyIndexList::rowCount(const ModelIndex&) const
{
    return static_cast<int>(m_entries.size());
}

Model* ModelProxyIndexList::sourceModel() const
{
    return m_source.get();
}

ModelIndex ModelProxyIndexList::mapToSource(const ModelIndex& index) const
{
    const int row = index.row();
    // Without a source, entries still in the list are withheld too.
    if (!sourceModel() || row < 0 || static_cast<std::size_t>(row) >= m_entries.size())
        return ModelIndex::invalid;
    return m_entries[static_cast<std::size_t>(row)];
}

// A linear search: the lists hold completion candidates only.
ModelIndex ModelProxyIndexList::mapFromSource(const ModelIndex& index) const
{
    // When an index is listed twice, its first row is the answer.
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        if (m_entries[row] == index)
            return ModelIndex(static_cast<int>(row), index.column());
    return ModelIndex::invalid;
}

ModelIndex ModelProxyIndexList::mapToRoot(const ModelIndex& index) const
{
    const ModelIndex mapped = mapToSource(index);
    // A null source ends here too, so the call below has a model.
    if (!mapped.isValid())
        return mapped;
    return sourceModel()->mapToRoot(mapped);
}

ModelIndex ModelProxyIndexList::mapFromRoot(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    return mapFromSource(source->mapFromRoot(index));
}

} // namespace ulvo
