#include "ulvo_modelproxysort.h"

#include "ulvo_archivexml.h"
#include "ulvo_modelrowindexes.h"
#include "ulvo_modelrowsort.h"
#include "ulvo_modelsortpolicy.h"
#include "ulvo_settingsproperty.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

namespace ulvo
{

ModelProxySort::ModelProxySort() = default;

ModelProxySort::ModelProxySort(const ModelProxySort& other)
    : ModelProxy(other), m_rows(other.m_rows), m_proxyRows(other.m_proxyRows), m_column(other.m_column),
      m_mode(other.m_mode), m_policy(other.m_policy), m_sorted(other.m_sorted),
      m_proxyRowsValid(other.m_proxyRowsValid)
{
}

ModelProxySort::~ModelProxySort() = default;

void ModelProxySort::setSort(int column, ModelSortMode mode)
{
    m_column = column;
    m_mode = mode;
    m_sorted = false;
    notifyAllChanged();
}

void ModelProxySort::setSortMode(ModelSortMode mode)
{
    m_mode = mode;
    m_sorted = false;
    notifyAllChanged();
}

void ModelProxySort::setSortMode(std::uint8_t mode)
{
    setSortMode(static_cast<ModelSortMode>(mode));
}

std::shared_ptr<SettingsProperty> ModelProxySort::stateSetting(const String& key)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [this] { return Variant(stateText()); },
        [this](const Variant& value) { applyStateText(value.toString()); });
}

String ModelProxySort::stateText() const
{
    try
    {
        ArchiveXml archive(Archive::kSaving);
        int column = m_column;
        int mode = static_cast<int>(m_mode);
        {
            const Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"sorting");
            archive.namedValue(L"col", column);
            archive.namedValue(L"mode", mode);
        }
        String text;
        archive.toString(text, false);
        return text;
    }
    catch (const std::exception&)
    {
        return String();
    }
}

void ModelProxySort::applyStateText(const String& text)
{
    int column = m_column;
    int mode = static_cast<int>(m_mode);
    try
    {
        ArchiveXml archive(Archive::kLoading);
        archive.fromString(text);
        const Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"sorting"))
            return;
        archive.namedValue(L"col", column);
        archive.namedValue(L"mode", mode);
    }
    catch (const std::exception&)
    {
        return;
    }
    if (column == m_column && mode == static_cast<int>(m_mode))
        return;
    setSort(column, static_cast<ModelSortMode>(mode));
}

void ModelProxySort::ensureSorted() const
{
    if (!m_sorted)
        resort();
}

void ModelProxySort::resort() const
{
    const Model* source = sourceModel();
    if (!source)
    {
        m_rows.clear();
        m_proxyRowsValid = false;
        return;
    }
    if (!isSorting())
        return;
    fitRowsToSource(source->rowCount(ModelIndex::invalid));
    sortRows(*source);
    m_proxyRowsValid = false;
    m_sorted = true;
}

// New source rows join at the end in source order; entries past the source's end go. The order of
// the rest is kept, so rows that compare equal stay where the previous sort put them.
void ModelProxySort::fitRowsToSource(int sourceRows) const
{
    const std::size_t wanted = sourceRows > 0 ? static_cast<std::size_t>(sourceRows) : 0;
    const std::size_t kept = m_rows.size();
    if (wanted > kept)
    {
        m_rows.resize(wanted);
        for (std::size_t row = kept; row < wanted; ++row)
            m_rows[row] = static_cast<std::int32_t>(row);
        return;
    }
    if (wanted == 0)
    {
        m_rows.clear();
        return;
    }
    if (wanted < kept)
    {
        std::size_t out = 0;
        for (std::size_t position = 0; position < kept; ++position)
            if (m_rows[position] < sourceRows)
                m_rows[out++] = m_rows[position];
        m_rows.resize(out);
    }
}

