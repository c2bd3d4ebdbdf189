#pragma once
// A pointer kept in 32 bits as its distance, in 8-byte steps, from where it is stored. The
// model's nodes and tokens come from one range of addresses (ModelMemory), so between them the
// distance fits; a target farther away (a node on the stack, memory from the general heap) is
// kept in a side table instead. Reads and writes as a plain pointer.
#include <cstdint>
#include <limits>

namespace A2L
{
namespace near_ptr_detail
{

void remember(const void* field, void* target);
void* recall(const void* field);
void forget(const void* field) noexcept;

} // namespace near_ptr_detail

template<class T>
class NearPtr
{
public:
    NearPtr() = default;
    NearPtr(T* target) { encode(target); }
    NearPtr(const NearPtr& other) { encode(other.get()); }
    NearPtr& operator=(const NearPtr& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    NearPtr& operator=(T* target)
    {
        set(target);
        return *this;
    }
    ~NearPtr()
    {
        if (m_steps == kFar)
            near_ptr_detail::forget(this);
    }

    T* get() const
    {
        if (m_steps == kFar)
            return static_cast<T*>(near_ptr_detail::recall(this));
        if (m_steps == 0)
            return nullptr;
        return reinterpret_cast<T*>(anchor() + static_cast<std::uintptr_t>(std::intptr_t(m_steps) * 8));
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    // No node or token lies in the eight bytes its link is stored in: 0 steps is null.
    static constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::min();

    std::uintptr_t anchor() const { return reinterpret_cast<std::uintptr_t>(this) & ~std::uintptr_t(7); }

    void set(T* target)
    {
        if (m_steps == kFar)
            near_ptr_detail::forget(this);
        m_steps = 0;
        encode(target);
    }

    void encode(T* target)
    {
        if (!target)
            return;
        const auto distance = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(target) - anchor());
        const std::intptr_t steps = distance / 8;
        if (distance % 8 == 0 && steps > kFar && steps <= std::numeric_limits<std::int32_t>::max())
        {
            m_steps = static_cast<std::int32_t>(steps);
            return;
        }
        near_ptr_detail::remember(this, const_cast<void*>(static_cast<const void*>(target)));
        m_steps = kFar;
    }

    std::int32_t m_steps = 0;
};

} // namespace A2L
