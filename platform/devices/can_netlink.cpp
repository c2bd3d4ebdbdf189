#include "devices/can_netlink.h"

#include <cerrno>
#include <cstring>

#include <linux/can/netlink.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::devices::canlink
{
namespace
{

// Builds one netlink message; nested attributes are closed in the order they were opened.
class NetlinkWriter
{
public:
    NetlinkWriter(std::uint16_t type, std::uint16_t flags, std::uint32_t sequence)
    {
        nlmsghdr header{};
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        header.nlmsg_seq = sequence;
        append(&header, sizeof header);
    }

    void append(const void* bytes, std::size_t size)
    {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), begin, begin + size);
        m_bytes.resize(NLMSG_ALIGN(m_bytes.size()));
    }

    void attribute(std::uint16_t type, const void* payload, std::size_t size)
    {
        rtattr head{};
        head.rta_type = type;
        const std::size_t start = m_bytes.size();
        append(&head, sizeof head);
        append(payload, size);
        reinterpret_cast<rtattr*>(m_bytes.data() + start)->rta_len =
            static_cast<std::uint16_t>(RTA_LENGTH(size));
    }

    std::size_t beginNested(std::uint16_t type)
    {
        const std::size_t start = m_bytes.size();
        attribute(type, nullptr, 0);
        return start;
    }

    void endNested(std::size_t start)
    {
        auto* head = reinterpret_cast<rtattr*>(m_bytes.data() + start);
        head->rta_len = static_cast<std::uint16_t>(m_bytes.size() - start);
    }

    Message finish()
    {
        reinterpret_cast<nlmsghdr*>(m_bytes.data())->nlmsg_len = static_cast<std::uint32_t>(m_bytes.size());
        return std::move(m_bytes);
    }

private:
    Message m_bytes;
};

NetlinkWriter linkMessage(std::uint16_t type, std::uint16_t flags, std::uint32_t sequence, int ifIndex,
                          unsigned upFlags = 0, unsigned upChange = 0)
{
    NetlinkWriter writer(type, flags, sequence);
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = ifIndex;
    info.ifi_flags = upFlags;
    info.ifi_change = upChange;
    writer.append(&info, sizeof info);
    return writer;
}

void appendCanData(NetlinkWriter& writer, std::uint16_t type, const void* payload, std::size_t size)
{
    const std::size_t linkInfo = writer.beginNested(IFLA_LINKINFO);
    writer.attribute(IFLA_INFO_KIND, "can", 3);
    const std::size_t data = writer.beginNested(IFLA_INFO_DATA);
    writer.attribute(type, payload, size);
    writer.endNested(data);
    writer.endNested(linkInfo);
}

// Calls `visit` for each attribute in [data, data + size).
template<class Visit>
void forEachAttribute(const std::uint8_t* data, std::size_t size, Visit visit)
{
    while (size >= sizeof(rtattr))
    {
        const auto* head = reinterpret_cast<const rtattr*>(data);
        if (head->rta_len < sizeof(rtattr) || head->rta_len > size)
            return;
        visit(head->rta_type, data + RTA_LENGTH(0), head->rta_len - RTA_LENGTH(0));
        const std::size_t step = RTA_ALIGN(head->rta_len);
        if (step >= size)
            return;
        data += step;
        size -= step;
    }
}

void parseCanData(const std::uint8_t* data, std::size_t size, LinkInfo& info)
{
    forEachAttribute(data, size,
                     [&](std::uint16_t type, const std::uint8_t* payload, std::size_t length)
                     {
                         if (type == IFLA_CAN_BITTIMING && length >= sizeof(can_bittiming))
                         {
                             can_bittiming timing{};
                             std::memcpy(&timing, payload, sizeof timing);
                             info.bitRate = timing.bitrate;
                         }
                     });
}

} // namespace

Message getLinkRequest(int ifIndex, std::uint32_t sequence)
{
    return linkMessage(RTM_GETLINK, NLM_F_REQUEST, sequence, ifIndex).finish();
}

Message setUpRequest(int ifIndex, std::uint32_t sequence, bool up)
{
    return linkMessage(RTM_NEWLINK, NLM_F_REQUEST | NLM_F_ACK, sequence, ifIndex, up ? IFF_UP : 0, IFF_UP)
        .finish();
}

