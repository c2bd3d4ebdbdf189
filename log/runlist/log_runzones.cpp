/*
 * Moves a wall-clock time from one zone to another by way of the UTC instant between them, using
 * the date library's zone database. When the zones are inactive, the date is invalid, the time
 * does not exist in the source zone or the library throws, the start comes back unchanged.
 */
#include "log_runzones.h"

#include <date/tz.h>

#include <chrono>
#include <exception>

namespace ryn
{

bool runZoneDatabaseAvailable()
{
    // The first access may have to load the database, and a failure there throws; it counts as
    // unavailable.
    try
    {
        return !date::get_tzdb().zones.empty();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

ulvo::SYSTEMTIME convertRunStart(const ulvo::SYSTEMTIME& start, const RunZonePair& zones)
{
    using namespace std::chrono;
    if (!zones.isActive())
        return start;
    const date::year_month_day day{date::year{start.wYear}, date::month{start.wMonth}, date::day{start.wDay}};
    // Rejects dates such as 30 February before they are turned into a day count.
    if (!day.ok())
        return start;
    const date::local_time<milliseconds> wall = date::local_days{day} + hours{start.wHour} +
                                                minutes{start.wMinute} + seconds{start.wSecond} +
                                                milliseconds{start.wMilliseconds};
    try
    {
        const date::local_info info = zones.source->get_info(wall);
        // A clock set forward skips such times, so no instant matches them.
        if (info.result == date::local_info::nonexistent)
            return start;
        // Of a repeated hour the first offset gives the earlier instant.
        const date::sys_time<milliseconds> instant{wall.time_since_epoch() - info.first.offset};
        // The target's offset is looked up at the instant, not at the wall time. With offsets of
        // +1 h and -5 h, 00:30 becomes 23:30 UTC and then 18:30, both on the previous day.
        const date::local_time<milliseconds> shown{instant.time_since_epoch() +
                                                   zones.target->get_info(instant).offset};
        // Floor rounds down even before 1970, which keeps the time of day below from going
        // negative.
        const date::local_days shownDay = date::floor<date::days>(shown);
        const date::year_month_day shownDate{shownDay};
        const date::hh_mm_ss<milliseconds> time{shown - shownDay};
        ulvo::SYSTEMTIME converted = start;
        converted.wYear = static_cast<std::uint16_t>(static_cast<int>(shownDate.year()));
        converted.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(shownDate.month()));
        converted.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(shownDate.day()));
        converted.wHour = static_cast<std::uint16_t>(time.hours().count());
        converted.wMinute = static_cast<std::uint16_t>(time.minutes().count());
        converted.wSecond = static_cast<std::uint16_t>(time.seconds().count());
        converted.wMilliseconds = static_cast<std::uint16_t>(time.subseconds().count());
        return converted;
    }
    catch (const std::exception&)
    {
        return start;
    }
}

} // namespace ryn
