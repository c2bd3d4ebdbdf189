#include "table_metamodelproxy.h"

#include "table_metaobject.h"

#include <utility>

AbstractMetaModelProxy::AbstractMetaModelProxy()
{
    m_orientConnection = m_orient.changedSignal().connect(this, [this](const ulvo::ModelSelection& cells)
                                                          { notifyChanged(cells); });
}

AbstractMetaModelProxy::~AbstractMetaModelProxy() = default;

MetaModelProxy::~MetaModelProxy() = default;

void AbstractMetaModelProxy::setSource(IMetaModel* source, int flags)
{
    m_cacheStale = true;
    IMetaModel* old = m_source.get();
    if (old && old != source)
        m_sourceConnection = ulvo::ScopedConnection();
    // The orientation proxy announces the reset itself.
    m_orient.setOrientation(flags);
    // Before the orientation proxy binds, so cached texts go before the grid hears of a change.
    if (source && source != old)
        m_sourceConnection = source->ulvo::Model::changedSignal().connect(
            this, [this](const ulvo::ModelSelection& cells) { onSourceDataChanged(cells); });
    m_orient.setSourceModel(source);
    m_source = source;
    notifyAllChanged();
}

void AbstractMetaModelProxy::setDecimalPlaces(int decimals)
{
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    m_cacheStale = true;
    notifyAllChanged();
}

int AbstractMetaModelProxy::rowCount(const ulvo::ModelIndex& parent) const
{
    return m_orient.rowCount(parent);
}

int AbstractMetaModelProxy::columnCount(const ulvo::ModelIndex& parent) const
{
    return m_orient.columnCount(parent);
}

ulvo::String AbstractMetaModelProxy::text(const ulvo::ModelIndex& index, int role) const
{
    IMetaModel* source = m_source.get();
    if (!source)
        return ulvo::String();
    if (role == ulvo::RoleText)
    {
        ulvo::String out;
        const_cast<AbstractMetaModelProxy*>(this)->valueText(out, index);
        return out;
    }
    return source->text(mapToSource(index), role);
}

ulvo::String AbstractMetaModelProxy::rowHeaderText(int row, const ulvo::ModelIndex& parent) const
{
    return m_orient.rowHeaderText(row, parent);
}

ulvo::String AbstractMetaModelProxy::columnHeaderText(int column, const ulvo::ModelIndex& parent) const
{
    return m_orient.columnHeaderText(column, parent);
}

ulvo::Model* AbstractMetaModelProxy::sourceModel() const
{
    return m_source.get();
}

ulvo::ModelIndex AbstractMetaModelProxy::mapToSource(const ulvo::ModelIndex& index) const
{
    return m_orient.mapToSource(index);
}

// The orientation proxy's own inverse, so that mapping there and back is the identity in every
// orientation.
ulvo::ModelIndex AbstractMetaModelProxy::mapFromSource(const ulvo::ModelIndex& index) const
{
    return m_orient.mapFromSource(index);
}

ulvo::ModelSelection AbstractMetaModelProxy::mapSelectionToSource(const ulvo::ModelSelection& selection) const
{
    return m_orient.mapSelectionToSource(selection);
}

ulvo::ModelSelection
AbstractMetaModelProxy::mapSelectionFromSource(const ulvo::ModelSelection& selection) const
{
    if (!m_source)
        return ulvo::ModelSelection();
    return m_orient.mapSelectionFromSource(selection);
}

void AbstractMetaModelProxy::touch()
{
    if (IMetaModel* source = m_source.get())
        source->touch();
}

void AbstractMetaModelProxy::formatValue(ulvo::String& out, const ulvo::ModelIndex& index, int decimals,
                                         int* state)
{
    out.clear();
    if (IMetaModel* source = m_source.get())
        source->formatValue(out, mapToSource(index), decimals, state);
}

