/*
 * Keeps a source's observer list usable while callbacks detach observers, attach new ones or
 * delete the source. While m_walking is above zero, detaching only nulls entries, so the indices
 * of running walks stay valid; the outermost walk then compacts the list. A derived class that
 * lists observers has to call releaseObservers in its own destructor, as the base destructor no
 * longer tells them.
 */
#include "ulvo_coloursource.h"

#include <algorithm>

namespace ulvo::gui::wx
{

SmartColourBase::~SmartColourBase()
{
    if (m_destroyed)
        *m_destroyed = true;
}

void SmartColourBase::addObserver(IColourObserver* observer)
{
    // Nothing filters duplicates: an observer attached twice is called twice per change.
    if (observer)
        m_observers.push_back(observer);
}

void SmartColourBase::removeObserver(IColourObserver* observer)
{
    detachObserver(observer);
}

std::size_t SmartColourBase::observerCount() const
{
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                                  [](const IColourObserver* o) { return o != nullptr; }));
}

std::size_t SmartColourBase::detachObserver(IColourObserver* observer)
{
    if (!observer)
        return 0;
    std::size_t removed = 0;
    if (m_walking > 0)
    {
        for (IColourObserver*& entry : m_observers)
        {
            if (entry == observer)
            {
                entry = nullptr;
                ++removed;
            }
        }
        m_holes = m_holes || removed > 0;
        return removed;
    }
    const auto end = std::remove(m_observers.begin(), m_observers.end(), observer);
    removed = static_cast<std::size_t>(m_observers.end() - end);
    m_observers.erase(end, m_observers.end());
    return removed;
}

void SmartColourBase::notifyChanged()
{
    bool destroyed = false;
    bool* const outer = m_destroyed;
    m_destroyed = &destroyed;
    ++m_walking;
    // Entries attached during the walk land behind i and first hear the next change. Indexing,
    // unlike an iterator, also survives a reallocation of the list.
    for (std::size_t i = m_observers.size(); i-- > 0;)
    {
        IColourObserver* const observer = m_observers[i];
        if (!observer)
            continue;
        observer->onColourChanged(this);
        if (destroyed)
        {
            // The destructor reaches only the innermost walk's flag, so that walk passes the news
            // to the one it interrupted, then returns without touching a member.
            if (outer)
                *outer = true;
            return;
        }
    }
    m_destroyed = outer;
    if (--m_walking == 0 && m_holes)
        compact();
}

void SmartColourBase::releaseObservers(IColourSource* replacement)
{
    ++m_walking;
    for (std::size_t i = m_observers.size(); i-- > 0;)
    {
        IColourObserver* const observer = m_observers[i];
        // Cleared before the call, so an observer that answers with removeObserver finds no
        // attachment left; otherwise a tint's count could reach zero and delete it a second time.
        m_observers[i] = nullptr;
        if (observer)
            observer->onColourSourceDestroyed(this, replacement);
    }
    --m_walking;
    m_observers.clear();
    m_holes = false;
}

void SmartColourBase::compact()
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
    m_holes = false;
}

} // namespace ulvo::gui::wx
