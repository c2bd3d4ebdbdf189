// The replaced global allocation operators behind bench_allocationcount.h.
#include "bench_allocationcount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdlib.h>

namespace
{

// Only ever grows, since the deletes leave it alone. Its constexpr constructor sets it up before
// any dynamic initialization, so allocations made by static constructors are counted too.
std::atomic<std::uint64_t> g_allocatedBytes{0};

// Every form of new ends here, so the count and the choice of allocator are made in one place.
// Failure is a null return, which the nothrow forms pass on as it is.
void* countedBlockOrNull(std::size_t size, std::size_t alignment) noexcept
{
    // Adds the size as requested, before the attempt: a failed request counts too, and a request
    // of zero adds 0 although one byte is then allocated.
    g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    void* block = nullptr;
    // malloc already aligns for max_align_t; a stricter alignment such as 64 goes to
    // posix_memalign, whose blocks free also takes. Zero bytes become one because malloc(0) may
    // return null, which would pass for a failure.
    if (alignment <= alignof(std::max_align_t))
        block = std::malloc(size ? size : 1);
    else if (::posix_memalign(&block, alignment, size ? size : 1) != 0)
        block = nullptr;
    return block;
}

// For the forms of new whose callers don't test for null: a failure has to leave as an exception.
void* countedBlock(std::size_t size, std::size_t alignment)
{
    if (void* block = countedBlockOrNull(size, alignment))
        return block;
    throw std::bad_alloc();
}

} // namespace

std::uint64_t ryn::bench::allocatedBytes()
{
    // Relaxed order gives the number alone and no ordering with other memory, so work done on
    // other threads must be joined or otherwise synchronized before its bytes are sure to be in
    // the figure.
    return g_allocatedBytes.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    return countedBlock(size, alignof(std::max_align_t));
}

void* operator new[](std::size_t size)
{
    return countedBlock(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return countedBlock(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return countedBlock(size, static_cast<std::size_t>(alignment));
}

// The nothrow forms too: the address sanitizer's own would hand out memory that the deletes here
// give back with free (std::stable_sort's buffer).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedBlockOrNull(size, alignof(std::max_align_t));
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedBlockOrNull(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return countedBlockOrNull(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return countedBlockOrNull(size, static_cast<std::size_t>(alignment));
}

// One free serves every delete, whichever form of new made the block, and a null pointer is a
// no-op.
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

// The alignment can be ignored because free needs no hint for posix_memalign's blocks.
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

// A nothrow new expression calls this form itself when the constructor throws.
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
