#pragma once
// Plain USB devices as the USB library reaches them: the attached devices, read from sysfs
// without opening any, and one opened device for bulk transfers. The real bus is libusb-1.0
// loaded at run time; tests install an in-process bus instead.
#include "devices/ftdi_bus.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices
{

struct UsbDeviceRecord
{
    UsbLocation location;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // String descriptor indexes of the device descriptor; 0 when the device has none.
    std::uint8_t manufacturerIndex = 0;
    std::uint8_t productIndex = 0;
    std::uint8_t serialIndex = 0;
    // The manufacturer text the kernel read at enumeration, when it has one.
    std::optional<std::string> manufacturer;
    // The device node, "/dev/bus/usb/BBB/DDD".
    std::string fileName;
};

// One opened device. Counts are bytes moved; a negative number is the library's error code.
class UsbHandle
{
public:
    virtual ~UsbHandle() = default;

    // Raw bytes of string descriptor `index` in `language`, as many as the device returned.
    virtual int readStringDescriptor(std::uint8_t index, std::uint16_t language, std::uint8_t* buffer,
                                     std::size_t size) = 0;
    virtual void setConfiguration(int value) = 0;
    virtual bool claimInterface(int number) = 0;
    virtual bool clearHalt(std::uint8_t endpoint) = 0;
    virtual int bulkRead(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t size,
                         unsigned timeoutMs) = 0;
    virtual int bulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::size_t size,
                          unsigned timeoutMs) = 0;
    virtual std::string errorText(int code) = 0;
};

class UsbBus
{
public:
    virtual ~UsbBus() = default;

    // Whether the USB library can be loaded at all.
    virtual bool isAvailable() = 0;
    // Starts the library once per process; false when it did not start.
    virtual bool initialise() = 0;
    virtual std::vector<UsbDeviceRecord> devices() = 0;
    // Null when the device is gone or refused.
    virtual std::unique_ptr<UsbHandle> open(const UsbLocation& location) = 0;
};

// The devices under a sysfs root ("/sys" on a running system), in bus and address order.
std::vector<UsbDeviceRecord> scanUsbDevices(const std::string& sysRoot);

// The string indexes of a raw device descriptor, read only within both its own length byte and
// the bytes returned; false when the descriptor is too short to hold them.
bool parseDeviceDescriptorIndexes(const std::vector<std::uint8_t>& bytes, UsbDeviceRecord& record);

// The bus in use: the one installed, else libusb-1.0 over "/sys".
std::shared_ptr<UsbBus> usbBus();
// Puts `bus` in place of the current one (null: back to libusb-1.0); answers the previous one.
std::shared_ptr<UsbBus> installUsbBus(std::shared_ptr<UsbBus> bus);

} // namespace platform::devices
