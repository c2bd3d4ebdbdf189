/*
 * Keeps a selection as an ordered list of model indexes, with an anchor and a current index beside
 * it. A row or column of -1 in an entry stands for a whole column or row, so membership is a
 * covering test and not plain equality. Short lists are scanned; longer ones are looked up in
 * coverage tables built on demand from the list. The tables must always match the list: append and
 * remove update them entry by entry, while bulk changes drop them and leave the next lookup to
 * rebuild them.
 */
#include "ulvo_modelselection.h"

#include "ulvo_archive.h"
#include "ulvo_model.h"
#include "ulvo_modelselectioncoverage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace ulvo
{

namespace
{

// Up to this many entries a scan is cheaper than building the coverage tables.
constexpr std::size_t kSelectionScanLimit = 16;
// Ranges beyond this many cells grow their tables as they fill.
constexpr std::int64_t kSelectionLargestReservation = std::int64_t{1} << 24;

// The -1 wildcard works from both sides: entry (3, -1) covers cell (3, 5), and entry (3, 5) also
// covers a query for (3, -1).
bool selectionEntryCovers(const ModelIndex& entry, const ModelIndex& index)
{
    const bool rows = entry.row() == index.row() || entry.row() == -1 || index.row() == -1;
    const bool columns = entry.column() == index.column() || entry.column() == -1 || index.column() == -1;
    return rows && columns && sameModelNode(entry, index);
}

bool selectionEntryUnselectable(const Model& model, const ModelIndex& entry)
{
    // The row test comes first, so the model is not asked for the flags of a row beyond its
    // present count.
    return entry.row() >= model.rowCount(model.parent(entry)) || (model.flags(entry) & ItemSelectable) == 0;
}

// The index moved by (columns, rows) in the model, or the invalid index when it cannot move.
ModelIndex selectionOffsetIndex(const Model& model, const ModelIndex& index, int columns, int rows)
{
    const ModelIndex parent = model.parent(index);
    int row = index.row();
    int column = index.column();
    // A coordinate of -1 is left alone, so a whole-row entry stays one: (3, -1) moved by 2 columns
    // and 1 row becomes (4, -1). Only real coordinates can fall below 0 and fail here.
    if (row >= 0 && (row += rows) < 0)
        return ModelIndex::invalid;
    if (column >= 0 && (column += columns) < 0)
        return ModelIndex::invalid;
    if (column >= model.columnCount(parent) || row >= model.rowCount(parent))
        return ModelIndex::invalid;
    return model.index(row, column, parent);
}

} // namespace

ModelSelection::ModelSelection() = default;

ModelSelection::ModelSelection(const ModelIndex& index)
{
    setCurrent(index);
}

ModelSelection::ModelSelection(const ModelIndex& from, const ModelIndex& to)
{
    selectRange(from, to);
}

// The coverage tables are not copied, as they can be rebuilt from the list when a lookup needs
// them.
ModelSelection::ModelSelection(const ModelSelection& other)
    : m_indexes(other.m_indexes), m_anchor(other.m_anchor), m_current(other.m_current)
{
}

ModelSelection::ModelSelection(ModelSelection&& other) noexcept
{
    swap(other);
}

ModelSelection& ModelSelection::operator=(const ModelSelection& other)
{
    if (this != &other)
        ModelSelection(other).swap(*this);
    return *this;
}

ModelSelection& ModelSelection::operator=(ModelSelection&& other) noexcept
{
    if (this != &other)
    {
        ModelSelection moved(std::move(other));
        swap(moved);
    }
    return *this;
}

ModelSelection::~ModelSelection() = default;

void ModelSelection::swap(ModelSelection& other) noexcept
{
    m_indexes.swap(other.m_indexes);
    std::swap(m_anchor, other.m_anchor);
    std::swap(m_current, other.m_current);
    // The tables describe one particular list, so they have to travel with it.
    m_coverage.swap(other.m_coverage);
}

ModelIndex ModelSelection::at(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_indexes.size())
        return ModelIndex::invalid;
    return m_indexes[static_cast<std::size_t>(i)];
}

