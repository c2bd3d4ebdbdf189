#include "device_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <libudev.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform
{

namespace
{

std::string watchFirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::uint16_t watchHex16(const std::string& text)
{
    try
    {
        return static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

std::string watchText(const char* text)
{
    return text ? text : "";
}

bool isDriveMount(const MountEntry& mount, const std::string& sysRoot)
{
    return mount.source.rfind("/dev/", 0) == 0 && driveTypeOf(mount, sysRoot) != kDriveRemote;
}

std::string mountKey(const MountEntry& mount)
{
    return mount.mountPoint + '\n' + mount.source;
}

std::vector<MountEntry> readMountInfo(int fd)
{
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return parseMountInfo(text);
}

// The vendor, product and serial of a USB device from its udev properties, which removal
// events still carry ("PRODUCT" is vendor/product/release in hexadecimal).
UsbDeviceName usbNameOfUdev(udev_device* device)
{
    UsbDeviceName name;
    const std::string product = watchText(udev_device_get_property_value(device, "PRODUCT"));
    const auto slash = product.find('/');
    if (slash != std::string::npos)
    {
        name.vendorId = watchHex16(product.substr(0, slash));
        name.productId = watchHex16(product.substr(slash + 1, product.find('/', slash + 1) - slash - 1));
    }
    name.serial = watchText(udev_device_get_property_value(device, "ID_SERIAL_SHORT"));
    if (name.serial.empty())
        name.serial = watchText(udev_device_get_sysname(device));
    return name;
}

// A hidraw node's vendor and product from its HID parent ("HID_ID" is bus:vendor:product).
bool hidNameOfUdev(udev_device* device, UsbDeviceName& name)
{
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const std::string id = hid ? watchText(udev_device_get_property_value(hid, "HID_ID")) : "";
    const auto first = id.find(':');
    const auto second = id.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    name.vendorId = watchHex16(id.substr(first + 1, second - first - 1));
    name.productId = watchHex16(id.substr(second + 1));
    name.serial = watchText(udev_device_get_sysname(device));
    return true;
}

} // namespace

std::string usbInterfacePath(const UsbDeviceName& device, const char* bus, const char* interfaceClass)
{
    char ids[32];
    std::snprintf(ids, sizeof ids, "#VID_%04X&PID_%04X#", device.vendorId, device.productId);
    std::string serial = device.serial;
    std::replace(serial.begin(), serial.end(), '#', '_');
    return std::string("\\\\?\\") + bus + ids + serial + "#{" + interfaceClass + "}";
}

DriveChanges diffDriveMounts(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after,
                             const std::string& sysRoot)
{
    std::set<std::string> old;
    for (const MountEntry& mount : before)
        old.insert(mountKey(mount));
    std::set<std::string> now;
    for (const MountEntry& mount : after)
        now.insert(mountKey(mount));
    DriveChanges changes;
    for (const MountEntry& mount : after)
        if (!old.count(mountKey(mount)) && isDriveMount(mount, sysRoot))
            changes.arrived.push_back(mount.mountPoint);
    for (const MountEntry& mount : before)
        if (!now.count(mountKey(mount)) && isDriveMount(mount, sysRoot))
            changes.removed.push_back(mount.mountPoint);
    return changes;
}

DeviceWatch::DeviceWatch(DeviceWatchSources sources) : m_sources(std::move(sources)) {}

DeviceWatch::~DeviceWatch()
{
    stop();
}

int DeviceWatch::start()
{
    stop();
    m_eventFd = eventfd(0, EFD_SEMAPHORE | EFD_NONBLOCK | EFD_CLOEXEC);
    m_stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_eventFd < 0 || m_stopFd < 0)
    {
        const int err = errno;
        stop();
        return err;
    }
    // Without a udev daemon the monitor would stay silent: poll instead.
    if (m_sources.useUdev && access("/run/udev/control", F_OK) == 0 && (m_udev = udev_new()) != nullptr)
    {
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor &&
            (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device") < 0 ||
             udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
             udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
             udev_monitor_enable_receiving(m_monitor) < 0))
        {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    m_devNames = devNames();
    m_usbDevices = usbDevices();
    // The mount table signals a change to the descriptor that reads it, so one descriptor does both.
    m_mountFd = ::open(m_sources.mountInfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_mountFd >= 0)
        m_mounts = readMountInfo(m_mountFd);
    m_thread = std::thread([this]() { run(); });
    return 0;
}

void DeviceWatch::stop()
{
    if (m_thread.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
    for (int* fd : {&m_eventFd, &m_stopFd, &m_mountFd})
        if (*fd >= 0)
        {
            ::close(*fd);
            *fd = -1;
        }
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
}

bool DeviceWatch::take(DeviceMessage& out)
{
    std::uint64_t count = 0;
    if (m_eventFd < 0 || read(m_eventFd, &count, sizeof count) != sizeof count)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_messages.empty())
        return false;
    out = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

void DeviceWatch::post(DeviceMessage message)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.push_back(std::move(message));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_eventFd, &one, sizeof one);
}

void DeviceWatch::run()
{
    for (;;)
    {
        pollfd fds[3] = {{m_stopFd, POLLIN, 0},
                         {m_mountFd, POLLPRI, 0},
                         {m_monitor ? udev_monitor_get_fd(m_monitor) : -1, POLLIN, 0}};
        const int n = poll(fds, 3, static_cast<int>(m_sources.pollInterval.count()));
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents != 0)
            break;
        if ((fds[1].revents & (POLLPRI | POLLERR)) != 0)
            checkMounts();
        if (fds[2].revents != 0)
            readUdevMonitor();
        if (!m_monitor && n == 0)
            pollDevices();
    }
}

void DeviceWatch::readUdevMonitor()
{
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const std::string action = watchText(udev_device_get_action(device));
    const std::string subsystem = watchText(udev_device_get_subsystem(device));
    const bool added = action == "add";
    if (added || action == "remove")
    {
        UsbDeviceName name;
        std::string path;
        if (subsystem == "usb")
            path = usbInterfacePath(usbNameOfUdev(device), "USB", kUsbDeviceInterfaceClass);
        else if (subsystem == "hidraw" && hidNameOfUdev(device, name))
            path = usbInterfacePath(name, "HID", kHidInterfaceClass);
        if (!path.empty())
            post({added ? DeviceMessage::Kind::InterfaceArrived : DeviceMessage::Kind::InterfaceRemoved,
                  path,
                  subsystem == "usb" ? kUsbDeviceInterfaceClass : kHidInterfaceClass,
                  {}});
    }
    udev_device_unref(device);
    post({DeviceMessage::Kind::NodesChanged, {}, {}, {}});
}

std::set<std::string> DeviceWatch::devNames() const
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_sources.devRoot, ec))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::pair<std::string, UsbDeviceName>> DeviceWatch::usbDevices() const
{
    std::vector<std::pair<std::string, UsbDeviceName>> devices;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::path(m_sources.sysRoot) / "bus" / "usb" / "devices";
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
    {
        if (!std::filesystem::exists(entry.path() / "idVendor", ec))
            continue;
        UsbDeviceName name;
        name.vendorId = watchHex16(watchFirstLine(entry.path() / "idVendor"));
        name.productId = watchHex16(watchFirstLine(entry.path() / "idProduct"));
        name.serial = watchFirstLine(entry.path() / "serial");
        if (name.serial.empty())
            name.serial = entry.path().filename().string();
        devices.emplace_back(entry.path().filename().string(), name);
    }
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return devices;
}

