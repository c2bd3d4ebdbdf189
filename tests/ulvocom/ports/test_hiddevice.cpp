/*
 * Checks the HID finder, the PotBox serial listing and HidDevice against a simulated HID system. A
 * test first installs the system, adds interfaces to it, and then reaches them through their
 * paths. The interface pointers stay shared with the system, so report lengths, queued input and
 * failure answers can be changed between calls.
 */
#include "fake_hid.h"
#include "ulvo_hiddevice.h"
#include "ulvo_usbids.h"

#include <gtest/gtest.h>

TEST(HidDeviceFinder, NoInterfacesEndsAtOnce)
{
    ryn::sim::ScopedHidSystem system;
    ulvo::HidDeviceFinder finder(-1);
    EXPECT_FALSE(finder.next());
    EXPECT_TRUE(finder.currentPath().empty());
    EXPECT_TRUE(ulvo::listPotBoxSerials().empty());
}

TEST(HidDeviceFinder, PotBoxesAreOurVendorsProductSixInOrderWithUnreadableSerialsEmpty)
{
    ryn::sim::ScopedHidSystem system;
    // The second interface fails on the vendor and the third on the product. The fourth matches
    // but refuses to open, and it keeps its place in the list as an empty string.
    system->addInterface(ulvo::ownUsbVendorId, 6, "PotBox", "PB1");
    system->addInterface(0x1234, 6, "Someone's", "X");
    system->addInterface(ulvo::ownUsbVendorId, 7, "ECU [TQ]", "E1");
    system->addInterface(ulvo::ownUsbVendorId, 6, "PotBox", "PB2")->refuseOpen = true;
    system->addInterface(ulvo::ownUsbVendorId, 6, "PotBox", "PB3");
    EXPECT_EQ(ulvo::listPotBoxSerials(), (std::vector<ulvo::String>{L"PB1", L"", L"PB3"}));

    // Product -1 accepts any product but still only our vendor, so hidraw1 with vendor 0x1234 is
    // missing from the paths.
    ulvo::HidDeviceFinder any(-1);
    std::vector<ulvo::String> paths;
    while (any.next())
        paths.push_back(any.currentPath());
    EXPECT_EQ(paths, (std::vector<ulvo::String>{L"/dev/hidraw0", L"/dev/hidraw2", L"/dev/hidraw3",
                                                L"/dev/hidraw4"}));
}

TEST(HidDeviceAccess, OpenForIoRefusesReportsThatCannotCarryData)
{
    ryn::sim::ScopedHidSystem system;
    struct Case
    {
        std::size_t input, output;
        unsigned want;
    };
    // Lengths include the report id byte, so 2 is the smallest report with data, 1 holds the id
    // alone and 0 means no report. Both directions must be able to carry data.
    const Case cases[] = {{65, 65, ulvo::kHidSuccess},
                          {2, 2, ulvo::kHidSuccess},
                          {1, 65, ulvo::kHidCannotOpen},
                          {65, 0, ulvo::kHidCannotOpen}};
    for (const Case& c : cases)
    {
        auto device = system->addInterface(ulvo::ownUsbVendorId, 7, "ECU [TQ]");
        device->info.inputReportLength = c.input;
        device->info.outputReportLength = c.output;
        ulvo::HidDevice hid;
        EXPECT_EQ(hid.openForIo(ulvo::String(device->path)), c.want) << c.input << "/" << c.output;
        EXPECT_EQ(hid.isOpen(), c.want == ulvo::kHidSuccess);
        // Its strings stay readable, as listings only open the interface.
        EXPECT_EQ(hid.openPath(ulvo::String(device->path)), ulvo::kHidSuccess);
        EXPECT_EQ(hid.productString(), ulvo::String(L"ECU [TQ]"));
    }
    ulvo::HidDevice missing;
    EXPECT_EQ(missing.openForIo(L"/dev/hidraw99"), ulvo::kHidCannotOpen);
    EXPECT_EQ(missing.close(), ulvo::kHidNotOpen);
    EXPECT_TRUE(missing.productString().empty());
}

TEST(HidDeviceAccess, AReportLaterThanItsReadIsDeliveredByTheNextRead)
{
    ryn::sim::ScopedHidSystem system;
    auto device = system->addInterface(ulvo::ownUsbVendorId, 7, "ECU [TQ]");
    ulvo::HidDevice hid;
    ASSERT_EQ(hid.openForIo(ulvo::String(device->path)), ulvo::kHidSuccess);
    EXPECT_EQ(hid.inputBufferCount(), 64u);
    std::vector<std::uint8_t> report(hid.inputReportLength());
    // A timeout must leave the device open and usable, since the next read picks up the report.
    EXPECT_EQ(hid.readReport(report.data(), 5), ulvo::kHidTimeout);
    device->input.push_back({0, 0x41, 0x42});
    EXPECT_EQ(hid.readReport(report.data(), 5), ulvo::kHidSuccess);
    EXPECT_EQ(report[1], 0x41);
    // The only queued report has been consumed, so from here an empty queue answers with a failure
    // instead of a timeout.
    device->readAnswerWhenEmpty = platform::devices::HidIo::Failed;
    EXPECT_EQ(hid.readReport(report.data(), 5), ulvo::kHidIoFailure);
    // Close still succeeds, which shows that a failed read does not close the device by itself.
    EXPECT_EQ(hid.close(), ulvo::kHidSuccess);
    EXPECT_EQ(hid.readReport(report.data(), 5), ulvo::kHidNotOpen);
}
