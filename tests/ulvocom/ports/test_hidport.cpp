/*
 * Runs HidPort against a fake HID interface to check how a stream of bytes is cut into 65-byte
 * reports and joined again from them. SetUp attaches the listener and opens the port, so every
 * fixture test starts with an open port. Tests queue reports in the device's input and inspect its
 * written reports, while the listener records the outcome of transfers. The checker passed to read
 * decides whether the port may go on waiting.
 */
#include "fake_hid.h"
#include "recording_traffic_listener.h"
#include "ulvo_hidport.h"
#include "ulvo_usbids.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::CommsError;
using ulvo::CommsErrors;

// A 65-byte input report carrying `data` from byte 1 on.
std::vector<std::uint8_t> hidInputReport(std::initializer_list<std::uint8_t> data)
{
    // One report id byte plus 64 data bytes. The data must not exceed 64 bytes, or the copy would
    // run past the end.
    std::vector<std::uint8_t> report(65, 0);
    std::copy(data.begin(), data.end(), report.begin() + 1);
    return report;
}

// Lets a read go on for a fixed number of canRun calls and then stops it. With 1 allowed, the
// first call tests 1 > 0 and the second 0 > 0.
class StopAfterHidReads : public ulvo::PortCanRunChecker
{
public:
    explicit StopAfterHidReads(int allowed) : m_allowed(allowed) {}
    bool canRun() override { return m_allowed-- > 0; }

private:
    int m_allowed;
};

} // namespace

struct HidPortFixture : ::testing::Test
{
    // Declared first, so it is destroyed last and outlives the port that is opened on it.
    ryn::sim::ScopedHidSystem system;
    std::shared_ptr<ryn::sim::FakeHidInterface> device =
        system->addInterface(ulvo::ownUsbVendorId, 7, "ECU [TQ]");
    std::shared_ptr<ryn::sim::RecordingTrafficListener> monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
    ulvo::HidPort port;
    ulvo::PortCanRunCheckerAlways always;

    void SetUp() override
    {
        port.attachMonitor(monitor);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a closed port by accident.
        ASSERT_EQ(port.open(ulvo::String(device->path)), CommsErrors());
    }
};

