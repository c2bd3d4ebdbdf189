/*
 * Shrinks the range inward to 2 MiB borders, so the advice covers no memory outside it.
 */
#include "a2l_huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace A2L
{

void adviseHugePages(void* first, std::size_t size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(first);
    // For 4 MiB starting at 3 MiB, the start rounds up to 4 and the end, 7, down to 6: one huge
    // page.
    const std::uintptr_t alignedBegin = (begin + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t alignedEnd = (begin + size) & ~(kHugePageSize - 1);
    if (alignedEnd > alignedBegin)
        ::madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
}

} // namespace A2L
