#include "log_wnlognotedtimes.h"

#include <limits>

namespace ryn
{

namespace
{

// A time that could be a record's too is merely read again.
constexpr std::int64_t kUnknownTime = std::numeric_limits<std::int64_t>::min();

} // namespace

void WnlogNotedTimes::reset(std::uint64_t records, std::uint64_t stride)
{
    m_stride = stride;
    m_count = stride == 0 ? 0 : (records + stride - 1) / stride;
    m_times.reset();
    if (m_count == 0)
        return;
    m_times = std::make_unique<std::atomic<std::int64_t>[]>(m_count);
    for (std::uint64_t k = 0; k < m_count; ++k)
        m_times[k].store(kUnknownTime, std::memory_order_relaxed);
}

bool WnlogNotedTimes::find(std::uint64_t record, std::int64_t& time) const
{
    if (m_stride == 0 || record % m_stride != 0 || record / m_stride >= m_count)
        return false;
    const std::int64_t noted = m_times[record / m_stride].load(std::memory_order_relaxed);
    if (noted == kUnknownTime)
        return false;
    time = noted;
    return true;
}

} // namespace ryn
