/*
 * Presents a meta object as a grid of cells and caches one real value per cell, so that weighted
 * edits and the colour range can work from the cache. A cell index becomes a site through siteOf,
 * the object is read or written there, and a write brings the cache entry up to date. Bulk edits
 * run inside an update bracket. The object's change signal comes back to onObjectChanged, which
 * keeps or re-reads the cache and notifies listeners. A stale flag marks cached values that must
 * be read again before use.
 */
#include "table_metamodel.h"

#include "ulvo_exception.h"
#include "ulvo_valuescope.h"
#include "ulvo_variant.h"

#include <algorithm>
#include <cmath>

namespace
{

// Marks a cell whose state has not been asked for yet, so it must differ from the states that are
// to be cached.
constexpr std::uint8_t kStateUnknown = 127;
constexpr int kEditFlags = 2;

double asDouble(const ulvocom::Var& value)
{
    return value.toDouble();
}

MetaModel::ViewCloser& viewCloser()
{
    // One closer serves every model in the process; it is created, empty, on the first call.
    static MetaModel::ViewCloser closer;
    return closer;
}

} // namespace

MetaModel::MetaModel() = default;

MetaModel::MetaModel(ryn::MetaObject* object)
{
    setMetaObject(object);
}

MetaModel::~MetaModel()
{
    // The list is moved out before the closer runs. A view that calls removeView while it closes
    // then erases from the empty member and not from the list being walked. With no closer set,
    // the views are not touched.
    const std::vector<MetaModelView*> views = std::move(m_views);
    m_views.clear();
    if (const ViewCloser& close = viewCloser())
        for (MetaModelView* view : views)
            close(view);
}

void MetaModel::setViewCloser(ViewCloser closer)
{
    viewCloser() = std::move(closer);
}

ryn::MetaObject* MetaModel::metaObject() const
{
    return m_object.get();
}

void MetaModel::setMetaObject(ryn::MetaObject* object)
{
    // Setting the same object again does nothing, while null always goes through and clears the
    // model.
    if (object == m_object.get() && object)
        return;
    m_object = object;
    // Drops the connection to the previous object, whose changes must no longer reach this model.
    m_objectConnection = ulvo::ScopedConnection();
    m_realValues.clear();
    // Negative counts mean not computed. They are reset before rowCount and columnCount are called
    // below, which would otherwise answer with the previous object's size.
    m_rows = m_columns = -1;
    if (object)
    {
        m_objectConnection = object->changeSignal().connect(this, [this] { onObjectChanged(); });
        // The zeros only give the cache its size. They are replaced at once if a view is attached,
        // otherwise when a cached value is first needed, which spares reading a table nobody
        // shows.
        m_realValues.assign(static_cast<std::size_t>(rowCount()) * static_cast<std::size_t>(columnCount()),
                            0.0);
        m_realValuesStale = true;
        if (!m_views.empty())
            refreshRealValues();
    }
    m_axesStale = true;
    notifyAllChanged();
}

void MetaModel::resizeCache()
{
    m_rows = m_columns = -1;
    // Makes cachedValueState start afresh on its next call, since a change in the object can alter
    // cell states while the size stays the same.
    m_stateRows = m_stateColumns = -1;
    const std::size_t cells = static_cast<std::size_t>(rowCount()) * static_cast<std::size_t>(columnCount());
    if (cells != m_realValues.size())
        m_realValues.assign(cells, 0.0);
    m_realValuesStale = true;
}

void MetaModel::onObjectChanged()
{
    const std::size_t cells = m_realValues.size();
    // Must be worked out before resizeCache, which marks the cache stale. The flag is set only
    // while this model closes its own bracket, so a change from elsewhere leads to a fresh read.
    const bool keep = m_announcingOwnEdit && !m_realValuesStale;
    resizeCache();
    // The model's own bracketed edits kept every cached value exact.
    if (keep && m_realValues.size() == cells)
        m_realValuesStale = false;
    else if (!m_views.empty())
        refreshRealValues();
    notifyAllChanged();
    m_axesStale = true;
    notifyAllChanged();
}

