#include "bl5_slots.h"

#include <mutex>

namespace bl5
{

SlotTable& SlotTable::instance()
{
    static SlotTable table;
    return table;
}

SlotTable::SlotTable()
{
    m_chunks.reserve(MaxChunks);
}

void* SlotTable::read(std::uint32_t index, std::uint64_t state, std::uint64_t stateMask,
                      Session** owner) const
{
    if (index == 0 || index >= m_used.load(std::memory_order_acquire))
        return nullptr;
    const Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
    const std::uint64_t before = slot.state.load(std::memory_order_acquire);
    if ((before & stateMask) != state)
        return nullptr;
    void* object = slot.object.load(std::memory_order_relaxed);
    Session* holder = slot.owner.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.state.load(std::memory_order_relaxed) != before)
        return nullptr;
    if (owner)
        *owner = holder;
    return object;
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

void* SlotTable::find(std::uint64_t handle, SlotKind kind, Session** owner) const
{
    return read(slotIndexOf(handle), stateOf(static_cast<std::uint32_t>(handle >> 32), kind),
                ~std::uint64_t{0}, owner);
}

void* SlotTable::findShort(std::uint32_t index, std::uint16_t generation, SlotKind kind,
                           Session** owner) const
{
    return read(index, stateOf(generation, kind), stateOf(0xFFFF, static_cast<SlotKind>(0xFF)), owner);
}

void SlotTable::release(const std::vector<std::uint32_t>& indexes)
{
    std::lock_guard lock(m_mutex);
    for (std::uint32_t index : indexes)
    {
        Entry& slot = m_chunks[index / ChunkSize][index % ChunkSize];
        const auto generation = static_cast<std::uint32_t>(slot.state.load(std::memory_order_relaxed) >> 8);
        slot.state.store(stateOf(generation, SlotKind::Free), std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        slot.object.store(nullptr, std::memory_order_relaxed);
        slot.owner.store(nullptr, std::memory_order_relaxed);
        m_free.push_back(index);
    }
}

} // namespace bl5
