#pragma once
// The clock behind the shared animation timer. It hands the GUI thread one tick at a time:
// queue a tick, wait until the GUI thread ran it (at most ten seconds), pause for the period and
// repeat, so that ticks never pile up behind a busy GUI thread. While it is held it posts nothing
// and sleeps until it is let go or stopped.
#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ulvo::gui::wx
{

class AnimTimerThread : public Thread
{
public:
    using TickCallback = void (*)(void* context);

    static constexpr std::chrono::milliseconds kHandBackLimit{10000};

    AnimTimerThread();
    // Stops and joins; a tick still queued is dropped and runs no callback.
    ~AnimTimerThread() override;

    // Runs on the GUI thread for every tick; set before the thread starts.
    void setTickCallback(void* context, TickCallback callback);
    // The pause between rounds, at least 1 ms; it applies from the next round.
    void setPeriodMicros(std::int64_t micros);
    void setPeriodMillis(std::int64_t millis);
    // A held clock posts no further tick until it is let go.
    void setHeld(bool held);
    bool isHeld() const;

protected:
    void run() override;
    void onStopRequest() override;

private:
    // The pause in whole milliseconds, at least one.
    std::chrono::milliseconds pause();
    void postTick();
    void deliverTick();
    void handBack();

    void* m_tickContext = nullptr;
    TickCallback m_tickCallback = nullptr;
    Signal0 m_tick;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Set while no tick is waiting for the GUI thread.
    bool m_handedBack = true;
    bool m_held = false;
    // In 100 ns units, negative as a relative duration.
    std::int64_t m_period = -200000;
};

} // namespace ulvo::gui::wx