void AbstractMetaModelProxy::refreshTextCache()
{
    IMetaModel* source = m_source.get();
    const int rows = source ? source->rowCount() : 0;
    const int columns = source ? source->columnCount() : 0;
    if (rows != m_cachedRows || columns != m_cachedColumns)
    {
        m_cachedRows = rows;
        m_cachedColumns = columns;
        m_textCache.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                           ulvo::String());
    }
    else if (m_cacheStale)
    {
        for (ulvo::String& text : m_textCache)
            text.clear();
    }
    m_cacheStale = false;
}

void AbstractMetaModelProxy::valueText(ulvo::String& out, const ulvo::ModelIndex& index)
{
    out.clear();
    IMetaModel* source = m_source.get();
    if (!source)
        return;
    const ulvo::ModelIndex cell = mapToSource(index);
    refreshTextCache();
    const bool inside =
        cell.row() >= 0 && cell.column() >= 0 && cell.row() < m_cachedRows && cell.column() < m_cachedColumns;
    ulvo::String* entry = inside ? &m_textCache[static_cast<std::size_t>(cell.row()) * m_cachedColumns +
                                                static_cast<std::size_t>(cell.column())]
                                 : nullptr;
    if (entry && !entry->empty())
    {
        out = *entry;
        return;
    }
    source->formatValue(out, cell, decimalPlaces(), nullptr);
    if (entry)
        *entry = out;
}

void AbstractMetaModelProxy::onSourceDataChanged(const ulvo::ModelSelection& cells)
{
    IMetaModel* source = m_source.get();
    if (cells.isEmpty() || !source || source->rowCount() != m_cachedRows ||
        source->columnCount() != m_cachedColumns)
    {
        m_cacheStale = true;
        return;
    }
    for (const ulvo::ModelIndex& cell : cells)
    {
        if (cell.row() < 0 || cell.column() < 0 || cell.row() >= m_cachedRows ||
            cell.column() >= m_cachedColumns)
        {
            m_cacheStale = true;
            return;
        }
        m_textCache[static_cast<std::size_t>(cell.row()) * m_cachedColumns +
                    static_cast<std::size_t>(cell.column())]
            .clear();
    }
}

bool AbstractMetaModelProxy::isValidIndex(const ulvo::ModelIndex& index) const
{
    IMetaModel* source = m_source.get();
    return source && source->isValidIndex(mapToSource(index));
}

void AbstractMetaModelProxy::offsetSelection(const MetaSelection& selection, float delta)
{
    if (IMetaModel* source = m_source.get())
        source->offsetSelection(selection, delta);
}

void AbstractMetaModelProxy::scaleSelection(const MetaSelection& selection, double percent, bool toPercent)
{
    if (IMetaModel* source = m_source.get())
        source->scaleSelection(selection, percent, toPercent);
}

void AbstractMetaModelProxy::stepSelection(const MetaSelection& selection, int steps)
{
    if (IMetaModel* source = m_source.get())
        source->stepSelection(selection, steps);
}

void AbstractMetaModelProxy::stepValues(const ulvo::ModelSelection& selection, int steps)
{
    if (IMetaModel* source = m_source.get())
        source->stepValues(m_orient.mapSelectionToSource(selection), steps);
}

void AbstractMetaModelProxy::setSelectionValue(const MetaSelection& selection, const Var& value)
{
    if (IMetaModel* source = m_source.get())
        source->setSelectionValue(selection, value);
}

int AbstractMetaModelProxy::valueState(const ulvo::ModelIndex& index)
{
    IMetaModel* source = m_source.get();
    return source ? source->valueState(mapToSource(index)) : ryn::kMetaStateInvalidSite;
}

int AbstractMetaModelProxy::cachedValueState(const ulvo::ModelIndex& index)
{
    IMetaModel* source = m_source.get();
    return source ? source->cachedValueState(mapToSource(index)) : ryn::kMetaStateInvalidSite;
}

