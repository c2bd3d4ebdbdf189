#pragma once
// SYSTEMTIME records and FILETIME counts as the Windows time functions use them, computed with
// the C library's calendar (timegm, gmtime_r, localtime_r, mktime) and the process time zone.
#include <cstdint>

namespace platform
{

// Calendar fields; month 1 to 12, day of week 0 (Sunday) to 6.
struct SYSTEMTIME
{
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// FILETIME counts are 100-nanosecond intervals since 1 January 1601 UTC.
inline constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000;
inline constexpr std::int64_t kFileTimeUnixEpochSeconds = 11644473600;

// GetSystemTimeAsFileTime.
std::uint64_t systemTimeAsFileTime();

// FileTimeToSystemTime: fails for counts above 0x7FFFFFFFFFFFFFFF; sets the day of week.
bool fileTimeToSystemTime(std::uint64_t fileTime, SYSTEMTIME& out);
// SystemTimeToFileTime: fails unless year 1601 to 30827, a day the month has, hour, minute, second
// and milliseconds in range. The day of week is ignored.
bool systemTimeToFileTime(const SYSTEMTIME& time, std::uint64_t& out);

// FileTimeToLocalFileTime and LocalFileTimeToFileTime, with the offset that applies at that date
// in the process time zone (TZ).
bool fileTimeToLocalFileTime(std::uint64_t utc, std::uint64_t& local);
bool localFileTimeToFileTime(std::uint64_t local, std::uint64_t& utc);

} // namespace platform
