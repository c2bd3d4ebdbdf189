/*
 * Checks the listing of CAN interfaces against a made-up sysfs tree, so no CAN hardware is needed.
 * CanSysfsTree writes the files and links into a scratch folder, and listCanInterfaces gets the
 * path of its net class folder in place of the real one.
 */
#include <gtest/gtest.h>

#include "devices/can_sysfs.h"
#include "scratch_folder.h"

namespace
{

// A sysfs tree shaped like the kernel's: net entries whose "device" links into the device tree.
class CanSysfsTree
{
public:
    CanSysfsTree()
    {
        // The product text lies one level above the interface folder that can0 links to, so the
        // listing has to look upwards for it.
        m_root.write("devices/usb1/1-1/product", "PCAN-USB FD\n");
        // Creating a symlink doesn't create its parent folder, so this file has to bring the
        // folder into being first.
        m_root.write("devices/usb1/1-1/1-1:1.0/.keep");
        m_root.write("bus/usb/drivers/peak_usb/.keep");
        std::filesystem::create_directory_symlink("../../../../bus/usb/drivers/peak_usb",
                                                  m_root.path() / "devices/usb1/1-1/1-1:1.0/driver");
        m_root.write("devices/pci0/0000:03:00.0/.keep");
        m_root.write("bus/pci/drivers/kvaser_pciefd/.keep");
        std::filesystem::create_directory_symlink("../../../../bus/pci/drivers/kvaser_pciefd",
                                                  m_root.path() / "devices/pci0/0000:03:00.0/driver");
        // The indices 7, 9 and 4 differ from both the creation order and the alphabet, so only
        // sorting by index gives vcan0, can0, can1. eth0 shares can1's device and differs in its
        // type, which is what must keep it out.
        netEntry("can0", 280, 7, 72, "../../../devices/usb1/1-1/1-1:1.0");
        netEntry("can1", 280, 9, 16, "../../../devices/pci0/0000:03:00.0");
        netEntry("vcan0", 280, 4, 72, "");
        netEntry("eth0", 1, 2, 1500, "../../../devices/pci0/0000:03:00.0");
    }

    std::filesystem::path netClass() const { return m_root.path() / "class/net"; }

private:
    void netEntry(const std::string& name, int type, int ifIndex, int mtu, const std::string& device)
    {
        const std::string dir = "class/net/" + name + "/";
        m_root.write(dir + "type", std::to_string(type) + "\n");
        m_root.write(dir + "ifindex", std::to_string(ifIndex) + "\n");
        m_root.write(dir + "mtu", std::to_string(mtu) + "\n");
        // Without a device link the entry counts as virtual.
        if (!device.empty())
            std::filesystem::create_directory_symlink(device, m_root.path() / (dir + "device"));
    }

    ulvo::testing::ScratchFolder m_root;
};

TEST(CanSysfs, ListsCanLinksOnlyInIndexOrderWithDriverProductAndFd)
{
    CanSysfsTree tree;
    const auto found = platform::devices::listCanInterfaces(tree.netClass());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "vcan0");
    EXPECT_TRUE(found[0].isVirtual);
    EXPECT_EQ(found[0].driver, "");
    EXPECT_TRUE(found[0].fdCapable);

    EXPECT_EQ(found[1].name, "can0");
    EXPECT_FALSE(found[1].isVirtual);
    EXPECT_EQ(found[1].driver, "peak_usb");
    EXPECT_EQ(found[1].product, "PCAN-USB FD");
    EXPECT_TRUE(found[1].fdCapable);

    EXPECT_EQ(found[2].name, "can1");
    EXPECT_EQ(found[2].driver, "kvaser_pciefd");
    // No product file exists for the PCI device, which gives an empty text and not a failure.
    EXPECT_EQ(found[2].product, "");
    EXPECT_FALSE(found[2].fdCapable);
}

TEST(CanSysfs, MissingTreeListsNothing)
{
    EXPECT_TRUE(platform::devices::listCanInterfaces("/nonexistent/class/net").empty());
}

} // namespace
