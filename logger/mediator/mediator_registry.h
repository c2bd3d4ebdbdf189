#pragma once
// The live mediators of one kind, so that a new owner can close the connections older ones left
// open. Entries are guarded pointers: dead ones may stay and are skipped. GUI thread only.
#include "ulvo_guarded.h"

#include <algorithm>
#include <vector>

namespace ryn
{

template<class T>
class MediatorRegistry
{
public:
    // Once per mediator.
    void add(T* mediator)
    {
        for (const auto& entry : m_entries)
            if (entry.get() == mediator)
                return;
        m_entries.emplace_back(mediator);
    }
    void remove(const T* mediator)
    {
        std::erase_if(m_entries,
                      [mediator](const ulvo::GuardedPtr<T>& entry) { return entry.get() == mediator; });
    }
    // Closes every live mediator in registry order; closing may change the registry.
    template<class Held>
    void closeAll()
    {
        std::vector<Held> live;
        for (const auto& entry : m_entries)
            if (T* mediator = entry.get())
                live.emplace_back(mediator);
        for (const Held& mediator : live)
            mediator->closeConnection();
    }
    bool contains(const T* mediator) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [mediator](const ulvo::GuardedPtr<T>& entry) { return entry.get() == mediator; });
    }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<ulvo::GuardedPtr<T>> m_entries;
};

} // namespace ryn
