#include "bl5_arena.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

namespace bl5
{

namespace
{

// Small sessions (most documents, every copy buffer) stay small; only big ones reach huge pages.
constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
constexpr std::size_t kHugeBlock = std::size_t{2} << 20;
// A write per page faults all of a block in, huge pages or not.
constexpr std::size_t kPage = 4096;
// Past this a room is rare enough, and big enough, for the heap.
constexpr std::size_t kLargestRoom = std::size_t{4} << 10;
// Room asked for beyond this is faulted in as it is used, as without readying.
constexpr std::size_t kMostReady = std::size_t{256} << 20;

// A new thread first runs on its starter's core, ahead of the starter. The readying thread has
// no reader waiting on it yet: it hands the core back and never again runs ahead of a waking
// thread.
void runBehindStarter()
{
    const sched_param normal{};
    ::sched_setscheduler(0, SCHED_BATCH, &normal);
    ::sched_yield();
}

} // namespace

NodeArena::~NodeArena()
{
    stopReadying();
    for (char* block : m_blocks)
        std::free(block);
    for (std::size_t i = m_readyTaken; i < m_readyBlocks.size(); ++i)
        std::free(m_readyBlocks[i]);
}

void* NodeArena::allocate(std::size_t size, std::size_t align)
{
    std::size_t at = (m_used + align - 1) & ~(align - 1);
    if (m_blocks.empty() || at + size > m_blockSize)
    {
        addBlock(size);
        at = 0;
    }
    m_used = at + size;
    return m_blocks.back() + at;
}

void* NodeArena::takeRoom(std::size_t size)
{
    if (size > kLargestRoom)
        return ::operator new(size);
    // Every size taken has its list from here on, so giving back never allocates.
    void*& head = freeRoomsOf(size);
    if (!head)
        return allocate(std::max(size, sizeof(void*)), alignof(std::max_align_t));
    void* room = head;
    head = *static_cast<void**>(room);
    return room;
}

void NodeArena::giveRoom(void* room, std::size_t size) noexcept
{
    if (size > kLargestRoom)
    {
        ::operator delete(room);
        return;
    }
    void*& head = freeRoomsOf(size);
    *static_cast<void**>(room) = head;
    head = room;
}

void*& NodeArena::freeRoomsOf(std::size_t size)
{
    for (auto& [roomSize, head] : m_freeRooms)
        if (roomSize == size)
            return head;
    return m_freeRooms.emplace_back(size, nullptr).second;
}

void NodeArena::readyRoom(std::size_t size)
{
    size = std::min(size, kMostReady);
    std::size_t room = m_blocks.empty() ? 0 : m_blockSize - m_used;
    room += (m_readyBlocks.size() - m_readyTaken) * kHugeBlock;
    // Less than a huge block is a few faults: not worth a thread.
    if (room >= size || size - room < kHugeBlock)
        return;
    stopReadying();
    m_readyBlocks.erase(m_readyBlocks.begin(),
                        m_readyBlocks.begin() + static_cast<std::ptrdiff_t>(m_readyTaken));
    m_readyTaken = 0;
    const std::size_t touched = m_readyBlocks.size();
    for (std::size_t added = 0; added < size - room; added += kHugeBlock)
    {
        m_readyBlocks.reserve(m_readyBlocks.size() + 1);
        void* block = std::aligned_alloc(kHugeBlock, kHugeBlock);
        if (!block)
            break;
        ::madvise(block, kHugeBlock, MADV_HUGEPAGE);
        m_readyBlocks.push_back(static_cast<char*>(block));
    }
    m_readyTouched.store(touched, std::memory_order_relaxed);
    m_readyStop.store(false, std::memory_order_relaxed);
    try
    {
        // Writes rather than a populating madvise, which would hold the address space's lock
        // against every other thread's mapping for as long as it takes.
        m_readying = std::thread(
            [this, blocks = std::vector<char*>(m_readyBlocks.begin() + static_cast<std::ptrdiff_t>(touched),
                                               m_readyBlocks.end())]
            {
                runBehindStarter();
                for (char* block : blocks)
                {
                    if (m_readyStop.load(std::memory_order_relaxed))
                        break;
                    for (std::size_t at = 0; at < kHugeBlock; at += kPage)
                        block[at] = 0;
                    m_readyTouched.fetch_add(1, std::memory_order_release);
                    m_readyTouched.notify_one();
                }
            });
    }
    catch (const std::system_error&)
    {
        // Without a thread the blocks are handed out as they are; their pages fault in on use.
        m_readyTouched.store(m_readyBlocks.size(), std::memory_order_relaxed);
    }
}

// Waiting for the thread costs less than faulting a block's pages again beside it.
bool NodeArena::takeReadyBlock(std::size_t atLeast)
{
    if (m_readyTaken == m_readyBlocks.size() || atLeast > kHugeBlock)
        return false;
    for (std::size_t touched = m_readyTouched.load(std::memory_order_acquire); touched <= m_readyTaken;
         touched = m_readyTouched.load(std::memory_order_acquire))
        m_readyTouched.wait(touched, std::memory_order_acquire);
    m_blocks.push_back(m_readyBlocks[m_readyTaken++]);
    m_blockSize = kHugeBlock;
    m_used = 0;
    return true;
}

void NodeArena::stopReadying()
{
    if (!m_readying.joinable())
        return;
    m_readyStop.store(true, std::memory_order_relaxed);
    m_readying.join();
    // The blocks it left untouched fault their pages in on use.
    m_readyTouched.store(m_readyBlocks.size(), std::memory_order_relaxed);
}

void NodeArena::addBlock(std::size_t atLeast)
{
    m_blocks.reserve(m_blocks.size() + 1);
    if (takeReadyBlock(atLeast))
        return;
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(2 * m_blockSize, kHugeBlock);
    size = std::max(size, atLeast);
    const bool huge = size >= kHugeBlock;
    if (huge)
        size = (size + kHugeBlock - 1) & ~(kHugeBlock - 1);
    void* block = huge ? std::aligned_alloc(kHugeBlock, size) : std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    if (huge)
        ::madvise(block, size, MADV_HUGEPAGE);
    m_blocks.push_back(static_cast<char*>(block));
    m_blockSize = size;
    m_used = 0;
}

} // namespace bl5
