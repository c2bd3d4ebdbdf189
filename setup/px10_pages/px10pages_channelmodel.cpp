/*
 * Keeps a grid of check marks that grows as addChannel() splits each full name into a short name
 * for the row and a source label for the column. A row holds its bits indexed by column and may be
 * shorter than the grid is wide; a bit beyond its end reads as false. After filling, setChecked()
 * and toggleColumn() pass through setData(), which refuses fixed and unavailable cells and sends
 * the notifications. makeExclusive() reduces only the rows present at that moment, so it belongs
 * after the channels have been added.
 */
#include "px10pages_channelmodel.h"

#include "px10_channel.h"

#include <algorithm>

namespace ryn
{

namespace
{

bool testBit(const SetupPX10ChannelModel::Bits& bits, std::size_t column)
{
    return column < bits.size() && bits[column];
}

// Clearing a bit beyond the end needs no storage. Setting column 3 in a set of size 1 grows it to
// 4, with columns 1 and 2 false.
void setBit(SetupPX10ChannelModel::Bits& bits, std::size_t column, bool value)
{
    if (column >= bits.size())
    {
        if (!value)
            return;
        bits.resize(column + 1, false);
    }
    bits[column] = value;
}

std::size_t bitCount(const SetupPX10ChannelModel::Bits& bits)
{
    return static_cast<std::size_t>(std::count(bits.begin(), bits.end(), true));
}

// The right-most set bit; bits.size() when none is set.
std::size_t highestBit(const SetupPX10ChannelModel::Bits& bits)
{
    // The counter stays one above the tested bit, because an unsigned index could not drop below 0
    // to end the loop.
    for (std::size_t c = bits.size(); c > 0; --c)
        if (bits[c - 1])
            return c - 1;
    return bits.size();
}

} // namespace

// rowOf() and the row accesses do not check their index, so methods that take an index from a
// caller ask this first.
bool SetupPX10ChannelModel::isCell(const ulvo::ModelIndex& index) const
{
    return index.row() >= 0 && index.row() < rowCount() && index.column() >= 0 &&
           index.column() < columnCount();
}

ulvo::String SetupPX10ChannelModel::text(const ulvo::ModelIndex&, int) const
{
    return ulvo::String();
}

ulvo::Variant SetupPX10ChannelModel::data(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleCheckState || !isCell(index))
        return ulvo::Variant();
    return ulvo::Variant(testBit(rowOf(index).checked, static_cast<std::size_t>(index.column())));
}

bool SetupPX10ChannelModel::setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    if (role != ulvo::RoleCheckState || !isCell(index))
        return false;
    Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    if (testBit(row.fixed, column) || !testBit(row.available, column))
        return false;
    const bool check = value.toBool();
    // In exclusive mode unchecking leaves the marks as they are; a mark moves when another source
    // of the row is checked. Checking column 2 in a row marked 0,1 gives 0,0,1.
    if (!m_exclusive)
        setBit(row.checked, column, check);
    else if (check)
    {
        row.checked.assign(row.checked.size(), false);
        setBit(row.checked, column, true);
    }
    // The row is complete before either notification goes out, so a listener that reads the model
    // sees the new marks.
    reset();
    changed();
    return true;
}

int SetupPX10ChannelModel::rowCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_rows.size());
}

ulvo::String SetupPX10ChannelModel::rowHeaderText(int row, const ulvo::ModelIndex&) const
{
    if (row < 0 || row >= rowCount())
        return ulvo::String();
    return m_rows[static_cast<std::size_t>(row)].name;
}

int SetupPX10ChannelModel::columnCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

ulvo::String SetupPX10ChannelModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    if (column < 0 || column >= columnCount())
        return ulvo::String();
    return m_columns[static_cast<std::size_t>(column)];
}

ulvo::ItemFlags SetupPX10ChannelModel::flags(const ulvo::ModelIndex& index) const
{
    if (!isCell(index))
        return ulvo::ItemNoFlags;
    const Row& row = rowOf(index);
    const auto column = static_cast<std::size_t>(index.column());
    ulvo::ItemFlags flags = testBit(row.available, column) ? ulvo::ItemCheckable : ulvo::ItemNoFlags;
    // A fixed cell is greyed and lacks the editable flag, in line with setData(), which refuses
    // it.
    if (testBit(row.available, column) && testBit(row.fixed, column))
        flags |= ulvo::ItemGreyed;
    else
        flags |= ulvo::ItemEditable;
    return flags;
}

