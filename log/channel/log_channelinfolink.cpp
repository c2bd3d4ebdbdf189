/*
 * Guards the link's definition pointer with a mutex, so readers get their own shared reference and
 * setInfo lets go of the replaced definition only after unlocking.
 */
#include "log_channelinfolink.h"

namespace ryn
{

LogChannelInfoLink::LogChannelInfoLink(std::shared_ptr<LogChannelInfo> info, const ulvo::Uuid& guid)
    : m_info(std::move(info)), m_guid(guid)
{
}

std::shared_ptr<LogChannelInfo> LogChannelInfoLink::info() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

void LogChannelInfoLink::setInfo(std::shared_ptr<LogChannelInfo> info)
{
    std::shared_ptr<LogChannelInfo> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::exchange(m_info, std::move(info));
    }
}

} // namespace ryn
