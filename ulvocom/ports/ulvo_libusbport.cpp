#include "ulvo_libusbport.h"

#include "os/codepage.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_usbids.h"

#include <chrono>
#include <thread>

namespace ulvo
{

namespace
{

constexpr double kLibUsbByteTime = 5.0;
constexpr std::size_t kUsbStringBufferSize = 255;
constexpr std::uint8_t kUsbStringDescriptorType = 3;
const char* const kOwnUsbManufacturer = "Ulvo Ltd.";

// The string at `index` in `language`, read from the device.
std::optional<String> readUsbString(platform::devices::UsbHandle& handle, std::uint8_t index,
                                    std::uint16_t language)
{
    std::uint8_t buffer[kUsbStringBufferSize] = {};
    const int returned = handle.readStringDescriptor(index, language, buffer, sizeof buffer);
    return parseUsbStringDescriptor(buffer, returned);
}

// The first language the device offers; none when its language table is unreadable.
std::optional<std::uint16_t> firstUsbLanguage(platform::devices::UsbHandle& handle)
{
    std::uint8_t buffer[kUsbStringBufferSize] = {};
    if (handle.readStringDescriptor(0, 0, buffer, sizeof buffer) <= 3)
        return std::nullopt;
    return static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
}

bool isOwnUsbMaker(std::uint16_t vendorId, const String& manufacturer)
{
    return vendorId == ownUsbVendorId || manufacturer == String(kOwnUsbManufacturer);
}

// The device's entry, or none when it is not ours or its strings cannot be read.
std::optional<LibUsbDeviceInfo> describeUsbDevice(platform::devices::UsbBus& bus,
                                                  const platform::devices::UsbDeviceRecord& record)
{
    if (record.manufacturerIndex == 0 || record.productIndex == 0)
        return std::nullopt;
    // Decided from what the kernel read at enumeration, so foreign devices are never opened.
    if (record.vendorId != ownUsbVendorId &&
        record.manufacturer != std::optional<std::string>(kOwnUsbManufacturer))
        return std::nullopt;
    std::unique_ptr<platform::devices::UsbHandle> handle = bus.open(record.location);
    if (!handle)
        return std::nullopt;
    const std::optional<std::uint16_t> language = firstUsbLanguage(*handle);
    if (!language)
        return std::nullopt;
    const std::optional<String> manufacturer = readUsbString(*handle, record.manufacturerIndex, *language);
    if (!manufacturer || !isOwnUsbMaker(record.vendorId, *manufacturer))
        return std::nullopt;
    const std::optional<String> product = readUsbString(*handle, record.productIndex, *language);
    if (!product)
        return std::nullopt;
    LibUsbDeviceInfo info;
    info.device = record.location;
    info.product = *product;
    info.filename = String::fromCodePage(record.fileName.data(), record.fileName.size(), 65001);
    if (record.serialIndex != 0)
        info.serial = readUsbString(*handle, record.serialIndex, *language).value_or(String());
    info.vendorId = record.vendorId;
    info.productId = record.productId;
    return info;
}

} // namespace

LibUsbEnumException::LibUsbEnumException(const String& message) : Exception(translate(message)) {}

LibUsbPort::LibUsbPort()
{
    platform::devices::usbBus()->initialise();
}

LibUsbPort::~LibUsbPort()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

CommsErrors LibUsbPort::open(const platform::devices::UsbLocation& device)
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
    m_handle = platform::devices::usbBus()->open(device);
    if (!m_handle)
        return CommsError::PortInUse;
    m_handle->setConfiguration(0);
    m_handle->setConfiguration(1);
    if (!m_handle->claimInterface(0))
    {
        closeLocked();
        return CommsError::Failed;
    }
    purgeInputLocked();
    return {};
}

void LibUsbPort::close()
{
    RecursiveLock::ScopedLock hold(portLock());
    closeLocked();
}

void LibUsbPort::closeLocked()
{
    if (!m_handle)
        return;
    // A halt that will not clear must not keep the device open: it is closed all the same.
    m_handle->clearHalt(m_readEndpoint);
    m_handle.reset();
}

void LibUsbPort::setReadEndpoint(std::uint8_t endpoint)
{
    RecursiveLock::ScopedLock hold(portLock());
    m_readEndpoint = endpoint;
}

