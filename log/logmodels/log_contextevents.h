#pragma once
// Events of the project as a whole, which views below the application follow.
#include "log_channelname.h"

namespace ryn::events
{

// The project is going away: views let go of it.
struct ContextDestroyed
{
};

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
