#include "ulvo_threadindex.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace ulvo::thread
{

namespace
{

constexpr std::size_t kIndexWords = 64;
constexpr std::size_t kNoIndex = ~std::size_t(0);

// Trivially destructible, so that threads ending after the static objects still give back.
std::atomic<std::uint64_t> g_indexesTaken[kIndexWords];
// Past the last free index threads count on and share.
std::atomic<std::size_t> g_indexesBeyond{0};
thread_local std::size_t t_index = kNoIndex;

std::size_t claimIndex() noexcept
{
    for (std::size_t word = 0; word < kIndexWords; ++word)
    {
        std::uint64_t taken = g_indexesTaken[word].load(std::memory_order_relaxed);
        while (~taken != 0)
        {
            const std::uint64_t bit = std::uint64_t(1) << std::countr_one(taken);
            if (g_indexesTaken[word].compare_exchange_weak(taken, taken | bit, std::memory_order_acq_rel))
                return word * 64 + static_cast<std::size_t>(std::countr_zero(bit));
        }
    }
    return kIndexWords * 64 + g_indexesBeyond.fetch_add(1, std::memory_order_relaxed);
}

void giveBackIndex(std::size_t index) noexcept
{
    if (index < kIndexWords * 64)
        g_indexesTaken[index / 64].fetch_and(~(std::uint64_t(1) << (index % 64)), std::memory_order_acq_rel);
}

struct IndexRelease
{
    ~IndexRelease()
    {
        giveBackIndex(t_index);
        t_index = kNoIndex;
    }
};

} // namespace

std::size_t indexOfThisThread() noexcept
{
    if (t_index != kNoIndex)
        return t_index;
    t_index = claimIndex();
    // Made on the first claim only: a use after the thread's objects went keeps its index.
    thread_local const IndexRelease release;
    return t_index;
}

} // namespace ulvo::thread