void MetaModel::computeCounts() const
{
    ryn::MetaObject* object = m_object.get();
    if (!object)
    {
        m_rows = m_columns = 0;
        return;
    }
    const std::size_t dimensions = object->dimensionCount();
    const auto countOf = [object](std::size_t dimension)
    {
        ryn::MetaObject* axis = object->axis(dimension);
        return axis ? static_cast<int>(axis->valueCount()) : 0;
    };
    // Axis 0 runs across the columns and axis 1 down the rows: lengths 5 and 3 give 5 columns and
    // 3 rows. An object without dimensions is a single cell, one with a single dimension is one
    // row, and a third dimension adds nothing to the grid.
    m_rows = dimensions < 2 ? 1 : countOf(1);
    m_columns = dimensions == 0 ? 1 : countOf(0);
}

int MetaModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    if (!m_object)
        return 0;
    if (m_rows < 0)
        computeCounts();
    return m_rows;
}

int MetaModel::columnCount(const ulvo::ModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_object)
        return 0;
    if (m_columns < 0)
        computeCounts();
    return m_columns;
}

ulvo::String MetaModel::text(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleText && role != ulvo::RoleToolTip)
        return ulvo::String();
    // valueText is not const although it only fills the buffer here. The buffer is a member, so
    // its storage can be used again for the next cell.
    const_cast<MetaModel*>(this)->valueText(m_cellText, index);
    return m_cellText;
}

ulvo::String MetaModel::rowHeaderText(int, const ulvo::ModelIndex&) const
{
    return ulvo::String();
}

ulvo::String MetaModel::columnHeaderText(int, const ulvo::ModelIndex&) const
{
    return ulvo::String();
}

ulvo::ItemFlags MetaModel::flags(const ulvo::ModelIndex&) const
{
    return ulvo::ItemDefaultFlags;
}

// Takes the text a user typed into a cell. It answers false and writes nothing when the value is
// not text, cannot be parsed or parses to the raw value already stored, so a cell that is opened
// and confirmed unchanged causes no edit.
bool MetaModel::setData(const ulvo::ModelIndex& index, int, const ulvo::Variant& value)
{
    ryn::MetaObject* object = m_object.get();
    if (!object || !object->isEditable() || !isValidIndex(index))
        return false;
    bool isText = false;
    const ulvo::String text = value.toString(&isText);
    if (!isText)
        return false;
    const ryn::MetaSite site = siteOf(index);
    bool ok = false;
    const Var raw = object->parseRaw(text, site, &ok);
    if (!ok || raw == object->getValue(site, nullptr))
        return false;
    const bool written = setRawValue(raw, index, kEditFlags);
    // Only this one cell is reported here, not the whole table.
    if (written)
        notifyChanged(ulvo::ModelSelection(index));
    return written;
}

ryn::MetaSite MetaModel::siteOf(const ulvo::ModelIndex& index) const
{
    const std::size_t dimensions = m_object ? m_object->dimensionCount() : 0;
    // The returned site points into this member, so it is valid only until siteOf is called for
    // another cell. Dimensions beyond the second stay 0: row 2, column 5 of a three-dimensional
    // object gives (5, 2, 0).
    m_siteScratch.assign(dimensions, 0);
    if (dimensions == 0)
        return {};
    m_siteScratch[0] = static_cast<std::size_t>(index.column());
    if (dimensions >= 2)
        m_siteScratch[1] = static_cast<std::size_t>(index.row());
    return {dimensions, m_siteScratch.data()};
}

ulvo::ModelIndex MetaModel::indexOf(const ryn::MetaSite& site) const
{
    if (site.count == 0)
        return ulvo::ModelIndex(0, 0);
    // The reverse of siteOf for the first two dimensions; positions in further ones are dropped.
    const int column = static_cast<int>(site.at(0));
    return ulvo::ModelIndex(site.count >= 2 ? static_cast<int>(site.at(1)) : 0, column);
}

std::size_t MetaModel::cacheEntry(int row, int column) const
{
    // The cache runs column by column: with 4 rows, row 1 of column 2 is entry 2 * 4 + 1 = 9.
    // Selection weights run row by row, so the two positions must not be mixed up.
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(rowCount()) +
           static_cast<std::size_t>(row);
}

void MetaModel::formatValue(ulvo::String& out, const ulvo::ModelIndex& index, int decimals, int* state)
{
    // Cleared first, so a model without an object gives empty text and not what the caller's
    // string held before.
    out.clear();
    ryn::MetaObject* object = m_object.get();
    if (!object)
    {
        if (state)
            *state = ryn::kMetaStateInvalidSite;
        return;
    }
    const ryn::MetaSite site = siteOf(index);
    const Var raw = object->getValue(site, state);
    object->formatRaw(out, raw, site, decimals);
}

