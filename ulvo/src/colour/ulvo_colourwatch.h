#pragma once
// Lists through which one observer watches several colours: copies of smart colours that the
// list owns (gauges), or sources it only attaches to (the theme colour tree).
#include "ulvo_smartcolour.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class ColourWatchList
{
public:
    explicit ColourWatchList(IColourObserver* owner) : m_owner(owner) {}
    ColourWatchList(const ColourWatchList&) = delete;
    ColourWatchList& operator=(const ColourWatchList&) = delete;
    ~ColourWatchList() { clear(); }

    // An entry that follows `colour`; the owner observes the entry.
    SmartColour& add(SmartColour& colour);
    void clear();
    std::size_t size() const { return m_entries.size(); }
    SmartColour& operator[](std::size_t index) { return *m_entries[index]; }

private:
    IColourObserver* m_owner;
    std::vector<std::unique_ptr<SmartColour>> m_entries;
};

class SourceWatchList
{
public:
    explicit SourceWatchList(IColourObserver* owner) : m_owner(owner) {}
    SourceWatchList(const SourceWatchList&) = delete;
    SourceWatchList& operator=(const SourceWatchList&) = delete;
    ~SourceWatchList() { clear(); }

    void add(IColourSource* source);
    void clear();
    std::size_t size() const { return m_sources.size(); }

private:
    IColourObserver* m_owner;
    std::vector<IColourSource*> m_sources;
};

} // namespace ulvo::gui::wx
