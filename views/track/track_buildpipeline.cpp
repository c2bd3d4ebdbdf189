#include "track_buildpipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>

#include <sys/mman.h>

namespace ryn
{
namespace
{

constexpr std::uintptr_t kSmallPage = 4096;
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// How far the faulting keeps ahead of the writer: a few large pages, the time of some thousands
// of points.
constexpr std::size_t kAhead = 8 * kLargePage;

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t step)
{
    return (value + step - 1) & ~(step - 1);
}

} // namespace

PageFaulter::PageFaulter(void* begin, std::size_t bytes) : m_begin(static_cast<char*>(begin)), m_bytes(bytes)
{
    // The first page is the allocator's and already present; madvise wants whole pages.
    const auto address = reinterpret_cast<std::uintptr_t>(m_begin);
    m_faulted = std::min<std::size_t>(m_bytes, roundUp(address, kSmallPage) - address);
    m_thread = std::thread([this] { run(); });
}

PageFaulter::~PageFaulter()
{
    join();
}

void PageFaulter::join()
{
    m_done.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

void PageFaulter::run()
{
    const auto address = reinterpret_cast<std::uintptr_t>(m_begin);
    while (!m_done.load(std::memory_order_relaxed) && m_faulted < m_bytes)
    {
        const std::size_t wanted = m_written.load(std::memory_order_relaxed) + kAhead;
        // Whole large pages, one at a time, so that the writer's next one is ready soonest.
        const std::size_t target =
            std::min({m_bytes, std::size_t(roundUp(address + wanted, kLargePage) - address),
                      std::size_t(roundUp(address + m_faulted + 1, kLargePage) - address)});
        if (target <= m_faulted)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        // The end rounded down: the page past the range may not be ours.
        const std::size_t end =
            target == m_bytes ? std::size_t((address + target) & ~(kSmallPage - 1)) - address : target;
        if (end > m_faulted && ::madvise(m_begin + m_faulted, end - m_faulted, MADV_POPULATE_WRITE) != 0)
            return;
        m_faulted = target;
    }
}

void PageFaulter::finish(std::size_t bytes)
{
    join();
    const auto address = reinterpret_cast<std::uintptr_t>(m_begin);
    const std::uintptr_t from = roundUp(address + bytes, kLargePage);
    const std::uintptr_t to = (address + m_faulted) & ~(kSmallPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace ryn
