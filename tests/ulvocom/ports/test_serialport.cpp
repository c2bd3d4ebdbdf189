#include "pty_peer.h"
#include "recording_traffic_listener.h"
#include "scratch_folder.h"
#include "ulvo_serialport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

ulvo::SerialSettings serialTestSettings(std::uint32_t readConstantMs = 100)
{
    ulvo::SerialSettings settings;
    settings.baudRate = 115200;
    settings.readTimeoutConstant = readConstantMs;
    settings.readTimeoutMultiplier = 0;
    return settings;
}

struct SerialOnPty
{
    ryn::sim::PtyPeer peer;
    ulvo::RCPtr<ulvo::SerialPort> port{new ulvo::SerialPort(serialTestSettings())};
    std::shared_ptr<ryn::sim::RecordingTrafficListener> monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
    ulvo::PortCanRunCheckerAlways always;

    SerialOnPty()
    {
        port->attachMonitor(monitor);
        EXPECT_TRUE(port->open(peer.devicePath()).empty());
    }
};

} // namespace

TEST(SerialPort, OpenRefusesWhatItCannotDrive)
{
    ryn::sim::PtyPeer peer;
    ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort);
    EXPECT_EQ(port->open(peer.devicePath()), ulvo::CommsErrors(ulvo::CommsError::InvalidSettings));
    EXPECT_FALSE(port->isOpen());

    port->setSettings(serialTestSettings());
    EXPECT_EQ(port->open("/dev/ttyNoSuchPort7"), ulvo::CommsErrors(ulvo::CommsError::InvalidPort));
    // A file that is no terminal is no port either.
    const ulvo::testing::ScratchFolder folder;
    EXPECT_EQ(port->open(folder.write("plain", "x")), ulvo::CommsErrors(ulvo::CommsError::InvalidPort));

    ulvo::SerialSettings oneAndHalf = serialTestSettings();
    oneAndHalf.stopBits = ulvo::kStopBitsOneAndHalf;
    port->setSettings(oneAndHalf);
    EXPECT_EQ(port->open(peer.devicePath()), ulvo::CommsErrors(ulvo::CommsError::UnsupportedSettings));
    EXPECT_FALSE(port->isOpen());
}

TEST(SerialPort, ASecondOpenIsRefusedEvenForRootUntilTheFirstCloses)
{
    ryn::sim::PtyPeer peer;
    ulvo::RCPtr<ulvo::SerialPort> first(new ulvo::SerialPort(serialTestSettings()));
    ulvo::RCPtr<ulvo::SerialPort> second(new ulvo::SerialPort(serialTestSettings()));
    ASSERT_TRUE(first->open(peer.devicePath()).empty());
    EXPECT_EQ(second->open(peer.devicePath()), ulvo::CommsErrors(ulvo::CommsError::PortInUse));
    first->close();
    EXPECT_TRUE(second->open(peer.devicePath()).empty());
}

TEST(SerialPort, OddRatesAndCharacterFormatsAreAccepted)
{
    ryn::sim::PtyPeer peer;
    for (const std::uint32_t baud : {31250u, 250000u, 2000000u})
    {
        ulvo::SerialSettings settings = serialTestSettings();
        settings.baudRate = baud;
        settings.parity = ulvo::kParityMark;
        settings.stopBits = ulvo::kStopBitsTwo;
        settings.dataBits = 2;
        ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort(settings));
        EXPECT_TRUE(port->open(peer.devicePath()).empty()) << baud;
    }
}

