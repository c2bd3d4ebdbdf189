#include "ulvo_canport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "devices/can_backend.h"

namespace ulvo
{

const CanRateEntry& nearestCanRate(std::span<const CanRateEntry> table, std::uint64_t requested)
{
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const CanRateEntry& entry = table[i];
        if (entry.rate == requested)
            return entry;
        if (entry.rate < requested)
        {
            const CanRateEntry& faster = table[i == 0 ? 0 : i - 1];
            const std::uint64_t fasterDistance =
                faster.rate > requested ? faster.rate - requested : requested - faster.rate;
            return fasterDistance < requested - entry.rate ? faster : entry;
        }
    }
    return table.back();
}

CanStatus canStatusOfErrno(int error)
{
    switch (error)
    {
    case 0:
        return kCanOk;
    case EAGAIN:
        return kCanQueueEmpty;
    case ENOBUFS:
        return kCanTransmitQueueFull;
    case ENODEV:
    case ENXIO:
    case ENETDOWN:
        return kCanNotPresent;
    case EINVAL:
    case EMSGSIZE:
        return kCanInvalidParameter;
    case ENOMEM:
        return kCanNoResources;
    case EAFNOSUPPORT:
        return kCanNotReady;
    default:
        return kCanUnknownError;
    }
}

std::uint8_t canFdLengthOfDlc(std::uint8_t dlc)
{
    static constexpr std::uint8_t longLengths[] = {12, 16, 20, 24, 32, 48, 64};
    return dlc <= 8 ? dlc : longLengths[std::min<std::uint8_t>(dlc, 15) - 9];
}

CanPort::~CanPort() = default;

CanStatus CanPort::reapplySettings()
{
    return kCanOk;
}

bool CanPort::isUsable()
{
    return isOpen();
}

void CanPort::reportCanFrame(int direction, std::uint32_t identifierWord, const CanFrame& frame,
                             CommsErrors error)
{
    reportFrame(monitorSource(), identifierWord, 1, direction, frame.data,
                std::min<std::uint32_t>(frame.length, sizeof frame.data), error);
}

void CanPort::reportCanError(int direction, CommsErrors error)
{
    reportTraffic(direction, nullptr, 0, error);
}

platform::devices::CanWireFrame canWireFrameOf(const CanFrame& frame)
{
    platform::devices::CanWireFrame wire;
    wire.id = frame.identifier;
    wire.extended = (frame.type & kCanTypeExtended) != 0;
    wire.fd = (frame.flags & kCanFlagFd) != 0;
    wire.remote = (frame.type & kCanTypeRemote) != 0 && !wire.fd;
    wire.bitRateSwitch = (frame.flags & kCanFlagBitRateSwitch) != 0;
    wire.length = std::min<std::uint8_t>(frame.length, sizeof frame.data);
    std::memcpy(wire.data.data(), frame.data, wire.length);
    return wire;
}

void copyCanPayload(CanFrame& frame, const platform::devices::CanWireFrame& wire)
{
    frame.length = std::min<std::uint8_t>(wire.length, sizeof frame.data);
    std::memset(frame.data, 0, sizeof frame.data);
    std::memcpy(frame.data, wire.data.data(), frame.length);
    frame.flags = static_cast<std::uint8_t>((wire.fd ? kCanFlagFd : 0) |
                                            (wire.bitRateSwitch ? kCanFlagBitRateSwitch : 0));
}

} // namespace ulvo
