#include "ulvo_modelselectioncoverage.h"

namespace ulvo
{

namespace
{
constexpr std::size_t kCoverageInitialSlots = 64;
constexpr std::size_t kCoverageNoSlot = ~std::size_t{0};
} // namespace

// Cells of one row, and the row's own key, hash to neighbouring slots, so that a range walks the
// table mostly in order.
std::size_t ModelSelectionCoverage::hashOf(const Key& key)
{
    std::uint64_t seed = static_cast<std::uint32_t>(key.row);
    std::int64_t offset = key.column;
    if (key.kind == KeyKind::Row)
        offset = -2;
    else if (key.kind == KeyKind::Column)
        seed = 0x100000000ull;
    else if (key.kind == KeyKind::Node)
        seed = 0x200000000ull;
    std::uint64_t mixed = seed ^ (reinterpret_cast<std::uintptr_t>(key.node) * 0xD6E8FEB86659FD93ull);
    mixed *= 0x9E3779B97F4A7C15ull;
    mixed ^= mixed >> 29;
    return static_cast<std::size_t>(mixed + static_cast<std::uint64_t>(offset));
}

std::size_t ModelSelectionCoverage::findSlot(const Key& key) const
{
    if (m_slots.empty())
        return kCoverageNoSlot;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask)
    {
        if (m_slots[i].count == 0)
            return kCoverageNoSlot;
        if (m_slots[i].key == key)
            return i;
    }
}

std::uint32_t ModelSelectionCoverage::countOf(const Key& key) const
{
    const std::size_t slot = findSlot(key);
    return slot == kCoverageNoSlot ? 0 : m_slots[slot].count;
}

void ModelSelectionCoverage::increment(const Key& key)
{
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hashOf(key) & mask;
    while (m_slots[i].count != 0 && !(m_slots[i].key == key))
        i = (i + 1) & mask;
    if (m_slots[i].count == 0)
    {
        m_slots[i].key = key;
        ++m_used;
    }
    ++m_slots[i].count;
}

void ModelSelectionCoverage::decrement(const Key& key)
{
    const std::size_t slot = findSlot(key);
    if (slot != kCoverageNoSlot && --m_slots[slot].count == 0)
        eraseSlot(slot);
}

// Backward-shift deletion keeps every probe chain unbroken without tombstones.
void ModelSelectionCoverage::eraseSlot(std::size_t slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slot;
    for (std::size_t i = (hole + 1) & mask; m_slots[i].count != 0; i = (i + 1) & mask)
    {
        const std::size_t home = hashOf(m_slots[i].key) & mask;
        const bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!homeBetween)
        {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole].count = 0;
    --m_used;
}

void ModelSelectionCoverage::grow()
{
    std::vector<Slot> old(m_slots.empty() ? kCoverageInitialSlots : m_slots.size() * 2);
    old.swap(m_slots);
    m_used = 0;
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.count == 0)
            continue;
        std::size_t i = hashOf(slot.key) & mask;
        while (m_slots[i].count != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
        ++m_used;
    }
}

void ModelSelectionCoverage::adjust(const ModelIndex& index, bool add)
{
    const void* node = index.node();
    const Key keys[] = {cellKey(index.row(), index.column(), node), rowKey(index.row(), node),
                        columnKey(index.column(), node), nodeKey(node)};
    for (const Key& key : keys)
    {
        if (add)
            increment(key);
        else
            decrement(key);
    }
    if (index.holdsReference() && node)
    {
        if (add)
            ++m_countedNodeEntries;
        else
            --m_countedNodeEntries;
    }
}

void ModelSelectionCoverage::insert(const ModelIndex& index)
{
    adjust(index, true);
}

void ModelSelectionCoverage::erase(const ModelIndex& index)
{
    adjust(index, false);
}

void ModelSelectionCoverage::clear()
{
    m_slots.clear();
    m_used = 0;
    m_countedNodeEntries = 0;
}

bool ModelSelectionCoverage::coversSameNode(const ModelIndex& index) const
{
    const void* node = index.node();
    const int row = index.row();
    const int column = index.column();
    if (row == -1 && column == -1)
        return countOf(nodeKey(node)) != 0;
    if (row == -1)
        return countOf(columnKey(column, node)) != 0 || countOf(columnKey(-1, node)) != 0;
    if (column == -1)
        return countOf(rowKey(row, node)) != 0 || countOf(rowKey(-1, node)) != 0;
    return countOf(cellKey(row, column, node)) != 0 || countOf(cellKey(row, -1, node)) != 0 ||
           countOf(cellKey(-1, column, node)) != 0 || countOf(cellKey(-1, -1, node)) != 0;
}

bool ModelSelectionCoverage::holdsSameNode(const ModelIndex& index) const
{
    return countOf(cellKey(index.row(), index.column(), index.node())) != 0;
}

} // namespace ulvo
