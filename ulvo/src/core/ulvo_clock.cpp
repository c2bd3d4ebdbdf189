#include "ulvo_clock.h"

#include <ctime>

namespace ulvo
{
namespace
{

std::int64_t monotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::uint32_t systemMilliseconds()
{
    return static_cast<std::uint32_t>(monotonicNanoseconds() / 1'000'000);
}

std::int64_t systemCounter()
{
    return monotonicNanoseconds();
}

std::int64_t systemFrequency()
{
    return 1'000'000'000;
}

std::uint32_t systemTimeOfDayMs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const auto seconds = static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return seconds * 1000 + static_cast<std::uint32_t>(ts.tv_nsec / 1'000'000);
}

ClockSource& currentSource()
{
    static ClockSource source{systemMilliseconds, systemCounter, systemFrequency, systemTimeOfDayMs};
    return source;
}

} // namespace

const ClockSource& clockSource()
{
    return currentSource();
}

ClockSource setClockSource(const ClockSource& source)
{
    const ClockSource previous = currentSource();
    currentSource() = source;
    return previous;
}

void MillisecondClock::synchronise()
{
    timeOfDayAtSync_ = clockSource().timeOfDayMs();
    tickAtSync_ = clockSource().milliseconds();
    previousTick_ = tickAtSync_;
}

void MillisecondClock::restart()
{
    synchronise();
    now();
}

std::uint32_t MillisecondClock::now()
{
    currentTick_ = clockSource().milliseconds();
    if (currentTick_ < previousTick_)
    {
        // The tick wrapped or went back: re-anchor to the time of day.
        synchronise();
        currentTick_ = clockSource().milliseconds();
    }
    lastReading_ = timeOfDayAtSync_ + (currentTick_ - tickAtSync_);
    previousTick_ = currentTick_;
    return lastReading_;
}

MicrosecondClock::MicrosecondClock()
{
    millisecondClock_.restart();
    frequency_ = clockSource().frequency();
    countsPerMicrosecond_ = frequency_ / 1'000'000;
    fallback_ = countsPerMicrosecond_ <= 0;
    restart();
}

std::int64_t MicrosecondClock::rawMicroseconds()
{
    if (fallback_)
        return static_cast<std::int64_t>(clockSource().milliseconds()) * 1000;
    return clockSource().counter() / countsPerMicrosecond_;
}

void MicrosecondClock::synchronise()
{
    timeOfDayAtSync_ = static_cast<std::int64_t>(clockSource().timeOfDayMs()) * 1000;
    rawAtSync_ = rawMicroseconds();
    previousRaw_ = rawAtSync_;
}

void MicrosecondClock::restart()
{
    if (fallback_)
    {
        millisecondClock_.restart();
        return;
    }
    synchronise();
    now();
}

std::int64_t MicrosecondClock::now()
{
    if (fallback_)
    {
        lastReading_ = static_cast<std::int64_t>(millisecondClock_.now()) * 1000;
        return lastReading_;
    }
    currentRaw_ = rawMicroseconds();
    if (currentRaw_ < previousRaw_)
    {
        synchronise();
        currentRaw_ = rawMicroseconds();
    }
    lastReading_ = timeOfDayAtSync_ + (currentRaw_ - rawAtSync_);
    previousRaw_ = currentRaw_;
    return lastReading_;
}

} // namespace ulvo
