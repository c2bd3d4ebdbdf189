/*
 * Converts a beacon time by passing it through the run list's own zone conversion, so both follow
 * the same rules. Inactive zones or a field that does not fit 16 bits return the input as it came.
 */
#include "process_timezoneconverter.h"

namespace ryn::logger
{
namespace
{

bool fitsSystemTimeField(std::int32_t value)
{
    return value >= 0 && value <= 0xFFFF;
}

} // namespace

LoggerDateTime TimeZoneConverter::convert(const LoggerDateTime& local) const
{
    if (!isActive())
        return local;
    // Checked before the casts below, which would wrap silently: 65536 would become 0 and -1 would
    // become 65535.
    for (const std::int32_t field :
         {local.year, local.month, local.day, local.hour, local.minute, local.second, local.millisecond})
        if (!fitsSystemTimeField(field))
            return local;
    ulvo::SYSTEMTIME start{};
    start.wYear = static_cast<std::uint16_t>(local.year);
    start.wMonth = static_cast<std::uint16_t>(local.month);
    start.wDay = static_cast<std::uint16_t>(local.day);
    start.wHour = static_cast<std::uint16_t>(local.hour);
    start.wMinute = static_cast<std::uint16_t>(local.minute);
    start.wSecond = static_cast<std::uint16_t>(local.second);
    start.wMilliseconds = static_cast<std::uint16_t>(local.millisecond);
    const ulvo::SYSTEMTIME shown = convertRunStart(start, m_zones);
    return LoggerDateTime{shown.wYear,   shown.wMonth,  shown.wDay,         shown.wHour,
                          shown.wMinute, shown.wSecond, shown.wMilliseconds};
}

} // namespace ryn::logger