ulvocom::Var AbstractMetaModelProxy::rawValue(const ulvo::ModelIndex& index, int* state)
{
    IMetaModel* source = m_source.get();
    return source ? source->rawValue(mapToSource(index), state) : Var();
}

ulvocom::Var AbstractMetaModelProxy::realValue(const ulvo::ModelIndex& index, int* state)
{
    IMetaModel* source = m_source.get();
    return source ? source->realValue(mapToSource(index), state) : Var();
}

ulvocom::Var AbstractMetaModelProxy::defaultRawValue(const ulvo::ModelIndex& index)
{
    IMetaModel* source = m_source.get();
    return source ? source->defaultRawValue(mapToSource(index)) : Var();
}

ulvocom::Var AbstractMetaModelProxy::defaultRealValue(const ulvo::ModelIndex& index)
{
    IMetaModel* source = m_source.get();
    return source ? source->defaultRealValue(mapToSource(index)) : Var();
}

bool AbstractMetaModelProxy::setRawValue(const Var& raw, const ulvo::ModelIndex& index, int flags)
{
    IMetaModel* source = m_source.get();
    return source && source->setRawValue(raw, mapToSource(index), flags);
}

bool AbstractMetaModelProxy::setRealValue(const Var& real, const ulvo::ModelIndex& index, int flags)
{
    IMetaModel* source = m_source.get();
    return source && source->setRealValue(real, mapToSource(index), flags);
}

ryn::MetaObject* AbstractMetaModelProxy::metaObject() const
{
    IMetaModel* source = m_source.get();
    return source ? source->metaObject() : nullptr;
}

std::size_t AbstractMetaModelProxy::mappedDimension(std::size_t dimension) const
{
    if ((m_orient.orientation() & ModelOrientSwapped) == 0 || dimension > 1)
        return dimension;
    return 1 - dimension;
}

int AbstractMetaModelProxy::mapAxisIndex(std::size_t dimension, int index) const
{
    const int flags = m_orient.orientation();
    if (dimension == 0 && (flags & ModelOrientInvertX))
        return columnCount() - 1 - index;
    if (dimension == 1 && (flags & ModelOrientInvertY))
        return rowCount() - 1 - index;
    return index;
}

ryn::MetaObject* AbstractMetaModelProxy::axis(std::size_t dimension) const
{
    IMetaModel* source = m_source.get();
    return source ? source->axis(mappedDimension(dimension)) : nullptr;
}

void AbstractMetaModelProxy::name(ulvo::String& out) const
{
    out.clear();
    if (IMetaModel* source = m_source.get())
        source->name(out);
}

std::size_t AbstractMetaModelProxy::dimensionCount() const
{
    IMetaModel* source = m_source.get();
    return source ? source->dimensionCount() : 0;
}

void AbstractMetaModelProxy::axisValueText(ulvo::String& out, std::size_t dimension, int index) const
{
    out.clear();
    if (IMetaModel* source = m_source.get())
        source->axisValueText(out, mappedDimension(dimension), mapAxisIndex(dimension, index));
}

void AbstractMetaModelProxy::axisName(ulvo::String& out, std::size_t dimension) const
{
    out.clear();
    if (IMetaModel* source = m_source.get())
        source->axisName(out, mappedDimension(dimension));
}

void AbstractMetaModelProxy::setAssociatedObject(ulvo::GuardedObject* object)
{
    m_cacheStale = true;
    if (IMetaModel* source = m_source.get())
        source->setAssociatedObject(object);
}

ulvo::GuardedObject* AbstractMetaModelProxy::associatedObject() const
{
    IMetaModel* source = m_source.get();
    return source ? source->associatedObject() : nullptr;
}

void AbstractMetaModelProxy::refreshRealValues()
{
    if (IMetaModel* source = m_source.get())
        source->refreshRealValues();
}

ulvo::Signal<>& AbstractMetaModelProxy::changedSignal()
{
    return m_source->changedSignal();
}