void MetaModel::valueText(ulvo::String& out, const ulvo::ModelIndex& index)
{
    formatValue(out, index, -1, nullptr);
}

bool MetaModel::isValidIndex(const ulvo::ModelIndex& index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.row() < rowCount() &&
           index.column() < columnCount();
}

int MetaModel::valueState(const ulvo::ModelIndex& index)
{
    return cachedValueState(index);
}

int MetaModel::cachedValueState(const ulvo::ModelIndex& index)
{
    const int rows = rowCount();
    const int columns = columnCount();
    // A table of another size needs a new array, because the entry of a cell depends on the number
    // of rows. After resizeCache the remembered size is -1, so this branch is taken even if the
    // size is unchanged.
    if (rows != m_stateRows || columns != m_stateColumns)
    {
        m_stateRows = rows;
        m_stateColumns = columns;
        m_states.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), kStateUnknown);
    }
    const bool inside = isValidIndex(index);
    if (inside && m_states[cacheEntry(index.row(), index.column())] != kStateUnknown)
        return m_states[cacheEntry(index.row(), index.column())];
    // An index outside the table is still put to the object, but the answer is not stored, as it
    // has no entry.
    int state = ryn::kMetaStateInvalidSite;
    if (m_object)
        m_object->getValue(siteOf(index), &state);
    if (inside)
        m_states[cacheEntry(index.row(), index.column())] = static_cast<std::uint8_t>(state);
    return state;
}

ulvocom::Var MetaModel::rawValue(const ulvo::ModelIndex& index, int* state)
{
    if (!m_object)
    {
        if (state)
            *state = ryn::kMetaStateInvalidSite;
        return Var();
    }
    return m_object->getValue(siteOf(index), state);
}

ulvocom::Var MetaModel::realValue(const ulvo::ModelIndex& index, int* state)
{
    const Var raw = rawValue(index, state);
    return m_object ? m_object->toReal(raw, siteOf(index)) : Var();
}

ulvocom::Var MetaModel::defaultRawValue(const ulvo::ModelIndex& index)
{
    return m_object ? m_object->defaultValue(siteOf(index)) : Var();
}

ulvocom::Var MetaModel::defaultRealValue(const ulvo::ModelIndex& index)
{
    return m_object ? m_object->toReal(defaultRawValue(index), siteOf(index)) : Var();
}

bool MetaModel::setRawValue(const Var& raw, const ulvo::ModelIndex& index, int flags)
{
    ryn::MetaObject* object = m_object.get();
    if (!object || !object->isEditable() || !isValidIndex(index))
        return false;
    const ryn::MetaSite site = siteOf(index);
    if (!object->setValue(raw, site, flags))
        return false;
    const std::size_t entry = cacheEntry(index.row(), index.column());
    // The cached real value is replaced only if it no longer converts to the raw value just
    // written. One that does is left as it is, even where the conversion back would give a
    // slightly different number.
    if (entry < m_realValues.size() && !(object->toRaw(Var::fromDouble(m_realValues[entry]), site) == raw))
        m_realValues[entry] = asDouble(object->toReal(raw, site));
    return true;
}

// Only limits the object declares for its stored values bound a write; the current range of a
// table does not.
double MetaModel::clampToDeclared(double real, const ryn::MetaSite& site)
{
    Var low;
    Var high;
    m_object->rawLimits(&low, &high, site);
    // An undefined limit means that the object declares none on that side. Limits are given in raw
    // form and converted before the comparison: with a high limit of 100 in real terms, 120
    // becomes 100. The low limit is applied last.
    if (high.type() != Var::kUndefined)
    {
        const double limit = asDouble(m_object->toReal(high, site));
        if (real > limit)
            real = limit;
    }
    if (low.type() != Var::kUndefined)
    {
        const double limit = asDouble(m_object->toReal(low, site));
        if (real < limit)
            real = limit;
    }
    return real;
}

