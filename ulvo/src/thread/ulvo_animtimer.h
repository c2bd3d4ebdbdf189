#pragma once
// The shared animation clock: one tick signal on the GUI thread at a fixed rate, fed by its own
// AnimTimerThread, which starts with the first connection's owner asking for the timer. The clock
// is held while nothing is connected, so that a program with nothing to animate sleeps.
#include "ulvo_animtimerthread.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <utility>

namespace ulvo::gui::wx
{

class AnimTimer;

// The tick signal: a connection lets the clock go.
class AnimTickSignal : public Signal0
{
public:
    explicit AnimTickSignal(AnimTimer& timer) : m_timer(timer) {}
    AnimTickSignal(const AnimTickSignal&) = delete;
    AnimTickSignal& operator=(const AnimTickSignal&) = delete;

    template<class... Args>
    SignalConnectionTemporary connect(Args&&... args);

private:
    AnimTimer& m_timer;
};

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

    AnimTickSignal tick;

private:
    friend class AnimTickSignal;

    static void onThreadTick(void* context);
    void onTick();
    void setPeriod(int ticksPerSecond);

    int m_rate;
    AnimTimerThread m_thread;
};

template<class... Args>
SignalConnectionTemporary AnimTickSignal::connect(Args&&... args)
{
    const SignalConnectionTemporary made = Signal0::connect(std::forward<Args>(args)...);
    m_timer.m_thread.setHeld(false);
    return made;
}

} // namespace ulvo::gui::wx
