#include "export_schedule.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

RateBuckets makeRateBuckets()
{
    static constexpr std::uint16_t divisors[7] = {1, 2, 5, 10, 20, 50, 100};
    RateBuckets buckets;
    for (std::size_t k = 0; k < buckets.size(); ++k)
        buckets[k].divisor = divisors[k];
    return buckets;
}

RateRange narrowRateRange(std::uint8_t lowest, std::uint8_t highest)
{
    const std::uint8_t base = std::min<std::uint8_t>(lowest, 6);
    return baseRange(base < 3 ? 0 : base < 6 ? 3 : 6, std::max(highest, base));
}

RateRange baseRange(std::uint8_t base, std::uint8_t top)
{
    RateRange range;
    range.base = base;
    range.top = top;
    if (range.top - range.base > 6)
    {
        range.top = static_cast<std::uint8_t>(range.base + 6);
        range.narrowed = true;
    }
    range.timeBase = range.base == 0 ? 1 : range.base == 3 ? 10 : 100;
    return range;
}

void writeRecordSchedule(const RateBuckets& buckets, bool wide, ExportBytes& out)
{
    const auto put = [&out, wide](std::uint16_t value)
    {
        if (wide)
            out.put16(value);
        else
            out.put8(static_cast<std::uint8_t>(value));
    };
    for (std::size_t tick = 0; tick < 100; ++tick)
    {
        for (const RateBucket& bucket : buckets)
        {
            const std::size_t d = bucket.divisor;
            const std::size_t c = bucket.entries.size();
            const std::size_t r = tick % d;
            for (std::size_t i = r * c / d; i < (r + 1) * c / d; ++i)
                put(bucket.entries[i]);
        }
        put(0x00FF);
    }
    if (wide)
        out.put16(0xFFFF);
}

std::uint16_t checkedRecordByteCount(std::uint64_t count)
{
    return checkedField16(count, ulvo::translate("Record byte count %0 exceeds 65535"));
}

std::uint64_t recordBytesOf(const RateBuckets& buckets)
{
    std::uint64_t count = 0;
    for (const RateBucket& bucket : buckets)
        count += 2 * bucket.entries.size() * (100 / bucket.divisor);
    return count;
}

std::uint16_t recordByteCount(const RateBuckets& buckets)
{
    return checkedRecordByteCount(recordBytesOf(buckets));
}

std::uint16_t narrowEntry(std::uint32_t entry, std::uint32_t low, std::uint32_t high,
                          const ulvo::String& name, std::uint32_t index)
{
    if (entry < low || entry > high)
        throw ulvo::Exception(
            ulvo::translate("Cannot fit channel '%0' index (%1) into record table").arg(name).arg(index));
    return static_cast<std::uint16_t>(entry);
}

std::optional<std::uint16_t> serialBaudCode(std::uint32_t baud)
{
    static constexpr std::uint32_t bauds[9] = {1200, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
    for (std::uint16_t i = 0; i < 9; ++i)
        if (bauds[i] == baud)
            return static_cast<std::uint16_t>(i << 12);
    return std::nullopt;
}

} // namespace ryn
