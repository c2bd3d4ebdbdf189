#pragma once
// A byte port over one claimed USB device with bulk transfers, and the list of the system's own
// USB devices.
#include "devices/usb_bus.h"
#include "ulvo_exception.h"
#include "ulvo_port.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ulvo
{

struct LibUsbDeviceInfo
{
    // What `LibUsbPort::open` takes.
    platform::devices::UsbLocation device;
    String product;
    String filename;
    // Empty when the device has none.
    String serial;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

class LibUsbEnumException : public Exception
{
public:
    explicit LibUsbEnumException(const String& message);
};

class LibUsbPort : public PortBase
{
public:
    LibUsbPort();
    ~LibUsbPort() override;

    CommsErrors open(const platform::devices::UsbLocation& device);
    void close();
    void setReadEndpoint(std::uint8_t endpoint);
    void setWriteEndpoint(std::uint8_t endpoint);
    void setReadEndpointIn2() { setReadEndpoint(0x82); }
    void setWriteEndpointOut1() { setWriteEndpoint(0x01); }

    double byteTime() override;
    std::uint32_t timeout() override;

protected:
    bool isOpenLocked() override;
    CommsErrors statusLocked(std::uint32_t& bytesQueued) override;
    using PortBase::statusLocked;
    void purgeInputLocked() override;
    CommsErrors readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           PortCanRunChecker& checker) override;
    CommsErrors writeLocked(const std::uint8_t* data, std::uint32_t count,
                            std::uint32_t* bytesWritten) override;
    CommsErrors setTimeoutLocked(std::uint32_t milliseconds) override;

private:
    void closeLocked();
    CommsErrors failRead(std::uint32_t got, std::uint32_t* bytesRead, bool discard);

    std::unique_ptr<platform::devices::UsbHandle> m_handle;
    std::uint32_t m_timeout = 100;
    std::uint8_t m_readEndpoint = 0x81;
    std::uint8_t m_writeEndpoint = 0x02;
};

// The text of a raw string descriptor of which the device returned `returned` bytes; none when
// it is not a whole string descriptor.
std::optional<String> parseUsbStringDescriptor(const std::uint8_t* bytes, int returned);

// The system's own devices and those whose maker is "Ulvo Ltd.", in bus order; only those are
// opened to read their strings. Throws LibUsbEnumException when the library is missing or did not
// start.
std::vector<LibUsbDeviceInfo> listLibUsbDevices();
bool isLibUsbDriverPresent();

} // namespace ulvo