namespace
{

// Sorts `rows` stably by one `compare` of the source per comparison; `indexOf` gives the source's
// index of a row. True when any two rows compared equal.
template<class IndexOf>
bool sortRowsBySourceCompare(ModelRowMap& rows, const Model& source, bool descending, const IndexOf& indexOf)
{
    bool tied = false;
    stableSortRowMap(rows,
                     [&](std::int32_t a, std::int32_t b)
                     {
                         const int order = source.compare(indexOf(a), indexOf(b));
                         tied |= order == 0;
                         return descending ? order > 0 : order < 0;
                     });
    return tied;
}

// Orders the entries [first, last) of `rows` by their place in the previous order. Most runs of
// equal rows are short and sorted beside their places; a long one turns each row into its
// previous place, sorts those in place and turns them back into rows.
void orderRowsByPreviousPlace(ModelRowMap& rows, std::size_t first, std::size_t last,
                              const ModelRowMap& previousPlace, const ModelRowMap& previousRows)
{
    constexpr std::size_t kShortRun = 16;
    const auto placeOf = [&previousPlace](std::int32_t row)
    { return previousPlace[static_cast<std::size_t>(row)]; };
    if (last - first <= kShortRun)
    {
        std::array<std::pair<std::int32_t, std::int32_t>, kShortRun> placed;
        const auto placedEnd = placed.begin() + static_cast<std::ptrdiff_t>(last - first);
        for (std::size_t position = first; position < last; ++position)
            placed[position - first] = {placeOf(rows[position]), rows[position]};
        std::sort(placed.begin(), placedEnd);
        for (std::size_t position = first; position < last; ++position)
            rows[position] = placed[position - first].second;
        return;
    }
    for (std::size_t position = first; position < last; ++position)
        rows[position] = placeOf(rows[position]);
    std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first),
              rows.begin() + static_cast<std::ptrdiff_t>(last));
    for (std::size_t position = first; position < last; ++position)
        rows[position] = previousRows[static_cast<std::size_t>(rows[position])];
}

// Puts each run of neighbours that compare equal in the order they had before.
template<class IndexOf>
void orderTiesByPreviousPlace(ModelRowMap& rows, const ModelRowMap& previousPlace,
                              const ModelRowMap& previousRows, const Model& source, const IndexOf& indexOf)
{
    const std::size_t count = rows.size();
    std::size_t first = 0;
    for (std::size_t next = 1; next <= count; ++next)
    {
        if (next < count && source.compare(indexOf(rows[next - 1]), indexOf(rows[next])) == 0)
            continue;
        if (next - first > 1)
            orderRowsByPreviousPlace(rows, first, next, previousPlace, previousRows);
        first = next;
    }
}

// Whether `compare` orders each pair of neighbours in the key order as their keys do. For a
// comparison that is a strict weak order (what any stable sort needs) that means it orders every
// pair of rows as their keys do.
template<class IndexOf>
bool comparesAsRowKeys(const ModelRowKeySort& keys, const Model& source, bool descending,
                       const IndexOf& indexOf)
{
    for (std::size_t position = 0; position + 1 < keys.size(); ++position)
    {
        const int order = source.compare(indexOf(keys.row(position)), indexOf(keys.row(position + 1)));
        const bool agrees = keys.tiesWithNext(position) ? order == 0 : descending ? order > 0 : order < 0;
        if (!agrees)
            return false;
    }
    return true;
}

// Sorts `rows` stably by the source's sort values, each read once, when all are numbers and
// `compare` orders the rows as they do; then compare is asked once per row, not once per
// comparison of the sort. False, leaving `rows` as they were, otherwise: the caller sorts through
// compare, which also meets any failure the way a sort through compare alone would.
template<class IndexOf>
bool sortRowsByNumberKeys(ModelRowMap& rows, ModelRowKeySort& keys, const Model& source, bool descending,
                          const IndexOf& indexOf)
{
    try
    {
        keys.start(descending);
        // In source order: models answer neighbouring rows fastest.
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!keys.add(source.data(indexOf(static_cast<std::int32_t>(row)), RoleSortValue)))
                return false;
        keys.sort(rows);
        if (!comparesAsRowKeys(keys, source, descending, indexOf))
            return false;
        for (std::size_t position = 0; position < rows.size(); ++position)
            rows[position] = keys.row(position);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Every entry names a row below the count: each has a place in a map of rows by row.
bool entriesBelowCount(const ModelRowMap& rows)
{
    const auto count = static_cast<std::int64_t>(rows.size());
    for (std::size_t position = 0; position < rows.size(); ++position)
        if (rows[position] < 0 || rows[position] >= count)
            return false;
    return true;
}

bool isIdentityRowMap(const ModelRowMap& rows)
{
    for (std::size_t position = 0; position < rows.size(); ++position)
        if (rows[position] != static_cast<std::int32_t>(position))
            return false;
    return true;
}

} // namespace

