/*
 * Moves channel names between plain string lists and the rows of the dialog's model, and splices
 * names into a copy of such a list.
 */
#include "channellist_namelist.h"

namespace ryn
{

ChannelListTraits::ChannelListTraits()
{
    addColumn(ulvo::translate(L"Channel")).textFunction = [](const ChannelName& name) { return name.text(); };
}

void assignChannelNames(ChannelNameRows& rows, const std::vector<ulvo::String>& names)
{
    rows.clearPendingElement();
    std::vector<ChannelName> converted(names.begin(), names.end());
    rows.assign(converted);
}

std::vector<ulvo::String> channelNamesOf(const ChannelNameRows& rows)
{
    std::vector<ulvo::String> names;
    names.reserve(rows.elements().size());
    for (const ChannelName& name : rows.elements())
        names.push_back(name.text());
    return names;
}

std::vector<ulvo::String> namesInsertedAfter(const std::vector<ulvo::String>& list, int afterRow,
                                             const std::vector<ulvo::String>& names)
{
    std::vector<ulvo::String> result(list);
    const bool inList = afterRow >= 0 && afterRow < static_cast<int>(list.size());
    // insert() puts elements before the iterator, hence the + 1: afterRow 1 in a list of three
    // inserts at position 2, and the last row gives end(). An afterRow of -1 appends.
    const auto place = inList ? result.begin() + afterRow + 1 : result.end();
    result.insert(place, names.begin(), names.end());
    return result;
}

} // namespace ryn
