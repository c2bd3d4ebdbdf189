#include "ulvo_vectorport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace ulvo
{
namespace
{

// The XL driver codes the kernel's answers stand for.
constexpr int kXlOk = 0;
constexpr int kXlQueueEmpty = 10;
constexpr int kXlQueueFull = 11;
constexpr int kXlWrongParameter = 101;
constexpr int kXlError = 255;

int xlCodeOfErrno(int error)
{
    switch (error)
    {
    case 0:
        return kXlOk;
    case EAGAIN:
        return kXlQueueEmpty;
    case ENOBUFS:
        return kXlQueueFull;
    case EINVAL:
    case EMSGSIZE:
        return kXlWrongParameter;
    default:
        return kXlError;
    }
}

std::uint32_t vectorMonitorWord(const CanFrame& frame)
{
    if (frame.type == kCanTypeExtended)
        return frame.identifier | kCanMonitorExtended;
    return frame.type == kCanTypeRemote ? (frame.identifier | kCanMonitorRemote) : frame.identifier;
}

} // namespace

CanStatus vectorStatusToCanStatus(int xlStatus)
{
    switch (xlStatus)
    {
    case 0:
        return kCanOk;
    case 10:
        return kCanQueueEmpty;
    case 11:
        return kCanTransmitBufferFull;
    case 101:
    case 111:
        return kCanInvalidParameter;
    default:
        return kCanUnknownError;
    }
}

std::vector<VectorChannel> listVectorChannels()
{
    // No Vector driver exists for the kernel's CAN layer.
    return {};
}

CanPortVectorXL::CanPortVectorXL(std::string interfaceName, platform::devices::CanBackend& backend)
    : SocketCanPort(std::move(interfaceName), backend)
{
}

CanBitRate CanPortVectorXL::nearestBitRate(const CanBitRate& requested)
{
    return requested;
}

bool CanPortVectorXL::lookUp()
{
    m_fdMode = false;
    const auto found = m_backend.interfaces();
    const auto entry = std::find_if(found.begin(), found.end(),
                                    [this](const auto& info) { return info.name == m_interface; });
    if (entry == found.end())
        return false;
    m_fdMode = entry->fdCapable;
    return true;
}

CanStatus CanPortVectorXL::open(const CanBitRate& rate)
{
    close();
    if (m_interface.empty() || !lookUp())
        return kCanInvalidParameter;
    int error = 0;
    m_channel = m_backend.open(m_interface, m_fdMode, error);
    if (!m_channel)
        return kCanOpenFailed;
    // Without the right to set the rate the channel keeps the one it has.
    if (m_backend.setBitRate(m_interface, rate.nominal, m_fdMode ? rate.data : 0) ==
        platform::devices::CanRateResult::Refused)
    {
        close();
        return kCanInvalidParameter;
    }
    m_channel->flushReceive();
    m_channel->resetCancel();
    m_channel->clearState();
    return kCanOk;
}

CanStatus CanPortVectorXL::clear()
{
    if (m_channel)
        m_channel->flushReceive();
    return kCanOk;
}

CanStatus CanPortVectorXL::status()
{
    if (!m_channel)
        return kCanOpenFailed;
    const int pending = m_channel->pending();
    if (pending < 0)
        return vectorStatusToCanStatus(xlCodeOfErrno(-pending));
    return pending == 0 ? kCanQueueEmpty : kCanOk;
}

CanStatus CanPortVectorXL::decode(CanFrame& frame, const platform::devices::CanWireFrame& wire,
                                  CommsErrors& error)
{
    if (wire.error)
    {
        // Controller state changes carry no error; like chip-state events they give no frame.
        switch (platform::devices::canErrorKind(wire))
        {
        case platform::devices::CanErrorKind::Overflow:
            error |= CommsError::Overrun;
            return kCanReceiveOverrun;
        case platform::devices::CanErrorKind::BusError:
            error |= CommsError::Frame;
            return kCanInvalidData;
        case platform::devices::CanErrorKind::StateOnly:
            return kCanQueueEmpty;
        }
    }
    if (wire.extended)
    {
        frame.identifier = wire.id & 0x1FFFFFFF;
        frame.type = kCanTypeExtended;
    }
    else
    {
        frame.identifier = wire.id & 0x7FF;
        frame.type = wire.remote ? kCanTypeRemote : kCanTypeStandard;
    }
    copyCanPayload(frame, wire);
    return kCanOk;
}

CanStatus CanPortVectorXL::receiveOnce(CanFrame& frame, platform::devices::CanWireFrame& wire,
                                       std::int32_t waitMs, CommsErrors& error, bool& cancelled)
{
    int code = xlCodeOfErrno(m_channel->receive(wire));
    if (code == kXlQueueEmpty && waitMs > 0)
    {
        if (m_channel->wait(waitMs) == platform::devices::CanWait::Cancelled)
        {
            cancelled = true;
            return kCanQueueEmpty;
        }
        code = xlCodeOfErrno(m_channel->receive(wire));
    }
    return code == kXlOk ? decode(frame, wire, error) : vectorStatusToCanStatus(code);
}

CanStatus CanPortVectorXL::read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs)
{
    if (!m_channel)
        return kCanNotReady;
    const auto start = std::chrono::steady_clock::now();
    platform::devices::CanWireFrame wire;
    CommsErrors error;
    bool cancelled = false;
    std::int32_t left = timeoutMs;
    CanFrame received;
    CanStatus result = receiveOnce(received, wire, left, error, cancelled);
    while (result == kCanQueueEmpty && !cancelled)
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        left = static_cast<std::int32_t>(timeoutMs - elapsed);
        if (left <= 0)
            break;
        result = receiveOnce(received, wire, left, error, cancelled);
    }
    if (result == kCanQueueEmpty)
        return result;
    if (result != kCanOk)
    {
        reportCanError(kTrafficReceivedDirection, error | CommsError::Failed);
        return result;
    }
    frame = received;
    if (timestampNs)
        *timestampNs = wire.timestampNs;
    reportCanFrame(kTrafficReceivedDirection, vectorMonitorWord(frame), frame, {});
    return kCanOk;
}

CanStatus CanPortVectorXL::write(const CanFrame& frame)
{
    const bool fd = (frame.flags & kCanFlagFd) != 0;
    const bool fits = fd ? (m_fdMode && frame.length <= 64) : frame.length <= 8;
    if (!fits)
        return kCanInvalidParameter;
    const CanStatus result =
        m_channel ? vectorStatusToCanStatus(xlCodeOfErrno(m_channel->send(canWireFrameOf(frame))))
                  : kCanNotReady;
    CommsErrors error;
    if (result == kCanTransmitBufferFull || result == kCanTransmitQueueFull)
        error = CommsError::TxFull;
    else if (result == kCanNotPresent)
        error = CommsError::InvalidPort;
    else if (result != kCanOk)
        error = CommsError::Failed;
    const std::uint32_t word =
        frame.type == kCanTypeExtended ? (frame.identifier | kCanMonitorExtended) : frame.identifier;
    reportCanFrame(kTrafficSentDirection, word, frame, error);
    return result;
}

bool CanPortVectorXL::isUsable()
{
    return (status() & kCanNotPresent) == 0 && isOpen();
}

} // namespace ulvo
