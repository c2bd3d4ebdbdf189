#pragma once
// A logger's list of log runs as the download dialog shows it: the zones of the logger's clock
// and of the user, and one record per run.
#include "log_timevalue.h"
#include "ulvo_datetime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ryn
{

struct LogRunItem
{
    std::int32_t number = 0;
    // Wall-clock start by the logger's clock; all fields 0: unknown.
    ulvo::SYSTEMTIME start{};
    TimeValue length{};
    // Negative: not known.
    std::int32_t lapBeacons = 0;
    bool download = true;
    // Where the run's data lies in the logger's storage, carried unchanged for the download.
    std::uint64_t dataStart = 0;
    std::uint64_t dataEnd = 0;
};

struct LogRunList
{
    // IANA names in UTF-8; empty when the logger does not say.
    std::string rtcTimeZone;
    std::string targetTimeZone;
    std::vector<LogRunItem> runs;
};

// Every field but the day of week is 0.
bool isUnknownStart(const ulvo::SYSTEMTIME& start);

} // namespace ryn