Message setBitTimingRequest(int ifIndex, std::uint32_t sequence, std::uint64_t nominal, std::uint64_t data)
{
    NetlinkWriter writer = linkMessage(RTM_NEWLINK, NLM_F_REQUEST | NLM_F_ACK, sequence, ifIndex);
    const std::size_t linkInfo = writer.beginNested(IFLA_LINKINFO);
    writer.attribute(IFLA_INFO_KIND, "can", 3);
    const std::size_t canData = writer.beginNested(IFLA_INFO_DATA);
    can_bittiming timing{};
    timing.bitrate = static_cast<std::uint32_t>(nominal);
    writer.attribute(IFLA_CAN_BITTIMING, &timing, sizeof timing);
    if (data != 0)
    {
        can_ctrlmode mode{CAN_CTRLMODE_FD, CAN_CTRLMODE_FD};
        writer.attribute(IFLA_CAN_CTRLMODE, &mode, sizeof mode);
        can_bittiming dataTiming{};
        dataTiming.bitrate = static_cast<std::uint32_t>(data);
        writer.attribute(IFLA_CAN_DATA_BITTIMING, &dataTiming, sizeof dataTiming);
    }
    writer.endNested(canData);
    writer.endNested(linkInfo);
    return writer.finish();
}

Message restartRequest(int ifIndex, std::uint32_t sequence)
{
    NetlinkWriter writer = linkMessage(RTM_NEWLINK, NLM_F_REQUEST | NLM_F_ACK, sequence, ifIndex);
    const std::uint32_t restart = 1;
    appendCanData(writer, IFLA_CAN_RESTART, &restart, sizeof restart);
    return writer.finish();
}

LinkInfo parseLinkAnswer(const std::uint8_t* data, std::size_t size)
{
    LinkInfo info;
    if (size < NLMSG_LENGTH(sizeof(ifinfomsg)))
        return info;
    const auto* header = reinterpret_cast<const nlmsghdr*>(data);
    if (header->nlmsg_type != RTM_NEWLINK || header->nlmsg_len > size ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
        return info;
    const std::size_t offset = NLMSG_LENGTH(NLMSG_ALIGN(sizeof(ifinfomsg)));
    if (offset > header->nlmsg_len)
        return info;
    forEachAttribute(data + offset, header->nlmsg_len - offset,
                     [&](std::uint16_t type, const std::uint8_t* payload, std::size_t length)
                     {
                         if (type != IFLA_LINKINFO)
                             return;
                         forEachAttribute(
                             payload, length,
                             [&](std::uint16_t inner, const std::uint8_t* value, std::size_t size2)
                             {
                                 if (inner == IFLA_INFO_KIND)
                                     info.kind.assign(reinterpret_cast<const char*>(value),
                                                      strnlen(reinterpret_cast<const char*>(value), size2));
                                 else if (inner == IFLA_INFO_DATA)
                                     parseCanData(value, size2, info);
                             });
                     });
    if (info.kind != "can")
        info.bitRate = 0;
    return info;
}

int exchange(const Message& request, Message* answer)
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return errno;
    const timeval limit{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int result = 0;
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) <
        0)
        result = errno;
    const auto* sent = reinterpret_cast<const nlmsghdr*>(request.data());
    bool done = result != 0;
    Message buffer(16384);
    while (!done)
    {
        const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            result = errno;
            break;
        }
        std::size_t left = static_cast<std::size_t>(got);
        for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer.data()); !done && NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left))
        {
            if (header->nlmsg_seq != sent->nlmsg_seq)
                continue;
            if (header->nlmsg_type == NLMSG_ERROR)
            {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
                result = header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) ? -error->error : EPROTO;
                done = true;
            }
            else if (header->nlmsg_type == RTM_NEWLINK)
            {
                if (answer)
                    answer->assign(reinterpret_cast<const std::uint8_t*>(header),
                                   reinterpret_cast<const std::uint8_t*>(header) + header->nlmsg_len);
                done = true;
            }
        }
    }
    close(fd);
    return result;
}

} // namespace platform::devices::canlink
