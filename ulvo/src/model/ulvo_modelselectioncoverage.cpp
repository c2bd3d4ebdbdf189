#include "ulvo_modelselectioncoverage.h"

namespace ulvo
{

namespace
{

constexpr std::size_t kCoverageInitialSlots = 64;
constexpr std::size_t kCoverageNoSlot = ~std::size_t{0};

// The low half of a key is a column (sign-extended from 31 bits) or 0, never this.
constexpr std::uint64_t kCoverageFreeCell = 0x40000000u;

// The high half picks a spot and the low half, signed, is added to it, so the cells of a row and its
// whole-row entry lie side by side.
std::size_t coverageHome(std::uint64_t key, std::size_t slots)
{
    std::uint64_t mixed = (key >> 32) * 0x9E3779B97F4A7C15ull;
    mixed ^= mixed >> 29;
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    return static_cast<std::size_t>(mixed + static_cast<std::uint64_t>(std::int64_t{low})) & (slots - 1);
}

std::size_t coverageSlotsFor(std::size_t current, std::size_t keys)
{
    std::size_t slots = current == 0 ? kCoverageInitialSlots : current;
    while (slots < keys * 2)
        slots *= 2;
    return slots;
}

// Whether the entry at `i`, whose home is `start`, may move back into the hole.
bool coverageMayFill(std::size_t hole, std::size_t i, std::size_t start)
{
    return hole <= i ? (start <= hole || start > i) : (start <= hole && start > i);
}

std::uint64_t coverageKey(int high, int low)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
           static_cast<std::uint32_t>(low);
}

} // namespace

std::size_t ModelSelectionCoverage::CountTable::home(std::uint64_t key) const
{
    return coverageHome(key, m_slots.size());
}

std::size_t ModelSelectionCoverage::CountTable::find(std::uint64_t key) const
{
    if (m_slots.empty())
        return kCoverageNoSlot;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask)
    {
        if (m_slots[i].count == 0)
            return kCoverageNoSlot;
        if (m_slots[i].key == key)
            return i;
    }
}

std::uint32_t ModelSelectionCoverage::CountTable::count(std::uint64_t key) const
{
    const std::size_t slot = find(key);
    return slot == kCoverageNoSlot ? 0 : m_slots[slot].count;
}

void ModelSelectionCoverage::CountTable::increment(std::uint64_t key)
{
    if ((m_used + 1) * 2 > m_slots.size())
        rehash(m_slots.empty() ? kCoverageInitialSlots : m_slots.size() * 2);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(key);
    while (m_slots[i].count != 0 && m_slots[i].key != key)
        i = (i + 1) & mask;
    if (m_slots[i].count == 0)
    {
        m_slots[i].key = key;
        ++m_used;
    }
    ++m_slots[i].count;
}

void ModelSelectionCoverage::CountTable::decrement(std::uint64_t key)
{
    const std::size_t slot = find(key);
    if (slot != kCoverageNoSlot && --m_slots[slot].count == 0)
        eraseSlot(slot);
}

