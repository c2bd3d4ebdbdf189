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

class SlotTable
{
public:
    static SlotTable& instance();

    // The handle of a new slot: generation in the high 32 bits, index in the low.
    std::uint64_t add(SlotKind kind, void* object, Session* owner);
    // The object of a live handle of that kind; null otherwise.
    void* find(std::uint64_t handle, SlotKind kind, Session** owner = nullptr) const;
    // The same for value handles, which carry only the low 16 bits of the generation.
    void* findShort(std::uint32_t index, std::uint16_t generation, SlotKind kind, Session** owner) const;
    void release(const std::vector<std::uint32_t>& indexes);

private:
    // Lookups take no lock: a slot's state (generation and kind) is written after its object
    // when it is filled and before when it is freed, so a reader that finds the same state
    // before and after reading the object read one whole slot.
    struct Entry
    {
        std::atomic<std::uint64_t> state{0};
        std::atomic<void*> object{nullptr};
        std::atomic<Session*> owner{nullptr};
    };
    static constexpr std::uint32_t ChunkSize = 4096;
    // Enough chunks for every 32-bit index, reserved once so that the list never moves.
    static constexpr std::size_t MaxChunks = (std::size_t{1} << 32) / ChunkSize;

    SlotTable();
    static std::uint64_t stateOf(std::uint32_t generation, SlotKind kind)
    {
        return static_cast<std::uint64_t>(generation) << 8 | static_cast<std::uint8_t>(kind);
    }
    void* read(std::uint32_t index, std::uint64_t state, std::uint64_t stateMask, Session** owner) const;

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    std::atomic<std::uint32_t> m_used{1};
    std::vector<std::uint32_t> m_free;
};

inline std::uint32_t slotIndexOf(std::uint64_t handle)
{
    return static_cast<std::uint32_t>(handle);
}

} // namespace bl5
