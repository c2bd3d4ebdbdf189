/*
 * Tests the USB string descriptor parser, the device listing and LibUsbPort against a simulated
 * bus. The listing tests set apart the record of a device, which can be read without opening it,
 * from the strings the device itself returns, and check how both decide what is listed. The port
 * tests prepare the answers of the fake device before each transfer, then compare error flags,
 * byte counts, cleared endpoint halts and listener entries.
 */
#include "fake_libusb.h"
#include "memory_log.h"
#include "recording_traffic_listener.h"
#include "ulvo_libusbport.h"
#include "ulvo_usbids.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::CommsError;
using ulvo::CommsErrors;

// Gives a fake device the strings the lister reads: languages, maker, product and, when given, serial.
void giveUsbStrings(ryn::sim::FakeUsbDevice& device, const std::u16string& maker,
                    const std::u16string& product, const std::u16string* serial = nullptr)
{
    // The record's indexes point into the device's strings. Index 0 is taken by the language
    // table, so an index of 0 in a record means that there is no such string.
    device.record.manufacturerIndex = 1;
    device.record.productIndex = 2;
    // Each UTF-16 unit is narrowed to one char, so the maker text must be plain ASCII.
    device.record.manufacturer = std::string(maker.begin(), maker.end());
    // Four bytes long, type 3, then the language id 0x0409 with its low byte first.
    device.strings[0] = {{4, 3, 0x09, 0x04}, 4};
    device.strings[1] = ryn::sim::FakeUsbString::of(maker);
    device.strings[2] = ryn::sim::FakeUsbString::of(product);
    if (serial)
    {
        device.record.serialIndex = 3;
        device.strings[3] = ryn::sim::FakeUsbString::of(*serial);
    }
}

// Stops a read after the given number of canRun calls: with 1, the first call is let through and
// the second is not.
class CountingUsbChecker : public ulvo::PortCanRunChecker
{
public:
    explicit CountingUsbChecker(int allowed) : m_allowed(allowed) {}
    bool canRun() override { return m_allowed-- > 0; }

private:
    int m_allowed;
};

} // namespace

TEST(UsbStringDescriptor, AcceptsOnlyWholeStringDescriptorsAndReadsWithinTheirOwnLength)
{
    // In a descriptor, byte 0 is its own length, byte 1 the type, which is 3 for strings, and the
    // rest UTF-16 with the low byte first. The returned value is the result of the transfer, which
    // can be shorter than that length or a negative error.
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int returned;
        std::optional<std::wstring> text;
    };
    // The length byte bounds the text even when more bytes came: 6 leaves four text bytes, so X
    // and Y are ignored. A length of 7 leaves five, and the odd last byte is dropped. A descriptor
    // without text gives no value rather than an empty string. The last case joins the surrogates
    // D83D and DE00 into one character.
    const Case cases[] = {
        {"whole", {8, 3, 'U', 0, 'l', 0, 'v', 0}, 8, L"Ulv"},
        {"empty string", {2, 3}, 2, std::nullopt},
        {"two bytes only", {8, 3, 'U', 0}, 2, std::nullopt},
        {"not a string descriptor", {8, 2, 'U', 0, 'l', 0, 'v', 0}, 8, std::nullopt},
        {"cut short", {8, 3, 'U', 0, 'l', 0}, 6, std::nullopt},
        {"bytes past its length", {6, 3, 'U', 0, 'l', 0, 'X', 0, 'Y', 0}, 10, L"Ul"},
        {"odd length", {7, 3, 'U', 0, 'l', 0, 'v'}, 7, L"Ul"},
        {"length byte zero", {0, 3, 'U', 0}, 4, std::nullopt},
        {"failed read", {8, 3, 'U', 0, 'l', 0, 'v', 0}, -9, std::nullopt},
        {"above U+FFFF", {6, 3, 0x3D, 0xD8, 0x00, 0xDE}, 6, L"\U0001F600"},
    };
    for (const Case& c : cases)
    {
        const std::optional<ulvo::String> text = ulvo::parseUsbStringDescriptor(c.bytes.data(), c.returned);
        // Fatal on a mismatch, so the expected text is never dereferenced when it is absent.
        ASSERT_EQ(text.has_value(), c.text.has_value()) << c.what;
        if (text)
        {
            EXPECT_EQ(text->ToStdWstring(), *c.text) << c.what;
        }
    }
}

