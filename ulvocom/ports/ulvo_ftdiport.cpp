/*
 * Runs a serial port over an FtdiHandle, which exists exactly while the port is open. Both open
 * calls go through openWith, which closes the old chip, obtains a new one, configures it and then
 * records its ids and location. Those records outlive the handle, so reloadDriver can still find
 * the chip after a close. Public calls that touch the handle take the port lock, and the methods
 * ending in Locked expect it to be held already.
 */
#include "ulvo_ftdiport.h"

#include "devices/ftdi_handle.h"
#include "ulvo_stringarg.h"

namespace ulvo
{

namespace
{

// Applied by every configureLocked call, so sizes set through setUsbTransferSizes last only until
// the next configuration.
constexpr unsigned kFtdiDefaultInTransfer = 4096;
constexpr unsigned kFtdiLatencyMs = 2;
// Keeps bits 4 to 7 of the chip's status word: 0x0131 is returned as 0x30.
constexpr std::uint32_t kFtdiModemLines = 0xF0;

platform::devices::FtdiParity ftdiParity(std::int32_t code)
{
    switch (code)
    {
    case kParityOdd:
        return platform::devices::FtdiParity::Odd;
    case kParityEven:
        return platform::devices::FtdiParity::Even;
    case kParityMark:
        return platform::devices::FtdiParity::Mark;
    case kParitySpace:
    // Both space codes look the same to the chip; ignoring errors is not something this mapping
    // passes on.
    case kParitySpaceIgnoringErrors:
        return platform::devices::FtdiParity::Space;
    default:
        return platform::devices::FtdiParity::None;
    }
}

} // namespace

FtdiEnumException::FtdiEnumException() : Exception(translate("Failed to enumerate ftdi devices")) {}

FtdiPort::FtdiPort() = default;

FtdiPort::FtdiPort(const SerialSettings& settings) : SerialPortBase(settings) {}

FtdiPort::~FtdiPort()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

CommsErrors FtdiPort::open(int index)
{
    return openWith([index](platform::devices::FtdiBus& bus) { return bus.open(index); });
}

CommsErrors FtdiPort::openBySerial(const std::string& serialNumber)
{
    return openWith([&serialNumber](platform::devices::FtdiBus& bus)
                    { return bus.openBySerial(serialNumber); });
}

// On failure the port ends up closed, even if it was open before, while the ids and location of
// the last successful open stay as they were.
CommsErrors FtdiPort::openWith(const ChipOpener& openChip)
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
    // Checked before a chip is claimed, so bad settings never touch a device.
    if (m_settings.baudRate == 0)
        return CommsError::InvalidSettings;
    std::unique_ptr<platform::devices::FtdiChip> chip = openChip(*platform::devices::ftdiBus());
    if (!chip)
        return CommsError::InvalidPort;
    m_handle = std::make_unique<platform::devices::FtdiHandle>(std::move(chip));
    const CommsErrors configured = configureLocked(m_settings);
    if (!configured.empty())
    {
        closeLocked();
        return configured;
    }
    // Copied at open: writeLocked goes by this flag, not by the current rtsPulse setting.
    m_rtsPulseActive = m_settings.rtsPulse;
    // Drops what arrived before the line format was set, so the first read starts with fresh data.
    purgeInputLocked();
    // Unreadable ids do not fail the open; the zeros only make reloadDriver do nothing.
    if (!m_handle->chip().readEepromIds(m_vendorId, m_productId))
        m_vendorId = m_productId = 0;
    m_location = m_handle->chip().location();
    return {};
}

void FtdiPort::close()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

void FtdiPort::closeLocked()
{
    // The ids and the location are left alone on purpose for reloadDriver.
    m_handle.reset();
}

bool FtdiPort::checkDevice()
{
    RecursiveLock::ScopedLock hold(portLock());
    return m_handle && m_handle->chip().isPresent();
}

void FtdiPort::reloadDriver()
{
    RecursiveLock::ScopedLock hold(portLock());
    if (m_vendorId == 0 || m_productId == 0 || !m_location)
        return;
    // Only the chip this port used: other adapters of the same ids may be busy elsewhere.
    platform::devices::ftdiBus()->resetDevice(*m_location);
}

std::uint32_t FtdiPort::bytesAvailable()
{
    // The receive queue is ours, not the driver's, so counting it needs the lock.
    RecursiveLock::ScopedLock hold(portLock());
    std::size_t queued = 0;
    if (!m_handle || !m_handle->queueStatus(queued))
        return 0;
    return static_cast<std::uint32_t>(queued);
}

void FtdiPort::setUsbTransferSizes(std::uint32_t inBytes, std::uint32_t outBytes)
{
    RecursiveLock::ScopedLock hold(portLock());
    if (m_handle)
        m_handle->chip().setTransferSizes(inBytes, outBytes);
}

std::uint32_t FtdiPort::modemStatus()
{
    RecursiveLock::ScopedLock hold(portLock());
    std::uint16_t lines = 0;
    if (!m_handle || !m_handle->chip().modemStatus(lines))
        return 0;
    return lines & kFtdiModemLines;
}

std::uint32_t FtdiPort::timeout()
{
    // The value lives in the settings, so it is known while the port is closed too.
    return m_settings.readTimeoutConstant;
}

bool FtdiPort::isOpenLocked()
{
    return m_handle != nullptr;
}

// On an error bytesQueued is left untouched, so callers set it beforehand or check the result
// first.
CommsErrors FtdiPort::statusLocked(std::uint32_t& bytesQueued)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    std::size_t queued = 0;
    if (!m_handle->queueStatus(queued))
        return CommsError::Failed;
    bytesQueued = static_cast<std::uint32_t>(queued);
    return {};
}

