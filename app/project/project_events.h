#pragma once
// The events the project sends to its listeners besides those it relays from the log file model
// and the ranges.
#include "log_channelname.h"
#include "log_contextevents.h"

namespace ryn::events
{

struct ChannelPropertiesChanged
{
};

struct ViewChanged
{
};

struct AlarmsChanged
{
};

struct ChannelRenamed
{
    ChannelName oldName;
    ChannelName newName;
};

} // namespace ryn::events
