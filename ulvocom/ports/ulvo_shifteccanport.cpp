#include "ulvo_shifteccanport.h"

#include <algorithm>
#include <atomic>

namespace ulvo
{
namespace
{

constexpr CanRateEntry kShiftecRates[] = {{3, 1000000}, {7, 500000}, {15, 250000}, {31, 125000}};

constexpr std::uint8_t kShiftecDataOut = 0xCF;
constexpr std::uint8_t kShiftecConfiguration = 0xCE;
constexpr std::uint8_t kShiftecFrameIn = 0xC1;
constexpr std::uint8_t kShiftecStatusIn = 0xC2;
constexpr std::size_t kShiftecDataCheck = 18;
constexpr std::size_t kShiftecConfigurationCheck = 14;
constexpr auto kShiftecKeepAlive = std::chrono::milliseconds(1000);

template<std::size_t N>
std::uint8_t shiftecSum(const std::array<std::uint8_t, N>& packet, std::size_t count, std::size_t skip = N)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += i == skip ? 0 : packet[i];
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t shiftecWord(const std::uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::size_t shiftecRangeList(std::uint32_t type)
{
    switch (type)
    {
    case kCanTypeStandard:
    case kCanTypeRemote:
    case kCanTypeExtended:
        return type;
    case kCanTypeAdapterStatus:
        return 3;
    default:
        return 4;
    }
}

} // namespace

bool isShiftecDevice(const FtdiDeviceInfo& device)
{
    return device.description.Contains(L"Shiftec") && device.description.Contains(L"CAN");
}

void removeShiftecDevices(std::vector<FtdiDeviceInfo>& devices)
{
    std::erase_if(devices, isShiftecDevice);
}

ShiftecCanPort::ShiftecCanPort(int deviceIndex, ShiftecCanOptions options)
    : m_deviceIndex(deviceIndex), m_options(std::move(options))
{
    m_configuration[0] = kShiftecConfiguration;
}

ShiftecCanPort::~ShiftecCanPort()
{
    close();
}

bool ShiftecCanPort::linkAlive() const
{
    return m_link.get() != nullptr;
}

bool ShiftecCanPort::isOpen()
{
    return linkAlive();
}

CanBitRate ShiftecCanPort::nearestBitRate(const CanBitRate& requested)
{
    const std::uint64_t rate = nearestCanRate(kShiftecRates, requested.nominal).rate;
    return {rate, rate};
}

void ShiftecCanPort::closeLocked()
{
    if (linkAlive())
        m_link->close();
    m_link.reset();
}

void ShiftecCanPort::close()
{
    std::lock_guard hold(m_lock);
    closeLocked();
}

void ShiftecCanPort::keepAlive()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_keepAliveStart <= kShiftecKeepAlive)
        return;
    m_keepAliveStart = now;
    if (!linkAlive())
        return;
    // The stored check byte is left out of its own sum, so every resend carries the same one.
    m_configuration[kShiftecConfigurationCheck] = shiftecSum(m_configuration, 18, kShiftecConfigurationCheck);
    m_link->write(m_configuration.data(), static_cast<std::uint32_t>(m_configuration.size()), nullptr);
}

CommsErrors ShiftecCanPort::sendPacket(Packet packet, std::size_t checkIndex)
{
    keepAlive();
    if (!linkAlive())
        return CommsError::InvalidPort;
    packet[checkIndex] = shiftecSum(packet, 18, checkIndex);
    return m_link->write(packet.data(), static_cast<std::uint32_t>(packet.size()), nullptr);
}

CommsErrors ShiftecCanPort::sendConfiguration()
{
    Packet copy = m_configuration;
    copy[8] = 1;
    return sendPacket(copy, kShiftecConfigurationCheck);
}

CanStatus ShiftecCanPort::open(const CanBitRate& rate)
{
    std::lock_guard hold(m_lock);
    closeLocked();
    SerialSettings settings;
    settings.baudRate = kBaudRate;
    RefCountedGuardedPtr<FtdiPort> link(new FtdiPort(settings));
    if (!link->open(m_deviceIndex).empty())
        return kCanUsbOpenFailed;
    m_link = link;
    m_configuration[1] = static_cast<std::uint8_t>(nearestCanRate(kShiftecRates, rate.nominal).code);
    m_configuration[2] = 0;
    m_configuration[3] = 0;
    m_keepAliveStart = std::chrono::steady_clock::now();
    if (!sendConfiguration().empty())
    {
        m_statusFlags = kCanNotPresent;
        closeLocked();
        return kCanNotPresent;
    }
    m_statusFlags = 0;
    m_carry.clear();
    m_lastStatus.fill(0);
    m_lastStatus[0] = kShiftecStatusIn;
    m_keepAliveStart = std::chrono::steady_clock::now();
    return kCanOk;
}

