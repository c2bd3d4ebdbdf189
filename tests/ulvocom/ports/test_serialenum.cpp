#include "pty_peer.h"
#include "scratch_folder.h"
#include "ulvo_serialenum.h"
#include "ulvo_serialport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

std::string serialEnumFixture(const char* name)
{
    const char* root = std::getenv("RYN_TEST_FIXTURES");
    std::ifstream in(std::filesystem::path(root ? root : "tests/fixtures") / "devices" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ulvo::SerialPortInfo serialInfo(const char* path, const char* name)
{
    return {ulvo::String(path), ulvo::String(name)};
}

void writeSysfsFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// A tty class entry linking to its device folder, as sysfs lays them out.
void addSysfsTty(const std::filesystem::path& sys, const std::string& deviceDir, const std::string& name,
                 const std::string& type = {})
{
    const std::filesystem::path ttyDir = sys / deviceDir / "tty" / name;
    std::filesystem::create_directories(ttyDir);
    std::filesystem::create_directory_symlink(sys / deviceDir, ttyDir / "device");
    if (!type.empty())
        writeSysfsFile(ttyDir / "type", type);
    std::filesystem::create_directories(sys / "class" / "tty");
    std::filesystem::create_directory_symlink(ttyDir, sys / "class" / "tty" / name);
}

} // namespace

TEST(SerialEnumeration, RecordedUdevDatabaseGivesTheSerialPortsSorted)
{
    const auto devices = platform::parseUdevDatabase(serialEnumFixture("udev-tty.txt"));
    EXPECT_EQ(devices.size(), 6u); // the USB device itself is no tty
    const std::vector<ulvo::SerialPortInfo> expected = {
        serialInfo("/dev/ttyACM0", "ttyACM0 (Logger Modem)"),
        serialInfo("/dev/ttyS0", "ttyS0"),
        serialInfo("/dev/ttyUSB0", "ttyUSB0 (FT232R USB UART)"),
        serialInfo("/dev/ttyUSB10", "ttyUSB10"),
    };
    EXPECT_EQ(ulvo::serialPortsOf(devices), expected);
}

TEST(SerialEnumeration, PathsSortOrdinallyAndALaterDeviceReplacesTheSamePath)
{
    const std::vector<platform::TtyDevice> devices = {
        {"ttyS2", "/dev/ttyS2", "", "", "4"},          {"ttyUSB0", "/dev/ttyUSB0", "", "first", ""},
        {"ttyS10", "/dev/ttyS10", "", "", "4"},        {"ttyS3", "/dev/ttyS3", "", "", "0"},
        {"ttyUSB0", "/dev/TTYUSB0", "", "second", ""}, {"ttyAMA0", "/dev/ttyAMA0", "", "", ""},
    };
    const std::vector<ulvo::SerialPortInfo> expected = {
        serialInfo("/dev/TTYUSB0", "ttyUSB0 (second)"),
        serialInfo("/dev/ttyS10", "ttyS10"),
        serialInfo("/dev/ttyS2", "ttyS2"),
    };
    EXPECT_EQ(ulvo::serialPortsOf(devices), expected);
}

TEST(SerialEnumeration, SysfsAloneFindsPortsAndTheirUsbProduct)
{
    ulvo::testing::ScratchFolder folder;
    const std::filesystem::path sys = folder.path() / "sys";
    writeSysfsFile(sys / "devices/pci0/usb1/1-2/product", "FT232R USB UART");
    addSysfsTty(sys, "devices/pci0/usb1/1-2/1-2:1.0/ttyUSB0", "ttyUSB0");
    addSysfsTty(sys, "devices/pnp0/00:05", "ttyS0", "4");
    addSysfsTty(sys, "devices/platform/serial8250", "ttyS1", "0");
    addSysfsTty(sys, "devices/virtual", "tty1");

    std::vector<platform::TtyDevice> devices;
    ASSERT_TRUE(platform::listTtyDevicesFromSysfs(sys.string(), "/dev", devices));
    const std::vector<ulvo::SerialPortInfo> expected = {
        serialInfo("/dev/ttyS0", "ttyS0"),
        serialInfo("/dev/ttyUSB0", "ttyUSB0 (FT232R USB UART)"),
    };
    EXPECT_EQ(ulvo::serialPortsOf(devices), expected);

    std::vector<platform::TtyDevice> none;
    EXPECT_FALSE(platform::listTtyDevicesFromSysfs((folder.path() / "nothing").string(), "/dev", none));
}

TEST(SerialEnumeration, LiveListAgreesWithSysfsAndCarriesTestPorts)
{
    std::vector<platform::TtyDevice> fromUdev;
    std::vector<platform::TtyDevice> fromSysfs;
    ASSERT_TRUE(platform::listTtyDevicesFromUdev(fromUdev));
    ASSERT_TRUE(platform::listTtyDevicesFromSysfs("/sys", "/dev", fromSysfs));
    EXPECT_EQ(ulvo::serialPortsOf(fromUdev), ulvo::serialPortsOf(fromSysfs));

    ryn::sim::PtyPeer peer;
    ulvo::setExtraSerialPorts({peer.devicePath()});
    const auto ports = ulvo::listSerialPorts();
    ulvo::setExtraSerialPorts({});
    const auto found = std::find_if(ports.begin(), ports.end(),
                                    [&](const ulvo::SerialPortInfo& p)
                                    { return p.devicePath == ulvo::String(peer.devicePath()); });
    ASSERT_NE(found, ports.end());
    EXPECT_EQ(found->displayName, ulvo::String(peer.devicePath().substr(5)));
    ulvo::SerialSettings settings;
    settings.baudRate = 9600;
    ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort(settings));
    EXPECT_TRUE(port->open(ulvo::toUtf8(found->devicePath)).empty());
}
