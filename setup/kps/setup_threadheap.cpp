#include "setup_threadheap.h"

#include <algorithm>
#include <cstdlib>

namespace ryn::kps
{

namespace
{

// Below the size the C library gives a mapping of its own, so each block comes from the heap.
constexpr std::size_t kThBlock = 96 * 1024;
constexpr std::size_t kThMaxBlocks = 32;

} // namespace

void reserveThreadHeap(std::size_t bytes)
{
    thread_local bool reserved = false;
    if (reserved)
        return;
    reserved = true;
    void* blocks[kThMaxBlocks];
    const std::size_t count = std::min(kThMaxBlocks, (bytes + kThBlock - 1) / kThBlock);
    std::size_t made = 0;
    for (; made < count; ++made)
    {
        blocks[made] = std::malloc(kThBlock);
        if (!blocks[made])
            break;
        // Kept from being optimised away with its free.
        *static_cast<volatile char*>(blocks[made]) = 0;
    }
    // In the order made: only the last joins the heap's free top, which is trimmed once.
    for (std::size_t i = 0; i < made; ++i)
        std::free(blocks[i]);
}

} // namespace ryn::kps
