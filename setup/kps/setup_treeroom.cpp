#include "setup_treeroom.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace ryn::kps
{

namespace
{

// Below the size the C library gives a mapping of its own, so each block comes from the heap
// the thread made writable ahead.
constexpr std::size_t kTrBlock = 64 * 1024;

void* trTake(std::size_t bytes)
{
    void* block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

TreeRoom::~TreeRoom()
{
    for (void* block : m_blocks)
        std::free(block);
}

void* TreeRoom::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const auto at = reinterpret_cast<std::uintptr_t>(m_at);
    const std::uintptr_t aligned = (at + alignment - 1) & ~(alignment - 1);
    if (m_at && aligned + bytes <= reinterpret_cast<std::uintptr_t>(m_end))
    {
        m_at = reinterpret_cast<char*>(aligned + bytes);
        return reinterpret_cast<void*>(aligned);
    }
    // A piece larger than a quarter of a block gets a block of its own.
    const bool own = bytes + alignment > kTrBlock / 4;
    const std::size_t size = own ? bytes + alignment : kTrBlock;
    m_blocks.reserve(m_blocks.size() + 1);
    char* block = static_cast<char*>(trTake(size));
    m_blocks.push_back(block);
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + alignment - 1) & ~(alignment - 1);
    if (!own)
    {
        m_at = reinterpret_cast<char*>(start + bytes);
        m_end = block + size;
    }
    return reinterpret_cast<void*>(start);
}

} // namespace ryn::kps
