#include "views_channelpickermodel.h"

namespace ryn
{

namespace
{

constexpr int kWholeRowColumn = 0x7FFFFFFF;

} // namespace

ChannelPickerModel::~ChannelPickerModel()
{
    if (ulvo::Model* source = m_source.get())
        source->resetSignal().disconnectReceiver(this);
}

int ChannelPickerModel::rowCount(const ulvo::ModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const ulvo::Model* source = m_source.get();
    return (source ? source->rowCount() : 0) + (m_emptyRow ? 1 : 0);
}

ulvo::String ChannelPickerModel::text(const ulvo::ModelIndex& index, int role) const
{
    const ulvo::Model* source = m_source.get();
    if (!source)
        return {};
    const ulvo::ModelIndex mapped = mapToSource(index);
    return mapped.isValid() ? source->text(mapped, role) : ulvo::String();
}

ulvo::ModelIndex ChannelPickerModel::mapToSource(const ulvo::ModelIndex& index) const
{
    if (!m_emptyRow)
        return ulvo::ModelIndex(index.row(), index.column());
    if (index.row() <= 0)
        return ulvo::ModelIndex::invalid;
    return ulvo::ModelIndex(index.row() - 1, 0);
}

ulvo::ModelIndex ChannelPickerModel::mapFromSource(const ulvo::ModelIndex& index) const
{
    if (index.column() != 0 && index.column() != kWholeRowColumn)
        return ulvo::ModelIndex::invalid;
    return ulvo::ModelIndex(index.row() + (m_emptyRow ? 1 : 0), 0);
}

void ChannelPickerModel::setSourceModel(ulvo::Model* source)
{
    if (ulvo::Model* old = m_source.get())
        old->resetSignal().disconnectReceiver(this);
    m_source = ulvo::GuardedPtr<ulvo::Model>(source);
    if (source)
        source->resetSignal().connect(this, [this] { onSourceReset(); });
    reset();
}

void ChannelPickerModel::onSourceReset()
{
    reset();
}

void ChannelPickerModel::setEmptyRow(bool emptyRow)
{
    m_emptyRow = emptyRow;
    reset();
}

} // namespace ryn
