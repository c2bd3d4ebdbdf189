#include "ulvo_pcanport.h"

#include <cerrno>
#include <cstring>

#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

namespace ulvo
{
namespace
{

constexpr CanRateEntry kPCanRates[] = {
    {0x0014, 1000000}, {0x0016, 800000}, {0x001C, 500000}, {0x011C, 250000}, {0x031C, 125000},
    {0x432F, 100000},  {0xC34E, 95238},  {0x4B14, 83333},  {0x472F, 50000},  {0x1414, 47619},
    {0x1D14, 33333},   {0x532F, 20000},  {0x672F, 10000},  {0x7F7F, 5000},
};

// PCAN-Basic message type bits beyond the frame types.
constexpr std::uint32_t kPCanMessageFd = 0x4;
constexpr std::uint32_t kPCanMessageBitRateSwitch = 0x8;

// What the kernel offers in place of PCAN-Basic's version queries.
constexpr const char* kPCanVersionUnavailable = "not available";

void logPCan(logging::Level level, std::string_view text, const std::string& detail = {})
{
    if (logging::Logger* log = logging::logger())
        log->write(level, text, detail);
}

// The DLC of an exact CAN FD length, -1 for a length no DLC gives.
int pcanFdDlcOfLength(std::uint8_t length)
{
    for (std::uint8_t dlc = 0; dlc <= 15; ++dlc)
        if (canFdLengthOfDlc(dlc) == length)
            return dlc;
    return -1;
}

CommsErrors pcanReadErrorOf(CanStatus result)
{
    CommsErrors error;
    if (result & (kCanReceiveOverrun | kCanQueueOverrun))
        error |= CommsError::RxOver;
    if (result & kCanHardwareErrors)
        error |= CommsError::InvalidPort;
    return error.empty() ? CommsErrors(CommsError::Timeout) : error;
}

CommsErrors pcanWriteErrorOf(CanStatus result)
{
    if (result == kCanOk)
        return {};
    CommsErrors error = CommsError::IO;
    if (result & (kCanReceiveOverrun | kCanQueueOverrun))
        error |= CommsError::Overrun;
    if (result & (kCanTransmitBufferFull | kCanTransmitQueueFull))
        error |= CommsError::TxFull;
    if (result & kCanHardwareErrors)
        error |= CommsError::InvalidPort;
    return error;
}

std::uint32_t pcanMonitorWord(std::uint32_t identifier, std::uint32_t type)
{
    return (type & kCanTypeExtended) ? ((identifier & 0x1FFFFFFF) | kCanMonitorExtended)
                                     : (identifier & 0x7FF);
}

// PCAN-Basic numbers the channels of each bus kind from its own first handle.
std::uint8_t pcanFirstHandleOfDriver(const std::string& driver)
{
    return driver.starts_with("peak_pci") ? 0x41 : 0x51;
}

} // namespace

String pcanChannelName(std::uint8_t handle)
{
    struct Range
    {
        std::uint8_t first;
        std::uint8_t last;
        const wchar_t* text;
    };
    static constexpr Range ranges[] = {
        {0x21, 0x28, L"PCAN-ISA interface, channel %0"},
        {0x31, 0x31, L"PCAN-Dongle/LPT interface, channel %0"},
        {0x41, 0x48, L"PCAN-PCI interface, channel %0"},
        {0x51, 0x58, L"PCAN-USB interface, channel %0"},
        {0x61, 0x62, L"PCAN-PC Card interface, channel %0"},
    };
    for (const Range& range : ranges)
        if (handle >= range.first && handle <= range.last)
            return translate(range.text).arg(handle - range.first + 1);
    return String();
}

std::vector<PCanChannel> listPCanChannels(platform::devices::CanBackend& backend)
{
    std::vector<PCanChannel> channels;
    if (!backend.available())
        return channels;
    std::uint8_t usedPci = 0;
    std::uint8_t usedUsb = 0;
    for (const auto& info : backend.interfaces())
    {
        if (!info.driver.starts_with("peak") && info.driver != "pcan")
            continue;
        const std::uint8_t first = pcanFirstHandleOfDriver(info.driver);
        std::uint8_t& used = first == 0x41 ? usedPci : usedUsb;
        if (used == 8)
            continue;
        PCanChannel channel;
        channel.handle = static_cast<std::uint8_t>(first + used++);
        channel.name = info.product.empty() ? pcanChannelName(channel.handle) : String(info.product);
        channel.interfaceName = info.name;
        channels.push_back(std::move(channel));
    }
    return channels;
}

PCanPort::PCanPort(std::string interfaceName, platform::devices::CanBackend& backend)
    : SocketCanPort(std::move(interfaceName), backend)
{
}

CanBitRate PCanPort::nearestBitRate(const CanBitRate& requested)
{
    const std::uint64_t rate = nearestCanRate(kPCanRates, requested.nominal).rate;
    return {rate, rate};
}

CanStatus PCanPort::open(const CanBitRate& rate)
{
    logPCan(logging::Level::Info, "PCAN API Version: ", kPCanVersionUnavailable);
    note(translate(L"API: %0").arg(kPCanVersionUnavailable));
    close();
    if (m_interface.empty())
    {
        logPCan(logging::Level::Info, "PCanPort open: channel is invalid.");
        return kCanInvalidParameter;
    }
    const CanStatus result = initialize(nearestCanRate(kPCanRates, rate.nominal).rate);
    logPCan(logging::Level::Info, "CAN_Initialize result: ", std::to_string(result));
    if (result == kCanCaution)
        note(translate(
                 L"CAUTION: Channel has been initialized but at a different bit rate to the requested rate."),
             CommsError::PortInUse);
    else if (result != kCanOk)
    {
        m_channel.reset();
        return result;
    }
    logPCan(logging::Level::Info, "PCAN Driver Version: ", kPCanVersionUnavailable);
    note(translate(L"Driver: %0").arg(kPCanVersionUnavailable));
    m_channel->resetCancel();
    m_channel->flushReceive();
    m_channel->clearState();
    return kCanOk;
}

CanStatus PCanPort::initialize(std::uint64_t rate)
{
    if (!m_backend.present(m_interface))
        return kCanNotPresent;
    // Without the right to change the bit rate the channel runs at the rate it has.
    const bool rateSet = m_backend.setBitRate(m_interface, rate, 0) == platform::devices::CanRateResult::Set;
    int error = 0;
    m_channel = m_backend.open(m_interface, true, error);
    if (!m_channel)
        return canStatusOfErrno(error);
    const std::uint64_t current = rateSet ? rate : m_backend.bitRate(m_interface);
    return current != 0 && current != rate ? kCanCaution : kCanOk;
}

CanStatus PCanPort::clear()
{
    if (!m_channel)
        return kCanOpenFailed;
    m_channel->flushReceive();
    return kCanOk;
}

CanStatus PCanPort::status()
{
    if (!m_channel)
        return kCanOpenFailed;
    if (!m_backend.present(m_interface))
        return kCanNotPresent;
    const platform::devices::CanBusState state = m_channel->state();
    CanStatus result = kCanOk;
    if (state.txOverflow)
        result |= kCanTransmitBufferFull;
    if (state.rxOverflow)
        result |= kCanReceiveOverrun;
    if (state.warning)
        result |= kCanBusWarning;
    if (state.passive)
        result |= kCanBusPassive;
    if (state.busOff)
        result |= kCanBusOff;
    return result;
}

CanStatus PCanPort::receiveData(platform::devices::CanWireFrame& wire)
{
    int error = 0;
    do
        error = m_channel->receive(wire);
    while (error == 0 && wire.error);
    return canStatusOfErrno(error);
}

CanStatus PCanPort::read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs)
{
    CanStatus result = kCanOpenFailed;
    platform::devices::CanWireFrame wire;
    if (m_channel)
    {
        result = receiveData(wire);
        if (result == kCanQueueEmpty && timeoutMs != 0)
        {
            m_channel->wait(timeoutMs);
            result = receiveData(wire);
        }
    }
    if (result == kCanQueueEmpty)
        return result;
    if (result != kCanOk)
    {
        reportCanError(kTrafficReceivedDirection, pcanReadErrorOf(result));
        return result;
    }
    frame.identifier = wire.id;
    frame.type = (wire.extended ? kCanTypeExtended : 0) | (wire.remote ? kCanTypeRemote : 0) |
                 (wire.fd ? kPCanMessageFd : 0) | (wire.bitRateSwitch ? kPCanMessageBitRateSwitch : 0);
    copyCanPayload(frame, wire);
    if (timestampNs)
        *timestampNs = wire.timestampNs;
    reportCanFrame(kTrafficReceivedDirection, pcanMonitorWord(frame.identifier, frame.type), frame, {});
    return kCanOk;
}

CanStatus PCanPort::sendFrame(const CanFrame& frame)
{
    if (!m_channel)
        return kCanOpenFailed;
    const bool fd = (frame.flags & kCanFlagFd) != 0;
    if (fd ? pcanFdDlcOfLength(frame.length) < 0 : frame.length > 8)
        return kCanInvalidParameter;
    return canStatusOfErrno(m_channel->send(canWireFrameOf(frame)));
}

CanStatus PCanPort::write(const CanFrame& frame)
{
    const CanStatus result = sendFrame(frame);
    reportCanFrame(kTrafficSentDirection, pcanMonitorWord(frame.identifier, frame.type), frame,
                   pcanWriteErrorOf(result));
    return result;
}

bool PCanPort::isUsable()
{
    return m_channel && m_backend.present(m_interface);
}

} // namespace ulvo
