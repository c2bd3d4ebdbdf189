#pragma once
// The times of a WNLOG file's records at every multiple of a stride, noted by the long reads that
// pass over those records anyway: a later search or plot that asks for one of them needs no read
// of its own, which from a file read in column passes costs a call to the system each.
#include <atomic>
#include <cstdint>
#include <memory>

namespace ryn
{

class WnlogNotedTimes
{
public:
    // Forgets every time; from now on notes records 0, stride, 2 stride ... below `records`
    // (none for stride 0). Not while others note or look.
    void reset(std::uint64_t records, std::uint64_t stride);

    // Notes the noted records among [first, first + count); timeOf(record) gives one's time.
    template<class TimeOf>
    void note(std::uint64_t first, std::uint64_t count, const TimeOf& timeOf) const
    {
        if (m_stride == 0)
            return;
        for (std::uint64_t record = (first + m_stride - 1) / m_stride * m_stride;
             record < first + count && record / m_stride < m_count; record += m_stride)
            m_times[record / m_stride].store(timeOf(record), std::memory_order_relaxed);
    }
    // The time of `record` once a read noted it.
    bool find(std::uint64_t record, std::int64_t& time) const;

private:
    std::uint64_t m_stride = 0;
    std::uint64_t m_count = 0;
    std::unique_ptr<std::atomic<std::int64_t>[]> m_times;
};

} // namespace ryn
