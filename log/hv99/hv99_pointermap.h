#pragma once
// A map from storage handles to small values in one open-addressed table: the writer looks up
// thousands of items per file, and a node per entry cost more to make and free than the lookups.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ryn::hv99
{

template<class Value>
class PointerMap
{
public:
    // Null when absent; valid until the next insertion.
    Value* find(const void* key)
    {
        if (!key)
            return m_hasNull ? &m_null : nullptr;
        if (m_slots.empty())
            return nullptr;
        for (std::size_t at = slotOf(key);; at = (at + 1) & mask())
        {
            if (m_slots[at].key == key)
                return &m_slots[at].value;
            if (!m_slots[at].key)
                return nullptr;
        }
    }
    const Value* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }

    // The entry of `key`, made with a default value when absent (then second is true); valid
    // until the next insertion.
    std::pair<Value*, bool> tryEmplace(const void* key)
    {
        if (Value* found = find(key))
            return {found, false};
        if (!key)
        {
            m_hasNull = true;
            return {&m_null, true};
        }
        if (4 * (m_count + 1) > 3 * m_slots.size())
            rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
        std::size_t at = slotOf(key);
        while (m_slots[at].key)
            at = (at + 1) & mask();
        m_slots[at].key = key;
        ++m_count;
        return {&m_slots[at].value, true};
    }

private:
    struct Slot
    {
        const void* key = nullptr;
        Value value{};
    };

    std::size_t mask() const { return m_slots.size() - 1; }
    // Handles are spread over few bits: a multiplicative hash mixes them into the high ones.
    std::size_t slotOf(const void* key) const
    {
        const auto mixed =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(m_slots.size())));
    }
    void rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (Slot& slot : old)
            if (slot.key)
            {
                std::size_t at = slotOf(slot.key);
                while (m_slots[at].key)
                    at = (at + 1) & mask();
                m_slots[at] = std::move(slot);
            }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    bool m_hasNull = false;
    Value m_null{};
};

} // namespace ryn::hv99