void ModelProxySort::sortRows(const Model& source) const
{
    if (m_policy)
    {
        m_policy->sort(sourceModel(), m_rows, m_column, m_mode);
        return;
    }
    if (m_mode != ModelSortMode::Ascending && m_mode != ModelSortMode::Descending)
        return;
    const int column = m_column;
    const bool descending = m_mode == ModelSortMode::Descending;
    // The source's indexes are asked once per row, not twice per comparison.
    const ModelRowIndexes indexes(source, m_rows.size(), column);
    if (indexes.plain())
        sortByColumn(source, descending, [column](std::int32_t row) { return ModelIndex(row, column); });
    else
        sortByColumn(source, descending,
                     [&indexes](std::int32_t row) -> const ModelIndex& { return indexes[row]; });
}

// Numeric sort values are sorted as keys where compare agrees with them. An order that is no
// permutation of the source rows (a policy may leave one) is sorted as it is.
template<class IndexOf>
void ModelProxySort::sortByColumn(const Model& source, bool descending, const IndexOf& indexOf) const
{
    if (entriesBelowCount(m_rows) && sortRowsByNumberKeys(m_rows, m_keySort, source, descending, indexOf))
        return;
    if (buildProxyRows())
    {
        sortPermutation(source, descending, indexOf);
        return;
    }
    stableSortRowMap(m_rows,
                     [&source, column = m_column, descending](std::int32_t a, std::int32_t b)
                     {
                         const int order = source.compare(source.index(a, column, ModelIndex::invalid),
                                                          source.index(b, column, ModelIndex::invalid));
                         return descending ? order > 0 : order < 0;
                     });
}

// Rows taken in source order are sorted by compare, then rows of equal value are put in their
// previous order: the result is what a stable sort of the previous order gives. Sorting in
// source order compares rows that lie close together in the source; breaking ties during the
// sort instead would look up previous places all over memory.
template<class IndexOf>
void ModelProxySort::sortPermutation(const Model& source, bool descending, const IndexOf& indexOf) const
{
    ModelRowMap order(m_rows.blockSize());
    order.resize(m_rows.size());
    for (std::size_t row = 0; row < order.size(); ++row)
        order[row] = static_cast<std::int32_t>(row);
    // From the source order (the first sort, say) rows of equal value are already in order.
    if (sortRowsBySourceCompare(order, source, descending, indexOf) && !isIdentityRowMap(m_rows))
        orderTiesByPreviousPlace(order, m_proxyRows, m_rows, source, indexOf);
    m_rows.swap(order);
}

bool ModelProxySort::buildProxyRows() const
{
    const std::size_t count = m_rows.size();
    m_proxyRows.resize(count);
    for (std::size_t row = 0; row < count; ++row)
        m_proxyRows[row] = -1;
    bool permutation = true;
    for (std::size_t position = 0; position < count; ++position)
    {
        const std::int32_t row = m_rows[position];
        if (row < 0 || static_cast<std::size_t>(row) >= count ||
            m_proxyRows[static_cast<std::size_t>(row)] >= 0)
        {
            permutation = false;
            continue;
        }
        m_proxyRows[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(position);
    }
    m_proxyRowsValid = true;
    return permutation;
}

int ModelProxySort::proxyRowOf(int sourceRow) const
{
    if (!m_proxyRowsValid)
        buildProxyRows();
    if (sourceRow < 0 || static_cast<std::size_t>(sourceRow) >= m_proxyRows.size())
        return -1;
    return m_proxyRows[static_cast<std::size_t>(sourceRow)];
}

int ModelProxySort::rowCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source || parent.isValid())
        return ModelProxy::rowCount(parent);
    return source->rowCount(ModelIndex::invalid);
}

int ModelProxySort::columnCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    if (!source || parent.isValid())
        return ModelProxy::columnCount(parent);
    return source->columnCount(ModelIndex::invalid);
}

ModelIndex ModelProxySort::index(int row, int column, const ModelIndex& parent) const
{
    if (isSorting())
        return parent.isValid() ? ModelIndex::invalid : ModelIndex(row, column);
    const Model* source = sourceModel();
    return source ? source->index(row, column, parent) : ModelIndex::invalid;
}