bool MetaModel::setRealValue(const Var& real, const ulvo::ModelIndex& index, int flags)
{
    ryn::MetaObject* object = m_object.get();
    if (!object || !object->isEditable() || !isValidIndex(index) || real.type() == Var::kUndefined)
        return false;
    const ryn::MetaSite site = siteOf(index);
    const double clamped = clampToDeclared(asDouble(real), site);
    // The caller's value is passed on untouched when no limit applied, which keeps its type; only
    // a clamped one is turned into a double.
    const Var value = clamped == asDouble(real) ? real : Var::fromDouble(clamped);
    if (!object->setReal(value, site, flags))
        return false;
    // What the object stored, which its raw form may have rounded.
    const std::size_t entry = cacheEntry(index.row(), index.column());
    if (entry < m_realValues.size())
        m_realValues[entry] = asDouble(object->toReal(object->getValue(site, nullptr), site));
    return true;
}

ryn::MetaObject* MetaModel::axis(std::size_t dimension) const
{
    return m_object ? m_object->axis(dimension) : nullptr;
}

void MetaModel::name(ulvo::String& out) const
{
    out = m_object ? m_object->name() : ulvo::String();
}

std::size_t MetaModel::dimensionCount() const
{
    return m_object ? m_object->dimensionCount() : 0;
}

void MetaModel::axisValueText(ulvo::String& out, std::size_t dimension, int index) const
{
    out.clear();
    ryn::MetaObject* axisObject = axis(dimension);
    if (!axisObject || index < 0)
        return;
    const std::size_t position = static_cast<std::size_t>(index);
    // The site points to the local variable, which is enough because it is used only during this
    // call.
    axisObject->valueText(out, ryn::MetaSite{1, &position}, nullptr);
}

void MetaModel::axisName(ulvo::String& out, std::size_t) const
{
    name(out);
}

void MetaModel::setAssociatedObject(ulvo::GuardedObject* object)
{
    m_associated = object;
    notifyAllChanged();
}

ulvo::GuardedObject* MetaModel::associatedObject() const
{
    return m_associated.get();
}

// Walks the dimensions by recursion and calls the step at the innermost one. Dimension 0 is the
// outer loop, so a table of 2 columns and 2 rows is visited as (0,0), (0,1), (1,0), (1,1) in
// column and row, the order of the cache. A dimension whose axis is null counts no values, so no
// cell is visited.
template<class Step>
void MetaModel::visitDimension(std::size_t dimension, std::vector<std::size_t>& indexes, Step& step)
{
    ryn::MetaObject* axisObject = m_object->axis(dimension);
    const std::size_t count = axisObject ? axisObject->valueCount() : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        indexes[dimension] = i;
        if (dimension + 1 < indexes.size())
        {
            visitDimension(dimension + 1, indexes, step);
            continue;
        }
        const ryn::MetaSite site{indexes.size(), indexes.data()};
        const ulvo::ModelIndex index = indexOf(site);
        step(index, site, getRVal(index));
    }
}

// Hands the step the index, the site and a reference to the cached real value of each cell, so a
// step can read or update the cache in place. A stale cache is read again first.
template<class Step>
void MetaModel::visitCells(Step step)
{
    if (!m_object || m_realValues.empty())
        return;
    if (m_realValuesStale)
        refreshRealValues();
    const std::size_t dimensions = m_object->dimensionCount();
    // Without dimensions there is nothing to recurse into, so the single cell is handled directly.
    if (dimensions == 0)
    {
        step(ulvo::ModelIndex(0, 0), ryn::MetaSite{}, m_realValues[0]);
        return;
    }
    std::vector<std::size_t> indexes(dimensions, 0);
    visitDimension(0, indexes, step);
}

// Returns a reference into the cache, which lasts only until the cache is resized. It throws for
// an index outside the table and also when the cache is empty.
double& MetaModel::getRVal(const ulvo::ModelIndex& index)
{
    if (!isValidIndex(index) || m_realValues.empty())
        throw ulvo::Exception(L"Invalid Axes in MetaModel::getRVal");
    if (m_realValuesStale)
        refreshRealValues();
    return m_realValues[cacheEntry(index.row(), index.column())];
}

void MetaModel::refreshRealValues()
{
    // The flag is cleared before the walk, since visitCells and getRVal both refresh a stale
    // cache; clearing it afterwards would make this method call itself without end.
    m_realValuesStale = false;
    if (!m_object || m_realValues.empty())
        return;
    if (m_object->dimensionCount() == 0)
    {
        m_realValues[0] = asDouble(realValue(ulvo::ModelIndex(0, 0), nullptr));
        return;
    }
    visitCells([this](const ulvo::ModelIndex&, const ryn::MetaSite& site, double& real)
               { real = asDouble(m_object->toReal(m_object->getValue(site, nullptr), site)); });
}

