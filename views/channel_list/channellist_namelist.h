#pragma once
// The configuration dialog's editable copy of a channel list, one name per row, and the edits it
// makes to the list before handing it to the view.
#include "log_channelname.h"

#include "ulvo_elementmodel.h"

#include <vector>

namespace ryn
{

class ChannelListTraits : public ulvo::ModelTraits<ChannelName>
{
public:
    ChannelListTraits();
    ulvo::String getDisplayText(const ChannelName& name, int) const override { return name.text(); }
};

using ChannelNameRows = ulvo::DequeModel<ChannelName, ChannelListTraits>;

// Replaces the rows in place, without the placeholder row, and tells listeners once for all rows.
void assignChannelNames(ChannelNameRows& rows, const std::vector<ulvo::String>& names);
std::vector<ulvo::String> channelNamesOf(const ChannelNameRows& rows);

// `names` in their order right behind `afterRow`, or at the end when it is no row of the list.
std::vector<ulvo::String> namesInsertedAfter(const std::vector<ulvo::String>& list, int afterRow,
                                             const std::vector<ulvo::String>& names);

} // namespace ryn