TEST(LibUsbListing, ListsOwnDevicesAndUlvoMadeOnesWithoutOpeningForeignDevices)
{
    ryn::sim::ScopedUsbBus bus;
    const std::u16string serial = u"SN42";
    auto own = bus->addDevice(ulvo::ownUsbVendorId, 0x10);
    giveUsbStrings(*own, u"Whoever", u"Logger", &serial);
    auto ownWithoutProduct = bus->addDevice(ulvo::ownUsbVendorId, 0x11);
    giveUsbStrings(*ownWithoutProduct, u"Whoever", u"x");
    // Without a product string even a device with our vendor id is left out.
    ownWithoutProduct->record.productIndex = 0;
    auto madeByUs = bus->addDevice(0x1234, 0x1);
    giveUsbStrings(*madeByUs, u"Ulvo Ltd.", u"Dash");
    auto foreign = bus->addDevice(0x1234, 0x2);
    giveUsbStrings(*foreign, u"Someone Else", u"Mouse");
    auto unreadableSerial = bus->addDevice(ulvo::ownUsbVendorId, 0x12);
    giveUsbStrings(*unreadableSerial, u"Whoever", u"Box", &serial);
    // The record still names string 3, but reading it fails. The device stays listed with an empty
    // serial.
    unreadableSerial->strings.erase(3);

    const std::vector<ulvo::LibUsbDeviceInfo> devices = ulvo::listLibUsbDevices();
    // The bus order is kept, without the device lacking a product and the foreign one.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].product, ulvo::String(L"Logger"));
    EXPECT_EQ(devices[0].serial, ulvo::String(L"SN42"));
    EXPECT_EQ(devices[0].productId, 0x10);
    EXPECT_EQ(devices[0].filename, ulvo::String(own->record.fileName));
    EXPECT_EQ(devices[1].product, ulvo::String(L"Dash"));
    EXPECT_TRUE(devices[1].serial.empty());
    EXPECT_EQ(devices[2].product, ulvo::String(L"Box"));
    EXPECT_TRUE(devices[2].serial.empty());
    EXPECT_EQ(foreign->opens, 0) << "a foreign device is judged without opening it";
    EXPECT_EQ(own->closes, own->opens);
}

TEST(LibUsbListing, AMakerTextThatDiffersOnTheWireIsNotListed)
{
    ryn::sim::ScopedUsbBus bus;
    auto device = bus->addDevice(0x1234, 0x1);
    giveUsbStrings(*device, u"Ulvo Ltd.", u"Dash");
    // The record still says \"Ulvo Ltd.\" with the full stop while the device's own string lacks
    // it. With another vendor's id the maker text decides, and the string read from the device has
    // the last word.
    device->strings[1] = ryn::sim::FakeUsbString::of(u"Ulvo Ltd");
    EXPECT_TRUE(ulvo::listLibUsbDevices().empty());
}

TEST(LibUsbListing, AMissingOrSilentLibraryIsAnError)
{
    ryn::sim::ScopedUsbBus bus;
    // First the library is there but does not start, later it is not there at all. Both end in the
    // same exception type, never in an empty list.
    bus->starts = false;
    try
    {
        ulvo::listLibUsbDevices();
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::LibUsbEnumException& error)
    {
        EXPECT_EQ(error.message(), ulvo::String(L"Libusb driver did not initialize"));
    }
    bus->available = false;
    EXPECT_FALSE(ulvo::isLibUsbDriverPresent());
    EXPECT_THROW(ulvo::listLibUsbDevices(), ulvo::LibUsbEnumException);
}

struct LibUsbPortFixture : ::testing::Test
{
    ryn::sim::ScopedUsbBus bus;
    std::shared_ptr<ryn::sim::FakeUsbDevice> device = bus->addDevice(ulvo::ownUsbVendorId, 1);
    std::shared_ptr<ryn::sim::RecordingTrafficListener> monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
    ulvo::LibUsbPort port;
    ulvo::PortCanRunCheckerAlways always;

    // The port is not opened here, because tests choose endpoints or set refusals before they open
    // it.
    void SetUp() override { port.attachMonitor(monitor); }
};