// Backward-shift deletion keeps every probe chain unbroken without tombstones.
void ModelSelectionCoverage::CountTable::eraseSlot(std::size_t slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slot;
    for (std::size_t i = (hole + 1) & mask; m_slots[i].count != 0; i = (i + 1) & mask)
    {
        if (coverageMayFill(hole, i, home(m_slots[i].key)))
        {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole].count = 0;
    --m_used;
}

void ModelSelectionCoverage::CountTable::reserve(std::size_t keys)
{
    const std::size_t slots = coverageSlotsFor(m_slots.size(), m_used + keys);
    if (slots > m_slots.size())
        rehash(slots);
}

void ModelSelectionCoverage::CountTable::rehash(std::size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.count == 0)
            continue;
        std::size_t i = home(slot.key);
        while (m_slots[i].count != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

std::size_t ModelSelectionCoverage::CellTable::find(std::uint64_t key) const
{
    if (m_slots.empty())
        return kCoverageNoSlot;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = coverageHome(key, m_slots.size());; i = (i + 1) & mask)
    {
        if (m_slots[i] == key)
            return i;
        if (m_slots[i] == kCoverageFreeCell)
            return kCoverageNoSlot;
    }
}

std::uint32_t ModelSelectionCoverage::CellTable::count(std::uint64_t key) const
{
    if (find(key) == kCoverageNoSlot)
        return 0;
    const auto repeated = m_repeats.find(key);
    return repeated == m_repeats.end() ? 1 : repeated->second + 1;
}

void ModelSelectionCoverage::CellTable::increment(std::uint64_t key)
{
    if ((m_used + 1) * 2 > m_slots.size())
        rehash(coverageSlotsFor(m_slots.size(), m_used + 1));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = coverageHome(key, m_slots.size());
    while (m_slots[i] != kCoverageFreeCell && m_slots[i] != key)
        i = (i + 1) & mask;
    if (m_slots[i] == key)
    {
        ++m_repeats[key];
        return;
    }
    m_slots[i] = key;
    ++m_used;
}

void ModelSelectionCoverage::CellTable::decrement(std::uint64_t key)
{
    const std::size_t slot = find(key);
    if (slot == kCoverageNoSlot)
        return;
    const auto repeated = m_repeats.find(key);
    if (repeated == m_repeats.end())
        eraseSlot(slot);
    else if (--repeated->second == 0)
        m_repeats.erase(repeated);
}

void ModelSelectionCoverage::CellTable::eraseSlot(std::size_t slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slot;
    for (std::size_t i = (hole + 1) & mask; m_slots[i] != kCoverageFreeCell; i = (i + 1) & mask)
    {
        if (coverageMayFill(hole, i, coverageHome(m_slots[i], m_slots.size())))
        {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = kCoverageFreeCell;
    --m_used;
}

void ModelSelectionCoverage::CellTable::reserve(std::size_t keys)
{
    const std::size_t slots = coverageSlotsFor(m_slots.size(), m_used + keys);
    if (slots > m_slots.size())
        rehash(slots);
}

void ModelSelectionCoverage::CellTable::rehash(std::size_t slots)
{
    std::vector<std::uint64_t> old(slots, kCoverageFreeCell);
    old.swap(m_slots);
    const std::size_t mask = slots - 1;
    for (const std::uint64_t key : old)
    {
        if (key == kCoverageFreeCell)
            continue;
        std::size_t i = coverageHome(key, slots);
        while (m_slots[i] != kCoverageFreeCell)
            i = (i + 1) & mask;
        m_slots[i] = key;
    }
}

const ModelSelectionCoverage::NodeCounts* ModelSelectionCoverage::countsOf(const void* node) const
{
    const auto found = m_nodes.find(node);
    return found == m_nodes.end() ? nullptr : &found->second;
}

ModelSelectionCoverage::NodeCounts& ModelSelectionCoverage::countsFor(const void* node)
{
    return m_nodes[node];
}

void ModelSelectionCoverage::adjust(const ModelIndex& index, bool add)
{
    NodeCounts& counts = countsFor(index.node());
    const std::uint64_t cell = coverageKey(index.row(), index.column());
    const std::uint64_t row = coverageKey(index.row(), 0);
    const std::uint64_t column = coverageKey(index.column(), 0);
    if (add)
    {
        counts.cells.increment(cell);
        counts.rows.increment(row);
        counts.columns.increment(column);
    }
    else
    {
        counts.cells.decrement(cell);
        counts.rows.decrement(row);
        counts.columns.decrement(column);
    }
    if (add)
        ++counts.entries;
    else
        --counts.entries;
    if (index.holdsReference() && index.node())
        m_countedNodeEntries += add ? 1 : std::size_t(-1);
}

void ModelSelectionCoverage::reserve(std::size_t cells, std::size_t rows)
{
    NodeCounts& counts = countsFor(nullptr);
    counts.cells.reserve(cells);
    counts.rows.reserve(rows);
}

void ModelSelectionCoverage::insert(const ModelIndex& index)
{
    adjust(index, true);
}

void ModelSelectionCoverage::erase(const ModelIndex& index)
{
    adjust(index, false);
}

bool ModelSelectionCoverage::coversSameNode(const ModelIndex& index) const
{
    const NodeCounts* counts = countsOf(index.node());
    if (!counts || counts->entries == 0)
        return false;
    const int row = index.row();
    const int column = index.column();
    if (row == -1 && column == -1)
        return true;
    if (row == -1)
        return counts->columns.count(coverageKey(column, 0)) != 0 ||
               counts->columns.count(coverageKey(-1, 0)) != 0;
    if (column == -1)
        return counts->rows.count(coverageKey(row, 0)) != 0 || counts->rows.count(coverageKey(-1, 0)) != 0;
    return counts->cells.count(coverageKey(row, column)) != 0 ||
           counts->cells.count(coverageKey(row, -1)) != 0 ||
           counts->cells.count(coverageKey(-1, column)) != 0 || counts->cells.count(coverageKey(-1, -1)) != 0;
}

bool ModelSelectionCoverage::holdsSameNode(const ModelIndex& index) const
{
    const NodeCounts* counts = countsOf(index.node());
    return counts && counts->cells.count(coverageKey(index.row(), index.column())) != 0;
}

} // namespace ulvo
