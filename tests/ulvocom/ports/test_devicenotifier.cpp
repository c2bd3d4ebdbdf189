#include "devices/device_watch.h"
#include "scratch_folder.h"
#include "ulvo_devicenotifier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

const char* const kNotifierUsbPath =
    "\\\\?\\USB#VID_0403&PID_6001#A1B2C3#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// Every signal of a notifier as one line of text, in emission order.
struct NotifierLog
{
    std::vector<std::string> lines;

    explicit NotifierLog(ulvo::DeviceNotifier& notifier)
    {
        notifier.devNodesChanged.connect([this]() { lines.push_back("nodes"); });
        notifier.deviceArrived.connect([this]() { lines.push_back("arrived"); });
        notifier.interfaceArrived.connect(
            [this](std::uint16_t vid, std::uint16_t pid, const ulvo::String& instance, const ulvo::Uuid&)
            { lines.push_back("interface+ " + ids(vid, pid) + ulvo::toUtf8(instance)); });
        notifier.interfaceRemoved.connect(
            [this](std::uint16_t vid, std::uint16_t pid, const ulvo::String& instance, const ulvo::Uuid&)
            { lines.push_back("interface- " + ids(vid, pid) + ulvo::toUtf8(instance)); });
        notifier.removeComplete.connect(
            [this](void* handle) {
                lines.push_back(handle == reinterpret_cast<void*>(std::intptr_t(-1)) ? "removed -1"
                                                                                     : "removed");
            });
        notifier.driveArrived.connect([this](const ulvo::String& path)
                                      { lines.push_back("drive+ " + ulvo::toUtf8(path)); });
        notifier.driveRemoved.connect([this](const ulvo::String& path)
                                      { lines.push_back("drive- " + ulvo::toUtf8(path)); });
    }

    static std::string ids(std::uint16_t vid, std::uint16_t pid)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04x %04x ", vid, pid);
        return text;
    }
};

// A watch over a private /dev, sysfs and mount table, polled quickly.
struct NotifierSandbox
{
    ulvo::testing::ScratchFolder folder;
    platform::DeviceWatchSources sources;

    NotifierSandbox()
    {
        std::filesystem::create_directories(folder.path() / "dev");
        std::filesystem::create_directories(folder.path() / "sys/bus/usb/devices");
        std::ofstream(folder.path() / "mountinfo") << "";
        sources.useUdev = false;
        sources.devRoot = (folder.path() / "dev").string();
        sources.sysRoot = (folder.path() / "sys").string();
        sources.mountInfo = (folder.path() / "mountinfo").string();
        sources.pollInterval = std::chrono::milliseconds(20);
    }
};

void pumpAll(ulvo::DeviceNotifier& notifier)
{
    while (notifier.pumpMessage())
    {
    }
}

// Pumps until `lines` holds `count` lines or two seconds passed.
void pumpUntil(ulvo::DeviceNotifier& notifier, const NotifierLog& log, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (log.lines.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        if (!notifier.pumpMessage())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

platform::DeviceMessage notifierMessage(platform::DeviceMessage::Kind kind, std::string path,
                                        std::string interfaceClass = {})
{
    platform::DeviceMessage message;
    message.kind = kind;
    if (interfaceClass.empty())
        message.mountPath = std::move(path);
    else
        message.interfacePath = std::move(path);
    message.interfaceClass = std::move(interfaceClass);
    return message;
}

} // namespace

TEST(DeviceNotifier, UsbInterfacePathVectors)
{
    struct Case
    {
        const wchar_t* path;
        bool parsed;
        std::uint16_t vendor, product;
        const wchar_t* instance;
    };
    const Case cases[] = {
        {L"\\\\?\\USB#VID_0403&PID_6001#A1B2C3#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", true, 0x0403, 0x6001,
         L"USB\\VID_0403&PID_6001\\A1B2C3"},
        // Case is ignored for the ids; the instance id keeps the path's own.
        {L"\\\\?\\usb#vid_1b5e&pid_00a1#5&2ab&0&2#{x}", true, 0x1B5E, 0x00A1,
         L"usb\\vid_1b5e&pid_00a1\\5&2ab&0&2"},
        // Without "?\" the bus part starts at its second character; empty parts are dropped.
        {L"\\USB##VID_0403&PID_6001#S1#", true, 0x0403, 0x6001, L"USB\\VID_0403&PID_6001\\S1"},
        // Fewer than three parts: ids without an instance.
        {L"\\\\?\\USB#VID_0403&PID_6001", true, 0x0403, 0x6001, L""},
        {L"\\\\?\\HID#VID_0403&PID_6001#7&abc#{4d1e55b2-f16f-11cf-88cb-001111000030}", false, 0, 0, L""},
        {L"\\\\?\\USB#VID_04G3&PID_6001#x#{y}", false, 0, 0, L""},
        {L"\\\\?\\USB#VID_0403&PID_60", false, 0, 0, L""},
    };
    for (const Case& c : cases)
    {
        const auto id = ulvo::parseUsbInterfacePath(ulvo::String(c.path));
        ASSERT_EQ(id.has_value(), c.parsed) << ulvo::toUtf8(c.path);
        if (!id)
            continue;
        EXPECT_EQ(id->vendorId, c.vendor);
        EXPECT_EQ(id->productId, c.product);
        EXPECT_EQ(id->instanceId, ulvo::String(c.instance));
    }
}

TEST(DeviceNotifier, MessagesBecomeSignalsForRegisteredClassesOnly)
{
    NotifierSandbox sandbox;
    ulvo::DeviceNotifier notifier;
    NotifierLog log(notifier);
    EXPECT_FALSE(notifier.pumpMessage());
    const ulvo::Uuid usbClass = ulvo::uuidFromString(platform::kUsbDeviceInterfaceClass);
    EXPECT_FALSE(notifier.registerNotifyInterfaceGUID(usbClass)); // no window yet

    notifier.createWindow(sandbox.sources);
    EXPECT_TRUE(notifier.registerNotifyInterfaceGUID(usbClass));
    EXPECT_FALSE(notifier.registerNotifyInterfaceGUID(usbClass));

    using Kind = platform::DeviceMessage::Kind;
    const std::string hidPath = "\\\\?\\HID#VID_1B5E&PID_0001#7&1#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    notifier.post(
        notifierMessage(Kind::InterfaceArrived, kNotifierUsbPath, platform::kUsbDeviceInterfaceClass));
    notifier.post(notifierMessage(Kind::InterfaceArrived, hidPath, platform::kHidInterfaceClass));
    notifier.post(
        notifierMessage(Kind::InterfaceRemoved, kNotifierUsbPath, platform::kUsbDeviceInterfaceClass));
    notifier.post(notifierMessage(Kind::DriveArrived, "/media/STICK"));
    notifier.post(notifierMessage(Kind::DriveRemoved, "/media/STICK"));
    pumpAll(notifier);
    const std::vector<std::string> expected = {
        "interface+ 0403 6001 USB\\VID_0403&PID_6001\\A1B2C3",
        "arrived",
        "interface- 0403 6001 USB\\VID_0403&PID_6001\\A1B2C3",
        "removed -1",
        "drive+ /media/STICK",
        "arrived",
        "drive- /media/STICK",
        "removed -1",
    };
    EXPECT_EQ(log.lines, expected);

    // Registered for all classes, an HID interface is a plain arrival: its path names no USB bus.
    log.lines.clear();
    EXPECT_TRUE(notifier.registerNotifyAllInterfaces());
    notifier.post(notifierMessage(Kind::InterfaceArrived, hidPath, platform::kHidInterfaceClass));
    pumpAll(notifier);
    EXPECT_EQ(log.lines, std::vector<std::string>{"arrived"});
}

