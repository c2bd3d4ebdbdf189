#include "ulvo_animtimer.h"

namespace ulvo::gui::wx
{

AnimTimer::AnimTimer(int ticksPerSecond) : m_rate(ticksPerSecond > 0 ? ticksPerSecond : kDefaultRate)
{
    m_thread.setPeriodMicros(1000000 / m_rate);
    m_thread.setTickCallback(this, &AnimTimer::onThreadTick);
    m_thread.start();
}

AnimTimer::~AnimTimer()
{
    m_thread.stop();
}

AnimTimer& AnimTimer::instance()
{
    // Never destroyed: ticks may still be queued for the GUI thread at exit.
    static AnimTimer* shared = new AnimTimer(kDefaultRate);
    return *shared;
}

void AnimTimer::onThreadTick(void* context)
{
    static_cast<AnimTimer*>(context)->tick();
}

} // namespace ulvo::gui::wx