TEST_F(HidPortFixture, WritesCutBytesIntoZeroPaddedReportsWithReportIdZero)
{
    const std::vector<std::uint8_t> three = {1, 2, 3};
    EXPECT_EQ(port.write(three), CommsErrors());
    ASSERT_EQ(device->written.size(), 1u);
    std::vector<std::uint8_t> expected(65, 0);
    std::copy(three.begin(), three.end(), expected.begin() + 1);
    EXPECT_EQ(device->written[0], expected);

    device->written.clear();
    // 130 bytes split into 64, 64 and 2. Each byte holds its position plus one, so the second
    // report starts with 65 and the third carries 129 and 130.
    std::vector<std::uint8_t> long130(130);
    for (std::size_t i = 0; i < long130.size(); ++i)
        long130[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(port.write(long130), CommsErrors());
    ASSERT_EQ(device->written.size(), 3u);
    EXPECT_EQ(device->written[1][0], 0);
    EXPECT_EQ(device->written[1][1], 65);
    EXPECT_EQ(device->written[2][2], 130);
    EXPECT_EQ(device->written[2][3], 0) << "the last report carries 2 data bytes";
}

TEST_F(HidPortFixture, AFailedReportEndsTheWriteWithTheBytesOfWholeReportsBefore)
{
    std::vector<std::uint8_t> data(130, 7);
    // The first report is accepted and the second times out. The count is 64, the data bytes of
    // the first report without its id byte, and the report's timeout reaches the caller as Failed.
    device->writesAccepted = 1;
    device->writeAnswer = platform::devices::HidIo::TimedOut;
    std::uint32_t written = 99;
    EXPECT_EQ(port.write(data.data(), 130, &written), CommsErrors(CommsError::Failed));
    EXPECT_EQ(written, 64u);
    EXPECT_EQ(monitor->types(), std::vector<int>{ulvo::kTrafficSendError});
}

TEST_F(HidPortFixture, ReadsJoinReportsAndDropWhatWasNotAskedFor)
{
    // Each report brings 64 data bytes. Reading 10 of them discards the other 54, so the next read
    // starts at the next report.
    device->input.push_back(hidInputReport({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    device->input.push_back(hidInputReport({21, 22}));
    std::uint8_t buffer[70] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(port.read(buffer, 10, &got, always), CommsErrors());
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(buffer[9], 10);
    EXPECT_EQ(port.read(buffer, 1, &got, always), CommsErrors());
    EXPECT_EQ(buffer[0], 21) << "bytes 11 and 12 of the first report are gone";

    device->input.push_back(hidInputReport({1}));
    device->input.push_back(hidInputReport({2}));
    // 64 bytes come from the first report, including its zero padding, so index 64 is the first
    // data byte of the second.
    EXPECT_EQ(port.read(buffer, 70, &got, always), CommsErrors());
    EXPECT_EQ(buffer[64], 2);
}

TEST_F(HidPortFixture, ATimedOutReadPurgesAndAReportArrivingLaterServesTheNextRead)
{
    std::uint8_t buffer[4] = {};
    std::uint32_t got = 99;
    const int flushesBefore = device->flushes;
    EXPECT_EQ(port.read(buffer, 4, &got, always), CommsErrors(CommsError::Timeout));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(device->flushes, flushesBefore + 1);

    device->input.push_back(hidInputReport({9, 8, 7, 6}));
    EXPECT_EQ(port.read(buffer, 4, &got, always), CommsErrors());
    EXPECT_EQ(buffer[0], 9);

    device->input.push_back(hidInputReport({1}));
    std::vector<std::uint8_t> big(100);
    // 100 bytes need two reports and only one comes. On a timeout the 64 bytes already received
    // are not counted, although PartialRead is set.
    EXPECT_EQ(port.read(big.data(), 100, &got, always), CommsError::Timeout | CommsError::PartialRead);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(monitor->types(), (std::vector<int>{ulvo::kTrafficReceiveError, ulvo::kTrafficReceived,
                                                  ulvo::kTrafficReceiveError}));
}

TEST_F(HidPortFixture, AStoppedReadKeepsWhatCameAndAFailedReportIsFailed)
{
    device->input.push_back(hidInputReport({5}));
    std::vector<std::uint8_t> big(100);
    std::uint32_t got = 0;
    // The checker allows one report and then stops the read. Unlike after a timeout, the 64 bytes
    // that came are counted.
    StopAfterHidReads once(1);
    EXPECT_EQ(port.read(big.data(), 100, &got, once), CommsError::Timeout | CommsError::PartialRead);
    EXPECT_EQ(got, 64u);

    device->readAnswerWhenEmpty = platform::devices::HidIo::Failed;
    EXPECT_EQ(port.read(big.data(), 1, &got, always), CommsErrors(CommsError::Failed));
    // The device would still answer Failed, so success here shows that a read of zero bytes does
    // not ask it.
    EXPECT_EQ(port.read(big.data(), 0, &got, always), CommsErrors());
}

TEST_F(HidPortFixture, UnpluggingIsNoticedAndAShortReportDeviceCannotOpen)
{
    EXPECT_TRUE(port.isDevicePresent());
    device->present = false;
    EXPECT_FALSE(port.isDevicePresent());
    port.close();
    EXPECT_FALSE(port.isOpen());
    std::uint8_t byte = 0;
    EXPECT_EQ(port.write(&byte, 1, nullptr), CommsErrors(CommsError::InvalidPort));

    auto narrow = system->addInterface(ulvo::ownUsbVendorId, 7, "ECU [TQ]");
    // A length of 1 has room for the report id alone, so the open fails and the port stays closed.
    narrow->info.outputReportLength = 1;
    EXPECT_EQ(port.open(ulvo::String(narrow->path)), CommsErrors(CommsError::Failed));
    EXPECT_FALSE(port.isOpen());
}
