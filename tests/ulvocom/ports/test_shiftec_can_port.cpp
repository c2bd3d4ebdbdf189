/*
 * Drives ShiftecCanPort against a simulated USB chip and checks both directions byte by byte. The
 * tests feed 15-byte adapter packets into the chip, let read() decode them, and take back the
 * 19-byte packets that the port wrote. The fixture holds the simulated bus, the adapter chip, one
 * port and a traffic monitor. takeWritten() empties the chip's record, so a test calls it before
 * the step whose output it wants to see alone.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "fake_ftdi.h"
#include "recording_traffic_listener.h"
#include "ulvo_shifteccanport.h"

namespace
{

using ShiftecBytes = std::vector<std::uint8_t>;

// A 15-byte packet from the adapter with its check byte.
ShiftecBytes shiftecPacket(std::uint8_t kind, std::initializer_list<std::pair<int, std::uint8_t>> bytes)
{
    ShiftecBytes packet(15, 0);
    packet[0] = kind;
    for (auto [at, value] : bytes)
        packet[static_cast<std::size_t>(at)] = value;
    // The sum of bytes 0 to 13 is cut to eight bits. It comes after the assignments because it
    // covers them: kind 0xC2 with byte 1 set to 2 gives 0xC4.
    packet[14] = static_cast<std::uint8_t>(std::accumulate(packet.begin(), packet.begin() + 14, 0u));
    return packet;
}

// A received data frame: identifier word little-endian in bytes 2 to 5, data from byte 6.
ShiftecBytes shiftecFrame(std::uint32_t word, std::uint8_t length, std::uint8_t firstData = 0xA0)
{
    std::initializer_list<std::pair<int, std::uint8_t>> none{};
    ShiftecBytes packet = shiftecPacket(0xC1, none);
    // The length shares byte 1 with the bit 0x10, so length 4 becomes 0x14.
    packet[1] = static_cast<std::uint8_t>(0x10 | length);
    for (int i = 0; i < 4; ++i)
        packet[2 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    // Eight data bytes are filled whatever the length says. With the default start value the
    // second one is 0xA1.
    for (int i = 0; i < 8; ++i)
        packet[6 + i] = static_cast<std::uint8_t>(firstData + i);
    // The check byte from shiftecPacket covered only the kind, so it is summed again once the
    // other bytes are in place.
    packet[14] = static_cast<std::uint8_t>(std::accumulate(packet.begin(), packet.begin() + 14, 0u));
    return packet;
}

ShiftecBytes shiftecJoined(std::initializer_list<ShiftecBytes> parts)
{
    ShiftecBytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ShiftecBench : public ::testing::Test
{
protected:
    ShiftecBench()
    {
        // An unrelated chip joins the bus first, so the adapter is not the first device and the
        // tests reach it as device 1.
        m_bus->addChip("USB Serial", "FT0001");
        m_chip = m_bus->addChip("Shiftec USB-CAN", "SH0001");
    }

    // Opens at 750,000 bit/s, which the port rounds to 500,000. The configuration packet is
    // dropped and the monitor attached only afterwards, so a test sees just the traffic it causes
    // itself.
    ulvo::ShiftecCanPort& opened(ulvo::ShiftecCanOptions options = {})
    {
        m_port = std::make_unique<ulvo::ShiftecCanPort>(1, std::move(options));
        // A fatal assertion cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_EQ(m_port->open({750000, 0}), 0u);
        m_chip->takeWritten();
        m_port->attachMonitor(m_monitor);
        return *m_port;
    }

    // Declared first and so destroyed last: the bus outlives the port that works on it.
    ryn::sim::ScopedFtdiBus m_bus;
    std::shared_ptr<ryn::sim::FakeFtdiChip> m_chip;
    std::unique_ptr<ulvo::ShiftecCanPort> m_port;
    std::shared_ptr<ryn::sim::RecordingTrafficListener> m_monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
};

// Entries A and E hold both "Shiftec" and "CAN", in either order, and are removed. B lacks the
// second word and C has the wrong case, so they stay, and the remaining entries keep their order.
TEST(ShiftecDevices, OnlyBothWordsInTheirCaseMakeAnAdapter)
{
    std::vector<ulvo::FtdiDeviceInfo> devices = {
        {0, L"Shiftec USB-CAN", "A"}, {1, L"Shiftec USB", "B"}, {2, L"SHIFTEC can", "C"},
        {3, L"FT232R", "D"},          {4, L"CAN Shiftec", "E"},
    };
    ulvo::removeShiftecDevices(devices);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].serialNumber, "B");
    EXPECT_EQ(devices[1].serialNumber, "C");
    EXPECT_EQ(devices[2].serialNumber, "D");
}

TEST_F(ShiftecBench, OpenSendsTheConfigurationAtTheNearestRate)
{
    ulvo::ShiftecCanPort port(1);
    EXPECT_EQ(port.nearestBitRate({750000, 0}).nominal, 500000u); // a tie goes to the slower rate
    EXPECT_EQ(port.nearestBitRate({2000000, 0}).nominal, 1000000u);
    EXPECT_EQ(port.nearestBitRate({0, 0}).nominal, 125000u);
    ASSERT_EQ(port.open({750000, 0}), 0u);
    EXPECT_EQ(m_chip->baudRate, ulvo::ShiftecCanPort::kBaudRate);
    const ShiftecBytes sent = m_chip->takeWritten();
    ASSERT_EQ(sent.size(), 19u);
    EXPECT_EQ(sent[1], 7); // 500,000 bit/s
    EXPECT_EQ(sent[8], 1);
    // The check byte of a configuration packet sits at index 14, not at the end. The sum runs over
    // bytes 0 to 17 and counts its own place as zero.
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 18; ++i)
        sum = static_cast<std::uint8_t>(sum + (i == 14 ? 0 : sent[i]));
    EXPECT_EQ(sent[14], sum);

    // Only two chips are on the bus, so device 7 does not exist and the failed open must leave the
    // port closed.
    ulvo::ShiftecCanPort missing(7);
    EXPECT_EQ(missing.open({500000, 0}), 0x400u);
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(ShiftecBench, WritePacksTheFrame)
{
    auto& port = opened();
    ulvo::CanFrame frame;
    frame.identifier = 0x1ABCDEF0;
    frame.type = ulvo::kCanTypeExtended;
    frame.length = 3;
    frame.data[0] = 0x11;
    frame.data[2] = 0x33;
    EXPECT_EQ(port.write(frame), 0u);
    const ShiftecBytes sent = m_chip->takeWritten();
    ASSERT_EQ(sent.size(), 19u);
    const ShiftecBytes head(sent.begin(), sent.begin() + 13);
    // The extended flag 0x20000000 is merged into the identifier: 0x1ABCDEF0 becomes 0x3ABCDEF0,
    // sent low byte first as F0 DE BC 3A. Data starts at byte 10.
    EXPECT_EQ(head, (ShiftecBytes{0xCF, 3, 0, 0, 0, 0, 0xF0, 0xDE, 0xBC, 0x3A, 0x11, 0, 0x33}));
    EXPECT_EQ(sent[18], static_cast<std::uint8_t>(std::accumulate(sent.begin(), sent.begin() + 18, 0u)));

    // A length above 8 is refused before anything is sent. The length is still 12 after close(),
    // yet the answer changes to 0x1400, so the closed state is tested before the length. The
    // monitor hears of both refusals.
    frame.length = 12;
    EXPECT_EQ(port.write(frame), 0x8000u);
    EXPECT_TRUE(m_chip->takeWritten().empty());
    port.close();
    EXPECT_EQ(port.write(frame), 0x1400u);
    EXPECT_EQ(m_monitor->types(),
              (std::vector<int>{ulvo::kTrafficSent, ulvo::kTrafficSendError, ulvo::kTrafficSendError}));
}

TEST_F(ShiftecBench, ReadDecodesTypesAndTimestamps)
{
    auto& port = opened();
    const struct
    {
        std::uint32_t word;
        std::uint32_t identifier;
        std::uint32_t type;
    } cases[] = {
        {0x123, 0x123, 0},
        {0x20000000 | 0x1ABCDEF, 0x1ABCDEF, 2},
        {0x80000000 | 0x5, 0x5, 128},
    };
    // Bytes 6 and 7 hold the time low byte first, 0x2710 or 10,000. Data frames carry no time, so
    // the three reads below share this last known value, multiplied by 1,000,000.
    m_chip->feed(shiftecPacket(0xC2, {{1, 2}, {2, 7}, {6, 0x10}, {7, 0x27}}));
    for (const auto& c : cases)
    {
        m_chip->feed(shiftecFrame(c.word, 4));
        ulvo::CanFrame frame;
        std::uint64_t stamp = 0;
        ASSERT_EQ(port.read(frame, &stamp, 200), 0u) << std::hex << c.word;
        EXPECT_EQ(frame.identifier, c.identifier);
        EXPECT_EQ(frame.type, c.type);
        EXPECT_EQ(frame.length, 4);
        EXPECT_EQ(frame.data[1], 0xA1);
        EXPECT_EQ(stamp, 0x2710ull * 1000000u);
    }
}

TEST_F(ShiftecBench, RemoteBitHonouredOnlyFromNewerFirmware)
{
    auto& port = opened();
    ulvo::CanFrame frame;
    m_chip->feed(shiftecFrame(0x40000000 | 0x321, 0)); // status bytes still 0 and 0
    ASSERT_EQ(port.read(frame, nullptr, 200), 0u);
    EXPECT_EQ(frame.type, 0u);
    // The status packet stands ahead of the frame in the same feed. One read() takes in both, and
    // byte 1 being 2 is enough to make bit 0x40000000 count for the frame that follows.
    m_chip->feed(shiftecJoined({shiftecPacket(0xC2, {{1, 2}}), shiftecFrame(0x40000000 | 0x321, 0)}));
    EXPECT_EQ(port.read(frame, nullptr, 200), 0u);
    EXPECT_EQ(frame.type, 1u);
}

TEST_F(ShiftecBench, StatusPacketsSetBusBits)
{
    auto& port = opened();
    const struct
    {
        std::uint8_t first;
        std::uint8_t second;
        ulvo::CanStatus status;
    } cases[] = {
        {0x60, 0x61, 0x4}, {0x60, 0x60, 0x0}, {0x80, 0x00, 0x8}, {0x00, 0xFF, 0x10}, {0x00, 0x00, 0x0},
    };
    // The cases share one port, so a packet must replace the earlier bits and not add to them: 0x4
    // from the first case is gone after the second. A zero timeout still takes in waiting packets,
    // and 0x20 only says that no frame came.
    for (const auto& c : cases)
    {
        m_chip->feed(shiftecPacket(0xC2, {{3, c.first}, {4, c.second}}));
        ulvo::CanFrame frame;
        const ulvo::CanStatus result = port.read(frame, nullptr, 0);
        EXPECT_EQ(port.status(), c.status) << int(c.first) << " " << int(c.second);
        EXPECT_EQ(result, c.status | 0x20u);
    }
}

TEST_F(ShiftecBench, BadPacketsAreSkippedAndTheStreamRealigns)
{
    auto& port = opened();
    ShiftecBytes corrupt = shiftecFrame(0x111, 2);
    // Inverting the check byte guarantees a mismatch, whatever the sum was.
    corrupt[14] ^= 0xFF;
    // Three stray bytes put the next frame off its boundary: the reader finds its start inside
    // the bad packet and completes it; a 19-byte echo is skipped.
    m_chip->feed(
        shiftecJoined({corrupt,
                       {0x00, 0x01, 0x02},
                       shiftecFrame(0x222, 1),
                       ShiftecBytes{0xCF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                       shiftecFrame(0x333, 1)}));
    ulvo::CanFrame frame;
    ASSERT_EQ(port.read(frame, nullptr, 500), 0u);
    EXPECT_EQ(frame.identifier, 0x222u);
    ASSERT_EQ(port.read(frame, nullptr, 500), 0u);
    EXPECT_EQ(frame.identifier, 0x333u);
    // Reading the last frame has used up the bad packet, the stray bytes and the echo as well.
    EXPECT_EQ(m_chip->pendingIncoming(), 0u);
}

TEST_F(ShiftecBench, TimeoutWithoutFrameIsQueueEmptyAndReported)
{
    auto& port = opened();
    ShiftecBytes corrupt = shiftecFrame(0x111, 2);
    corrupt[14] ^= 0xFF;
    m_chip->feed(corrupt);
    ulvo::CanFrame frame;
    EXPECT_EQ(port.read(frame, nullptr, 60), 0x20u);
    // The dropped packet and the timeout together give one monitor entry, not two.
    EXPECT_EQ(m_monitor->types(), std::vector<int>{ulvo::kTrafficReceiveError});
}

TEST_F(ShiftecBench, AcceptanceRangesFilterByType)
{
    ulvo::ShiftecCanOptions options;
    options.filter = true;
    options.acceptance[0] = {{0x100, 0x1FF}};
    auto& port = opened(options);
    // 0x200 lies above the range. 0x150 lies inside it but is an extended identifier, which the
    // range at index 0 does not admit. 0x1FF passes because the upper end belongs to the range.
    m_chip->feed(
        shiftecJoined({shiftecFrame(0x200, 1), shiftecFrame(0x20000000 | 0x150, 1), shiftecFrame(0x1FF, 1)}));
    ulvo::CanFrame frame;
    ASSERT_EQ(port.read(frame, nullptr, 500), 0u);
    EXPECT_EQ(frame.identifier, 0x1FFu);
    EXPECT_EQ(frame.type, 0u);
}

TEST_F(ShiftecBench, ClosedPortAnswersNotPresent)
{
    ulvo::ShiftecCanPort port(1);
    ulvo::CanFrame frame;
    EXPECT_EQ(port.read(frame, nullptr, 0), 0x1400u);
    EXPECT_EQ(port.clear(), 0x1400u);
    EXPECT_EQ(port.reapplySettings(), 0x1400u);
    EXPECT_FALSE(port.isUsable());
    ASSERT_EQ(port.open({125000, 0}), 0u);
    m_chip->takeWritten();
    EXPECT_EQ(port.reapplySettings(), 0u);
    const ShiftecBytes sent = m_chip->takeWritten();
    ASSERT_EQ(sent.size(), 19u);
    // 31 stands for 125,000 bit/s where 7 stood for 500,000, so the resent packet carries the rate
    // this port was opened with.
    EXPECT_EQ(sent[1], 31);
    EXPECT_EQ(sent[8], 1);
}

} // namespace

namespace
{

TEST_F(ShiftecBench, KeepAliveResendsTheStoredConfigurationAfterASecond)
{
    auto& port = opened();
    ulvo::CanFrame frame;
    port.read(frame, nullptr, 0);
    EXPECT_TRUE(m_chip->takeWritten().empty());
    // The wait is a little over one second, so the next read() finds the keep-alive due. The read
    // just after opening sent nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    port.read(frame, nullptr, 0);
    const ShiftecBytes sent = m_chip->takeWritten();
    ASSERT_EQ(sent.size(), 19u);
    EXPECT_EQ(sent[1], 7);
    EXPECT_EQ(sent[8], 0); // only open and reapplySettings mark their copies
}

} // namespace
