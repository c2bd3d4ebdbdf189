#pragma once
// What a data source reports about its log; callers fill in the defaults before asking.
#include <cstdint>

namespace ryn
{

struct LogDataSourceInfo
{
    std::uint64_t channelCount = 0;
    std::uint64_t mathsCount = 0;
    // Nanoseconds; the last lap ends here.
    std::int64_t duration = 0;
    std::uint8_t lapBeacon = 255;
    std::uint8_t mathsAllowed = 1;
};

// The log file model's name for the same record (its end time is `duration`).
using LogSourceInfo = LogDataSourceInfo;

} // namespace ryn
