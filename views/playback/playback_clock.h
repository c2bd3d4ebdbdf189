#pragma once
// Playback clocks turn wall time into log time: microseconds of log, advancing at a rate while
// running and held while stopped.
#include "ulvo_clock.h"

#include <cstdint>

class LogPlaybackClock
{
public:
    virtual ~LogPlaybackClock() = default;
    virtual std::int64_t now() = 0;
    virtual void start(std::int64_t from, double rate) = 0;
    virtual void stop(std::int64_t at) = 0;
};

// On the program's millisecond tick; its 2^32 wrap costs nothing since runs count elapsed ticks.
class LogPlaybackClockInternal : public LogPlaybackClock
{
public:
    std::int64_t now() override;
    void start(std::int64_t from, double rate) override;
    void stop(std::int64_t at) override;

    bool isRunning() const { return m_running; }
    double rate() const { return m_rate; }

private:
    ulvo::MillisecondClock m_wall;
    std::uint32_t m_runStart = 0;
    std::int64_t m_base = 0;
    double m_rate = 1.0;
    bool m_running = false;
};