TEST(SerialPort, RoundTripIsMonitoredInOrder)
{
    SerialOnPty line;
    line.peer.serve(2,
                    [](const ryn::sim::PtyPeer::Bytes& request) {
                        return ryn::sim::PtyPeer::Bytes{request[0], request[1], 0xAA, 0x55};
                    });
    std::uint32_t written = 0;
    const std::uint8_t request[] = {0x12, 0x34};
    EXPECT_TRUE(line.port->write(request, 2, &written).empty());
    EXPECT_EQ(written, 2u);
    std::uint8_t reply[4] = {};
    std::uint32_t got = 0;
    EXPECT_TRUE(line.port->read(reply, 4, &got, line.always).empty());
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(reply[3], 0x55);

    // A read of nothing succeeds with one empty record.
    EXPECT_TRUE(line.port->read(reply, 0, &got, line.always).empty());
    const auto entries = line.monitor->entries();
    ASSERT_EQ(line.monitor->types(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(entries[0].data, "\x12\x34");
    EXPECT_EQ(entries[1].data, std::string("\x12\x34\xAA\x55", 4));
    EXPECT_EQ(entries[2].data, "");
}

TEST(SerialPort, ShortAnswerThenSilenceIsAPartialTimeoutAndPurges)
{
    SerialOnPty line;
    line.peer.send({1, 2, 3});
    std::uint8_t buffer[8] = {};
    std::uint32_t got = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(line.port->read(buffer, 8, &got, line.always),
              ulvo::CommsError::Timeout | ulvo::CommsError::PartialRead);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(got, 0u);
    // The error record comes first, then the bytes that did arrive.
    const auto entries = line.monitor->entries();
    ASSERT_EQ(line.monitor->types(), (std::vector<int>{8, 2}));
    EXPECT_EQ(entries[0].data, "ERROR");
    EXPECT_EQ(entries[1].data, std::string("\x01\x02\x03", 3));

    // A reply dropped by the peer is a plain time-out.
    line.peer.serve(1, [](const ryn::sim::PtyPeer::Bytes&) { return ryn::sim::PtyPeer::Bytes{7}; });
    line.peer.dropReplies(1);
    EXPECT_TRUE(line.port->write(std::vector<std::uint8_t>{1}).empty());
    EXPECT_EQ(line.port->read(buffer, 1, &got, line.always), ulvo::CommsErrors(ulvo::CommsError::Timeout));
}

TEST(SerialPort, SlowAndCorruptedRepliesReachTheCallerAsTheyCame)
{
    SerialOnPty line;
    line.peer.serve(1,
                    [](const ryn::sim::PtyPeer::Bytes& request) {
                        return ryn::sim::PtyPeer::Bytes{request[0], 0x0F};
                    });
    std::uint8_t reply[2] = {};
    std::uint32_t got = 0;
    // Slow but within the 100 ms time-out.
    line.peer.setReplyDelay(std::chrono::milliseconds(30));
    line.peer.flipNextReply(0x80);
    ASSERT_TRUE(line.port->write(std::vector<std::uint8_t>{0x01}).empty());
    EXPECT_TRUE(line.port->read(reply, 2, &got, line.always).empty());
    EXPECT_EQ(reply[0], 0x81);
    // Too slow: the read gives up.
    line.peer.setReplyDelay(std::chrono::milliseconds(400));
    ASSERT_TRUE(line.port->write(std::vector<std::uint8_t>{0x02}).empty());
    EXPECT_EQ(line.port->read(reply, 2, &got, line.always), ulvo::CommsErrors(ulvo::CommsError::Timeout));
}

TEST(SerialPort, RefusingCheckerReadsNothingAndLeavesTheInput)
{
    SerialOnPty line;
    line.peer.send({5, 6});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::atomic<bool> run{false};
    ulvo::PortCanRunCheckerBool refusing(run);
    std::uint8_t buffer[2] = {};
    std::uint32_t got = 99;
    EXPECT_EQ(line.port->read(buffer, 2, &got, refusing), ulvo::CommsErrors(ulvo::CommsError::Timeout));
    EXPECT_EQ(got, 0u);
    // Not purged: the bytes are still there for the next read.
    EXPECT_TRUE(line.port->read(buffer, 2, &got, line.always).empty());
    EXPECT_EQ(buffer[1], 6);
}

TEST(SerialPort, PeerHangingUpMidReadEndsItAsInvalidPortIO)
{
    SerialOnPty line;
    line.port->setReadTimeout(5000);
    std::thread unplugger(
        [&line]()
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            line.peer.unplug();
        });
    std::uint8_t buffer[8] = {};
    std::uint32_t got = 0;
    const auto start = std::chrono::steady_clock::now();
    const ulvo::CommsErrors result = line.port->read(buffer, 8, &got, line.always);
    unplugger.join();
    EXPECT_TRUE(result.has(ulvo::CommsError::InvalidPort));
    EXPECT_TRUE(result.has(ulvo::CommsError::IO));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    // Writing to the dead line fails as well instead of passing for success.
    std::uint32_t written = 9;
    EXPECT_TRUE(line.port->write(buffer, 1, &written).has(ulvo::CommsError::InvalidPort));
    EXPECT_EQ(written, 0u);
}

// A port that reopens a pulled line's name must not reach a pseudo-terminal opened since, as
// another process's simulated line would be.
TEST(SerialPort, APulledLinesNameIsNotHandedToTheNextPseudoTerminals)
{
    SerialOnPty line;
    const std::string name = line.peer.devicePath();
    line.peer.unplug();
    // A reopen lets go of the dead line first.
    line.port->close();
    std::vector<std::unique_ptr<ryn::sim::PtyPeer>> later;
    for (int i = 0; i < 8; ++i)
    {
        later.push_back(std::make_unique<ryn::sim::PtyPeer>());
        EXPECT_NE(later.back()->devicePath(), name);
    }
    EXPECT_FALSE(line.port->open(name).empty());
}

TEST(SerialPort, ClosedPortAnswersInvalidPort)
{
    ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort(serialTestSettings()));
    ulvo::PortCanRunCheckerAlways always;
    std::uint8_t byte = 0;
    EXPECT_EQ(port->read(&byte, 1, nullptr, always), ulvo::CommsErrors(ulvo::CommsError::InvalidPort));
    EXPECT_EQ(port->write(&byte, 1, nullptr), ulvo::CommsErrors(ulvo::CommsError::InvalidPort));
    EXPECT_EQ(port->modemStatus(), 0u);
}
