#pragma once
// Runs the process's millisecond tick `factor` times faster than the wall clock while it lives,
// so that a bound of tens of seconds passes in a few. Make it before the threads that read the
// tick start, and let it go only after they have ended.
#include "ulvo_clock.h"

#include <atomic>
#include <cstdint>

namespace ulvo::testing
{

class FastTicks
{
public:
    explicit FastTicks(std::uint32_t factor) : m_previous(ulvo::clockSource())
    {
        s_real = m_previous.milliseconds;
        s_start = s_real();
        s_factor = factor;
        ulvo::ClockSource source = m_previous;
        source.milliseconds = [] { return s_start + (s_real() - s_start) * s_factor.load(); };
        ulvo::setClockSource(source);
    }
    ~FastTicks() { ulvo::setClockSource(m_previous); }
    FastTicks(const FastTicks&) = delete;
    FastTicks& operator=(const FastTicks&) = delete;

    // Milliseconds of the fast tick since it began.
    std::uint32_t elapsed() const { return ulvo::clockSource().milliseconds() - s_start; }

private:
    static inline std::uint32_t (*s_real)() = nullptr;
    static inline std::uint32_t s_start = 0;
    static inline std::atomic<std::uint32_t> s_factor{1};
    ulvo::ClockSource m_previous;
};

} // namespace ulvo::testing