ModelIndex ModelProxySort::mapToSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    if (!isSorting())
        return index;
    ensureSorted();
    const int row = index.row();
    const bool inMap = row >= 0 && static_cast<std::size_t>(row) < m_rows.size();
    return source->index(inMap ? m_rows[static_cast<std::size_t>(row)] : -1, index.column(),
                         ModelIndex::invalid);
}

ModelIndex ModelProxySort::mapFromSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    if (!isSorting() || !index.isValid())
        return index;
    ensureSorted();
    if (source->parent(index).isValid())
        return ModelIndex::invalid;
    const int row = proxyRowOf(index.row());
    return row < 0 ? ModelIndex::invalid : ModelIndex(row, index.column());
}

ModelSelection ModelProxySort::mapSelectionFromRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    const ModelSelection fromSource = source->mapSelectionFromRoot(selection);
    if (!isSorting())
        return fromSource;
    return mapSelectionEntries(fromSource, [this](const ModelIndex& index) { return mapFromSource(index); });
}

ModelSelection ModelProxySort::mapSelectionToRoot(const ModelSelection& selection) const
{
    const Model* source = sourceModel();
    if (!source)
        return selection;
    if (!isSorting())
        return source->mapSelectionToRoot(selection);
    ensureSorted();
    const ModelSelection mapped = mapSelectionEntries(
        selection,
        [this, source](const ModelIndex& index)
        {
            const int row = index.row();
            if (row < 0)
                return index;
            if (static_cast<std::size_t>(row) >= m_rows.size())
                return ModelIndex::invalid;
            return source->index(m_rows[static_cast<std::size_t>(row)], index.column(), ModelIndex::invalid);
        });
    return source->mapSelectionToRoot(mapped);
}

void ModelProxySort::sourceModelChanged(Model* newSource)
{
    m_sorted = false;
    ModelProxy::sourceModelChanged(newSource);
}

void ModelProxySort::rowsChangedInSource()
{
    m_sorted = false;
    reset();
}

void ModelProxySort::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    if (isSorting())
        rowsChangedInSource();
    else
        emitRowsInserted(parent, first, last);
}

void ModelProxySort::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    if (isSorting())
        rowsChangedInSource();
    else
        emitRowsRemoved(parent, first, last);
}

void ModelProxySort::onSourceColumnsInserted(const ModelIndex& parent, int first, int last)
{
    emitColumnsInserted(parent, first, last);
}

void ModelProxySort::onSourceColumnsRemoved(const ModelIndex& parent, int first, int last)
{
    emitColumnsRemoved(parent, first, last);
}

// A reset source may hold other rows in the same number: the order must be rebuilt.
void ModelProxySort::onSourceReset()
{
    m_sorted = false;
    ModelProxy::onSourceReset();
}

// A changed row may move to another place, shifting every row between its old and new place: a
// listener learns of all of them, not only of the rows that changed.
void ModelProxySort::onSourceItemsChanged(const ModelSelection& items, const Model* origin)
{
    if (!isSorting() || items.isEmpty() || !sourceModel())
    {
        m_sorted = false;
        ModelProxy::onSourceItemsChanged(items, origin);
        return;
    }
    if (!m_sorted)
    {
        // Nobody has seen an order since the last change; which rows moved cannot be told.
        notifyAllChanged();
        return;
    }
    const std::vector<std::int32_t> before(m_rows.begin(), m_rows.end());
    m_sorted = false;
    ensureSorted();
    ModelSelection changed = mapSelectionFromSource(items);
    if (!addMovedRows(before, changed))
    {
        notifyAllChanged();
        return;
    }
    if (!changed.isEmpty())
        notifyChanged(changed);
}

bool ModelProxySort::addMovedRows(const std::vector<std::int32_t>& before, ModelSelection& changed) const
{
    // Beyond this many moved rows one "everything changed" is cheaper than naming each.
    constexpr std::size_t kMostNamedRows = 4096;
    if (before.size() != m_rows.size())
        return false;
    std::size_t first = 0;
    std::size_t last = m_rows.size();
    while (first < last && before[first] == m_rows[first])
        ++first;
    while (last > first && before[last - 1] == m_rows[last - 1])
        --last;
    if (last - first > kMostNamedRows)
        return false;
    for (std::size_t position = first; position < last; ++position)
        changed.add(ModelIndex(static_cast<int>(position), -1));
    return true;
}

} // namespace ulvo
