#pragma once
// The system's own USB HID devices: the present HID interfaces, a walk over those of one product,
// and one interface opened for report I/O.
#include "devices/hid_system.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

// Results of HidDevice operations.
inline constexpr unsigned kHidSuccess = 0;
inline constexpr unsigned kHidNotOpen = 1;
inline constexpr unsigned kHidCannotOpen = 2;
inline constexpr unsigned kHidIoFailure = 3;
inline constexpr unsigned kHidTimeout = 4;

// A snapshot of the present HID interfaces with one of them selected.
class HidDeviceInfoList : public RCObject
{
public:
    ~HidDeviceInfoList() override;

    // Takes a new snapshot; false when none could be taken (the list is then empty).
    bool refresh();
    bool select(int index);
    // The selected interface's path; empty when none is selected.
    String devicePath() const;

private:
    std::vector<std::string> m_paths;
    bool m_taken = false;
    int m_selected = -1;
};

// Walks the interfaces of the system's own vendor and one product (-1: any).
class HidDeviceFinder
{
public:
    explicit HidDeviceFinder(int productId);

    bool next();
    // Empty before the first match and after the end.
    String currentPath() const;
    // Empty when the interface cannot be opened or has no serial number.
    String currentSerialNumber() const;

private:
    std::uint16_t m_vendorId;
    int m_productId;
    int m_index = -1;
    RCPtr<HidDeviceInfoList> m_list;
};

class HidDevice
{
public:
    HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;
    ~HidDevice();

    // Opens the interface and reads its report lengths; replaces any interface held before.
    unsigned openPath(const String& path);
    // As openPath, for report I/O: an interface whose reports cannot carry data is refused.
    unsigned openForIo(const String& path);
    unsigned close();
    bool isOpen() const { return m_channel != nullptr; }

    // One whole input report (inputReportLength bytes) into `destination`. A report that comes
    // after a time-out is kept for the next call.
    unsigned readReport(std::uint8_t* destination, unsigned timeoutMs);
    // One output report of outputReportLength bytes.
    unsigned writeReport(const std::uint8_t* report);
    // Nothing stays outstanding between calls here: reads that timed out leave their report
    // queued in the driver.
    void cancel() {}
    bool flushQueue();
    String productString() const;
    String serialNumberString() const;

    unsigned inputReportLength() const { return m_inputReportLength; }
    unsigned outputReportLength() const { return m_outputReportLength; }
    unsigned inputBufferCount() const { return m_inputBufferCount; }

private:
    std::unique_ptr<platform::devices::HidChannel> m_channel;
    platform::devices::HidInfo m_info;
    unsigned m_inputReportLength = 0;
    unsigned m_outputReportLength = 0;
    unsigned m_inputBufferCount = 0;
};

// Serial numbers of the present pot boxes, in enumeration order.
std::vector<String> listPotBoxSerials();

} // namespace ulvo
