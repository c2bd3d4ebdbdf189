#pragma once
// The times of a WNLOG file's records at every multiple of a stride, noted by the long reads that
// pass over those records anyway: a later search or plot that asks for one of them needs no read
// of its own, which from a file read in column passes costs a call to the system each.
#include <atomic>
#include <cstdint>
#include <cstdlib>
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
            std::atomic_ref<std::int64_t>(m_times[record / m_stride])
                .store(flipped(timeOf(record)), std::memory_order_relaxed);
    }
    // The time of `record` once a read noted it.
    bool find(std::uint64_t record, std::int64_t& time) const;

private:
    // Kept with the sign bit flipped, so that the zeroed pages of a new table read as unknown
    // without a write to each: the one time that flips to zero is read from the file instead.
    static std::int64_t flipped(std::int64_t time)
    {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(time) ^ (std::uint64_t(1) << 63));
    }
    struct Free
    {
        void operator()(std::int64_t* times) const { std::free(times); }
    };

    std::uint64_t m_stride = 0;
    std::uint64_t m_count = 0;
    std::unique_ptr<std::int64_t[], Free> m_times;
};

} // namespace ryn
