#pragma once
// HID interfaces as the system presents them: the present interfaces with what they report about
// themselves, and one interface opened for report I/O. The real system is hidraw with sysfs;
// tests install an in-process system instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices
{

struct HidInfo
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Longest report in bytes, the report id byte included.
    std::size_t inputReportLength = 0;
    std::size_t outputReportLength = 0;
    // Whether reports carry their id on the wire; an unnumbered device sends data only.
    bool numberedReports = false;
    // UTF-8; empty when the device gave none.
    std::string product;
    std::string serialNumber;
};

enum class HidIo
{
    Done,
    TimedOut,
    Failed
};

// One interface opened for report I/O. A report in either direction starts with its report id
// byte, 0 for an unnumbered device.
class HidChannel
{
public:
    virtual ~HidChannel() = default;

    // One whole input report into `report` (`length` bytes, zero-filled behind a shorter one).
    // A report that comes after a time-out stays queued for the next read.
    virtual HidIo readReport(std::uint8_t* report, std::size_t length, unsigned timeoutMs) = 0;
    virtual HidIo writeReport(const std::uint8_t* report, std::size_t length, unsigned timeoutMs) = 0;
    // Drops every input report queued so far.
    virtual bool flush() = 0;
};

class HidSystem
{
public:
    virtual ~HidSystem() = default;

    // Device paths of the present HID interfaces, in a stable order.
    virtual std::vector<std::string> interfacePaths() = 0;
    virtual std::optional<HidInfo> info(const std::string& path) = 0;
    // Null when the interface cannot be opened for reading and writing.
    virtual std::unique_ptr<HidChannel> open(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
};

// The system in use: the one installed, else hidraw over "/sys" and "/dev".
std::shared_ptr<HidSystem> hidSystem();
// Puts `system` in place of the current one (null: back to hidraw); answers the previous one.
std::shared_ptr<HidSystem> installHidSystem(std::shared_ptr<HidSystem> system);

} // namespace platform::devices
