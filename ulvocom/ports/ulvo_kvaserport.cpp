#include "ulvo_kvaserport.h"

#include <cerrno>

#include "ulvo_stringarg.h"

namespace ulvo
{
namespace
{

constexpr CanRateEntry kKvaserRates[] = {
    {-1, 1000000}, {-2, 500000}, {-3, 250000}, {-4, 125000}, {-5, 100000},
    {-8, 83000},   {-6, 62000},  {-7, 50000},  {-9, 10000},
};

// The CANlib codes the kernel's answers stand for.
constexpr int kCanlibOk = 0;
constexpr int kCanlibParameter = -1;
constexpr int kCanlibNoMessage = -2;
constexpr int kCanlibNotFound = -3;
constexpr int kCanlibNoMemory = -4;
constexpr int kCanlibInvalidHandle = -10;
constexpr int kCanlibTransmitOverflow = -13;
constexpr int kCanlibNotInitialised = -16;
constexpr int kCanlibInternal = -30;

int canlibCodeOfErrno(int error)
{
    switch (error)
    {
    case 0:
        return kCanlibOk;
    case EAGAIN:
        return kCanlibNoMessage;
    case EINVAL:
    case EMSGSIZE:
        return kCanlibParameter;
    case ENODEV:
    case ENXIO:
    case ENETDOWN:
        return kCanlibNotFound;
    case ENOMEM:
        return kCanlibNoMemory;
    case ENOBUFS:
        return kCanlibTransmitOverflow;
    case EAFNOSUPPORT:
        return kCanlibNotInitialised;
    default:
        return kCanlibInternal;
    }
}

std::vector<platform::devices::CanInterfaceInfo> kvaserInterfaces(platform::devices::CanBackend& backend)
{
    std::vector<platform::devices::CanInterfaceInfo> found;
    if (!backend.available())
        return found;
    for (auto& info : backend.interfaces())
        if (info.driver.starts_with("kvaser"))
            found.push_back(std::move(info));
    return found;
}

std::uint32_t kvaserMonitorWordOfWrite(const CanFrame& frame)
{
    return frame.type == kCanTypeExtended ? (frame.identifier | kCanMonitorExtended)
                                          : (frame.identifier & 0x7FF);
}

} // namespace

CanStatus kvaserStatusToCanStatus(int canlibStatus)
{
    switch (canlibStatus)
    {
    case 0:
        return kCanOk;
    case -1:
    case -43:
        return kCanInvalidParameter;
    case -3:
    case -8:
    case -9:
    case -10:
    case -11:
    case -12:
    case -15:
    case -19:
    case -24:
        return kCanNotPresent;
    case -16:
    case -17:
    case -18:
    case -23:
        return kCanNotReady;
    case -13:
        return kCanTransmitBufferFull;
    case -2:
    case -7:
        return kCanQueueEmpty;
    case -4:
    case -5:
        return kCanNoResources;
    default:
        return kCanUnknownError;
    }
}

std::int32_t kvaserChannelCount(platform::devices::CanBackend& backend)
{
    const auto count = static_cast<std::int32_t>(kvaserInterfaces(backend).size());
    return count >= 1 && count <= 300 ? count : 0;
}

String kvaserChannelName(std::int32_t channel, platform::devices::CanBackend& backend)
{
    const auto found = kvaserInterfaces(backend);
    if (channel >= 0 && channel < static_cast<std::int32_t>(found.size()) && !found[channel].product.empty())
        return String(found[channel].product);
    return translate(L"Kvaser CAN Port %0").arg(channel + 1);
}

std::vector<KvaserChannel> listKvaserChannels(platform::devices::CanBackend& backend)
{
    const auto found = kvaserInterfaces(backend);
    std::vector<KvaserChannel> channels;
    if (kvaserChannelCount(backend) == 0)
        return channels;
    for (std::int32_t channel = 0; channel < static_cast<std::int32_t>(found.size()); ++channel)
    {
        const String name = found[channel].product.empty() ? translate(L"Kvaser CAN Port %0").arg(channel + 1)
                                                           : String(found[channel].product);
        channels.push_back({channel, name, found[channel].name});
    }
    return channels;
}

KvaserCanPort::KvaserCanPort(std::string interfaceName, bool automaticBusReset,
                             platform::devices::CanBackend& backend)
    : SocketCanPort(std::move(interfaceName), backend), m_automaticBusReset(automaticBusReset)
{
}

CanBitRate KvaserCanPort::nearestBitRate(const CanBitRate& requested)
{
    const std::uint64_t rate = nearestCanRate(kKvaserRates, requested.nominal).rate;
    return {rate, rate};
}

CanStatus KvaserCanPort::open(const CanBitRate& rate)
{
    close();
    if (m_interface.empty())
        return kCanInvalidParameter;
    int error = 0;
    m_channel = m_backend.open(m_interface, true, error);
    if (!m_channel)
        return kCanOpenFailed;
    // Like the bus parameters of CANlib, a refused rate is not examined.
    m_backend.setBitRate(m_interface, nearestCanRate(kKvaserRates, rate.nominal).rate, 0);
    m_channel->resetCancel();
    return kCanOk;
}

CanStatus KvaserCanPort::clear()
{
    if (m_channel)
        m_channel->flushReceive();
    return kCanOk;
}

CanStatus KvaserCanPort::status()
{
    if (!m_channel)
        return kvaserStatusToCanStatus(kCanlibInvalidHandle);
    if (!m_backend.present(m_interface))
        return kvaserStatusToCanStatus(kCanlibNotFound);
    const platform::devices::CanBusState state = m_channel->state();
    CanStatus result = kCanOk;
    if (state.busOff)
    {
        result |= kCanBusOff;
        if (m_automaticBusReset)
            resetBus();
    }
    if (state.rxOverflow || state.txOverflow)
        result |= kCanReceiveOverrun;
    return result;
}

void KvaserCanPort::resetBus()
{
    if (m_channel && m_channel->state().busOff)
        m_backend.restart(m_interface);
    if (m_channel)
        m_channel->clearState();
}

int KvaserCanPort::receiveOnce(platform::devices::CanWireFrame& wire)
{
    return canlibCodeOfErrno(m_channel->receive(wire));
}

int KvaserCanPort::readWithin(platform::devices::CanWireFrame& wire, std::int32_t timeoutMs)
{
    int code = receiveOnce(wire);
    if (code == kCanlibNoMessage && timeoutMs != 0)
    {
        m_channel->wait(timeoutMs);
        code = receiveOnce(wire);
    }
    return code;
}

CanStatus KvaserCanPort::read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs)
{
    platform::devices::CanWireFrame wire;
    const CanStatus result =
        kvaserStatusToCanStatus(m_channel ? readWithin(wire, timeoutMs) : kCanlibInvalidHandle);
    if (result == kCanQueueEmpty)
        return result;
    if (result != kCanOk)
        return readError(result, nullptr);
    if (wire.error)
    {
        resetBus();
        // The library's read succeeded but delivered no frame: never answer 0 for it.
        return readError(kCanInvalidData, &wire);
    }
    std::uint32_t word = 0;
    if (wire.remote)
    {
        frame.type = kCanTypeRemote;
        frame.identifier = wire.id & 0x7FF;
        word = frame.identifier | kCanMonitorRemote;
    }
    else if (wire.extended)
    {
        frame.type = kCanTypeExtended;
        frame.identifier = wire.id & 0x1FFFFFFF;
        word = frame.identifier | kCanMonitorExtended;
    }
    else
    {
        frame.type = kCanTypeStandard;
        frame.identifier = word = wire.id & 0x7FF;
    }
    copyCanPayload(frame, wire);
    if (timestampNs)
        *timestampNs = wire.timestampNs;
    reportCanFrame(kTrafficReceivedDirection, word, frame, {});
    return kCanOk;
}

