#include "ulvo_animtimer.h"

#include "ulvo_messagedelegateserver.h"

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

int& globalFrameRate()
{
    static int rate = 24;
    return rate;
}

GuardedPtr<AnimTimer>& standardTimer()
{
    static GuardedPtr<AnimTimer> timer;
    return timer;
}

GuardedPtr<AnimTimer>& fastTimer()
{
    static GuardedPtr<AnimTimer> timer;
    return timer;
}

RefCountedGuardedPtr<AnimTimer> sharedTimer(GuardedPtr<AnimTimer>& holder, int rate)
{
    if (AnimTimer* timer = holder.get())
        return RefCountedGuardedPtr<AnimTimer>(timer);
    RefCountedGuardedPtr<AnimTimer> timer(new AnimTimer(rate));
    holder = timer.get();
    return timer;
}

} // namespace

AnimTimer::AnimTimer(int rate) : m_rate(rate)
{
    m_thread.setPeriodMicros(periodMicros());
    m_thread.setTickCallback(this, &AnimTimer::onTick);
    m_thread.start();
}

AnimTimer::~AnimTimer()
{
    m_thread.stop();
}

RefCountedGuardedPtr<AnimTimer> AnimTimer::instance()
{
    return sharedTimer(standardTimer(), -1);
}

RefCountedGuardedPtr<AnimTimer> AnimTimer::instance60()
{
    return sharedTimer(fastTimer(), 60);
}

int AnimTimer::globalRate()
{
    return globalFrameRate();
}

void AnimTimer::setGlobalRate(int rate)
{
    if (rate == 0)
        return;
    globalFrameRate() = std::clamp(rate, 1, 1000);
    if (AnimTimer* timer = standardTimer().get())
        timer->m_thread.setPeriodMicros(timer->periodMicros());
}

std::int64_t AnimTimer::periodMicros() const
{
    const int rate = m_rate < 0 ? globalFrameRate() : m_rate;
    return 1000 / rate * 1000;
}

void AnimTimer::onTick(void* context)
{
    auto* timer = static_cast<AnimTimer*>(context);
    // A holder letting go during the tick must not destroy the thread that delivers it.
    RefCountedGuardedPtr<AnimTimer> keep(timer);
    timer->tick();
    MessageDelegateServer::instance().post(new MessageDelegate0([keep] {}));
}

} // namespace ulvo::gui::wx