// Builds the tables from the whole list on first use, even from const lookups. From then on append
// and remove keep them current until something resets them.
ModelSelectionCoverage& ModelSelection::builtCoverage() const
{
    if (!m_coverage)
    {
        m_coverage = std::make_unique<ModelSelectionCoverage>();
        for (const ModelIndex& entry : m_indexes)
            m_coverage->insert(entry);
    }
    return *m_coverage;
}

const ModelSelectionCoverage* ModelSelection::coverage() const
{
    // Null tells the caller to scan. Tables built earlier are still kept up to date when the list
    // shrinks to the limit or below, but lookups stop consulting them.
    return m_indexes.size() <= kSelectionScanLimit ? nullptr : &builtCoverage();
}

// Whether an entry's node other than the index's own could still equal it: only counted ones can.
bool ModelSelection::mayMatchOtherNode(const ModelIndex& index) const
{
    // Reads m_coverage unchecked, so call this only after coverage() has returned tables.
    return index.holdsReference() && index.node() && m_coverage->countedNodeEntries() != 0;
}

bool ModelSelection::isCovered(const ModelIndex& index) const
{
    // A hit in the tables settles the question. A miss is final only if no entry with a different
    // node could equal the index; otherwise the full scan below decides, as it also does for short
    // lists.
    const ModelSelectionCoverage* counts = coverage();
    if (counts && counts->coversSameNode(index))
        return true;
    if (counts && !mayMatchOtherNode(index))
        return false;
    return std::any_of(m_indexes.begin(), m_indexes.end(),
                       [&](const ModelIndex& entry) { return selectionEntryCovers(entry, index); });
}

bool ModelSelection::contains(const ModelIndex& index) const
{
    return isCovered(index);
}