void LibUsbPort::setWriteEndpoint(std::uint8_t endpoint)
{
    RecursiveLock::ScopedLock hold(portLock());
    m_writeEndpoint = endpoint;
}

double LibUsbPort::byteTime()
{
    return kLibUsbByteTime;
}

std::uint32_t LibUsbPort::timeout()
{
    return m_timeout;
}

bool LibUsbPort::isOpenLocked()
{
    return m_handle != nullptr;
}

CommsErrors LibUsbPort::statusLocked(std::uint32_t& bytesQueued)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    bytesQueued = 0;
    return {};
}

void LibUsbPort::purgeInputLocked() {}

CommsErrors LibUsbPort::setTimeoutLocked(std::uint32_t milliseconds)
{
    m_timeout = milliseconds;
    return {};
}

CommsErrors LibUsbPort::failRead(std::uint32_t got, std::uint32_t* bytesRead, bool discard)
{
    const CommsErrors result = got > 0 ? CommsError::Timeout | CommsError::PartialRead : CommsError::Timeout;
    if (bytesRead)
        *bytesRead = discard ? 0 : got;
    reportTransfer(kTrafficReceivedDirection, nullptr, 0, result);
    return result;
}

CommsErrors LibUsbPort::readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                   PortCanRunChecker& checker)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    std::uint32_t got = 0;
    while (got < count)
    {
        if (!checker.canRun())
            return failRead(got, bytesRead, false);
        const int moved = m_handle->bulkRead(m_readEndpoint, buffer + got, count - got, m_timeout);
        if (moved < 0)
        {
            m_handle->clearHalt(m_readEndpoint);
            return failRead(got, bytesRead, true);
        }
        got += static_cast<std::uint32_t>(moved);
        // An empty packet: the device is there but has nothing yet.
        if (moved == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (bytesRead)
        *bytesRead = count;
    reportTransfer(kTrafficReceivedDirection, buffer, count, {});
    return {};
}

CommsErrors LibUsbPort::writeLocked(const std::uint8_t* data, std::uint32_t count,
                                    std::uint32_t* bytesWritten)
{
    if (!m_handle)
        return CommsError::InvalidPort;
    const int moved = m_handle->bulkWrite(m_writeEndpoint, data, count, m_timeout);
    if (moved > 0 || count == 0)
    {
        reportTransfer(kTrafficSentDirection, data, count, {});
        if (bytesWritten)
            *bytesWritten = static_cast<std::uint32_t>(std::max(moved, 0));
        return {};
    }
    // Nothing moved of a non-empty write is a failure, whatever the library answered.
    reportTransfer(kTrafficSentDirection, nullptr, 0, CommsError::Failed);
    m_handle->clearHalt(m_writeEndpoint);
    if (bytesWritten)
        *bytesWritten = 0;
    if (moved < 0)
    {
        if (logging::Logger* log = logging::logger())
            log->write(logging::Level::Error,
                       "usb_bulk_write failed: " + std::to_string(moved) + ": " + m_handle->errorText(moved));
    }
    return CommsError::Failed;
}

std::optional<String> parseUsbStringDescriptor(const std::uint8_t* bytes, int returned)
{
    if (returned <= 2 || bytes[1] != kUsbStringDescriptorType || returned < bytes[0] || bytes[0] < 2)
        return std::nullopt;
    // Only the descriptor's own length counts: bytes past it are not part of the string.
    const std::size_t length = bytes[0] & ~std::size_t(1);
    std::u16string units;
    for (std::size_t at = 2; at < length; at += 2)
        units.push_back(static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8)));
    return String(platform::utf16ToWide(units.data(), units.size()));
}

std::vector<LibUsbDeviceInfo> listLibUsbDevices()
{
    std::shared_ptr<platform::devices::UsbBus> bus = platform::devices::usbBus();
    if (!bus->isAvailable())
        throw LibUsbEnumException("Libusb driver is not installed");
    if (!bus->initialise())
        throw LibUsbEnumException("Libusb driver did not initialize");
    std::vector<LibUsbDeviceInfo> result;
    for (const platform::devices::UsbDeviceRecord& record : bus->devices())
    {
        if (std::optional<LibUsbDeviceInfo> info = describeUsbDevice(*bus, record))
            result.push_back(std::move(*info));
    }
    return result;
}

bool isLibUsbDriverPresent()
{
    return platform::devices::usbBus()->isAvailable();
}

} // namespace ulvo