TEST(DeviceNotifier, RecreatedWindowRegistersAndHearsAgain)
{
    NotifierSandbox sandbox;
    ulvo::DeviceNotifier notifier;
    NotifierLog log(notifier);
    const ulvo::Uuid usbClass = ulvo::uuidFromString(platform::kUsbDeviceInterfaceClass);
    notifier.createWindow(sandbox.sources);
    ASSERT_TRUE(notifier.registerNotifyInterfaceGUID(usbClass));
    notifier.destroyWindow();
    EXPECT_FALSE(notifier.pumpMessage());

    notifier.createWindow(sandbox.sources);
    EXPECT_TRUE(notifier.registerNotifyInterfaceGUID(usbClass));
    notifier.post(notifierMessage(platform::DeviceMessage::Kind::InterfaceArrived, kNotifierUsbPath,
                                  platform::kUsbDeviceInterfaceClass));
    pumpAll(notifier);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(DeviceNotifier, PollingSeesNewNodesAndUsbDevices)
{
    NotifierSandbox sandbox;
    ulvo::DeviceNotifier notifier;
    NotifierLog log(notifier);
    notifier.createWindow(sandbox.sources);
    ASSERT_TRUE(notifier.registerNotifyAllInterfaces());

    // Devices appear and go whole, as in sysfs: built aside and moved in.
    const std::filesystem::path staged = sandbox.folder.path() / "staged";
    const std::filesystem::path usb = sandbox.folder.path() / "sys/bus/usb/devices/1-2";
    std::filesystem::create_directories(staged);
    std::ofstream(staged / "idVendor") << "1b5e\n";
    std::ofstream(staged / "idProduct") << "0006\n";
    std::ofstream(staged / "serial") << "PB42\n";
    std::filesystem::rename(staged, usb);
    std::ofstream(sandbox.folder.path() / "dev/ttyACM0") << "";
    pumpUntil(notifier, log, 3);
    const std::vector<std::string> expected = {"interface+ 1b5e 0006 USB\\VID_1B5E&PID_0006\\PB42", "arrived",
                                               "nodes"};
    EXPECT_EQ(log.lines, expected);

    log.lines.clear();
    std::filesystem::rename(usb, staged);
    pumpUntil(notifier, log, 2);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"interface- 1b5e 0006 USB\\VID_1B5E&PID_0006\\PB42", "removed -1"}));
}

TEST(DeviceNotifier, DrivesAreBlockDeviceMountsThatComeAndGo)
{
    const std::string base = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "23 22 0:5 / /proc rw - proc proc rw\n";
    const std::string more = base + "40 22 8:17 / /media/STICK rw - vfat /dev/sdb1 rw\n"
                                    "41 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
                                    "42 22 0:51 / /run/user/1000/x rw - tmpfs tmpfs rw\n";
    const auto before = platform::parseMountInfo(base);
    const auto after = platform::parseMountInfo(more);
    const platform::DriveChanges arriving = platform::diffDriveMounts(before, after);
    EXPECT_EQ(arriving.arrived, std::vector<std::string>{"/media/STICK"});
    EXPECT_TRUE(arriving.removed.empty());
    const platform::DriveChanges leaving = platform::diffDriveMounts(after, before);
    EXPECT_EQ(leaving.removed, std::vector<std::string>{"/media/STICK"});
    EXPECT_TRUE(leaving.arrived.empty());
}

TEST(DeviceNotifier, LiveWatchStartsAndPumpsWithoutWaiting)
{
    ulvo::DeviceNotifier notifier;
    notifier.createWindow();
    EXPECT_GE(notifier.messageFd(), 0);
    const auto start = std::chrono::steady_clock::now();
    pumpAll(notifier);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    notifier.destroyWindow();
    EXPECT_EQ(notifier.messageFd(), -1);
}
