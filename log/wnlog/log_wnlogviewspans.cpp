#include "log_wnlogviewspans.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace ryn
{

void WnlogViewSpans::reset(const std::uint8_t* view, std::uint64_t size)
{
    m_view = view;
    m_size = view ? size : 0;
    m_spans = view ? std::make_unique<Span[]>(spanOf(size) + 1) : nullptr;
}

void WnlogViewSpans::enter(std::uint64_t span) const
{
    m_spans[span].readers.fetch_add(1, std::memory_order_relaxed);
}

void WnlogViewSpans::populate(std::uint64_t span) const
{
#ifndef MADV_POPULATE_READ
    constexpr int MADV_POPULATE_READ = 22;
#endif
    // Looked at before it is written: every long read asks, and readers share the line.
    std::atomic<bool>& mapped = m_spans[span].mapped;
    if (!mapped.load(std::memory_order_relaxed) && !mapped.exchange(true, std::memory_order_relaxed))
        advise(span, MADV_POPULATE_READ);
}

void WnlogViewSpans::leave(std::uint64_t span) const
{
    if (m_spans[span].readers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // A reader that comes meanwhile maps what it touches by faults: slower, never wrong.
    m_spans[span].mapped.store(false, std::memory_order_relaxed);
    advise(span, MADV_DONTNEED);
}

void WnlogViewSpans::advise(std::uint64_t span, int advice) const
{
    const std::uint64_t start = span * kSpan;
    const std::uint64_t end = std::min(m_size, start + kSpan);
    if (start < end)
        ::madvise(const_cast<std::uint8_t*>(m_view) + start, end - start, advice);
}

} // namespace ryn
