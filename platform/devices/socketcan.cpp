#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <linux/can.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devices/can_backend.h"
#include "devices/can_netlink.h"
#include "devices/can_sysfs.h"

namespace platform::devices
{
namespace
{

CanWireFrame wireFrameOf(const canfd_frame& raw, bool fd)
{
    CanWireFrame frame;
    frame.error = (raw.can_id & CAN_ERR_FLAG) != 0;
    frame.extended = (raw.can_id & CAN_EFF_FLAG) != 0;
    frame.remote = (raw.can_id & CAN_RTR_FLAG) != 0;
    frame.errorClass = frame.error ? (raw.can_id & CAN_ERR_MASK) : 0;
    frame.id = frame.error ? 0 : raw.can_id & (frame.extended ? CAN_EFF_MASK : CAN_SFF_MASK);
    frame.fd = fd;
    frame.bitRateSwitch = fd && (raw.flags & CANFD_BRS);
    frame.length = std::min<std::uint8_t>(raw.len, fd ? CANFD_MAX_DLEN : CAN_MAX_DLEN);
    std::memcpy(frame.data.data(), raw.data, frame.length);
    return frame;
}

canfd_frame rawFrameOf(const CanWireFrame& frame)
{
    canfd_frame raw{};
    raw.can_id = frame.extended ? ((frame.id & CAN_EFF_MASK) | CAN_EFF_FLAG) : (frame.id & CAN_SFF_MASK);
    if (frame.remote)
        raw.can_id |= CAN_RTR_FLAG;
    raw.len = frame.fd ? canFdPaddedLength(frame.length) : std::min<std::uint8_t>(frame.length, CAN_MAX_DLEN);
    if (frame.fd && frame.bitRateSwitch)
        raw.flags = CANFD_BRS;
    std::memcpy(raw.data, frame.data.data(), std::min<std::size_t>(frame.length, raw.len));
    return raw;
}

class SocketCanChannel : public CanChannel
{
public:
    SocketCanChannel(int socketFd, int cancelFd) : m_socket(socketFd), m_cancel(cancelFd) {}
    ~SocketCanChannel() override
    {
        close(m_socket);
        close(m_cancel);
    }
    SocketCanChannel(const SocketCanChannel&) = delete;
    SocketCanChannel& operator=(const SocketCanChannel&) = delete;

    int receive(CanWireFrame& frame) override
    {
        canfd_frame raw{};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        iovec vector{&raw, sizeof raw};
        msghdr message{};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(m_socket, &message, MSG_DONTWAIT);
        if (got < 0)
            return errno == EWOULDBLOCK ? EAGAIN : errno;
        if (got != CAN_MTU && got != CANFD_MTU)
            return EIO;
        frame = wireFrameOf(raw, got == CANFD_MTU);
        frame.timestampNs = timestampOf(message);
        if (frame.error)
            applyCanErrorFrame(m_state, frame);
        return 0;
    }

    int send(const CanWireFrame& frame) override
    {
        const canfd_frame raw = rawFrameOf(frame);
        const std::size_t size = frame.fd ? CANFD_MTU : CAN_MTU;
        if (::send(m_socket, &raw, size, MSG_DONTWAIT) == static_cast<ssize_t>(size))
            return 0;
        // A full device queue shows as ENOBUFS or, on a non-blocking socket, EAGAIN.
        return errno == EAGAIN ? ENOBUFS : errno;
    }

    CanWait wait(int timeoutMs) override
    {
        pollfd watched[2] = {{m_socket, POLLIN, 0}, {m_cancel, POLLIN, 0}};
        int ready = 0;
        do
            ready = poll(watched, 2, timeoutMs);
        while (ready < 0 && errno == EINTR);
        if (ready > 0 && (watched[1].revents & POLLIN))
        {
            resetCancel();
            return CanWait::Cancelled;
        }
        return ready > 0 ? CanWait::Readable : CanWait::TimedOut;
    }

    void cancel() override
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_cancel, &one, sizeof one);
    }

    void resetCancel() override
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(m_cancel, &count, sizeof count);
    }

    void flushReceive() override
    {
        canfd_frame raw{};
        while (recv(m_socket, &raw, sizeof raw, MSG_DONTWAIT) > 0)
        {
        }
    }

    int pending() override
    {
        int bytes = 0;
        if (ioctl(m_socket, FIONREAD, &bytes) < 0)
            return -errno;
        return bytes;
    }

    CanBusState state() const override { return m_state; }
    void clearState() override { m_state = CanBusState{}; }

