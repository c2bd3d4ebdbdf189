#pragma once
// A serial link through an FTDI USB-serial chip, driven through the USB library instead of a tty,
// and the list of attached chips.
#include "devices/ftdi_bus.h"
#include "ulvo_exception.h"
#include "ulvo_serialportbase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices
{
class FtdiHandle;
} // namespace platform::devices

namespace ulvo
{

struct FtdiDeviceInfo
{
    // Position in the driver's list, as `FtdiPort::open` takes it.
    int index = 0;
    String description;
    std::string serialNumber;
};

class FtdiEnumException : public Exception
{
public:
    FtdiEnumException();
};

class FtdiPort : public SerialPortBase
{
public:
    FtdiPort();
    explicit FtdiPort(const SerialSettings& settings);
    ~FtdiPort() override;

    CommsErrors open(int index);
    CommsErrors openBySerial(const std::string& serialNumber);
    void close();
    // Whether the open chip still answers.
    bool checkDevice();
    // Makes the chip of the last successful open enumerate afresh; nothing when its EEPROM ids
    // were not read.
    void reloadDriver();
    std::uint16_t vendorId() const { return m_vendorId; }
    std::uint16_t productId() const { return m_productId; }
    // Bytes received and not yet read; 0 when closed.
    std::uint32_t bytesAvailable();
    // The driver's USB transfer sizes of the open device, in bytes.
    void setUsbTransferSizes(std::uint32_t inBytes, std::uint32_t outBytes);
    void useLargeUsbTransfers() { setUsbTransferSizes(65536, 32768); }

    std::uint32_t modemStatus() override;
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
    CommsErrors configureLocked(const SerialSettings& settings) override;
    CommsErrors modemControlLocked(std::uint32_t code) override;

private:
    using ChipOpener =
        std::function<std::unique_ptr<platform::devices::FtdiChip>(platform::devices::FtdiBus&)>;

    CommsErrors openWith(const ChipOpener& openChip);
    void closeLocked();

    std::unique_ptr<platform::devices::FtdiHandle> m_handle;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    // Where the chip of the last successful open sat, for a reload after it was closed.
    std::optional<platform::devices::UsbLocation> m_location;
};

// Attached chips in driver order; throws FtdiEnumException when the list cannot be built.
std::vector<FtdiDeviceInfo> listFtdiDevices();
bool isFtdiDriverPresent();

} // namespace ulvo