void MetaModel::writeIfChanged(const Var& raw, const ryn::MetaSite& site, int flags)
{
    // The comparison is on raw values, so an edit too small to alter what is stored causes no
    // write.
    if (!(raw == m_object->getValue(site, nullptr)))
        m_object->setValue(raw, site, flags);
}

// Each cell of enough weight gets the raw value `rawFor` answers, written only when it differs;
// its cached real value becomes that raw value's, so the cache stays exact without a re-read.
// Weights are looked at first: most cells of a large table are usually unselected.
template<class RawFor>
void MetaModel::weightedEdit(const MetaSelection& selection, RawFor rawFor)
{
    if (!m_object || m_realValues.empty())
        return;
    // The new values are derived from the cached ones, so these must be current before the first
    // cell is edited.
    if (m_realValuesStale)
        refreshRealValues();
    // The weights are laid out by the selection's own number of columns.
    const std::size_t width = selection.columns();
    const std::vector<float>& weights = selection.weights();
    const auto editCell = [&](const ulvo::ModelIndex& index, const ryn::MetaSite& site, double& real)
    {
        const std::size_t position =
            static_cast<std::size_t>(index.row()) * width + static_cast<std::size_t>(index.column());
        // A cell beyond the end of the weights counts as not selected. The absolute value below
        // lets negative weights take part.
        const float w = position < weights.size() ? weights[position] : 0.0f;
        if (std::abs(w) < MetaSelection::kSkipWeight)
            return;
        const Var raw = rawFor(w, real, site);
        writeIfChanged(raw, site, kEditFlags);
        real = asDouble(m_object->toReal(raw, site));
    };
    const std::size_t dimensions = m_object->dimensionCount();
    // The loop below has room for two positions, so an object with more dimensions takes the
    // general walk, where cells that differ only in a further dimension share one weight.
    if (dimensions > 2)
    {
        visitCells(editCell);
        return;
    }
    const int rows = rowCount();
    const int columns = columnCount();
    std::size_t indexes[2] = {0, 0};
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const std::size_t position = static_cast<std::size_t>(r) * width + static_cast<std::size_t>(c);
            if (position >= weights.size() || std::abs(weights[position]) < MetaSelection::kSkipWeight)
                continue;
            indexes[0] = static_cast<std::size_t>(c);
            indexes[1] = static_cast<std::size_t>(r);
            // With one dimension the row is 0 and the site's count of 1 leaves the second position
            // unread; with none the site has no positions at all.
            editCell(ulvo::ModelIndex(r, c), ryn::MetaSite{dimensions, dimensions ? indexes : nullptr},
                     m_realValues[cacheEntry(r, c)]);
        }
    }
}

void MetaModel::offsetSelection(const MetaSelection& selection, float delta)
{
    if (!isEditable())
        return;
    {
        // The inner block closes the bracket before notifyAllChanged, so the object has announced
        // its change by the time the model tells its own listeners.
        MetaModelUpdate update(*this);
        weightedEdit(selection,
                     [&](float w, double r, const ryn::MetaSite& site)
                     {
                         // With weight 0.5 and delta 4, a value of 10 becomes 12, unless a
                         // declared limit stops it earlier.
                         const double real = clampToDeclared(r + static_cast<double>(w * delta), site);
                         return m_object->toRaw(Var::fromDouble(real), site);
                     });
    }
    notifyAllChanged();
}

void MetaModel::scaleSelection(const MetaSelection& selection, double percent, bool toPercent)
{
    if (!isEditable())
        return;
    // Reads the whole cache again even if it is not marked stale, because the scaled values are
    // computed from it.
    refreshRealValues();
    const double p = percent / 100.0;
    {
        MetaModelUpdate update(*this);
        weightedEdit(selection,
                     [&](float w, double r, const ryn::MetaSite& site)
                     {
                         // At full weight 200 becomes 220 either with toPercent and 110, where the
                         // percentage is the new size, or without it and 10, where it is the
                         // amount added. Weight 0.5 gives 210 in both cases.
                         const double real = toPercent ? r + w * (r * p - r) : r + w * (r * p);
                         return m_object->toRaw(Var::fromDouble(real), site);
                     });
    }
    notifyAllChanged();
}

