/*
 * Fetches a channel's display range into a plot axis, tells the caller whether it changed, and
 * passes the axis through an archive.
 */
#include "graphdata_xyplotaxis.h"

#include "log_logcontext.h"

#include "ulvo_archive.h"

namespace ryn
{

ValueRange channelDisplayRange(LogContext& context, const ulvo::String& name)
{
    const std::pair<double, double> range = context.getViewRange(ChannelName(name));
    return {range.first, range.second};
}

bool XYPlotAxis::refreshChannelRange(LogContext* context)
{
    if (context == nullptr || channel.empty())
        return false;
    const ValueRange fresh = channelDisplayRange(*context, channel);
    if (fresh == channelRange)
        return false;
    channelRange = fresh;
    return true;
}

void XYPlotAxis::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"is_manual_scale", is_manual_scale);
    {
        // The block ends the guard's scope before user_range is handled, so that child belongs to
        // the axis and not to "channel".
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"channel"))
            archive.namedValue(L"name", channel);
    }
    archive.serializeObjectChild(L"user_range", user_range);
}

} // namespace ryn
