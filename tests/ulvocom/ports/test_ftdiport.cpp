/*
 * Exercises FtdiPort and the FTDI listing functions against a simulated bus, with one last test
 * that goes through the real library. The fixture tests open a port on a fake chip, drive it
 * through its public calls, and compare what reached the chip with what the port returned. The
 * chip is shared between the test and the bus, so a test can feed input or switch on a fault while
 * the port is open. The fixture's chip has index 0, and chips a test adds come after it.
 */
#include "fake_ftdi.h"
#include "recording_traffic_listener.h"
#include "ulvo_ftdiport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using ulvo::CommsError;
using ulvo::CommsErrors;

// The short default keeps tests that run into the timeout quick. A test that waits for late bytes
// passes a larger value.
ulvo::SerialSettings ftdiTestSettings(std::uint32_t readTimeout = 30)
{
    ulvo::SerialSettings settings;
    settings.baudRate = 115200;
    settings.readTimeoutConstant = readTimeout;
    return settings;
}

} // namespace

struct FtdiPortFixture : ::testing::Test
{
    // The bus has to be declared before the chip, because members are initialised in declaration
    // order and the chip's initialiser calls the bus.
    ryn::sim::ScopedFtdiBus bus;
    std::shared_ptr<ryn::sim::FakeFtdiChip> chip = bus->addChip("Logger A", "A1B2");
    std::shared_ptr<ryn::sim::RecordingTrafficListener> monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
};

TEST_F(FtdiPortFixture, OpenRefusesBadSettingsAndMissingDevicesAndLeavesThePortClosed)
{
    ulvo::FtdiPort noRate;
    EXPECT_EQ(noRate.open(0), CommsErrors(CommsError::InvalidSettings));
    EXPECT_FALSE(chip->baudRate) << "the driver must not be asked before the rate is checked";

    // The bus holds one chip, so index 1 is the first index past the end.
    ulvo::FtdiPort pastEnd(ftdiTestSettings());
    EXPECT_EQ(pastEnd.open(1), CommsErrors(CommsError::InvalidPort));
    EXPECT_EQ(pastEnd.openBySerial("nope"), CommsErrors(CommsError::InvalidPort));

    ulvo::SerialSettings handshake = ftdiTestSettings();
    handshake.handshake = ulvo::kHandshakeRtsCts;
    ulvo::FtdiPort withHandshake(handshake);
    EXPECT_EQ(withHandshake.open(0), CommsErrors(CommsError::InvalidSettings));
    EXPECT_FALSE(withHandshake.isOpen());

    // Here the rate passes the port's own check and the chip turns it down. The caller gets the
    // same error as for a missing rate, and the port must not stay half open.
    chip->refuseBaudRate = true;
    ulvo::FtdiPort refused(ftdiTestSettings());
    EXPECT_EQ(refused.open(0), CommsErrors(CommsError::InvalidSettings));
    EXPECT_FALSE(refused.isOpen());
}

TEST_F(FtdiPortFixture, OpenConfiguresTheChipAndKeepsItsEepromIds)
{
    chip->eepromIds = std::make_pair(std::uint16_t(0x0403), std::uint16_t(0x6001));
    // Fed before the open, so the empty queue checked below can only come from a purge during
    // open.
    chip->feed({1, 2, 3});
    ulvo::FtdiPort port(ftdiTestSettings());
    ASSERT_EQ(port.openBySerial("A1B2"), CommsErrors());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(chip->baudRate, 115200u);
    EXPECT_EQ(chip->latencyMs, 2u);
    EXPECT_TRUE(chip->flowControlDisabled);
    EXPECT_EQ(chip->transferSizes, std::make_pair(4096u, 0u));
    EXPECT_EQ(chip->pendingIncoming(), 0u) << "stale input is purged at open";
    EXPECT_EQ(port.vendorId(), 0x0403);
    EXPECT_EQ(port.productId(), 0x6001);
    // Both calls act on a port that is already open and replace both sizes that open had set.
    port.useLargeUsbTransfers();
    EXPECT_EQ(chip->transferSizes, std::make_pair(65536u, 32768u));
    port.setUsbTransferSizes(8192, 1024);
    EXPECT_EQ(chip->transferSizes, std::make_pair(8192u, 1024u));
}

