#include "process_storeblocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

#include <sys/mman.h>

namespace ryn::logger
{

namespace
{

// Lock-free, so that a child forked while a thread gives a block back can still take one.
constexpr std::size_t kKeptSlots = 64;
std::array<std::atomic<std::uint8_t*>, kKeptSlots> keptBlocks{};
// Blocks of one size are kept: the first given back sets it.
std::atomic<std::size_t> keptSize{0};

std::size_t keptSlotsFor(std::size_t size)
{
    return std::min(kKeptSlots, StoreBlocks::kMostKept / size);
}

std::uint8_t* takeKept(std::size_t size)
{
    if (keptSize.load(std::memory_order_acquire) != size)
        return nullptr;
    for (std::size_t i = 0; i < keptSlotsFor(size); ++i)
        if (keptBlocks[i].load(std::memory_order_relaxed))
            if (std::uint8_t* block = keptBlocks[i].exchange(nullptr, std::memory_order_acq_rel))
                return block;
    return nullptr;
}

bool keep(std::uint8_t* block, std::size_t size)
{
    std::size_t expected = 0;
    if (!keptSize.compare_exchange_strong(expected, size, std::memory_order_acq_rel) && expected != size)
        return false;
    // Kept as they are: handing pages to the system and back (MADV_FREE) would stall every thread
    // of the process on its TLB flushes, which costs more than the faults saved.
    const std::size_t slots = keptSlotsFor(size);
    for (std::size_t i = 0; i < slots; ++i)
    {
        std::uint8_t* empty = nullptr;
        if (keptBlocks[i].compare_exchange_strong(empty, block, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<std::uint8_t> StoreBlocks::take(std::size_t size)
{
    std::uint8_t* block = takeKept(size);
    if (!block)
    {
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        block = static_cast<std::uint8_t*>(mapped);
    }
    return std::shared_ptr<std::uint8_t>(block,
                                         [size](std::uint8_t* back)
                                         {
                                             if (!keep(back, size))
                                                 ::munmap(back, size);
                                         });
}

} // namespace ryn::logger
