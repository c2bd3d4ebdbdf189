#pragma once
// Looking for work a moment before going to sleep, for one thread that hands over with others:
// while work comes within that moment, neither side pays for a sleep and a wake. How long it
// looks is learnt from its waits, so that a thread whose waits are long, or that is short of
// processor time, sleeps at once instead of spinning.
#include <algorithm>
#include <chrono>
#include <thread>

namespace ulvo
{

class LookBeforeSleep
{
public:
    static constexpr std::chrono::nanoseconds kLongest = std::chrono::microseconds(20);

    // Spins until `ready()` or the time to look is up; true when ready. After false the caller
    // sleeps, and tells woke() when it wakes.
    template<class Ready>
    bool look(Ready ready)
    {
        if (m_look.count() == 0)
        {
            m_asleepSince = Clock::now();
            return ready();
        }
        const auto until = Clock::now() + m_look;
        for (;;)
        {
            for (int i = 0; i < 64; ++i)
            {
                if (ready())
                    return true;
                pause();
            }
            const auto now = Clock::now();
            if (now >= until)
            {
                // Waits outlast the look: looking half as long next time.
                m_look = m_look / 2 < kShortest ? std::chrono::nanoseconds(0) : m_look / 2;
                m_asleepSince = now;
                return ready();
            }
        }
    }
    // A sleep shorter than the longest look brings looking back.
    void woke()
    {
        if (Clock::now() - m_asleepSince < kLongest)
            m_look = std::clamp(m_look * 2, kShortest, kLongest);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kShortest = std::chrono::microseconds(1);

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    std::chrono::nanoseconds m_look = kLongest;
    Clock::time_point m_asleepSince;
};

} // namespace ulvo
