#include "log_wnlognotedtimes.h"

#include <new>

namespace ryn
{

void WnlogNotedTimes::reset(std::uint64_t records, std::uint64_t stride)
{
    m_stride = stride;
    m_count = stride == 0 ? 0 : (records + stride - 1) / stride;
    m_times.reset();
    if (m_count == 0)
        return;
    // Zeroed by the system as its pages are first touched: opening a long log writes none.
    m_times.reset(static_cast<std::int64_t*>(std::calloc(m_count, sizeof(std::int64_t))));
    if (!m_times)
        throw std::bad_alloc();
}

bool WnlogNotedTimes::find(std::uint64_t record, std::int64_t& time) const
{
    if (m_stride == 0 || record % m_stride != 0 || record / m_stride >= m_count)
        return false;
    const std::int64_t noted =
        std::atomic_ref<std::int64_t>(m_times[record / m_stride]).load(std::memory_order_relaxed);
    if (noted == 0)
        return false;
    time = flipped(noted);
    return true;
}

} // namespace ryn
