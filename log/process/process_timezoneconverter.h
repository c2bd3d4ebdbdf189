#pragma once
// Turns the logger's local date and time of a beacon into the user's chosen zone. The run list
// of the download dialog gives the rules; without them the times pass unchanged.
#include <cstdint>

namespace ryn::logger
{

struct LoggerDateTime
{
    std::int32_t year = 2000;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
};

class TimeZoneConverter
{
public:
    virtual ~TimeZoneConverter() = default;
    virtual bool isActive() const { return false; }
    virtual LoggerDateTime convert(const LoggerDateTime& local) const { return local; }
};

} // namespace ryn::logger