TEST_F(FtdiPortFixture, CharacterFormatsMapToWhatTheChipCanDo)
{
    using Parity = platform::devices::FtdiParity;
    // The settings hold codes, not counts. In the row {2, 2, 2}, data bits code 2 means 7 bits,
    // stop bits code 2 means two, and parity code 2 means even. Parity code 5 lies past the known
    // codes and ends up as Space, like code 4.
    struct Case
    {
        std::int32_t dataBits, stopBits, parity;
        int wantBits, wantStop;
        Parity wantParity;
    };
    const Case cases[] = {
        {0, 0, 0, 8, 1, Parity::None}, // 5 data bits: the chip has 7 or 8
        {1, 1, 1, 8, 1, Parity::Odd},  // one and a half stop bits: one
        {2, 2, 2, 7, 2, Parity::Even},  {3, 0, 3, 8, 1, Parity::Mark},
        {3, 0, 4, 8, 1, Parity::Space}, {3, 0, 5, 8, 1, Parity::Space},
    };
    for (const Case& c : cases)
    {
        ulvo::SerialSettings settings = ftdiTestSettings();
        settings.dataBits = c.dataBits;
        settings.stopBits = c.stopBits;
        settings.parity = c.parity;
        ulvo::FtdiPort port(settings);
        ASSERT_EQ(port.open(0), CommsErrors());
        // Guards the dereferences below, which are undefined on an empty value.
        ASSERT_TRUE(chip->lineFormat);
        EXPECT_EQ(chip->lineFormat->dataBits, c.wantBits) << c.dataBits;
        EXPECT_EQ(chip->lineFormat->stopBits, c.wantStop) << c.stopBits;
        EXPECT_EQ(chip->lineFormat->parity, c.wantParity) << c.parity;
    }
}

TEST_F(FtdiPortFixture, ShortReadTimesOutWithTheBytesThatCameAndPurges)
{
    ulvo::FtdiPort port(ftdiTestSettings());
    port.attachMonitor(monitor);
    ASSERT_EQ(port.open(0), CommsErrors());
    // Open purges as well, so the count is taken after it and the read is judged by the
    // difference.
    const int purgesAfterOpen = chip->purges;
    chip->feed({1, 2, 3, 4});
    std::uint8_t buffer[10] = {};
    std::uint32_t got = 99;
    ulvo::PortCanRunCheckerAlways always;
    // Four of the ten bytes are there when the timeout runs out. The result carries both flags,
    // and the four bytes and their count still reach the caller.
    EXPECT_EQ(port.read(buffer, 10, &got, always), CommsError::Timeout | CommsError::PartialRead);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(buffer[3], 4);
    EXPECT_EQ(chip->purges, purgesAfterOpen + 1);
    EXPECT_EQ(monitor->types(), std::vector<int>{ulvo::kTrafficReceiveError});

    // A read of zero bytes also answers Timeout on this port, and the count from the previous read
    // is overwritten with 0.
    EXPECT_EQ(port.read(buffer, 0, &got, always), CommsErrors(CommsError::Timeout));
    EXPECT_EQ(got, 0u);
}

TEST_F(FtdiPortFixture, ReadWaitsUntilItsDeadlineForBytesStillOnTheirWay)
{
    // The timeout is far longer than the 30 ms delay of the feeding thread, so a slow machine does
    // not turn this into a timeout test.
    ulvo::FtdiPort port(ftdiTestSettings(2000));
    port.attachMonitor(monitor);
    ASSERT_EQ(port.open(0), CommsErrors());
    chip->feed({'a', 'b'});
    std::thread late(
        [this]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            chip->feed({'c', 'd'});
        });
    std::uint8_t buffer[4] = {};
    std::uint32_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    const CommsErrors result = port.read(buffer, 4, &got, always);
    // The join comes before the checks because a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable terminates the program.
    late.join();
    EXPECT_EQ(result, CommsErrors());
    EXPECT_EQ(std::string(buffer, buffer + got), "abcd");
    // The bytes came in two pieces, yet the listener sees one entry for the whole read.
    ASSERT_EQ(monitor->entries().size(), 1u);
    EXPECT_EQ(monitor->entries()[0].data, "abcd");
}

TEST_F(FtdiPortFixture, CountedBytesStayForTheNextRead)
{
    ulvo::FtdiPort port(ftdiTestSettings());
    ASSERT_EQ(port.open(0), CommsErrors());
    chip->feed({7, 8, 9});
    // Counting moves the bytes out of the chip into the port, which is why the chip has nothing
    // pending afterwards. The next read therefore has to serve the port's own bytes, or these
    // three would be lost.
    EXPECT_EQ(port.bytesAvailable(), 3u);
    EXPECT_EQ(chip->pendingIncoming(), 0u);
    std::uint8_t buffer[3] = {};
    std::uint32_t got = 0;
    ulvo::PortCanRunCheckerAlways always;
    EXPECT_EQ(port.read(buffer, 3, &got, always), CommsErrors());
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(port.bytesAvailable(), 0u);
}

