#pragma once
// Handles are ids into one process-wide table with a generation per slot: a slot is freed only
// with its session, and a handle whose generation no longer matches answers nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace bl5
{

class Session;

enum class SlotKind : std::uint8_t
{
    Free,
    Session,
    Item,
    Group,
    Stream
};

// Constant-initialised and never destroyed, like the slots it hands out, so that a lookup needs
// no first-use check and the program runs no code for it at start or exit.
class SlotTable
{
public:
    constexpr SlotTable() = default;

    static SlotTable& instance();

    // The handle of a new slot: generation in the high 32 bits, index in the low.
    std::uint64_t add(SlotKind kind, void* object, Session* owner);
    // The object of a live handle of that kind; null otherwise.
    void* find(std::uint64_t handle, SlotKind kind, Session** owner = nullptr) const
    {
        return read(static_cast<std::uint32_t>(handle),
                    stateOf(static_cast<std::uint32_t>(handle >> 32), kind), ~std::uint64_t{0}, owner);
    }
    // The same for value handles, which carry only the low 16 bits of the generation.
    void* findShort(std::uint32_t index, std::uint16_t generation, SlotKind kind, Session** owner) const
    {
        return read(index, stateOf(generation, kind), stateOf(0xFFFF, static_cast<SlotKind>(0xFF)), owner);
    }
    void release(const std::vector<std::uint32_t>& indexes);
    // Starts fetching a handle's slot, for a lookup a little later.
    void prefetch(std::uint64_t handle) const
    {
        const auto index = static_cast<std::uint32_t>(handle);
        if (index - 1 < m_last.load(std::memory_order_relaxed))
            __builtin_prefetch(&chunkOf(index)[index % ChunkSize]);
    }

private:
    // Lookups take no lock: a slot's state (generation and kind) is written after its object
    // when it is filled and before when it is freed, so a reader that finds the same state
    // before and after reading the object read one whole slot. Ordered loads and stores instead
    // of fences, which the thread sanitizer cannot follow.
    struct Entry
    {
        std::atomic<std::uint64_t> state{0};
        std::atomic<void*> object{nullptr};
        std::atomic<Session*> owner{nullptr};
        // The next free slot while this one is free; under the table's lock.
        std::uint32_t nextFree = 0;
    };
    static constexpr std::uint32_t ChunkSize = 4096;
    // Enough chunks for every 32-bit index, in place so that the list never moves and a lookup
    // reads its chunk in one step.
    static constexpr std::size_t MaxChunks = (std::size_t{1} << 32) / ChunkSize;

    static std::uint64_t stateOf(std::uint32_t generation, SlotKind kind)
    {
        return static_cast<std::uint64_t>(generation) << 8 | static_cast<std::uint8_t>(kind);
    }
    void* read(std::uint32_t index, std::uint64_t state, std::uint64_t stateMask, Session** owner) const
    {
        // Index 0 is never handed out: one unsigned comparison refuses it with those past the end.
        if (index - 1 >= m_last.load(std::memory_order_acquire))
            return nullptr;
        const Entry& slot = chunkOf(index)[index % ChunkSize];
        const std::uint64_t before = slot.state.load(std::memory_order_acquire);
        if ((before & stateMask) != state)
            return nullptr;
        void* object = slot.object.load(std::memory_order_acquire);
        Session* holder = owner ? slot.owner.load(std::memory_order_acquire) : nullptr;
        if (slot.state.load(std::memory_order_relaxed) != before)
            return nullptr;
        if (owner)
            *owner = holder;
        return object;
    }

    std::mutex m_mutex;
    // Plain pointers read and written through atomic references: an array of a million atomics
    // is too long for some compilers to initialise as a constant.
    Entry* chunkOf(std::uint32_t index) const
    {
        return std::atomic_ref(const_cast<Entry*&>(m_chunks[index / ChunkSize]))
            .load(std::memory_order_relaxed);
    }
    Entry* m_chunks[MaxChunks] = {};
    std::uint32_t m_chunkCount = 0;
    // The highest index handed out. All members start at zero, so the table takes no room in
    // the program file.
    std::atomic<std::uint32_t> m_last{0};
    // Free slots, the last freed first; 0 when none.
    std::uint32_t m_freeHead = 0;
};

// The process's one table.
extern constinit SlotTable slotTable;

inline SlotTable& SlotTable::instance()
{
    return slotTable;
}

inline std::uint32_t slotIndexOf(std::uint64_t handle)
{
    return static_cast<std::uint32_t>(handle);
}

} // namespace bl5