std::vector<int> ModelSelection::rows() const
{
    std::vector<int> result;
    result.reserve(m_indexes.size());
    for (const ModelIndex& entry : m_indexes)
    {
        // Whole-column entries have row -1 and name no particular row. Entries (4, 0), (2, 1), (4,
        // 3) and (-1, 2) give the rows 2 and 4.
        if (entry.row() >= 0)
            result.push_back(entry.row());
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool ModelSelection::equals(const ModelSelection& other) const
{
    // Order counts, while anchor and current do not: the same entries selected in another sequence
    // compare unequal.
    return m_indexes == other.m_indexes;
}

bool ModelSelection::containsUnselectable(const Model& model) const
{
    return std::any_of(m_indexes.begin(), m_indexes.end(),
                       [&](const ModelIndex& entry) { return selectionEntryUnselectable(model, entry); });
}

void ModelSelection::bounds(int& minColumn, int& maxColumn, int& minRow, int& maxRow) const
{
    // With no entries the minimums stay INT_MAX and the maximums 0, so a minimum above its maximum
    // means an empty selection. A whole-row entry pulls minColumn down to -1.
    minColumn = INT_MAX;
    maxColumn = 0;
    minRow = INT_MAX;
    maxRow = 0;
    for (const ModelIndex& entry : m_indexes)
    {
        minColumn = std::min(minColumn, entry.column());
        maxColumn = std::max(maxColumn, entry.column());
        minRow = std::min(minRow, entry.row());
        maxRow = std::max(maxRow, entry.row());
    }
}

// Makes no check of its own; callers have already decided that the index belongs in the list.
void ModelSelection::append(const ModelIndex& index)
{
    m_indexes.push_back(index);
    if (m_coverage)
        m_coverage->insert(index);
}

bool ModelSelection::add(const ModelIndex& index)
{
    // An index inside a selected row or column is not listed again: after (3, -1), adding (3, 5)
    // returns false.
    if (!index.isValid() || isCovered(index))
        return false;
    append(index);
    return true;
}

// The everything index (row -1, column -1) looks like the invalid index, which `add` refuses;
// a range over the headers' corner still selects it.
bool ModelSelection::addRangeIndex(const ModelIndex& index)
{
    if (index.row() != -1 || index.column() != -1)
        return add(index);
    // Row and column -1 match any entry of the same node, so the everything index is added only
    // while nothing of that node is selected.
    if (isCovered(index))
        return false;
    append(index);
    return true;
}

// Works by equality, not by covering: with only (3, -1) listed, removing (3, 5) finds no entry and
// returns false. The table test first spares a search through a long list for an index that cannot
// be there.
bool ModelSelection::remove(const ModelIndex& index)
{
    const ModelSelectionCoverage* counts = coverage();
    if (counts && !counts->holdsSameNode(index) && !mayMatchOtherNode(index))
        return false;
    const auto found = std::find(m_indexes.begin(), m_indexes.end(), index);
    if (found == m_indexes.end())
        return false;
    // The tables go first, because erasing from the list ends the life of the entry that found
    // points to.
    if (m_coverage)
        m_coverage->erase(*found);
    m_indexes.erase(found);
    return true;
}

void ModelSelection::toggle(const ModelIndex& index)
{
    if (isCovered(index))
        remove(index);
    else
        append(index);
}

bool ModelSelection::setCurrent(const ModelIndex& index)
{
    // Anchor and current move even when the index is already covered and the result is false.
    // Earlier entries stay selected.
    m_anchor = index;
    m_current = index;
    return add(index);
}

void ModelSelection::clear()
{
    m_indexes.clear();
    m_coverage.reset();
    m_anchor = ModelIndex::invalid;
    m_current = ModelIndex::invalid;
}

template<class Visit>
void ModelSelection::forEachInRange(const ModelIndex& from, const ModelIndex& to, Visit visit)
{
    const int r0 = std::min(from.row(), to.row());
    const int r1 = std::max(from.row(), to.row());
    const int c0 = std::min(from.column(), to.column());
    const int c1 = std::max(from.column(), to.column());
    // A range touching row -1 selects whole columns: from (-1, 2) to (5, 4) visits (-1, 2), (-1,
    // 3) and (-1, 4). Starting at the corner visits only the everything index.
    if (r0 < 0)
    {
        if (from.column() == -1)
            visit(-1, -1);
        else
            for (int c = c0; c <= c1; ++c)
                visit(-1, c);
        return;
    }
    for (int r = r0; r <= r1; ++r)
    {
        // Likewise, a range touching column -1 selects whole rows: from (2, -1) to (4, 3) visits
        // (2, -1), (3, -1) and (4, -1).
        if (c0 < 0)
            visit(r, -1);
        else
            for (int c = c0; c <= c1; ++c)
                visit(r, c);
    }
}

// A large range would otherwise rebuild the coverage tables several times as they fill.
void ModelSelection::prepareRange(const ModelIndex& from, const ModelIndex& to)
{
    // Widened before subtracting, since the cell count can exceed an int: 100000 rows by 50000
    // columns are 5000000000 cells, of which at most 2^24 are reserved for.
    const std::int64_t rows = std::abs(std::int64_t{from.row()} - to.row()) + 1;
    const std::int64_t columns = std::abs(std::int64_t{from.column()} - to.column()) + 1;
    const std::size_t cells =
        static_cast<std::size_t>(std::min(rows * columns, kSelectionLargestReservation));
    // Ten entries plus a range of six cells stay at the limit of 16, so no tables are built.
    if (m_indexes.size() + cells <= kSelectionScanLimit)
        return;
    builtCoverage().reserve(cells, static_cast<std::size_t>(std::min(rows, kSelectionLargestReservation)));
}

bool ModelSelection::selectRange(const ModelIndex& from, const ModelIndex& to)
{
    prepareRange(from, to);
    bool added = false;
    // The |= still calls addRangeIndex for each cell after the first success; a short-circuiting
    // || would stop adding there.
    forEachInRange(from, to, [&](int row, int column) { added |= addRangeIndex(ModelIndex(row, column)); });
    m_anchor = from;
    m_current = to;
    return added;
}

// Differs from the overload above in taking its indexes from the model, at the top level, instead
// of building them from row and column alone.
bool ModelSelection::selectRange(const ModelIndex& from, const ModelIndex& to, const Model& model)
{
    prepareRange(from, to);
    bool added = false;
    forEachInRange(from, to,
                   [&](int row, int column)
                   { added |= addRangeIndex(model.index(row, column, ModelIndex::invalid)); });
    m_anchor = from;
    m_current = to;
    return added;
}

// Takes out only entries equal to the visited indexes and leaves anchor and current where they
// were.
bool ModelSelection::deselectRange(const ModelIndex& from, const ModelIndex& to, const Model& model)
{
    bool removed = false;
    forEachInRange(from, to,
                   [&](int row, int column)
                   { removed |= remove(model.index(row, column, ModelIndex::invalid)); });
    return removed;
}

void ModelSelection::toRows()
{
    // Entries are rewritten in place, which makes the tables stale. They are not merged: (2, 0)
    // and (2, 1) become (2, -1) twice.
    m_coverage.reset();
    for (ModelIndex& entry : m_indexes)
        entry.setColumn(-1);
    m_anchor.setColumn(-1);
    m_current.setColumn(-1);
}

void ModelSelection::toColumns()
{
    m_coverage.reset();
    for (ModelIndex& entry : m_indexes)
        entry.setRow(-1);
    m_anchor.setRow(-1);
    m_current.setRow(-1);
}

template<class Keep>
bool ModelSelection::keepOnly(Keep keep)
{
    // The stable partition keeps the remaining entries in selection order. If nothing has to go,
    // the list is untouched and the tables stay valid.
    const auto end = std::stable_partition(m_indexes.begin(), m_indexes.end(), keep);
    if (end == m_indexes.end())
        return false;
    m_coverage.reset();
    m_indexes.erase(end, m_indexes.end());
    return true;
}

void ModelSelection::removeInvalid()
{
    keepOnly([](const ModelIndex& entry) { return entry.row() != -1; });
}

void ModelSelection::removeColumnless()
{
    keepOnly([](const ModelIndex& entry) { return entry.column() != -1; });
}

void ModelSelection::makeRows()
{
    // Whole-column entries must go before the conversion: (-1, 2) would otherwise turn into (-1,
    // -1), the everything index.
    removeInvalid();
    toRows();
}

void ModelSelection::makeColumns()
{
    // Whole-row entries go first for the same reason: (3, -1) would become (-1, -1).
    removeColumnless();
    toColumns();
}

bool ModelSelection::removeUnselectable(const Model& model)
{
    return keepOnly([&](const ModelIndex& entry) { return !selectionEntryUnselectable(model, entry); });
}

bool ModelSelection::offset(const Model& model, int columns, int rows)
{
    // Targets are collected apart from the list, so one entry that cannot move makes the call
    // return false with the selection unchanged.
    std::deque<ModelIndex> moved;
    for (const ModelIndex& entry : m_indexes)
    {
        ModelIndex target = selectionOffsetIndex(model, entry, columns, rows);
        if (!target.isValid())
            return false;
        moved.push_back(std::move(target));
    }
    m_indexes.swap(moved);
    m_coverage.reset();
    // Anchor and current do not decide the result; one that cannot move keeps its old place while
    // the entries shift.
    for (ModelIndex* end : {&m_anchor, &m_current})
    {
        ModelIndex target = selectionOffsetIndex(model, *end, columns, rows);
        if (target.isValid())
            *end = std::move(target);
    }
    return true;
}

namespace
{

// Writes row and column only, so an index loaded later carries nothing else of the original.
void saveSelectionIndex(Archive& archive, const ModelIndex& index)
{
    int row = index.row();
    int column = index.column();
    archive.value(row);
    archive.value(column);
}

ModelIndex loadSelectionIndex(Archive& archive)
{
    int row = -1;
    int column = -1;
    archive.value(row);
    archive.value(column);
    return ModelIndex(row, column);
}

} // namespace

void ModelSelection::serialize(Archive& archive)
{
    // The stored order is count, entries, anchor, current, and the loading half below must read in
    // exactly that order.
    if (!archive.isLoading())
    {
        unsigned int count = static_cast<unsigned int>(m_indexes.size());
        archive.value(count);
        for (const ModelIndex& entry : m_indexes)
            saveSelectionIndex(archive, entry);
        saveSelectionIndex(archive, m_anchor);
        saveSelectionIndex(archive, m_current);
        return;
    }
    clear();
    unsigned int count = 0;
    archive.value(count);
    // The index is read before add judges it, so a refused duplicate still uses up its place in
    // the archive and the later reads stay in step. The list can end up shorter than count.
    for (unsigned int i = 0; i < count; ++i)
        add(loadSelectionIndex(archive));
    // Assigned directly, because setCurrent would also add the index to the selection.
    m_anchor = loadSelectionIndex(archive);
    m_current = loadSelectionIndex(archive);
}

} // namespace ulvo
