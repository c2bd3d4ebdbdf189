#pragma once
// The link through which definitions derived from a channel's definition see the definition the
// channel holds now. The channel owns the link; a derived definition keeps only a weak reference
// and pins it for each read, so a closed channel leaves its outputs without a base instead of
// with a dangling pointer.
#include "ulvo_uuid.h"

#include <memory>
#include <mutex>

namespace ryn
{

class LogChannelInfo;

class LogChannelInfoLink
{
public:
    // `guid` is the GUID of the definition the channel was created from.
    LogChannelInfoLink(std::shared_ptr<LogChannelInfo> info, const ulvo::Uuid& guid);

    std::shared_ptr<LogChannelInfo> info() const;
    // The channel calls this whenever it replaces its definition by a changed copy.
    void setInfo(std::shared_ptr<LogChannelInfo> info);
    const ulvo::Uuid& guid() const { return m_guid; }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<LogChannelInfo> m_info;
    const ulvo::Uuid m_guid;
};

} // namespace ryn
