#pragma once
// Turns the logger's local date and time of a beacon into the user's chosen zone: the zone of
// the logger's clock and the target zone that the run list dialog chose. Without both the times
// pass unchanged.
#include "log_runzones.h"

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
    TimeZoneConverter() = default;
    explicit TimeZoneConverter(const RunZonePair& zones) : m_zones(zones) {}

    bool isActive() const { return m_zones.isActive(); }
    const RunZonePair& zones() const { return m_zones; }
    // The run list dialog's rule: a time the logger's zone skips, or fields outside the calendar,
    // come back unchanged.
    LoggerDateTime convert(const LoggerDateTime& local) const;

private:
    RunZonePair m_zones;
};

} // namespace ryn::logger