void FtdiPort::purgeInputLocked()
{
    if (m_handle)
        m_handle->purgeReceive();
}

// Makes a single read call whose wait is bounded by the handle's timeouts, which is why the
// checker is not consulted. Anything short of the full count is an error. With 8 bytes asked for
// and 3 received, bytesRead is 3 and the result is Timeout with PartialRead; with none received it
// is Timeout alone.
CommsErrors FtdiPort::readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                 PortCanRunChecker&)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    std::size_t got = 0;
    const bool read = m_handle->read(buffer, count, got);
    CommsErrors result = statusLocked();
    if (!read)
        result |= CommsError::Failed;
    // A line error outweighs the data: the count becomes 0 even if bytes reached the buffer.
    if (!result.empty())
        got = 0;
    else if (got == 0 || got < count)
        result = got == 0 ? CommsErrors(CommsError::Timeout) : CommsError::Timeout | CommsError::PartialRead;
    if (bytesRead)
        *bytesRead = static_cast<std::uint32_t>(got);
    if (!result.empty())
    {
        // Also done after a partial read, so the late rest of one answer is not taken for the
        // start of the next.
        purgeInputLocked();
        reportTransfer(kTrafficReceivedDirection, nullptr, 0, result);
        return result;
    }
    reportTransfer(kTrafficReceivedDirection, buffer, count, {});
    return {};
}

// A short write is flagged PartialRead, the same code as for reads. bytesWritten carries the real
// count on errors too, except on a closed port, where it is not set.
CommsErrors FtdiPort::writeLocked(const std::uint8_t* data, std::uint32_t count, std::uint32_t* bytesWritten)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    std::size_t written = 0;
    CommsErrors result;
    if (!m_handle->write(data, count, written))
        result = statusLocked() | CommsError::Failed;
    else if (written < count)
        result = CommsError::PartialRead;
    reportTransfer(kTrafficSentDirection, result.empty() ? data : nullptr, result.empty() ? count : 0,
                   result);
    // Raises and drops RTS once after each write, failed ones included. Their results are ignored
    // and do not change what the write returns.
    if (m_rtsPulseActive && m_settings.handshake == kHandshakeNone)
    {
        modemControlLocked(kModemSetRts);
        modemControlLocked(kModemClearRts);
    }
    if (bytesWritten)
        *bytesWritten = static_cast<std::uint32_t>(written);
    return result;
}

CommsErrors FtdiPort::setTimeoutLocked(std::uint32_t milliseconds)
{
    // Stored before the handle is checked: a closed port answers InvalidTimeouts, yet the next
    // open applies the new value.
    m_settings.readTimeoutConstant = milliseconds;
    if (!m_handle)
        return CommsError::InvalidTimeouts;
    m_handle->setTimeouts(milliseconds, m_settings.writeTimeoutConstant);
    return {};
}

// Settings reach the chip step by step, so a refusal can leave it partly configured; openWith
// closes the port in that case.
CommsErrors FtdiPort::configureLocked(const SerialSettings& settings)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    platform::devices::FtdiChip& chip = m_handle->chip();
    chip.setTransferSizes(kFtdiDefaultInTransfer, 0);
    // The chip has no one and a half stop bits and no word lengths below 7.
    const int dataBits = settings.dataBits == 2 ? 7 : 8;
    const int stopBits = settings.stopBits == kStopBitsTwo ? 2 : 1;
    if (!chip.setLineFormat(dataBits, stopBits, ftdiParity(settings.parity)) ||
        !chip.setBaudRate(settings.baudRate))
        return CommsError::InvalidSettings;
    // Only links without handshake are accepted.
    if (settings.handshake != kHandshakeNone)
        return CommsError::InvalidSettings;
    chip.disableFlowControl();
    m_handle->setTimeouts(settings.readTimeoutConstant, settings.writeTimeoutConstant);
    // The chip holds back a partly filled packet until this timer runs out, so a low value speeds
    // up short answers.
    chip.setLatencyTimer(kFtdiLatencyMs);
    return {};
}

CommsErrors FtdiPort::modemControlLocked(std::uint32_t code)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    platform::devices::FtdiChip& chip = m_handle->chip();
    bool done = false;
    switch (code)
    {
    case kModemClearBreak:
        done = chip.setBreak(false);
        break;
    case kModemClearDtr:
        done = chip.setDtr(false);
        break;
    case kModemClearRts:
        done = chip.setRts(false);
        break;
    case kModemSetBreak:
        done = chip.setBreak(true);
        break;
    case kModemSetDtr:
        done = chip.setDtr(true);
        break;
    case kModemSetRts:
        done = chip.setRts(true);
        break;
    default:
        break;
    }
    // An unknown code and a refusal by the chip both end as Failed.
    return done ? CommsErrors() : CommsErrors(CommsError::Failed);
}

std::vector<FtdiDeviceInfo> listFtdiDevices()
{
    std::vector<platform::devices::FtdiListing> listed;
    try
    {
        listed = platform::devices::ftdiBus()->list();
    }
    catch (const std::exception&)
    {
        // Callers need to handle one exception type only, whatever the bus threw.
        throw FtdiEnumException();
    }
    std::vector<FtdiDeviceInfo> result;
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        const std::string& description = listed[i].description;
        // The index is the position at this moment; after a device is plugged in or removed it may
        // name another chip, whereas the serial number does not depend on the order.
        result.push_back({static_cast<int>(i),
                          String::fromCodePage(description.data(), description.size(), 65001),
                          listed[i].serialNumber});
    }
    return result;
}

bool isFtdiDriverPresent()
{
    return platform::devices::ftdiBus()->isAvailable();
}

} // namespace ulvo
