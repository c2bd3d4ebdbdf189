#include "recording_traffic_listener.h"
#include "ulvo_serialportbase.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

// An in-memory serial port: each read hands out the next scripted chunk (at most the count
// asked for), an empty script answers Timeout.
class ScriptedSerialPort : public ulvo::SerialPortBase
{
public:
    bool open = false;
    std::deque<std::string> chunks;
    std::uint32_t writeLimit = 1000;
    int configureCalls = 0;
    int purgeCalls = 0;
    std::uint32_t queued = 0;

    std::uint32_t timeout() override { return m_settings.readTimeoutConstant; }
    std::uint32_t modemStatus() override { return 0; }

protected:
    bool isOpenLocked() override { return open; }
    ulvo::CommsErrors statusLocked(std::uint32_t& bytesQueued) override
    {
        bytesQueued = queued;
        return {};
    }
    void purgeInputLocked() override { ++purgeCalls; }
    ulvo::CommsErrors readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                                 ulvo::PortCanRunChecker&) override
    {
        if (chunks.empty())
            return ulvo::CommsError::Timeout;
        std::string chunk = chunks.front();
        chunks.pop_front();
        const auto n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(chunk.size()));
        std::copy_n(chunk.begin(), n, buffer);
        *bytesRead = n;
        return {};
    }
    ulvo::CommsErrors writeLocked(const std::uint8_t*, std::uint32_t count,
                                  std::uint32_t* bytesWritten) override
    {
        *bytesWritten = std::min(count, writeLimit);
        return {};
    }
    ulvo::CommsErrors setTimeoutLocked(std::uint32_t) override { return {}; }
    ulvo::CommsErrors configureLocked(const ulvo::SerialSettings&) override
    {
        ++configureCalls;
        return {};
    }
    ulvo::CommsErrors modemControlLocked(std::uint32_t) override { return {}; }
};

} // namespace

TEST(CommsErrors, TextNamesEachSetCodeWithATrailingBlank)
{
    EXPECT_EQ(ulvo::commsErrorText({}), "");
    EXPECT_EQ(ulvo::commsErrorText(ulvo::CommsError::Timeout | ulvo::CommsError::PartialRead),
              "Timeout PartialRead ");
    // Driver bits without a name are left out of the text but kept in the set.
    const auto odd = ulvo::CommsErrors::fromBits(0x20 | 0x1);
    EXPECT_EQ(ulvo::commsErrorText(odd), "RxOver ");
    EXPECT_EQ(odd.bits(), 0x21u);
}

TEST(PortBase, VectorWriteThatMovesFewerBytesIsExactlyPartialRead)
{
    ulvo::RCPtr<ScriptedSerialPort> port(new ScriptedSerialPort);
    port->writeLimit = 3;
    EXPECT_EQ(port->write(std::vector<std::uint8_t>{1, 2, 3}), ulvo::CommsErrors());
    EXPECT_EQ(port->write(std::vector<std::uint8_t>{1, 2, 3, 4}),
              ulvo::CommsErrors(ulvo::CommsError::PartialRead));
    EXPECT_EQ(port->write(std::vector<std::uint8_t>{}), ulvo::CommsErrors());
}

TEST(PortBase, ReadAppendGrowsByExactlyTheBytesRead)
{
    ulvo::RCPtr<ScriptedSerialPort> port(new ScriptedSerialPort);
    ulvo::PortCanRunCheckerAlways always;
    std::vector<std::uint8_t> buffer{9};
    port->chunks = {"ab", "c", "def"};
    EXPECT_TRUE(port->readAppend(buffer, 6, always).empty());
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 'a', 'b', 'c', 'd', 'e', 'f'}));

    // A failing step ends the read and the buffer keeps only what arrived.
    port->chunks = {"gh"};
    EXPECT_EQ(port->readAppend(buffer, 5, always), ulvo::CommsErrors(ulvo::CommsError::Timeout));
    EXPECT_EQ(buffer.size(), 9u);
    EXPECT_EQ(buffer.back(), 'h');

    // A checker that says stop at once reads nothing.
    std::atomic<bool> run{false};
    ulvo::PortCanRunCheckerBool stopped(run);
    port->chunks = {"ij"};
    EXPECT_TRUE(port->readAppend(buffer, 2, stopped).empty());
    EXPECT_EQ(buffer.size(), 9u);
}

TEST(PortBase, DrainPendingInputPurgesOnlyWhenBytesWait)
{
    ulvo::RCPtr<ScriptedSerialPort> port(new ScriptedSerialPort);
    ulvo::PortCanRunCheckerAlways always;
    port->open = true;
    port->drainPendingInput(100, always);
    EXPECT_EQ(port->purgeCalls, 0);
    port->queued = 5;
    port->drainPendingInput(100, always);
    EXPECT_EQ(port->purgeCalls, 1);
    port->open = false;
    port->drainInput(100, always);
    EXPECT_EQ(port->purgeCalls, 1);
}

TEST(SerialPortBase, SettingsReachTheDeviceOnlyWhenChangedAndOpen)
{
    ulvo::RCPtr<ScriptedSerialPort> port(new ScriptedSerialPort);
    ulvo::SerialSettings settings = port->settings();
    settings.baudRate = 9600;
    port->setSettings(settings); // closed: stored only
    EXPECT_EQ(port->configureCalls, 0);
    EXPECT_EQ(port->settings().baudRate, 9600u);

    port->open = true;
    port->setSettings(settings); // equal record
    EXPECT_EQ(port->configureCalls, 0);
    settings.parity = ulvo::kParityEven;
    port->setSettings(settings);
    EXPECT_EQ(port->configureCalls, 1);

    port->setReadTimeout(150);
    EXPECT_EQ(port->timeout(), 150u);
}

TEST(SerialPortBase, ByteTimeIsWholeMillisecondsPerCharacter)
{
    struct Case
    {
        std::uint32_t baud;
        std::int32_t dataBits, parity, stopBits;
        double expected;
    };
    for (const Case& c : {Case{9600, 3, 0, 0, 1}, Case{115200, 3, 0, 0, 0}, Case{1200, 3, 2, 2, 10},
                          Case{300, 0, 0, 0, 23}, Case{0, 3, 0, 0, 0}})
    {
        ulvo::RCPtr<ScriptedSerialPort> port(new ScriptedSerialPort);
        ulvo::SerialSettings settings;
        settings.baudRate = c.baud;
        settings.dataBits = c.dataBits;
        settings.parity = c.parity;
        settings.stopBits = c.stopBits;
        port->setSettings(settings);
        EXPECT_EQ(port->byteTime(), c.expected) << c.baud;
    }
}
