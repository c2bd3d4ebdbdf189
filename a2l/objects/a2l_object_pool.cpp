#include "a2l_object_pool.h"

#include "a2l_model_memory.h"
#include "a2l_page_filling.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace A2L
{
namespace
{

constexpr std::size_t kPoolGranule = 8;
constexpr std::size_t kPoolLargestBlock = 4096;
constexpr std::size_t kPoolFirstChunk = std::size_t(64) << 10;
constexpr std::size_t kPoolLargestChunk = std::size_t(8) << 20;
constexpr std::size_t kPoolLargeUnit = std::size_t(64) << 10;
constexpr std::size_t kPoolFillAhead = std::size_t(1) << 20;

// Loads on several threads at once are rare and hold the lock for a few instructions: spinning
// spares every node the two calls of a mutex.
class PoolSpinLock
{
public:
    void lock() noexcept
    {
        while (m_locked.exchange(true, std::memory_order_acquire))
            while (m_locked.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() noexcept { m_locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_locked{false};
};

struct PoolFreeBlock
{
    PoolFreeBlock* next;
};

struct PoolChunk
{
    void* memory;
    std::size_t bytes;
};

class ObjectPoolState
{
public:
    void* allocate(std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        std::lock_guard lock(m_lock);
        ++m_live;
        if (PoolFreeBlock* block = m_free[sizeClass])
        {
            m_free[sizeClass] = block->next;
            return block;
        }
        const std::size_t bytes = sizeClass * kPoolGranule;
        if (static_cast<std::size_t>(m_end - m_next) < bytes)
            addChunk();
        void* block = m_next;
        m_next += bytes;
        // Each MiB begun asks for the pages of the MiB after the next, in one request.
        if ((reinterpret_cast<std::uintptr_t>(block) ^ reinterpret_cast<std::uintptr_t>(m_next)) >> 20 &&
            static_cast<std::size_t>(m_end - m_next) > kPoolFillAhead)
            PageFilling::fillAhead(
                m_next + kPoolFillAhead,
                std::min(kPoolFillAhead, static_cast<std::size_t>(m_end - m_next) - kPoolFillAhead));
        return block;
    }

    void release(void* block, std::size_t size) noexcept
    {
        const std::size_t sizeClass = classOf(size);
        std::lock_guard lock(m_lock);
        auto* freed = static_cast<PoolFreeBlock*>(block);
        freed->next = m_free[sizeClass];
        m_free[sizeClass] = freed;
        if (--m_live == 0)
            releaseChunks();
    }

private:
    static std::size_t classOf(std::size_t size)
    {
        return std::max<std::size_t>(1, (size + kPoolGranule - 1) / kPoolGranule);
    }

    // The rest of the current chunk is given up: it is smaller than one node.
    void addChunk()
    {
        const std::size_t bytes =
            m_chunks.empty() ? kPoolFirstChunk : std::min(m_chunkBytes * 2, kPoolLargestChunk);
        m_chunks.reserve(m_chunks.size() + 1);
        void* memory = ModelMemory::allocate(bytes, kPoolGranule);
        m_chunks.push_back({memory, bytes});
        m_chunkBytes = bytes;
        m_next = static_cast<char*>(memory);
        m_end = m_next + bytes;
        PageFilling::fillAhead(m_next, std::min(2 * kPoolFillAhead, bytes));
    }

    void releaseChunks() noexcept
    {
        for (const PoolChunk& chunk : m_chunks)
            ModelMemory::release(chunk.memory, chunk.bytes);
        m_chunks.clear();
        m_free.fill(nullptr);
        m_next = m_end = nullptr;
        m_chunkBytes = 0;
    }

    PoolSpinLock m_lock;
    std::array<PoolFreeBlock*, kPoolLargestBlock / kPoolGranule + 1> m_free{};
    std::vector<PoolChunk> m_chunks;
    std::size_t m_chunkBytes = 0;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::size_t m_live = 0;
};

// Never destroyed: nodes of static objects may go after every other static.
ObjectPoolState& objectPoolState()
{
    static auto* state = new ObjectPoolState();
    return *state;
}

// Large blocks (the lists of a module's objects) come from the model's memory too, whole.
std::size_t poolLargeBlockBytes(std::size_t size)
{
    return (size + kPoolLargeUnit - 1) / kPoolLargeUnit * kPoolLargeUnit;
}

} // namespace

void* ObjectPool::allocate(std::size_t size)
{
    if (size > kPoolLargestBlock)
        return ModelMemory::allocate(poolLargeBlockBytes(size), kPoolGranule);
    return objectPoolState().allocate(size);
}

void ObjectPool::release(void* block, std::size_t size) noexcept
{
    if (size > kPoolLargestBlock)
        ModelMemory::release(block, poolLargeBlockBytes(size));
    else if (block)
        objectPoolState().release(block, size);
}

} // namespace A2L
