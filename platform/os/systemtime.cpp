#include "os/systemtime.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace platform
{
namespace
{

constexpr std::uint64_t kMaxFileTime = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kTicksPerMillisecond = 10000;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isValid(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= daysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

std::time_t unixSeconds(std::uint64_t fileTime)
{
    return static_cast<std::time_t>(fileTime / kFileTimeTicksPerSecond) - kFileTimeUnixEpochSeconds;
}

// The file time of whole Unix seconds plus `fraction` ticks; false when it falls outside the range.
bool toFileTime(std::time_t seconds, std::uint64_t fraction, std::uint64_t& out)
{
    if (seconds < -kFileTimeUnixEpochSeconds)
        return false;
    const std::uint64_t whole = static_cast<std::uint64_t>(seconds + kFileTimeUnixEpochSeconds);
    if (whole > (kMaxFileTime - fraction) / kFileTimeTicksPerSecond)
        return false;
    out = whole * kFileTimeTicksPerSecond + fraction;
    return true;
}

} // namespace

std::uint64_t systemTimeAsFileTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t out = 0;
    toFileTime(now.tv_sec, static_cast<std::uint64_t>(now.tv_nsec) / 100, out);
    return out;
}

bool fileTimeToSystemTime(std::uint64_t fileTime, SYSTEMTIME& out)
{
    if (fileTime > kMaxFileTime)
        return false;
    const std::time_t seconds = unixSeconds(fileTime);
    std::tm fields{};
    if (!gmtime_r(&seconds, &fields))
        return false;
    out.wYear = static_cast<std::uint16_t>(fields.tm_year + 1900);
    out.wMonth = static_cast<std::uint16_t>(fields.tm_mon + 1);
    out.wDayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
    out.wDay = static_cast<std::uint16_t>(fields.tm_mday);
    out.wHour = static_cast<std::uint16_t>(fields.tm_hour);
    out.wMinute = static_cast<std::uint16_t>(fields.tm_min);
    out.wSecond = static_cast<std::uint16_t>(fields.tm_sec);
    out.wMilliseconds = static_cast<std::uint16_t>(fileTime % kFileTimeTicksPerSecond / kTicksPerMillisecond);
    return true;
}

bool systemTimeToFileTime(const SYSTEMTIME& time, std::uint64_t& out)
{
    if (!isValid(time))
        return false;
    std::tm fields{};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    return toFileTime(timegm(&fields), time.wMilliseconds * kTicksPerMillisecond, out);
}

bool fileTimeToLocalFileTime(std::uint64_t utc, std::uint64_t& local)
{
    if (utc > kMaxFileTime)
        return false;
    tzset();
    const std::time_t seconds = unixSeconds(utc);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields))
        return false;
    return toFileTime(seconds + fields.tm_gmtoff, utc % kFileTimeTicksPerSecond, local);
}

bool localFileTimeToFileTime(std::uint64_t local, std::uint64_t& utc)
{
    if (local > kMaxFileTime)
        return false;
    // The local count's fields, read as if they were UTC, are the wall-clock time to place.
    const std::time_t wallClock = unixSeconds(local);
    std::tm fields{};
    if (!gmtime_r(&wallClock, &fields))
        return false;
    fields.tm_isdst = -1;
    errno = 0;
    const std::time_t seconds = mktime(&fields);
    if (seconds == -1 && errno != 0)
        return false;
    return toFileTime(seconds, local % kFileTimeTicksPerSecond, utc);
}

} // namespace platform
