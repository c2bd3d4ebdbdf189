#pragma once
// Elapsed-time clocks whose readings are anchored to the local time of day.
#include <cstdint>

namespace ulvo
{

// The tick sources behind the clocks; tests replace them to reach midnight or backward steps.
struct ClockSource
{
    std::uint32_t (*milliseconds)(); // free-running millisecond tick, wraps at 2^32
    std::int64_t (*counter)();       // high-resolution counter
    std::int64_t (*frequency)();     // counts of `counter` per second
    std::uint32_t (*timeOfDayMs)();  // milliseconds since local midnight
};

const ClockSource& clockSource();
// Replaces the sources; returns the previous ones so a caller can put them back.
ClockSource setClockSource(const ClockSource& source);

class MillisecondClock
{
public:
    void restart();
    std::uint32_t now();
    // Milliseconds from the last synchronisation to the last reading, on the wrapping tick.
    std::uint32_t ticksSinceSync() const { return currentTick_ - tickAtSync_; }

private:
    void synchronise();

    std::uint32_t lastReading_ = 0;
    std::uint32_t timeOfDayAtSync_ = 0;
    std::uint32_t previousTick_ = 0;
    std::uint32_t currentTick_ = 0;
    std::uint32_t tickAtSync_ = 0;
};

// The time-of-day clock the ECU transactions time themselves with: `sync` takes the time of day
// and the tick as its base, `now` records the tick and answers the time of day.
class DayClock : public MillisecondClock
{
public:
    void sync() { restart(); }
};

class MicrosecondClock
{
public:
    MicrosecondClock();

    void restart();
    std::int64_t now();
    std::int64_t rawMicroseconds();

private:
    void synchronise();

    std::int64_t lastReading_ = 0;
    std::int64_t timeOfDayAtSync_ = 0;
    std::int64_t previousRaw_ = 0;
    std::int64_t currentRaw_ = 0;
    std::int64_t rawAtSync_ = 0;
    std::int64_t frequency_ = 0;
    std::int64_t countsPerMicrosecond_ = 0;
    bool fallback_ = false;
    MillisecondClock millisecondClock_;
};

} // namespace ulvo
