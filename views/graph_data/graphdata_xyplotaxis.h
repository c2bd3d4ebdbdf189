#pragma once
// One axis of an XY plot or a histogram: the channel it shows, whether the user's range or the
// channel's display range is in force, and both ranges.
#include "views_valuerange.h"

#include "ulvo_string.h"

namespace ulvo
{
class Archive;
}

namespace ryn
{

class LogContext;

struct XYPlotAxis
{
    ulvo::String channel;
    bool is_manual_scale = false;
    // The channel's display range from the project; not archived.
    ValueRange channelRange;
    ValueRange user_range;

    const ValueRange& rangeInForce() const { return is_manual_scale ? user_range : channelRange; }
    // The display range the project keeps for the channel; unchanged without a context or a name.
    bool refreshChannelRange(LogContext* context);
    // "is_manual_scale", the child "channel" with "name", the child "user_range".
    void serialize(ulvo::Archive& archive);
};

// The display range of the named channel, low first.
ValueRange channelDisplayRange(LogContext& context, const ulvo::String& name);

} // namespace ryn