CanStatus KvaserCanPort::readError(CanStatus result, const platform::devices::CanWireFrame* errorFrame)
{
    CommsErrors error = errorFrame ? CommsError::Frame : CommsError::Failed;
    if (errorFrame &&
        platform::devices::canErrorKind(*errorFrame) == platform::devices::CanErrorKind::Overflow)
        error |= CommsError::Overrun;
    if (m_automaticBusReset)
        status();
    reportCanError(kTrafficReceivedDirection, error);
    return result;
}

int KvaserCanPort::sendCode(const CanFrame& frame)
{
    if (!m_channel)
        return kCanlibInvalidHandle;
    if (!(frame.flags & kCanFlagFd) && frame.length > 8)
        return kCanlibParameter;
    return canlibCodeOfErrno(m_channel->send(canWireFrameOf(frame)));
}

CanStatus KvaserCanPort::write(const CanFrame& frame)
{
    const CanStatus result = kvaserStatusToCanStatus(sendCode(frame));
    CommsErrors error;
    if (result == kCanTransmitBufferFull || result == kCanTransmitQueueFull)
        error = CommsError::TxFull;
    else if (result == kCanNotPresent)
        error = CommsError::InvalidPort;
    else if (result != kCanOk)
        error = CommsError::Failed;
    if (result != kCanOk && m_automaticBusReset)
        status();
    reportCanFrame(kTrafficSentDirection, kvaserMonitorWordOfWrite(frame), frame, error);
    return result;
}

bool KvaserCanPort::isUsable()
{
    return (status() & kCanNotPresent) == 0 && isOpen();
}

} // namespace ulvo