void AbstractMetaModelProxy::mapMove(int& dx, int& dy) const
{
    const int flags = m_orient.orientation();
    if (flags & ModelOrientInvertY)
        dy = -dy;
    if (flags & ModelOrientInvertX)
        dx = -dx;
    if (flags & ModelOrientSwapped)
        std::swap(dx, dy);
}

bool AbstractMetaModelProxy::moveSelection(MetaSelection& selection, int dx, int dy)
{
    mapMove(dx, dy);
    return selection.moveSelection(dx, dy);
}

bool AbstractMetaModelProxy::moveCurrent(MetaSelection& selection, int dx, int dy)
{
    mapMove(dx, dy);
    return selection.moveCurrent(dx, dy);
}

bool AbstractMetaModelProxy::selectEdge(MetaSelection& selection, int dx, int dy)
{
    mapMove(dx, dy);
    return selection.selectEdge(dx, dy);
}

bool AbstractMetaModelProxy::extendToEdge(MetaSelection& selection, int dx, int dy)
{
    mapMove(dx, dy);
    return selection.extendToEdge(dx, dy);
}

const std::vector<MetaModelView*>& AbstractMetaModelProxy::views() const
{
    return m_source->views();
}

void AbstractMetaModelProxy::addView(MetaModelView* view)
{
    if (IMetaModel* source = m_source.get())
        source->addView(view);
}

void AbstractMetaModelProxy::removeView(MetaModelView* view)
{
    if (IMetaModel* source = m_source.get())
        source->removeView(view);
}

void AbstractMetaModelProxy::setValueConsumer(void* consumer, bool attach)
{
    if (IMetaModel* source = m_source.get())
        source->setValueConsumer(consumer, attach);
}

void AbstractMetaModelProxy::updateColourRange()
{
    if (IMetaModel* source = m_source.get())
        source->updateColourRange();
}

ColourRange& AbstractMetaModelProxy::colourRange()
{
    // A proxy without source colours by an untouched range.
    static ColourRange unbound;
    IMetaModel* source = m_source.get();
    return source ? source->colourRange() : unbound;
}

void AbstractMetaModelProxy::setColourRangeMode(int mode)
{
    m_cacheStale = true;
    if (IMetaModel* source = m_source.get())
        source->setColourRangeMode(mode);
}

void AbstractMetaModelProxy::setColourRangeLow(const Var& value)
{
    m_cacheStale = true;
    if (IMetaModel* source = m_source.get())
        source->setColourRangeLow(value);
}

void AbstractMetaModelProxy::setColourRangeHigh(const Var& value)
{
    m_cacheStale = true;
    if (IMetaModel* source = m_source.get())
        source->setColourRangeHigh(value);
}

bool AbstractMetaModelProxy::isEditable() const
{
    IMetaModel* source = m_source.get();
    return source && source->isEditable();
}

int AbstractMetaModelProxy::decimalPlaces() const
{
    if (m_decimals != -1)
        return m_decimals;
    IMetaModel* source = m_source.get();
    return source ? source->decimalPlaces() : 0;
}

void AbstractMetaModelProxy::sampleText(ulvo::String& out) const
{
    if (IMetaModel* source = m_source.get())
        source->sampleText(out);
    else
        out = L"888";
}

ulvocom::Var AbstractMetaModelProxy::maximum()
{
    IMetaModel* source = m_source.get();
    return source ? source->maximum() : Var();
}

ulvocom::Var AbstractMetaModelProxy::minimum()
{
    IMetaModel* source = m_source.get();
    return source ? source->minimum() : Var();
}

ulvo::String AbstractMetaModelProxy::valueToText(const Var& value)
{
    ulvo::String out;
    if (ryn::MetaObject* object = metaObject())
        object->formatReal(out, value, ryn::MetaSite{}, m_decimals);
    return out;
}

bool AbstractMetaModelProxy::axesMonotonic()
{
    IMetaModel* source = m_source.get();
    return source && source->axesMonotonic();
}