private:
    static std::uint64_t timestampOf(msghdr& message)
    {
        for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part))
        {
            if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_TIMESTAMPNS)
            {
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(part), sizeof stamp);
                return static_cast<std::uint64_t>(stamp.tv_sec) * 1000000000ull +
                       static_cast<std::uint64_t>(stamp.tv_nsec);
            }
        }
        return 0;
    }

    int m_socket;
    int m_cancel;
    CanBusState m_state;
};

int openCanSocket(unsigned ifIndex, bool fd, int& error)
{
    const int sock = socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
    if (sock < 0)
    {
        error = errno;
        return -1;
    }
    const int on = 1;
    const can_err_mask_t errors = CAN_ERR_MASK;
    setsockopt(sock, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &errors, sizeof errors);
    setsockopt(sock, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (fd && setsockopt(sock, SOL_CAN_RAW, CAN_RAW_FD_FRAMES, &on, sizeof on) < 0)
        error = errno;
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(ifIndex);
    if (!error && bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0)
        error = errno;
    if (error)
    {
        close(sock);
        return -1;
    }
    return sock;
}

class SocketCanBackend : public CanBackend
{
public:
    bool available() const override
    {
        const int sock = socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
        if (sock < 0)
            return false;
        close(sock);
        return true;
    }

    std::vector<CanInterfaceInfo> interfaces() override { return listCanInterfaces(); }

    bool present(const std::string& name) override { return if_nametoindex(name.c_str()) != 0; }

    std::unique_ptr<CanChannel> open(const std::string& name, bool fd, int& error) override
    {
        error = 0;
        const unsigned ifIndex = if_nametoindex(name.c_str());
        if (ifIndex == 0)
        {
            error = ENODEV;
            return nullptr;
        }
        const int sock = openCanSocket(ifIndex, fd, error);
        if (sock < 0)
            return nullptr;
        const int cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (cancelFd < 0)
        {
            error = errno;
            close(sock);
            return nullptr;
        }
        return std::make_unique<SocketCanChannel>(sock, cancelFd);
    }

    std::uint64_t bitRate(const std::string& name) override { return linkInfo(name).bitRate; }

    CanRateResult setBitRate(const std::string& name, std::uint64_t nominal, std::uint64_t data) override
    {
        const int ifIndex = static_cast<int>(if_nametoindex(name.c_str()));
        const canlink::LinkInfo info = linkInfo(name);
        if (ifIndex == 0 || info.kind != "can")
            return CanRateResult::NotPermitted;
        if (info.bitRate == nominal && data == 0)
            return CanRateResult::Set;
        // The kernel takes bit timing only while the link is down.
        const int down = canlink::exchange(canlink::setUpRequest(ifIndex, nextSequence(), false), nullptr);
        if (down == EPERM || down == EACCES)
            return CanRateResult::NotPermitted;
        if (down != 0)
            return CanRateResult::Refused;
        const int set =
            canlink::exchange(canlink::setBitTimingRequest(ifIndex, nextSequence(), nominal, data), nullptr);
        const int up = canlink::exchange(canlink::setUpRequest(ifIndex, nextSequence(), true), nullptr);
        return set == 0 && up == 0 ? CanRateResult::Set : CanRateResult::Refused;
    }

    void restart(const std::string& name) override
    {
        const int ifIndex = static_cast<int>(if_nametoindex(name.c_str()));
        if (ifIndex != 0)
            canlink::exchange(canlink::restartRequest(ifIndex, nextSequence()), nullptr);
    }

private:
    canlink::LinkInfo linkInfo(const std::string& name)
    {
        const int ifIndex = static_cast<int>(if_nametoindex(name.c_str()));
        canlink::Message answer;
        if (ifIndex == 0 || canlink::exchange(canlink::getLinkRequest(ifIndex, nextSequence()), &answer) != 0)
            return {};
        return canlink::parseLinkAnswer(answer.data(), answer.size());
    }

    std::uint32_t nextSequence() { return ++m_sequence; }

    std::atomic<std::uint32_t> m_sequence{0};
};

} // namespace

CanBackend& socketCanBackend()
{
    static SocketCanBackend backend;
    return backend;
}

} // namespace platform::devices
