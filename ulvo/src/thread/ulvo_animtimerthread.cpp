/*
 * Alternates between a worker that posts a tick to the GUI queue and the GUI thread, which runs
 * the callback and hands the tick back. m_held, m_handedBack and m_period are guarded by m_mutex,
 * and m_wake serves all waits in run(), each of which also ends when the thread is to stop.
 */
#include "ulvo_animtimerthread.h"

#include "ulvo_guiqueue.h"

namespace ulvo::gui::wx
{

AnimTimerThread::AnimTimerThread()
{
    m_tick.connect(this, [this] { deliverTick(); });
}

AnimTimerThread::~AnimTimerThread()
{
    // Stopped here, as the worker still uses this class's mutex, condition and run() until it is
    // joined.
    stop();
}

void AnimTimerThread::setTickCallback(void* context, TickCallback callback)
{
    m_tickContext = context;
    m_tickCallback = callback;
}

void AnimTimerThread::setPeriodMicros(std::int64_t micros)
{
    {
        std::lock_guard lock(m_mutex);
        // Stored in 100 ns units: 16666 µs becomes -166660, which pause() turns into 16 ms.
        m_period = micros > 0 ? -micros * 10 : micros * 10;
    }
    handBack();
}

void AnimTimerThread::setPeriodMillis(std::int64_t millis)
{
    setPeriodMicros(millis * 1000);
}

void AnimTimerThread::setHeld(bool held)
{
    {
        std::lock_guard lock(m_mutex);
        m_held = held;
    }
    m_wake.notify_all();
}

bool AnimTimerThread::isHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

std::chrono::milliseconds AnimTimerThread::pause()
{
    std::lock_guard lock(m_mutex);
    const std::int64_t millis = (m_period < 0 ? -m_period : m_period) / 10000;
    return std::chrono::milliseconds(millis < 1 ? 1 : millis);
}

void AnimTimerThread::run()
{
    while (isRunning())
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_held || !isRunning(); });
        }
        if (!isRunning())
            return;
        // Read before the lock below, since pause() takes the same non-recursive mutex.
        const std::chrono::milliseconds wait = pause();
        postTick();
        std::unique_lock lock(m_mutex);
        // A GUI thread stuck in a modal loop gets the next tick after the limit anyway.
        m_wake.wait_for(lock, kHandBackLimit, [this] { return m_handedBack || !isRunning(); });
        // The pause itself only gives way to a stop, so a stop never waits for a long period.
        m_wake.wait_for(lock, wait, [this] { return !isRunning(); });
    }
}

void AnimTimerThread::onStopRequest()
{
    handBack();
}

void AnimTimerThread::postTick()
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared before posting: a GUI thread that answered first would have its hand-back
        // overwritten, and the worker would sit out the limit.
        m_handedBack = false;
    }
    GuiThreadQueue::post(m_tick);
}

void AnimTimerThread::deliverTick()
{
    // A throwing callback still releases the worker.
    struct HandBackOnExit
    {
        AnimTimerThread& thread;
        ~HandBackOnExit() { thread.handBack(); }
    } handBackOnExit{*this};
    if (m_tickCallback)
        m_tickCallback(m_tickContext);
}

void AnimTimerThread::handBack()
{
    {
        std::lock_guard lock(m_mutex);
        m_handedBack = true;
    }
    m_wake.notify_all();
}

} // namespace ulvo::gui::wx
