#pragma once
// Handles are ids into one process-wide table with a generation per slot: a slot is freed only
// with its session, and a handle whose generation no longer matches answers nothing.
#include <cstdint>
#include <memory>
#include <shared_mutex>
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
    struct Entry
    {
        std::uint32_t generation = 0;
        SlotKind kind = SlotKind::Free;
        void* object = nullptr;
        Session* owner = nullptr;
    };
    static constexpr std::uint32_t ChunkSize = 4096;

    const Entry* entry(std::uint32_t index) const;

    mutable std::shared_mutex m_mutex;
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    std::uint32_t m_used = 1;
    std::vector<std::uint32_t> m_free;
};

inline std::uint32_t slotIndexOf(std::uint64_t handle)
{
    return static_cast<std::uint32_t>(handle);
}

} // namespace bl5
