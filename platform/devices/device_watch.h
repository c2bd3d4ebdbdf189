#pragma once
// Watches the machine's devices on a thread of its own and queues each change as a message that
// the owner takes one at a time. Changes come from the udev monitor while a udev daemon runs,
// else from polling /dev and the USB devices in sysfs; mounts come from the mount table.
#include "os/drives.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct udev;
struct udev_monitor;

namespace platform
{

// Device interface classes, as the messages name them.
inline constexpr const char* kUsbDeviceInterfaceClass = "a5dcbf10-6530-11d2-901f-00c04fb951ed";
inline constexpr const char* kHidInterfaceClass = "4d1e55b2-f16f-11cf-88cb-001111000030";

struct DeviceMessage
{
    enum class Kind
    {
        NodesChanged,
        InterfaceArrived,
        InterfaceRemoved,
        DriveArrived,
        DriveRemoved,
    };

    Kind kind = Kind::NodesChanged;
    // Interfaces: a device interface path such as \\?\USB#VID_0403&PID_6001#A1B2C3#{class}.
    std::string interfacePath;
    std::string interfaceClass;
    // Drives: the mount point.
    std::string mountPath;
};

struct DeviceWatchSources
{
    bool useUdev = true; // only while a udev daemon runs
    std::string devRoot = "/dev";
    std::string sysRoot = "/sys";
    std::string mountInfo = "/proc/self/mountinfo";
    std::chrono::milliseconds pollInterval{1000};
};

// A USB device as its interface path names it.
struct UsbDeviceName
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial; // or the sysfs port name when the device has no serial number
};

std::string usbInterfacePath(const UsbDeviceName& device, const char* bus, const char* interfaceClass);

// Mounts that came and went between two readings of the mount table; only block devices count
// as drives (network shares and pseudo file systems do not).
struct DriveChanges
{
    std::vector<std::string> arrived;
    std::vector<std::string> removed;
};
DriveChanges diffDriveMounts(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after,
                             const std::string& sysRoot = "/sys");

class DeviceWatch
{
public:
    explicit DeviceWatch(DeviceWatchSources sources = {});
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;
    ~DeviceWatch();

    // 0 or errno. The messages fd becomes readable while messages wait.
    int start();
    void stop();
    bool running() const { return m_thread.joinable(); }
    int messageFd() const { return m_eventFd; }

    // Takes one message without waiting; false when none waits.
    bool take(DeviceMessage& out);
    // Queues a message as if the system had reported it.
    void post(DeviceMessage message);

private:
    void run();
    void readUdevMonitor();
    void pollDevices();
    void checkMounts();
    std::set<std::string> devNames() const;
    std::vector<std::pair<std::string, UsbDeviceName>> usbDevices() const;

    DeviceWatchSources m_sources;
    int m_eventFd = -1;
    int m_stopFd = -1;
    int m_mountFd = -1;
    std::thread m_thread;
    std::mutex m_lock;
    std::deque<DeviceMessage> m_messages;

    // Owned by the watch thread.
    ::udev* m_udev = nullptr;
    ::udev_monitor* m_monitor = nullptr;
    std::set<std::string> m_devNames;
    std::vector<std::pair<std::string, UsbDeviceName>> m_usbDevices;
    std::vector<MountEntry> m_mounts;
};

} // namespace platform