int SetupPX10ChannelModel::positionOf(const std::map<ulvo::String, int>& index, const ulvo::String& name)
{
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

// The maps hold positions in the two lists, so all four must be emptied together. The exclusive
// mode stays as it was.
void SetupPX10ChannelModel::clear()
{
    m_columns.clear();
    m_rows.clear();
    m_columnAt.clear();
    m_rowAt.clear();
    reset();
}

void SetupPX10ChannelModel::addChannel(const ulvo::String& name, bool fixed, bool checked)
{
    const Px10ChannelName split = splitChannelName(name);
    if (split.kind != 0 || split.sourceLabel.empty())
        return;
    const auto column = static_cast<std::size_t>(findOrAddColumn(split.sourceLabel));
    Row& row = findOrAddRow(split.shortName);
    // Bits are only ever set here, so adding a name twice keeps a mark from either call. A fixed
    // channel counts as checked whatever the caller passes, and the one-source rule is not applied
    // at this point.
    if (fixed)
        setBit(row.fixed, column, true);
    setBit(row.available, column, true);
    if (fixed || checked)
        setBit(row.checked, column, true);
}

int SetupPX10ChannelModel::findOrAddColumn(const ulvo::String& source)
{
    // The count is taken before the list grows, so a new name gets the index it is about to
    // occupy; for a known name emplace() leaves the map unchanged.
    const auto [at, added] = m_columnAt.emplace(source, columnCount());
    if (added)
        m_columns.push_back(source);
    return at->second;
}

// The reference holds only until the next row is added, as push_back() may move the rows.
SetupPX10ChannelModel::Row& SetupPX10ChannelModel::findOrAddRow(const ulvo::String& name)
{
    const auto [at, added] = m_rowAt.emplace(name, rowCount());
    if (added)
        m_rows.push_back(Row{name, {}, {}, {}});
    return m_rows[static_cast<std::size_t>(at->second)];
}

// A row and a column can both exist without a channel where they meet: one name from source A and
// another from source B make four cells, two of them available. Hence the test of the available
// bit.
SetupPX10ChannelModel::Cell SetupPX10ChannelModel::findCell(const ulvo::String& name) const
{
    const Px10ChannelName split = splitChannelName(name);
    const int column = positionOf(m_columnAt, split.sourceLabel);
    const int row = positionOf(m_rowAt, split.shortName);
    if (column < 0 || row < 0 ||
        !testBit(m_rows[static_cast<std::size_t>(row)].available, static_cast<std::size_t>(column)))
        return {};
    return {true, row, column};
}

bool SetupPX10ChannelModel::isChecked(const ulvo::String& name) const
{
    const Cell cell = findCell(name);
    return cell.found && data(ulvo::ModelIndex(cell.row, cell.column), ulvo::RoleCheckState).toBool();
}

void SetupPX10ChannelModel::setChecked(const ulvo::String& name, bool checked)
{
    const Cell cell = findCell(name);
    if (cell.found)
        setData(ulvo::ModelIndex(cell.row, cell.column), ulvo::RoleCheckState, ulvo::Variant(checked));
}

void SetupPX10ChannelModel::toggleColumn(int column)
{
    if (m_rows.empty() || column < 0)
        return;
    const auto c = static_cast<std::size_t>(column);
    // Decided once before the loop, because setData() changes the marks it depends on. With one
    // cell checked, one unchecked and one unavailable the target is true; a second call finds
    // nothing unchecked and clears both, unless the model is exclusive. Each accepted cell sends
    // its own notifications.
    const bool target =
        std::any_of(m_rows.begin(), m_rows.end(),
                    [c](const Row& row) { return testBit(row.available, c) && !testBit(row.checked, c); });
    for (int row = 0; row < rowCount(); ++row)
        setData(ulvo::ModelIndex(row, column), ulvo::RoleCheckState, ulvo::Variant(target));
}

void SetupPX10ChannelModel::makeExclusive()
{
    m_exclusive = true;
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
    {
        // A row without marks chooses among its available sources: with columns 0 and 1 available
        // it ends up with 1 checked. Marks at 0 and 2 leave only 2. Rows with fewer than two
        // candidates stay as they are.
        const Bits& candidate = bitCount(row->checked) == 0 ? row->available : row->checked;
        if (bitCount(candidate) < 2)
            continue;
        const std::size_t keep = highestBit(candidate);
        // Built separately because the candidate may be the row's own checked set, which has to be
        // read before it is replaced.
        Bits only(keep + 1, false);
        only[keep] = true;
        row->checked = std::move(only);
    }
}

} // namespace ryn
