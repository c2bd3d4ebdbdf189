#include "ulvo_modelproxyheader.h"

namespace ulvo
{

ModelProxyHeader::ModelProxyHeader(int orientation) : m_orientation(orientation) {}

void ModelProxyHeader::setOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    headersChanged();
}

int ModelProxyHeader::rowCount(const ModelIndex&) const
{
    const Model* source = sourceModel();
    return source && isVertical() ? source->rowCount(ModelIndex::invalid) : 1;
}

int ModelProxyHeader::columnCount(const ModelIndex&) const
{
    const Model* source = sourceModel();
    return source && m_orientation == kHorizontal ? source->columnCount(ModelIndex::invalid) : 1;
}

Variant ModelProxyHeader::data(const ModelIndex& index, int role) const
{
    const Model* source = sourceModel();
    if (!source)
        return Variant(String());
    const Variant header = isVertical() ? source->rowHeaderData(ModelIndex(index.row(), 0), role)
                                        : source->columnHeaderData(ModelIndex(0, index.column()), role);
    return Variant(header.toString());
}

String ModelProxyHeader::text(const ModelIndex& index, int role) const
{
    return data(index, role).toString();
}

ItemFlags ModelProxyHeader::flags(const ModelIndex&) const
{
    return m_itemFlags;
}

void ModelProxyHeader::headersChanged()
{
    sourceModelChanged(sourceModel());
    notifyAllChanged();
}

void ModelProxyHeader::onSourceRowsInserted(const ModelIndex&, int, int)
{
    if (isVertical())
        headersChanged();
}

void ModelProxyHeader::onSourceRowsRemoved(const ModelIndex&, int, int)
{
    if (isVertical())
        headersChanged();
}

void ModelProxyHeader::onSourceColumnsInserted(const ModelIndex&, int, int)
{
    if (m_orientation == kHorizontal)
        headersChanged();
}

void ModelProxyHeader::onSourceColumnsRemoved(const ModelIndex&, int, int)
{
    if (m_orientation == kHorizontal)
        headersChanged();
}

void ModelProxyHeader::onSourceItemsChanged(const ModelSelection&, const Model*)
{
    notifyAllChanged();
}

} // namespace ulvo
