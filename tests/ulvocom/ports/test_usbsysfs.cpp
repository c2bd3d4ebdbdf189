#include "devices/usb_bus.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace
{

// A raw device descriptor: its length byte, then type 1, with the three string indexes at 14-16.
std::string usbDeviceDescriptor(std::uint8_t length, std::size_t returned, std::uint8_t maker,
                                std::uint8_t product, std::uint8_t serial)
{
    std::string bytes(18, '\0');
    bytes[0] = static_cast<char>(length);
    bytes[1] = 1;
    bytes[14] = static_cast<char>(maker);
    bytes[15] = static_cast<char>(product);
    bytes[16] = static_cast<char>(serial);
    bytes.resize(returned);
    return bytes;
}

void writeUsbSysfsDevice(const ulvo::testing::ScratchFolder& sys, const std::string& name, int bus,
                         int address, const std::string& vendor, const std::string& descriptor,
                         const char* maker)
{
    const std::string folder = "bus/usb/devices/" + name + "/";
    sys.write(folder + "busnum", std::to_string(bus) + "\n");
    sys.write(folder + "devnum", std::to_string(address) + "\n");
    sys.write(folder + "idVendor", vendor + "\n");
    sys.write(folder + "idProduct", "0006\n");
    sys.write(folder + "descriptors", descriptor);
    if (maker)
        sys.write(folder + "manufacturer", std::string(maker) + "\n");
}

} // namespace

TEST(UsbSysfsScan, ReadsDevicesInBusOrderAndSkipsInterfacesAndCutDescriptors)
{
    ulvo::testing::ScratchFolder sys;
    writeUsbSysfsDevice(sys, "1-1", 1, 5, "1b5e", usbDeviceDescriptor(18, 18, 1, 2, 3), "Ulvo Ltd.");
    writeUsbSysfsDevice(sys, "usb1", 1, 1, "1d6b", usbDeviceDescriptor(18, 18, 3, 2, 0), nullptr);
    writeUsbSysfsDevice(sys, "1-1:1.0", 1, 5, "1b5e", usbDeviceDescriptor(18, 18, 1, 2, 3), nullptr);
    writeUsbSysfsDevice(sys, "1-2", 1, 6, "0403", usbDeviceDescriptor(18, 12, 1, 2, 3), nullptr);
    writeUsbSysfsDevice(sys, "1-3", 1, 7, "0403", usbDeviceDescriptor(9, 18, 1, 2, 3), nullptr);

    const std::vector<platform::devices::UsbDeviceRecord> devices =
        platform::devices::scanUsbDevices(sys.path());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].vendorId, 0x1d6b);
    EXPECT_FALSE(devices[0].manufacturer);
    EXPECT_EQ(devices[0].serialIndex, 0);
    const platform::devices::UsbDeviceRecord& own = devices[1];
    EXPECT_EQ(own.location, (platform::devices::UsbLocation{1, 5}));
    EXPECT_EQ(own.vendorId, 0x1B5E);
    EXPECT_EQ(own.productId, 6);
    EXPECT_EQ(own.manufacturer, std::optional<std::string>("Ulvo Ltd."));
    EXPECT_EQ(own.manufacturerIndex, 1);
    EXPECT_EQ(own.productIndex, 2);
    EXPECT_EQ(own.serialIndex, 3);
    EXPECT_EQ(own.fileName, "/dev/bus/usb/001/005");
}

TEST(UsbSysfsScan, NoUsbAtAllIsAnEmptyList)
{
    ulvo::testing::ScratchFolder sys;
    EXPECT_TRUE(platform::devices::scanUsbDevices(sys.path()).empty());
}