void ShiftecCanPort::discardInputLocked()
{
    m_carry.clear();
    std::uint8_t scratch[64];
    std::atomic<bool> run{true};
    PortCanRunCheckerBool checker(run);
    for (std::uint32_t waiting = m_link->bytesAvailable(); waiting > 0; waiting = m_link->bytesAvailable())
    {
        std::uint32_t got = 0;
        const std::uint32_t count = std::min<std::uint32_t>(waiting, sizeof scratch);
        if (!m_link->read(scratch, count, &got, checker).empty() || got == 0)
            break;
    }
}

CanStatus ShiftecCanPort::clear()
{
    std::lock_guard hold(m_lock);
    if (!linkAlive())
        return kCanNotPresent;
    discardInputLocked();
    return kCanOk;
}

CanStatus ShiftecCanPort::status()
{
    std::lock_guard hold(m_lock);
    return m_statusFlags;
}

CanStatus ShiftecCanPort::reapplySettings()
{
    std::lock_guard hold(m_lock);
    if (!linkAlive())
        return kCanNotPresent;
    sendConfiguration();
    return kCanOk;
}

void ShiftecCanPort::cancelRead() {}

bool ShiftecCanPort::isUsable()
{
    std::lock_guard hold(m_lock);
    return linkAlive();
}

