/*
 * Answers label, view range and unit requests through the channel list model, whose full type is
 * needed here because the context's header only declares it.
 */
#include "log_channelsmodel.h"
#include "log_logcontext.h"

#include <algorithm>

namespace ryn
{

ulvo::String LogContext::labelText(const ChannelName& name)
{
    return getChannelsModel()->getLabelWithUnits(name);
}

std::pair<double, double> LogContext::getViewRange(const ChannelName& name)
{
    double low = 0;
    double high = 0;
    getChannelsModel()->getViewRange(name, &low, &high);
    // minmax yields references to the two locals; the declared return type copies their values
    // before they go. A stored 5 and 2 comes back as 2 and 5.
    return std::minmax(low, high);
}

ulvo::units::UnitID& LogContext::getDisplayUnits(const ChannelName& name)
{
    return getChannelsModel()->getDisplayUnits(name);
}

void LogContext::setUserBaseUnits(LogChannel& channel, const ulvo::units::UnitID& units)
{
    getChannelsModel()->setUserBaseUnits(channel, units);
}

} // namespace ryn