TEST_F(FtdiPortFixture, WritesReportShortAndFailedTransfersAndPulseRts)
{
    ulvo::SerialSettings settings = ftdiTestSettings();
    settings.rtsPulse = true;
    ulvo::FtdiPort port(settings);
    port.attachMonitor(monitor);
    ASSERT_EQ(port.open(0), CommsErrors());
    const std::uint8_t data[] = {1, 2, 3, 4};
    std::uint32_t written = 0;
    EXPECT_EQ(port.write(data, 4, &written), CommsErrors());
    EXPECT_EQ(chip->lineEvents, (std::vector<std::string>{"rts on", "rts off"}));

    // The chip takes three of four bytes. A short write is reported with the same PartialRead flag
    // that reads use.
    chip->writeLimit = 3;
    EXPECT_EQ(port.write(data, 4, &written), CommsErrors(CommsError::PartialRead));
    EXPECT_EQ(written, 3u);

    chip->failWrites = true;
    // Checked with has, so other flags may accompany Failed. The count must drop from the earlier
    // 3 to 0.
    EXPECT_TRUE(port.write(data, 4, &written).has(CommsError::Failed));
    EXPECT_EQ(written, 0u);
    // One entry per write: the short one counts as a send error just like the failed one.
    EXPECT_EQ(monitor->types(),
              (std::vector<int>{ulvo::kTrafficSent, ulvo::kTrafficSendError, ulvo::kTrafficSendError}));
}

TEST_F(FtdiPortFixture, ReloadResetsOnlyTheChipOfTheLastOpenAndNeedsItsEepromIds)
{
    auto second = bus->addChip("Logger B", "C3D4");
    ulvo::FtdiPort port(ftdiTestSettings());
    ASSERT_EQ(port.open(1), CommsErrors());
    // The port is closed before the reload, so it has to remember the chip from its last open.
    port.close();
    port.reloadDriver();
    EXPECT_TRUE(bus->resets.empty()) << "no EEPROM ids, nothing to reload";

    second->eepromIds = std::make_pair(std::uint16_t(0x0403), std::uint16_t(0x6015));
    // The chip got its ids after the first open, so the port needs a new open to learn them.
    ASSERT_EQ(port.open(1), CommsErrors());
    port.close();
    port.reloadDriver();
    // A single reset at the second chip's location shows that the fixture's chip at index 0 was
    // left alone.
    EXPECT_EQ(bus->resets, std::vector<platform::devices::UsbLocation>{second->location()});
}

TEST_F(FtdiPortFixture, CheckDeviceNoticesAnUnpluggedChip)
{
    ulvo::FtdiPort port(ftdiTestSettings());
    EXPECT_FALSE(port.checkDevice());
    ASSERT_EQ(port.open(0), CommsErrors());
    chip->modemLines = 0x1F3;
    // Only bits 4 to 7 are passed on: 0x1F3 loses its bit 8 and its low four bits, which leaves
    // 0xF0.
    EXPECT_EQ(port.modemStatus(), 0xF0u);
    EXPECT_TRUE(port.checkDevice());
    // The port is still open here, so checkDevice has to ask the device and cannot rely on the
    // open state.
    chip->present = false;
    EXPECT_FALSE(port.checkDevice());
}

TEST_F(FtdiPortFixture, ListingKeepsDriverOrderAndTurnsFailureIntoTheEnumerationError)
{
    bus->addChip("Shiftec CAN", "Z9");
    const std::vector<ulvo::FtdiDeviceInfo> devices = ulvo::listFtdiDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].index, 1);
    EXPECT_EQ(devices[1].description, ulvo::String(L"Shiftec CAN"));
    EXPECT_EQ(devices[1].serialNumber, "Z9");
    EXPECT_TRUE(ulvo::isFtdiDriverPresent());

    // A failed listing throws, so a caller can tell it from a bus without chips, which gives an
    // empty list.
    bus->failList = true;
    EXPECT_THROW(ulvo::listFtdiDevices(), ulvo::FtdiEnumException);
}

TEST(FtdiPortEmptyBus, NoChipsListsNothing)
{
    // Stands outside the fixture because the fixture always puts a chip on the bus.
    ryn::sim::ScopedFtdiBus bus;
    EXPECT_TRUE(ulvo::listFtdiDevices().empty());
}

// No simulated bus is installed here, so the calls reach the real library.
TEST(FtdiPortRealBus, LoadsTheLibraryAndListsWithoutHardware)
{
    ASSERT_TRUE(ulvo::isFtdiDriverPresent())
        << "libftdi1 is not installed (scripts/install-deps.sh installs it)";
    // This machine may have no USB at all; the list is then empty rather than an error.
    const std::vector<ulvo::FtdiDeviceInfo> devices = ulvo::listFtdiDevices();
    ulvo::FtdiPort port(ulvo::SerialSettings{115200});
    // The list size is the first index past the end for any number of connected chips: with none
    // it is 0. The valid baud rate keeps the settings check from answering first.
    EXPECT_EQ(port.open(static_cast<int>(devices.size())), ulvo::CommsErrors(ulvo::CommsError::InvalidPort));
}