void MetaModel::setSelectionValue(const MetaSelection& selection, const Var& value)
{
    if (!isEditable() || value.type() == Var::kUndefined)
        return;
    const double v = asDouble(value);
    MetaModelUpdate update(*this);
    // The weight sets how far the cell moves towards the target: from 10 towards 20 at weight 0.25
    // gives 12.5, and weight 1 gives the target itself.
    weightedEdit(selection, [&](float w, double r, const ryn::MetaSite& site)
                 { return m_object->toRaw(Var::fromDouble(r + w * (v - r)), site); });
    // Runs while the bracket is still open, so the cache already matches the stored values when
    // the closing bracket lets the object announce the change.
    refreshRealValues();
}

void MetaModel::stepSelection(const MetaSelection& selection, int steps)
{
    if (!isEditable())
        return;
    MetaModelUpdate update(*this);
    weightedEdit(selection,
                 [&](float w, double real, const ryn::MetaSite& site)
                 {
                     const Var raw = m_object->getValue(site, nullptr);
                     const Var up = m_object->step(raw, steps, site);
                     const Var down = m_object->step(raw, -steps, site);
                     const double rise = std::abs(asDouble(up) - asDouble(raw));
                     const double fall = std::abs(asDouble(raw) - asDouble(down));
                     double d = rise > fall ? rise : fall;
                     // The distances above have lost their sign, so a step downwards has to get it
                     // back.
                     if (steps < 0)
                         d = -d;
                     // A fully selected cell takes the object's own step result and not a computed
                     // fraction, so it lands exactly on a value the object chose.
                     if (static_cast<double>(w) >= 1.0)
                         return up;
                     return m_object->toRaw(Var::fromDouble(real + static_cast<double>(w) * d), site);
                 });
}

void MetaModel::stepValues(const ulvo::ModelSelection& selection, int steps)
{
    if (!isEditable() || selection.isEmpty())
        return;
    MetaModelUpdate update(*this);
    visitCells(
        [&](const ulvo::ModelIndex& index, const ryn::MetaSite& site, double& real)
        {
            // There are no weights here: a selected cell takes the full step and any other is left
            // alone.
            if (!selection.contains(index))
                return;
            m_object->setValue(m_object->step(m_object->getValue(site, nullptr), steps, site), site,
                               kEditFlags);
            // Read back from the object and not taken from the step result, so the cache holds
            // what was really stored.
            real = asDouble(m_object->toReal(m_object->getValue(site, nullptr), site));
        });
}

bool MetaModel::moveSelection(MetaSelection& selection, int dx, int dy)
{
    return selection.moveSelection(dx, dy);
}

bool MetaModel::moveCurrent(MetaSelection& selection, int dx, int dy)
{
    return selection.moveCurrent(dx, dy);
}

bool MetaModel::selectEdge(MetaSelection& selection, int dx, int dy)
{
    return selection.selectEdge(dx, dy);
}

bool MetaModel::extendToEdge(MetaSelection& selection, int dx, int dy)
{
    return selection.extendToEdge(dx, dy);
}

void MetaModel::addView(MetaModelView* view)
{
    m_views.push_back(view);
}

void MetaModel::removeView(MetaModelView* view)
{
    // Removes every entry for the view; one that was never added changes nothing.
    std::erase(m_views, view);
}

void MetaModel::setValueConsumer(void* consumer, bool attach)
{
    // The consumer serves only as an identity to compare and is never dereferenced here.
    if (!attach)
    {
        std::erase(m_consumers, consumer);
        return;
    }
    // The first consumer brings the cache up to date; later ones join without another read.
    if (m_consumers.empty())
        refreshRealValues();
    m_consumers.push_back(consumer);
}

ulvocom::Var MetaModel::toReal(const Var& raw) const
{
    // There is no cell to refer to, so the object converts for an empty site. Without an object
    // the value comes back unchanged.
    return m_object ? m_object->toReal(raw, ryn::MetaSite{}) : raw;
}