TEST_F(LibUsbPortFixture, OpenClaimsInterfaceZeroOrStaysClosed)
{
    device->refuseOpen = true;
    EXPECT_EQ(port.open(device->record.location), CommsErrors(CommsError::PortInUse));
    device->refuseOpen = false;
    device->refuseClaim = true;
    // The open itself worked and only the claim failed, so the device has to be closed again,
    // which the single close below confirms.
    EXPECT_EQ(port.open(device->record.location), CommsErrors(CommsError::Failed));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(device->closes, 1);
    device->refuseClaim = false;
    EXPECT_EQ(port.open(device->record.location), CommsErrors());
    // Two of the three attempts got as far as choosing a configuration, and each set 0 and then 1.
    // The refused open set none.
    EXPECT_EQ(device->configurations, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(LibUsbPortFixture, CloseReleasesTheDeviceEvenWhenTheHaltStays)
{
    ASSERT_EQ(port.open(device->record.location), CommsErrors());
    device->refuseClearHalt = true;
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(device->closes, 1);
    // 0x81 is the read endpoint when none was chosen. The attempt to clear its halt is recorded
    // although it was refused, and it must not keep close from releasing the device.
    EXPECT_EQ(device->clearedHalts, std::vector<std::uint8_t>{0x81});
}

TEST_F(LibUsbPortFixture, ReadsCollectPiecesAndFailWithoutKeepingAnyOnError)
{
    port.setReadEndpointIn2();
    ASSERT_EQ(port.open(device->record.location), CommsErrors());
    // The empty piece in the middle does not end the read: 2 + 0 + 4 bytes make up the six asked
    // for.
    device->bulkReads = {{{1, 2}}, {{}}, {{3, 4, 5, 6}}};
    std::uint8_t buffer[8] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(port.read(buffer, 6, &got, always), CommsErrors());
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(buffer[5], 6);
    EXPECT_EQ(device->readEndpoints.front(), 0x82);

    // Three bytes come and then an error. They are not counted, and the halt is cleared on the
    // chosen endpoint 0x82, not on the default one.
    device->bulkReads = {{{1, 2, 3}}, {{}, -7}};
    EXPECT_EQ(port.read(buffer, 8, &got, always), CommsError::Timeout | CommsError::PartialRead);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(device->clearedHalts.back(), 0x82);

    device->bulkReads = {{{1, 2, 3}}};
    CountingUsbChecker once(1);
    EXPECT_EQ(port.read(buffer, 8, &got, once), CommsError::Timeout | CommsError::PartialRead);
    EXPECT_EQ(got, 3u) << "a read the caller stopped keeps what came";
    EXPECT_EQ(monitor->types(), (std::vector<int>{ulvo::kTrafficReceived, ulvo::kTrafficReceiveError,
                                                  ulvo::kTrafficReceiveError}));
}

TEST_F(LibUsbPortFixture, WriteThatMovesNothingFailsAndIsLoggedWhenTheLibraryErred)
{
    port.setWriteEndpointOut1();
    ASSERT_EQ(port.open(device->record.location), CommsErrors());
    const std::uint8_t data[] = {9, 8, 7, 6};
    std::uint32_t written = 99;
    // A transfer that reports no error but moves no bytes still counts as a failed write.
    device->bulkWriteResult = 0;
    EXPECT_EQ(port.write(data, 4, &written), CommsErrors(CommsError::Failed));
    EXPECT_EQ(written, 0u);

    // Installed after the first write, so the single text expected below belongs to the write with
    // the library error.
    ulvo::testing::InstalledMemoryLog log;
    device->bulkWriteResult = -4;
    EXPECT_EQ(port.write(data, 4, &written), CommsErrors(CommsError::Failed));
    // Both failed writes cleared the halt of the write endpoint, the one without a library error
    // included.
    EXPECT_EQ(device->clearedHalts, (std::vector<std::uint8_t>{0x01, 0x01}));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("usb_bulk_write failed: -4: fake error -4"), std::string::npos);

    // Far above the four bytes asked for, so nothing limits the transfer and the count is the full
    // request.
    device->bulkWriteResult = 1 << 30;
    EXPECT_EQ(port.write(data, 4, &written), CommsErrors());
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(device->writes.back().first, 0x01);
}

TEST_F(LibUsbPortFixture, ClosedPortAnswersInvalidPort)
{
    std::uint8_t buffer[1] = {};
    EXPECT_EQ(port.read(buffer, 1, nullptr, always), CommsErrors(CommsError::InvalidPort));
    EXPECT_EQ(port.write(buffer, 1, nullptr), CommsErrors(CommsError::InvalidPort));
}
