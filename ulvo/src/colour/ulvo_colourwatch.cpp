/*
 * Attaches one owner to several colours and detaches it again on clear, which both list
 * destructors call.
 */
#include "ulvo_colourwatch.h"

namespace ulvo::gui::wx
{

SmartColour& ColourWatchList::add(SmartColour& colour)
{
    auto entry = std::make_unique<SmartColour>(colour);
    // The source is set before the owner attaches, so this setup does not notify it.
    entry->setSource(&colour);
    entry->addObserver(m_owner);
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

void ColourWatchList::clear()
{
    for (const auto& entry : m_entries)
        entry->removeObserver(m_owner);
    m_entries.clear();
}

void SourceWatchList::add(IColourSource* source)
{
    if (!source)
        return;
    source->addObserver(m_owner);
    m_sources.push_back(source);
}

void SourceWatchList::clear()
{
    // The list holds plain pointers, so each source must still exist here.
    for (IColourSource* source : m_sources)
        source->removeObserver(m_owner);
    m_sources.clear();
}

} // namespace ulvo::gui::wx