void MetaModel::updateColourRange()
{
    if (!m_object)
        return;
    Var low;
    Var high;
    m_object->realLimits(&low, &high, ryn::MetaSite{}, false);
    // The object may give its limits in either order, so they are sorted before use.
    const double limitLow = std::min(asDouble(low), asDouble(high));
    const double limitHigh = std::max(asDouble(low), asDouble(high));
    m_colourRange.setLimits(limitLow, limitHigh);
    m_colourRange.setDataRange(limitLow, limitHigh);
    // Each extreme starts at the opposite limit, so that the first cell can replace it. With
    // limits 0 and 100 and cells 20, 35 and 60, the working range becomes 20 to 60.
    double smallest = limitHigh;
    double largest = limitLow;
    // Only the extremes matter: the cache holds every cell once, in any order.
    if (m_realValuesStale && !m_realValues.empty())
        refreshRealValues();
    for (const double real : m_realValues)
    {
        smallest = std::min(smallest, real);
        largest = std::max(largest, real);
    }
    m_colourRange.setWorkingRange(smallest, largest);
    m_colourRange.fitToItem(this);
}

void MetaModel::colourSettingChanged()
{
    // The callback is optional. All cells are reported, because a new colour setting can change
    // how any of them is drawn.
    if (m_modified)
        m_modified();
    notifyAllChanged();
}

void MetaModel::setColourRangeMode(int mode)
{
    m_colourRange.setMode(mode);
    colourSettingChanged();
}

void MetaModel::setColourRangeLow(const Var& value)
{
    m_colourRange.setFixedMinimum(asDouble(value));
    colourSettingChanged();
}

void MetaModel::setColourRangeHigh(const Var& value)
{
    m_colourRange.setFixedMaximum(asDouble(value));
    colourSettingChanged();
}

bool MetaModel::isEditable() const
{
    return m_object && m_object->isEditable();
}

int MetaModel::decimalPlaces() const
{
    return m_object ? m_object->decimalPlaces() : 0;
}

void MetaModel::sampleText(ulvo::String& out) const
{
    if (m_object)
        m_object->sampleText(out);
    else
        out = L"888";
}

ulvocom::Var MetaModel::maximum()
{
    if (!m_object)
        return Var::fromDouble(0.0);
    Var high;
    // Null tells the object that the other limit is not wanted. The flag is shared with minimum,
    // so from the second query on, whichever of the two it is, the object learns that it was asked
    // before.
    m_object->realLimits(nullptr, &high, ryn::MetaSite{}, m_limitsAskedBefore);
    m_limitsAskedBefore = true;
    return high;
}

ulvocom::Var MetaModel::minimum()
{
    if (!m_object)
        return Var::fromDouble(0.0);
    Var low;
    m_object->realLimits(&low, nullptr, ryn::MetaSite{}, m_limitsAskedBefore);
    m_limitsAskedBefore = true;
    return low;
}

bool MetaModel::axesMonotonic()
{
    if (!m_object)
        return false;
    // The answer is kept until the object is replaced or announces a change.
    if (!m_axesStale)
        return m_axesMonotonic;
    bool monotonic = true;
    for (std::size_t d = 0; d < m_object->dimensionCount() && monotonic; ++d)
    {
        ryn::MetaObject* axisObject = m_object->axis(d);
        // An axis that is null has no values to compare and does not count against the result.
        if (!axisObject)
            continue;
        const std::size_t count = axisObject->valueCount();
        int direction = 0;
        double previous = 0.0;
        for (std::size_t i = 0; i < count && monotonic; ++i)
        {
            const double value = asDouble(axisObject->getRealValue(ryn::MetaSite{1, &i}, nullptr));
            // The first two values set the direction and the rest must follow it strictly. 1, 2, 4
            // passes, while 1, 2, 2 fails at the third value; two equal values at the start give
            // direction 0, which fails at once. An axis with fewer than two values passes.
            if (i == 1)
                direction = value > previous ? 1 : value < previous ? -1 : 0;
            if (i >= 1)
                monotonic = direction > 0 ? value > previous : direction < 0 && value < previous;
            previous = value;
        }
    }
    m_axesMonotonic = monotonic;
    m_axesStale = false;
    return monotonic;
}

void MetaModel::beginUpdate()
{
    // Nested brackets are left to the object to count; the model keeps no depth of its own.
    if (m_object)
        m_object->beginUpdate();
}

void MetaModel::endUpdate()
{
    if (!m_object)
        return;
    // The change signal can fire inside the object's endUpdate, and onObjectChanged tests this
    // flag to keep the cache instead of reading every cell again. The scope therefore has to be
    // open before that call.
    const ulvo::FlagScope own(m_announcingOwnEdit);
    m_object->endUpdate();
}
