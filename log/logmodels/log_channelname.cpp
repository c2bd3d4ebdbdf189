#include "log_channelname.h"

namespace ryn
{

const ChannelName& ChannelName::none()
{
    static const ChannelName empty;
    return empty;
}

} // namespace ryn
