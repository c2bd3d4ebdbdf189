/*
 * Log time is a base plus the wall ticks since start(), scaled by the rate, so a new position or
 * rate goes in through another start().
 */
#include "playback_clock.h"

#include <cmath>
#include <limits>

namespace
{

// A product beyond 64 bits would be undefined when converted; it holds at the limit instead.
std::int64_t playbackMicros(double value)
{
    constexpr double kLimit = 9.2e18;
    // Negated so that NaN, which fails every comparison, lands here too and gives the positive
    // limit.
    if (!(std::fabs(value) < kLimit))
        return value < 0 ? -std::int64_t(kLimit) : std::int64_t(kLimit);
    return std::int64_t(value);
}

} // namespace

std::int64_t LogPlaybackClockInternal::now()
{
    if (!m_running)
        return m_base;
    // Unsigned subtraction spans the wrap: a start at 4294967290 and a reading of 10 give 16.
    const std::uint32_t elapsed = m_wall.now() - m_runStart;
    return m_base + playbackMicros(double(elapsed) * 1000.0 * m_rate);
}

void LogPlaybackClockInternal::start(std::int64_t from, double rate)
{
    m_base = from;
    m_rate = rate;
    m_running = true;
    m_wall.restart();
    m_runStart = m_wall.now();
}

void LogPlaybackClockInternal::stop(std::int64_t at)
{
    m_running = false;
    m_base = at;
}
