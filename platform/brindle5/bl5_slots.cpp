#include "bl5_slots.h"

#include <mutex>

namespace bl5
{

constinit SlotTable slotTable;

std::uint64_t SlotTable::add(SlotKind kind, void* object, Session* owner)
{
    std::lock_guard lock(m_mutex);
    std::uint32_t index;
    if (m_freeHead != 0)
    {
        index = m_freeHead;
        m_freeHead = chunkOf(index)[index % ChunkSize].nextFree;
    }
    else
    {
        if (m_last.load(std::memory_order_relaxed) == UINT32_MAX - 1)
            return 0;
        index = m_last.load(std::memory_order_relaxed) + 1;
        if (index / ChunkSize >= m_chunkCount)
            std::atomic_ref(m_chunks[m_chunkCount++]).store(new Entry[ChunkSize], std::memory_order_relaxed);
    }
    Entry& slot = chunkOf(index)[index % ChunkSize];
    auto generation = static_cast<std::uint32_t>(slot.state.load(std::memory_order_relaxed) >> 8);
    if (++generation == 0)
        generation = 1;
    slot.object.store(object, std::memory_order_relaxed);
    slot.owner.store(owner, std::memory_order_relaxed);
    slot.state.store(stateOf(generation, kind), std::memory_order_release);
    if (index > m_last.load(std::memory_order_relaxed))
        m_last.store(index, std::memory_order_release);
    return (static_cast<std::uint64_t>(generation) << 32) | index;
}

void SlotTable::release(const std::vector<std::uint32_t>& indexes)
{
    std::lock_guard lock(m_mutex);
    for (std::uint32_t index : indexes)
    {
        Entry& slot = chunkOf(index)[index % ChunkSize];
        const auto generation = static_cast<std::uint32_t>(slot.state.load(std::memory_order_relaxed) >> 8);
        slot.state.store(stateOf(generation, SlotKind::Free), std::memory_order_relaxed);
        // Released after the state, so a reader that sees either cleared sees the state freed.
        slot.object.store(nullptr, std::memory_order_release);
        slot.owner.store(nullptr, std::memory_order_release);
        slot.nextFree = m_freeHead;
        m_freeHead = index;
    }
}

} // namespace bl5
