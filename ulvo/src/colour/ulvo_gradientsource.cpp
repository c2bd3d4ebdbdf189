/*
 * Keeps a gradient source's observer list usable while observers detach, or destroy the source,
 * from inside a callback. Walks go by index from the newest entry; a removal meanwhile only
 * empties its slot, and the outermost notification drops the empty slots.
 */
#include "ulvo_gradientsource.h"

#include <algorithm>

namespace ulvo::gui::wx
{

SmartGradientBase::~SmartGradientBase()
{
    if (m_destroyed)
        *m_destroyed = true;
}

void SmartGradientBase::addObserver(IGradientObserver* observer)
{
    if (observer)
        m_observers.push_back(observer);
}

void SmartGradientBase::removeObserver(IGradientObserver* observer)
{
    if (m_walking > 0)
        std::replace(m_observers.begin(), m_observers.end(), observer,
                     static_cast<IGradientObserver*>(nullptr));
    else
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void SmartGradientBase::notifyChanged()
{
    bool destroyed = false;
    bool* const outer = m_destroyed;
    m_destroyed = &destroyed;
    ++m_walking;
    // Observers added during the walk land behind i and are not called by it.
    for (std::size_t i = m_observers.size(); i-- > 0;)
    {
        if (IGradientObserver* const observer = m_observers[i])
        {
            observer->gradientChanged(this);
            // The source is gone, so no member may be touched; the flag lives on the stack. An
            // enclosing walk learns of it through outer.
            if (destroyed)
            {
                if (outer)
                    *outer = true;
                return;
            }
        }
    }
    m_destroyed = outer;
    if (--m_walking == 0)
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

void SmartGradientBase::releaseObservers(IGradientSource* replacement)
{
    ++m_walking;
    for (std::size_t i = m_observers.size(); i-- > 0;)
    {
        IGradientObserver* const observer = m_observers[i];
        // Emptied before the call, so the observer may detach itself without effect on the walk.
        m_observers[i] = nullptr;
        if (observer)
            observer->sourceDestroyed(this, replacement);
    }
    --m_walking;
    m_observers.clear();
}

InvalidGradientSource::~InvalidGradientSource()
{
    // Done here, not in the base class, so observers can still read m_gradient.
    releaseObservers(nullptr);
}

InvalidGradientSource* invalidGradientSource()
{
    static InvalidGradientSource source;
    return &source;
}

} // namespace ulvo::gui::wx
