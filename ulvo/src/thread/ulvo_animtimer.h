#pragma once
// The shared animation clock: one tick signal on the GUI thread at a fixed rate, fed by its own
// AnimTimerThread, which starts with the first connection's owner asking for the timer.
#include "ulvo_animtimerthread.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class AnimTimer : public GuardedObject
{
public:
    static constexpr int kDefaultRate = 60;

    // A negative rate is the default rate.
    explicit AnimTimer(int ticksPerSecond);
    ~AnimTimer();
    AnimTimer(const AnimTimer&) = delete;
    AnimTimer& operator=(const AnimTimer&) = delete;

    static constexpr int kInitialGlobalRate = 24;
    static constexpr int kMaximumRate = 1000;

    // The process-wide timer at the global rate, created and started on first use.
    static AnimTimer& instance();
    // The program-wide animation rate in frames per second, which the user sets.
    static int globalRate();
    // Ignores 0 and limits the rate to kMaximumRate; a running shared timer follows at once.
    static void setRate(int ticksPerSecond);

    int rate() const { return m_rate; }
    const AnimTimerThread& clockThread() const { return m_thread; }

    Signal0 tick;

private:
    static void onThreadTick(void* context);
    void setPeriod(int ticksPerSecond);

    int m_rate;
    AnimTimerThread m_thread;
};

} // namespace ulvo::gui::wx
