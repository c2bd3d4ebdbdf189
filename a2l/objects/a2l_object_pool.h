#pragma once
// The memory of the model's nodes. A large file holds millions of them; taken one by one from the
// general heap each costs a search of its bins and, on fresh memory, a page fault every few nodes.
// The pool carves them from chunks, keeps freed nodes for reuse by size, and gives every chunk
// back once no node is left.
#include <cstddef>

namespace A2L
{

class ObjectPool
{
public:
    // Thread-safe; sizes above the pooled range go to the general heap. Blocks are aligned to
    // 8 bytes: no node holds a wider type.
    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size) noexcept;
};

// The node memory for the containers of the model's lists.
template<class T>
class PoolAllocator
{
public:
    using value_type = T;

    PoolAllocator() = default;
    template<class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(ObjectPool::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { ObjectPool::release(block, count * sizeof(T)); }

    template<class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace A2L