void DeviceWatch::pollDevices()
{
    std::set<std::string> names = devNames();
    auto usb = usbDevices();
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<std::pair<std::string, UsbDeviceName>> gone;
    std::vector<std::pair<std::string, UsbDeviceName>> come;
    std::set_difference(m_usbDevices.begin(), m_usbDevices.end(), usb.begin(), usb.end(),
                        std::back_inserter(gone), byKey);
    std::set_difference(usb.begin(), usb.end(), m_usbDevices.begin(), m_usbDevices.end(),
                        std::back_inserter(come), byKey);
    for (const auto& [key, name] : gone)
        post({DeviceMessage::Kind::InterfaceRemoved,
              usbInterfacePath(name, "USB", kUsbDeviceInterfaceClass),
              kUsbDeviceInterfaceClass,
              {}});
    for (const auto& [key, name] : come)
        post({DeviceMessage::Kind::InterfaceArrived,
              usbInterfacePath(name, "USB", kUsbDeviceInterfaceClass),
              kUsbDeviceInterfaceClass,
              {}});
    if (names != m_devNames)
        post({DeviceMessage::Kind::NodesChanged, {}, {}, {}});
    m_devNames = std::move(names);
    m_usbDevices = std::move(usb);
}

void DeviceWatch::checkMounts()
{
    std::vector<MountEntry> now = readMountInfo(m_mountFd);
    const DriveChanges changes = diffDriveMounts(m_mounts, now, m_sources.sysRoot);
    for (const std::string& path : changes.removed)
        post({DeviceMessage::Kind::DriveRemoved, {}, {}, path});
    for (const std::string& path : changes.arrived)
        post({DeviceMessage::Kind::DriveArrived, {}, {}, path});
    m_mounts = std::move(now);
}

} // namespace platform