CanStatus ShiftecCanPort::write(const CanFrame& frame)
{
    std::lock_guard hold(m_lock);
    if (!linkAlive())
    {
        reportTraffic(kTrafficSentDirection, nullptr, 0, CommsError::InvalidPort);
        return kCanNotPresent;
    }
    // The adapter carries classic frames only; a longer one would lose its tail unseen.
    if ((frame.flags & kCanFlagFd) || frame.length > 8)
    {
        reportTraffic(kTrafficSentDirection, nullptr, 0, CommsError::Failed);
        return kCanInvalidParameter;
    }
    Packet packet{};
    packet[0] = kShiftecDataOut;
    packet[1] = frame.length & 0x0F;
    std::uint32_t word = frame.identifier & 0x1FFFFFFF;
    if (frame.type == kCanTypeExtended)
        word |= 0x20000000;
    for (int i = 0; i < 4; ++i)
        packet[6 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    std::copy_n(frame.data, 8, packet.begin() + 10);
    const CommsErrors flags = sendPacket(packet, kShiftecDataCheck);
    const bool full = flags.has(CommsError::TxFull);
    reportTraffic(kTrafficSentDirection, frame.data, frame.length & 0x0F,
                  full ? CommsErrors(CommsError::TxFull) : CommsErrors());
    return full ? kCanTransmitQueueFull : kCanOk;
}

void ShiftecCanPort::dropBytes(std::uint32_t count)
{
    std::uint8_t scratch[15];
    std::atomic<bool> run{true};
    PortCanRunCheckerBool checker(run);
    m_link->read(scratch, std::min<std::uint32_t>(count, sizeof scratch), nullptr, checker);
}

bool ShiftecCanPort::acceptFrame(const InPacket& packet, CanFrame& frame)
{
    std::uint32_t word = shiftecWord(&packet[2]);
    // Older firmware (status bytes 1 and 2 below 2 and 7) sets bit 30 without meaning a remote frame.
    if (m_lastStatus[1] < 2 && m_lastStatus[2] < 7)
        word &= ~0x40000000u;
    const std::uint32_t type = (word & 0x20000000)   ? kCanTypeExtended
                               : (word & 0x40000000) ? kCanTypeRemote
                               : (word & 0x80000000) ? kCanTypeAdapterStatus
                                                     : kCanTypeStandard;
    if (!(packet[1] & 0x10))
        return false;
    const std::uint32_t identifier = word & 0x1FFFFFFF;
    if (m_options.filter)
    {
        const auto& ranges = m_options.acceptance[shiftecRangeList(type)];
        if (std::none_of(ranges.begin(), ranges.end(),
                         [identifier](const auto& range)
                         { return identifier >= range.first && identifier <= range.second; }))
            return false;
    }
    frame.identifier = identifier;
    frame.type = type;
    frame.flags = 0;
    frame.length = packet[1] & 0x0F;
    std::fill(std::begin(frame.data), std::end(frame.data), 0);
    std::copy_n(&packet[6], 8, frame.data);
    return true;
}

void ShiftecCanPort::takeStatus(const InPacket& packet, CanStatus& errorBits)
{
    m_lastStatus = packet;
    const auto inRange = [&packet](int low, int high)
    { return (packet[3] >= low && packet[3] <= high) || (packet[4] >= low && packet[4] <= high); };
    const bool busOff = packet[3] == 255 || packet[4] == 255;
    m_statusFlags &= ~(kCanBusOff | kCanBusPassive | kCanBusWarning);
    if (busOff)
        m_statusFlags |= kCanBusOff;
    if (inRange(128, 254))
        m_statusFlags |= kCanBusPassive;
    if (inRange(97, 127))
        m_statusFlags |= kCanBusWarning;
    if (m_options.flushOnBusOff && busOff)
        discardInputLocked();
    errorBits |= m_statusFlags;
}

void ShiftecCanPort::resync(const InPacket& packet)
{
    // Keep what follows the next packet start for the next pass: the stream realigns there and
    // that packet is not lost.
    const auto next =
        std::find_if(packet.begin() + 1, packet.end(),
                     [](std::uint8_t byte) { return byte == kShiftecFrameIn || byte == kShiftecStatusIn; });
    m_carry.assign(next, packet.end());
}

bool ShiftecCanPort::readPacket(CanFrame& frame, std::uint64_t& timestampNs, CanStatus& errorBits)
{
    InPacket packet{};
    const std::size_t carried = m_carry.size();
    std::copy(m_carry.begin(), m_carry.end(), packet.begin());
    m_carry.clear();
    std::uint32_t got = 0;
    std::atomic<bool> run{true};
    PortCanRunCheckerBool checker(run);
    const CommsErrors flags = m_link->read(
        packet.data() + carried, static_cast<std::uint32_t>(packet.size() - carried), &got, checker);
    got += static_cast<std::uint32_t>(carried);
    if (flags.has(CommsError::TxFull))
        errorBits |= kCanTransmitBufferFull | kCanTransmitQueueFull;
    if (flags.has(CommsError::RxOver) || flags.has(CommsError::Overrun))
        errorBits |= kCanReceiveOverrun | kCanQueueOverrun;
    // A short read left no packet to look at; its bytes were purged with it.
    if (got < packet.size())
        return false;
    const bool checked = packet[14] == shiftecSum(packet, 14);
    if (checked && packet[0] == kShiftecFrameIn)
    {
        if (!acceptFrame(packet, frame))
            return false;
        timestampNs = static_cast<std::uint64_t>(shiftecWord(&m_lastStatus[6])) * 1000000u;
        return true;
    }
    if (checked && packet[0] == kShiftecStatusIn)
        takeStatus(packet, errorBits);
    else if (packet[0] == kShiftecDataOut || packet[0] == kShiftecConfiguration)
        dropBytes(4);
    else
        resync(packet);
    return false;
}

CanStatus ShiftecCanPort::read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs)
{
    std::lock_guard hold(m_lock);
    if (!linkAlive())
        return kCanNotPresent;
    const auto start = std::chrono::steady_clock::now();
    CanStatus errorBits = 0;
    CanFrame received;
    std::uint64_t stamp = 0;
    bool filled = false;
    do
        filled = readPacket(received, stamp, errorBits);
    while (!filled && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeoutMs));
    keepAlive();
    if (!filled)
        errorBits |= kCanQueueEmpty;
    if (errorBits == 0)
    {
        frame = received;
        if (timestampNs)
            *timestampNs = stamp;
        reportTraffic(kTrafficReceivedDirection, frame.data, frame.length, {});
        return kCanOk;
    }
    CommsErrors error;
    if (errorBits & (kCanReceiveOverrun | kCanQueueOverrun))
        error |= CommsError::RxOver;
    if (errorBits & kCanHardwareErrors)
        error |= CommsError::InvalidPort;
    if (errorBits & kCanQueueEmpty)
        error |= CommsError::Timeout;
    if (error.empty())
    {
        errorBits |= kCanUnknownError;
        error = CommsError::IO;
    }
    reportTraffic(kTrafficReceivedDirection, nullptr, 0, error);
    return errorBits;
}

} // namespace ulvo
