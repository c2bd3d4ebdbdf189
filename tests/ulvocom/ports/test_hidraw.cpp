/*
 * Covers the hidraw support in three steps: working out report lengths from a descriptor,
 * describing device nodes from sysfs, and moving reports over a file descriptor. No hardware is
 * needed, because descriptors come from fixture files or byte arrays, sysfs is a scratch folder
 * tree, and a socket pair plays the device node. Whether reports are numbered matters throughout,
 * as it decides if the channel has to supply the report id byte itself.
 */
#include "devices/hid_report_descriptor.h"
#include "devices/hidraw_system.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Without the environment variable the path is relative, so it depends on the working directory. A
// file that cannot be opened gives an empty vector and no error, and shows up later as report
// lengths of 0.
std::vector<std::uint8_t> hidFixtureDescriptor(const std::string& name)
{
    const char* root = std::getenv("RYN_TEST_FIXTURES");
    std::ifstream in(std::filesystem::path(root ? root : "tests/fixtures") / "hid" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One hidraw node under a scratch sysfs: the class entry links to the HID device below its USB device.
void writeHidrawNode(const ulvo::testing::ScratchFolder& sys, const std::string& node,
                     const std::string& uevent, const std::vector<std::uint8_t>& descriptor)
{
    // All nodes share this USB device folder, so a second call rewrites the same two files. The
    // product text lives here, two levels above the HID folder that the class entry links to.
    const std::string usb = "devices/pci0000:00/usb1/1-2/";
    sys.write(usb + "idVendor", "1b5e\n");
    sys.write(usb + "product", "ECU Interface [TQ]\n");
    const std::string hid = usb + "1-2:1.0/0003:1B5E:0007." + node + "/";
    sys.write(hid + "uevent", uevent);
    // Built from iterators, so zero bytes inside the descriptor are kept.
    sys.write(hid + "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    std::filesystem::create_directories(sys.path() / "class/hidraw" / node);
    std::filesystem::create_directory_symlink(sys.path() / hid,
                                              sys.path() / "class/hidraw" / node / "device");
}

} // namespace

TEST(HidReportDescriptor, LengthsOfCapturedDescriptorsIncludeTheReportIdByte)
{
    const platform::devices::HidReportLengths vendor =
        platform::devices::parseHidReportLengths(hidFixtureDescriptor("vendor_64_unnumbered.bin"));
    // 64 data bytes plus the id byte, which is counted even though this device does not number its
    // reports.
    EXPECT_EQ(vendor.input, 65u);
    EXPECT_EQ(vendor.output, 65u);
    EXPECT_FALSE(vendor.numbered);

    // Keyboard report 1 (8 bytes in, 1 out) beside consumer report 2 (2 bytes in).
    const platform::devices::HidReportLengths keyboard =
        platform::devices::parseHidReportLengths(hidFixtureDescriptor("keyboard_consumer_numbered.bin"));
    // The longest report in each direction counts: the larger of 8 and 2 bytes plus the id gives 9
    // in, and 1 plus the id gives 2 out.
    EXPECT_EQ(keyboard.input, 9u);
    EXPECT_EQ(keyboard.output, 2u);
    EXPECT_TRUE(keyboard.numbered);
}

TEST(HidReportDescriptor, PushPopLongItemsAndCutItemsAreWalkedSafely)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t input, output;
    };
    // Expected lengths include the id byte, so the 20 bits of the first case round up to 3 bytes
    // and give 4, while a direction without fields stays 0. The long item announces two data
    // bytes, which are skipped before three output bytes are counted. In the cut item, 0x96
    // announces two bytes and only one follows, so the walk ends and keeps the 2 + 1 found before.
    // A pop with nothing pushed changes nothing.
    const Case cases[] = {
        // Size 8 pushed, changed to 1 for 4 bits, popped back for 2 bytes: 4 bits + 16 bits = 3 bytes.
        {"push and pop",
         {0x75, 0x08, 0xA4, 0x75, 0x01, 0x95, 0x04, 0x81, 0x02, 0xB4, 0x95, 0x02, 0x81, 0x02},
         4,
         0},
        {"long item skipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x03, 0x91, 0x02}, 0, 4},
        {"item cut short", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x96, 0x00}, 3, 0},
        {"pop without push", {0xB4, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, 2, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        const platform::devices::HidReportLengths lengths = platform::devices::parseHidReportLengths(c.bytes);
        EXPECT_EQ(lengths.input, c.input) << c.what;
        EXPECT_EQ(lengths.output, c.output) << c.what;
    }
}

TEST(HidrawSystem, DescribesInterfacesFromSysfsInNodeOrder)
{
    ulvo::testing::ScratchFolder sys;
    const std::string uevent = "DRIVER=hid-generic\nHID_ID=0003:00001B5E:00000007\nHID_NAME=Ulvo ECU\n"
                               "HID_PHYS=usb-0000:00:14.0-2/input0\nHID_UNIQ=TQ0042\n";
    // Created before hidraw2 and also sorting before it as text, so the order expected below can
    // only come from comparing the node numbers.
    writeHidrawNode(sys, "hidraw10", uevent, hidFixtureDescriptor("vendor_64_unnumbered.bin"));
    writeHidrawNode(sys, "hidraw2", "HID_ID=0003:00001B5E:00000006\n",
                    hidFixtureDescriptor("keyboard_consumer_numbered.bin"));
    auto system = platform::devices::makeHidrawSystem(sys.path().string(), "/dev");
    EXPECT_EQ(system->interfacePaths(), (std::vector<std::string>{"/dev/hidraw2", "/dev/hidraw10"}));

    const std::optional<platform::devices::HidInfo> info = system->info("/dev/hidraw10");
    ASSERT_TRUE(info);
    // Vendor and product come from the hexadecimal fields of HID_ID, and the serial from HID_UNIQ.
    EXPECT_EQ(info->vendorId, 0x1B5E);
    EXPECT_EQ(info->productId, 7);
    EXPECT_EQ(info->inputReportLength, 65u);
    EXPECT_FALSE(info->numberedReports);
    // The name is the USB device's product text without its line end, not the HID_NAME from the
    // uevent.
    EXPECT_EQ(info->product, "ECU Interface [TQ]");
    EXPECT_EQ(info->serialNumber, "TQ0042");
    EXPECT_FALSE(system->info("/dev/hidraw3"));
    // The node name exists, so only the folder can be the reason to refuse it. The next path
    // starts with the right folder but climbs out of it again.
    EXPECT_FALSE(system->info("/tmp/hidraw10")) << "a stored path outside the device folder";
    EXPECT_FALSE(system->info("/dev/../tmp/hidraw10"));
    EXPECT_EQ(system->open("/dev/hidraw3"), nullptr);
}

TEST(HidrawChannel, MovesWholeReportsAndPutsReportIdZeroInFrontOfUnnumberedOnes)
{
    int ends[2];
    // Sequenced packets keep message boundaries, as hidraw does, so one read returns one report.
    // The first end goes to the channel and the second plays the device.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, ends), 0);
    auto channel = platform::devices::makeHidrawChannel(ends[0], false);
    // Filled with 0xEE so that the zeros expected after the data must have been written by the
    // channel.
    std::vector<std::uint8_t> report(5, 0xEE);
    EXPECT_EQ(channel->readReport(report.data(), report.size(), 10), platform::devices::HidIo::TimedOut);

    const std::uint8_t sent[] = {0x11, 0x22};
    ASSERT_EQ(::write(ends[1], sent, sizeof sent), 2);
    EXPECT_EQ(channel->readReport(report.data(), report.size(), 10), platform::devices::HidIo::Done);
    EXPECT_EQ(report, (std::vector<std::uint8_t>{0, 0x11, 0x22, 0, 0}));

    const std::uint8_t out[] = {0, 1, 2, 3};
    EXPECT_EQ(channel->writeReport(out, sizeof out, 10), platform::devices::HidIo::Done);
    std::uint8_t received[8] = {};
    EXPECT_EQ(::read(ends[1], received, sizeof received), 4) << "the report id goes out as the first byte";

    // Two reports are queued, so a flush that dropped only one would leave the other for the read
    // below.
    ASSERT_EQ(::write(ends[1], sent, sizeof sent), 2);
    ASSERT_EQ(::write(ends[1], sent, sizeof sent), 2);
    EXPECT_TRUE(channel->flush());
    EXPECT_EQ(channel->readReport(report.data(), report.size(), 0), platform::devices::HidIo::TimedOut);

    ::close(ends[1]);
    // A closed far end is reported as Failed, which lets a caller tell a vanished device from a
    // silent one.
    EXPECT_EQ(channel->readReport(report.data(), report.size(), 10), platform::devices::HidIo::Failed);
}

TEST(HidrawChannel, NumberedReportsKeepTheirIdFromTheDevice)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, ends), 0);
    auto channel = platform::devices::makeHidrawChannel(ends[0], true);
    const std::uint8_t sent[] = {2, 0x33, 0x44};
    ASSERT_EQ(::write(ends[1], sent, sizeof sent), 3);
    std::vector<std::uint8_t> report(3);
    EXPECT_EQ(channel->readReport(report.data(), report.size(), 10), platform::devices::HidIo::Done);
    // The first byte from the device already is the id, so nothing is put in front and the three
    // bytes fill the buffer exactly.
    EXPECT_EQ(report, (std::vector<std::uint8_t>{2, 0x33, 0x44}));
    ::close(ends[1]);
}
