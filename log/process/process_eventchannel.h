#pragma once
// The values an event entry carries for one record code, with the times they were met.
#include "process_channelrecord.h"

namespace ryn::logger
{

struct EventChannel
{
    ChannelRecord data;
    ChannelRecord time;
};

} // namespace ryn::logger
