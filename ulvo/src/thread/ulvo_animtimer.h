#pragma once
// The shared animation tick: one worker thread per timer hands the GUI thread a tick at the
// frame rate, and the timer re-emits it as a signal. Timers live while somebody holds them, so
// an idle program runs no animation thread.
#include "ulvo_animtimerthread.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class AnimTimer : public RefCountedGuardedObject
{
public:
    // Frames per second; a negative rate follows the global frame rate.
    explicit AnimTimer(int rate);
    ~AnimTimer() override;

    // The standard timer (global frame rate), created when nobody holds one.
    static RefCountedGuardedPtr<AnimTimer> instance();
    // A timer fixed at 60 frames per second.
    static RefCountedGuardedPtr<AnimTimer> instance60();

    // 24 at start; 0 is ignored, values above 1000 become 1000.
    static int globalRate();
    static void setGlobalRate(int rate);

    // Emitted on the GUI thread once per frame.
    Signal0 tick;

private:
    static void onTick(void* context);
    std::int64_t periodMicros() const;

    AnimTimerThread m_thread;
    int m_rate;
};

} // namespace ulvo::gui::wx
