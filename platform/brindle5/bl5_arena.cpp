#include "bl5_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace bl5
{

namespace
{

// Small sessions (most documents, every copy buffer) stay small; only big ones reach huge pages.
constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
constexpr std::size_t kHugeBlock = std::size_t{2} << 20;
// Past this a room is rare enough, and big enough, for the heap.
constexpr std::size_t kLargestRoom = std::size_t{4} << 10;

} // namespace

NodeArena::~NodeArena()
{
    for (char* block : m_blocks)
        std::free(block);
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

void NodeArena::addBlock(std::size_t atLeast)
{
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(2 * m_blockSize, kHugeBlock);
    size = std::max(size, atLeast);
    const bool huge = size >= kHugeBlock;
    if (huge)
        size = (size + kHugeBlock - 1) & ~(kHugeBlock - 1);
    m_blocks.reserve(m_blocks.size() + 1);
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
