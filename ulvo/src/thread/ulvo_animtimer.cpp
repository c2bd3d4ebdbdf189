/*
 * Runs a tick signal from a worker clock: the thread hands each tick to onTick(), which emits the
 * signal and holds the clock once no connection is left, while connecting releases it. The global
 * rate lives apart from the shared timer, so it can be read and set without creating one.
 */
#include "ulvo_animtimer.h"

#include <algorithm>
#include <atomic>

namespace ulvo::gui::wx
{

namespace
{

std::atomic<int> g_globalAnimationRate{AnimTimer::kInitialGlobalRate};
std::atomic<AnimTimer*> g_sharedAnimTimer{nullptr};

} // namespace

AnimTimer::AnimTimer(int ticksPerSecond)
    : tick(*this), m_rate(ticksPerSecond > 0 ? ticksPerSecond : kDefaultRate)
{
    m_thread.setPeriodMicros(1000000 / m_rate);
    m_thread.setTickCallback(this, &AnimTimer::onThreadTick);
    // Held before it starts, so that no tick goes out until the first connection.
    m_thread.setHeld(true);
    m_thread.start();
}

AnimTimer::~AnimTimer()
{
    m_thread.stop();
}

AnimTimer& AnimTimer::instance()
{
    // Never destroyed: ticks may still be queued for the GUI thread at exit.
    static AnimTimer* shared = []
    {
        auto* timer = new AnimTimer(globalRate());
        g_sharedAnimTimer.store(timer);
        return timer;
    }();
    return *shared;
}

int AnimTimer::globalRate()
{
    return g_globalAnimationRate.load();
}

void AnimTimer::setRate(int ticksPerSecond)
{
    if (ticksPerSecond <= 0)
        return;
    // At the maximum of 1000 the period is 1000 µs, the clock's shortest pause.
    const int rate = std::min(ticksPerSecond, kMaximumRate);
    // Stored first, so a shared timer created later starts at this rate.
    g_globalAnimationRate.store(rate);
    if (AnimTimer* shared = g_sharedAnimTimer.load())
        shared->setPeriod(rate);
}

void AnimTimer::setPeriod(int ticksPerSecond)
{
    m_rate = ticksPerSecond;
    m_thread.setPeriodMicros(1000000 / m_rate);
}

void AnimTimer::onThreadTick(void* context)
{
    static_cast<AnimTimer*>(context)->onTick();
}

void AnimTimer::onTick()
{
    tick();
    // Receivers that disconnected, or died, during this round are seen here.
    if (!tick.hasConnections())
        m_thread.setHeld(true);
}

} // namespace ulvo::gui::wx
