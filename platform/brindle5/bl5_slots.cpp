#include "bl5_slots.h"

#include <mutex>

namespace bl5
{

SlotTable& SlotTable::instance()
{
    static SlotTable table;
    return table;
}

const SlotTable::Entry* SlotTable::entry(std::uint32_t index) const
{
    if (index == 0 || index >= m_used)
        return nullptr;
    return &m_chunks[index / ChunkSize][index % ChunkSize];
}

std::uint64_t SlotTable::add(SlotKind kind, void* object, Session* owner)
{
    std::unique_lock lock(m_mutex);
    std::uint32_t index;
    if (!m_free.empty())
    {
        index = m_free.back();
        m_free.pop_back();
    }
    else
    {
        if (m_used == UINT32_MAX)
            return 0;
        index = m_used;
        if (index / ChunkSize >= m_chunks.size())
            m_chunks.push_back(std::make_unique<Entry[]>(ChunkSize));
        ++m_used;
    }
    Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
    if (++slot.generation == 0)
        slot.generation = 1;
    slot.kind = kind;
    slot.object = object;
    slot.owner = owner;
    return (static_cast<std::uint64_t>(slot.generation) << 32) | index;
}

void* SlotTable::find(std::uint64_t handle, SlotKind kind, Session** owner) const
{
    std::shared_lock lock(m_mutex);
    const Entry* slot = entry(slotIndexOf(handle));
    if (!slot || slot->kind != kind || slot->generation != static_cast<std::uint32_t>(handle >> 32))
        return nullptr;
    if (owner)
        *owner = slot->owner;
    return slot->object;
}

void* SlotTable::findShort(std::uint32_t index, std::uint16_t generation, SlotKind kind,
                           Session** owner) const
{
    std::shared_lock lock(m_mutex);
    const Entry* slot = entry(index);
    if (!slot || slot->kind != kind || static_cast<std::uint16_t>(slot->generation) != generation)
        return nullptr;
    if (owner)
        *owner = slot->owner;
    return slot->object;
}

void SlotTable::release(const std::vector<std::uint32_t>& indexes)
{
    std::unique_lock lock(m_mutex);
    for (std::uint32_t index : indexes)
    {
        Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
        slot.kind = SlotKind::Free;
        slot.object = nullptr;
        slot.owner = nullptr;
        m_free.push_back(index);
    }
}

} // namespace bl5
