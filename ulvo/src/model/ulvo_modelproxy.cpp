#include "ulvo_modelproxy.h"

#include "ulvo_exception.h"

namespace ulvo
{

ModelProxy::ModelProxy() = default;

ModelProxy::ModelProxy(const ModelProxy& other) : Model(other), m_source(other.m_source) {}

ModelProxy::~ModelProxy() = default;

Model* ModelProxy::sourceModel() const
{
    return m_source.get();
}

void ModelProxy::setSourceModel(Model* source)
{
    disconnectFromSource();
    m_source = source;
    if (Model* live = m_source.get())
        connectToSource(*live);
    sourceModelChanged(source);
    notifyAllChanged();
}

void ModelProxy::disconnectFromSource()
{
    Model* source = m_source.get();
    if (!source)
        return;
    source->changedSignal().disconnectReceiver(this);
    source->rowsInsertedSignal().disconnectReceiver(this);
    source->rowsRemovedSignal().disconnectReceiver(this);
    source->columnsInsertedSignal().disconnectReceiver(this);
    source->columnsRemovedSignal().disconnectReceiver(this);
    source->aboutToResetSignal().disconnectReceiver(this);
    source->resetSignal().disconnectReceiver(this);
}

void ModelProxy::connectToSource(Model& source)
{
    source.changedSignal().connect(this, [this](const ModelSelection& items, const Model* origin)
                                   { onSourceItemsChanged(items, origin); });
    source.rowsInsertedSignal().connect(this, [this](const ModelIndex& parent, int first, int last)
                                        { onSourceRowsInserted(parent, first, last); });
    source.rowsRemovedSignal().connect(this, [this](const ModelIndex& parent, int first, int last)
                                       { onSourceRowsRemoved(parent, first, last); });
    source.columnsInsertedSignal().connect(this, [this](const ModelIndex& parent, int first, int last)
                                           { onSourceColumnsInserted(parent, first, last); });
    source.columnsRemovedSignal().connect(this, [this](const ModelIndex& parent, int first, int last)
                                          { onSourceColumnsRemoved(parent, first, last); });
    source.aboutToResetSignal().connect(this, [this] { onSourceAboutToReset(); });
    source.resetSignal().connect(this, [this] { onSourceReset(); });
}

void ModelProxy::requireFlatSource(const Model* source, const char* proxyName)
{
    if (!source)
        return;
    const int rows = source->rowCount(ModelIndex::invalid);
    for (int row = 0; row < rows; ++row)
        if (source->hasChildren(source->index(row, 0, ModelIndex::invalid)))
            throw InternalException(String(proxyName) + L": the source must be a flat list");
}

void ModelProxy::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    const Model* source = sourceModel();
    if (!source || first != last)
        return;
    const ModelIndex mapped = mapFromSource(source->index(first, -1, parent));
    if (mapped.isValid())
        emitRowsInserted(mapFromSource(parent), mapped.row(), mapped.row());
}

void ModelProxy::onSourceRowsRemoved(const ModelIndex&, int, int) {}

void ModelProxy::onSourceColumnsInserted(const ModelIndex&, int, int) {}

void ModelProxy::onSourceColumnsRemoved(const ModelIndex&, int, int) {}

void ModelProxy::onSourceAboutToReset()
{
    emitAboutToReset();
}

void ModelProxy::onSourceReset()
{
    reset();
}

void ModelProxy::onSourceItemsChanged(const ModelSelection& items, const Model*)
{
    if (items.isEmpty())
    {
        notifyAllChanged();
        return;
    }
    const ModelSelection mapped = mapSelectionFromSource(items);
    if (!mapped.isEmpty())
        notifyChanged(mapped);
}

void ForwardingModelProxy::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    emitRowsInserted(parent, first, last);
}

void ForwardingModelProxy::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    emitRowsRemoved(parent, first, last);
}

void ForwardingModelProxy::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitColumnsInserted(parent, first, last);
}

void ForwardingModelProxy::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitColumnsRemoved(parent, first, last);
}

void ForwardingModelProxy::onSourceItemsChanged(const ModelSelection& items, const Model*)
{
    if (items.isEmpty())
        notifyAllChanged();
    else
        notifyChanged(items);
}

} // namespace ulvo
