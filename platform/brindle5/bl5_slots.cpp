#include "bl5_slots.h"

#include <mutex>

namespace bl5
{

SlotTable::SlotTable()
{
    m_chunks.reserve(MaxChunks);
}

std::uint64_t SlotTable::add(SlotKind kind, void* object, Session* owner)
{
    std::lock_guard lock(m_mutex);
    std::uint32_t index;
    if (!m_free.empty())
    {
        index = m_free.back();
        m_free.pop_back();
    }
    else
    {
        index = m_used.load(std::memory_order_relaxed);
        if (index == UINT32_MAX)
            return 0;
        if (index / ChunkSize >= m_chunks.size())
            m_chunks.push_back(std::make_unique<Entry[]>(ChunkSize));
    }
    Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
    auto generation = static_cast<std::uint32_t>(slot.state.load(std::memory_order_relaxed) >> 8);
    if (++generation == 0)
        generation = 1;
    slot.object.store(object, std::memory_order_relaxed);
    slot.owner.store(owner, std::memory_order_relaxed);
    slot.state.store(stateOf(generation, kind), std::memory_order_release);
    if (index == m_used.load(std::memory_order_relaxed))
        m_used.store(index + 1, std::memory_order_release);
    return (static_cast<std::uint64_t>(generation) << 32) | index;
}

void SlotTable::release(const std::vector<std::uint32_t>& indexes)
{
    std::lock_guard lock(m_mutex);
    for (std::uint32_t index : indexes)
    {
        Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
        const auto generation = static_cast<std::uint32_t>(slot.state.load(std::memory_order_relaxed) >> 8);
        slot.state.store(stateOf(generation, SlotKind::Free), std::memory_order_relaxed);
        // Released after the state, so a reader that sees either cleared sees the state freed.
        slot.object.store(nullptr, std::memory_order_release);
        slot.owner.store(nullptr, std::memory_order_release);
        m_free.push_back(index);
    }
}

} // namespace bl5
