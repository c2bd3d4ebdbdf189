#pragma once
// Where a syntax tree's nodes take their room: the heap, as any container's, or a resource its
// owner frees in one step. A copy of the nodes goes to the heap, so that none outlives the
// resource it came from.
#include <cstddef>
#include <memory>
#include <memory_resource>

namespace ryn::BrindleMath
{

template<class T>
class AstAllocator
{
public:
    using value_type = T;

    AstAllocator() noexcept = default;
    explicit AstAllocator(std::pmr::memory_resource* room) noexcept : m_room(room) {}
    template<class U>
    AstAllocator(const AstAllocator<U>& other) noexcept : m_room(other.room())
    {
    }

    T* allocate(std::size_t count)
    {
        if (!m_room)
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(m_room->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* at, std::size_t count) noexcept
    {
        if (!m_room)
            std::allocator<T>().deallocate(at, count);
        else
            m_room->deallocate(at, count * sizeof(T), alignof(T));
    }
    AstAllocator select_on_container_copy_construction() const noexcept { return AstAllocator(); }

    std::pmr::memory_resource* room() const noexcept { return m_room; }
    friend bool operator==(const AstAllocator& a, const AstAllocator& b) noexcept
    {
        return a.m_room == b.m_room;
    }

private:
    std::pmr::memory_resource* m_room = nullptr;
};

} // namespace ryn::BrindleMath
