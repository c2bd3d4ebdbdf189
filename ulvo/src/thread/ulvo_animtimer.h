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

    // The process-wide timer at the default rate, created and started on first use.
    static AnimTimer& instance();

    int rate() const { return m_rate; }
    const AnimTimerThread& clockThread() const { return m_thread; }

    Signal0 tick;

private:
    static void onThreadTick(void* context);

    int m_rate;
    AnimTimerThread m_thread;
};

} // namespace ulvo::gui::wx
