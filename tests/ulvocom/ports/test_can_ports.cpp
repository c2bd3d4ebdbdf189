#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <linux/can/error.h>

#include "loopback_can_bus.h"
#include "recording_traffic_listener.h"
#include "ulvo_kvaserport.h"
#include "ulvo_pcanport.h"
#include "ulvo_vectorport.h"

namespace
{

using ryn::sim::LoopbackCanBus;

// A bus with one PEAK, one Kvaser and one virtual interface, a peer node on each, and a monitor.
class CanPortBench : public ::testing::Test
{
protected:
    CanPortBench()
    {
        m_bus.addInterface("can0", "peak_usb", true, "PCAN-USB FD");
        m_bus.addInterface("can1", "kvaser_usb", true);
        m_bus.addInterface("can2", "", false);
    }

    template<class Port>
    Port& attached(Port& port)
    {
        port.attachMonitor(m_monitor);
        return port;
    }

    static platform::devices::CanWireFrame wireFrame(std::uint32_t id,
                                                     std::initializer_list<std::uint8_t> bytes)
    {
        platform::devices::CanWireFrame frame;
        frame.id = id;
        frame.length = static_cast<std::uint8_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), frame.data.begin());
        return frame;
    }

    static ulvo::CanFrame canFrame(std::uint32_t id, std::uint32_t type, std::uint8_t length,
                                   std::uint8_t flags = 0)
    {
        ulvo::CanFrame frame;
        frame.identifier = id;
        frame.type = type;
        frame.length = length;
        frame.flags = flags;
        for (std::uint8_t i = 0; i < length; ++i)
            frame.data[i] = static_cast<std::uint8_t>(i + 1);
        return frame;
    }

    LoopbackCanBus m_bus;
    std::shared_ptr<ryn::sim::RecordingTrafficListener> m_monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
};

TEST_F(CanPortBench, NearestRatesOfTheAdapterTables)
{
    ulvo::PCanPort pcan("can0", m_bus);
    ulvo::KvaserCanPort kvaser("can1", false, m_bus);
    ulvo::CanPortVectorXL vector("can2", m_bus);
    const struct
    {
        ulvo::CanPort& port;
        std::uint64_t requested;
        std::uint64_t chosen;
    } cases[] = {
        {pcan, 90000, 95238},     // 5,238 against 6,667
        {pcan, 500000, 500000},   // equal
        {pcan, 2000000, 1000000}, // above the fastest
        {pcan, 0, 5000},          // below the slowest
        {pcan, 900000, 800000},   // a tie goes to the slower rate
        {kvaser, 70000, 62000},   // 8,000 against 13,000
        {kvaser, 83000, 83000},   {kvaser, 1, 10000}, {vector, 123456, 123456}, // any rate
    };
    for (const auto& c : cases)
    {
        const ulvo::CanBitRate chosen = c.port.nearestBitRate({c.requested, 7});
        EXPECT_EQ(chosen.nominal, c.chosen) << c.requested;
        EXPECT_EQ(chosen.data, &c.port == &vector ? 7u : c.chosen) << c.requested;
    }
}

TEST_F(CanPortBench, StatusTranslationTables)
{
    const std::pair<int, ulvo::CanStatus> kvaser[] = {
        {0, 0},     {-1, 0x8000}, {-43, 0x8000}, {-3, 0x1400}, {-24, 0x1400}, {-16, 0x200},  {-23, 0x200},
        {-13, 0x1}, {-2, 0x20},   {-7, 0x20},    {-4, 0x2000}, {-5, 0x2000},  {-6, 0x10000}, {-99, 0x10000}};
    for (auto [code, status] : kvaser)
        EXPECT_EQ(ulvo::kvaserStatusToCanStatus(code), status) << code;
    const std::pair<int, ulvo::CanStatus> vector[] = {{0, 0},        {10, 0x20},    {11, 0x1},
                                                      {101, 0x8000}, {111, 0x8000}, {12, 0x10000}};
    for (auto [code, status] : vector)
        EXPECT_EQ(ulvo::vectorStatusToCanStatus(code), status) << code;
}

TEST_F(CanPortBench, CanFdDlcTable)
{
    const std::uint8_t lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    for (std::uint8_t dlc = 0; dlc < 16; ++dlc)
        EXPECT_EQ(ulvo::canFdLengthOfDlc(dlc), lengths[dlc]) << int(dlc);
}

TEST_F(CanPortBench, PCanSetsTheRateWhenPermittedAndCautionsWhenNot)
{
    ulvo::PCanPort port("can0", m_bus);
    attached(port);
    EXPECT_EQ(port.open({90000, 0}), 0u);
    EXPECT_EQ(m_bus.bitRate("can0"), 95238u);

    m_bus.interface("can0").ratePermitted = false;
    m_bus.interface("can0").bitRate = 250000;
    EXPECT_EQ(port.open({500000, 0}), 0u);
    EXPECT_TRUE(port.isOpen());
    int cautions = 0;
    for (const auto& entry : m_monitor->entries())
        if (entry.type == ulvo::kTrafficWarningText)
        {
            ++cautions;
            EXPECT_EQ(
                entry.data,
                "CAUTION: Channel has been initialized but at a different bit rate to the requested rate.");
        }
    EXPECT_EQ(cautions, 1);
}

TEST_F(CanPortBench, PCanRefusesInvalidAndMissingChannels)
{
    ulvo::PCanPort invalid("", m_bus);
    EXPECT_EQ(invalid.open({500000, 0}), 0x8000u);
    ulvo::PCanPort missing("can9", m_bus);
    EXPECT_EQ(missing.open({500000, 0}), 0x1400u);
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(CanPortBench, PCanFramesBothWaysWithMonitorWords)
{
    ulvo::PCanPort port("can0", m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    auto peer = m_bus.peer("can0");

    const std::size_t before = m_monitor->entries().size();
    ulvo::CanFrame frame;
    EXPECT_EQ(port.read(frame, nullptr, 0), 0x20u);
    EXPECT_EQ(m_monitor->entries().size(), before); // an empty queue is not reported

    auto extended = wireFrame(0x1ABCDEF0, {9, 8, 7});
    extended.extended = true;
    peer->send(extended);
    std::uint64_t stamp = 0;
    ASSERT_EQ(port.read(frame, &stamp, 100), 0u);
    EXPECT_EQ(frame.identifier, 0x1ABCDEF0u);
    EXPECT_EQ(frame.type, 2u);
    EXPECT_EQ(frame.length, 3);
    EXPECT_EQ(frame.data[2], 7);
    EXPECT_NE(stamp, 0u);

    EXPECT_EQ(port.write(canFrame(0x7FF, 0, 2)), 0u);
    platform::devices::CanWireFrame sent;
    ASSERT_EQ(peer->receive(sent), 0);
    EXPECT_EQ(sent.id, 0x7FFu);
    EXPECT_EQ(sent.length, 2);

    const auto entries = m_monitor->entries();
    ASSERT_EQ(entries.size(), before + 2);
    EXPECT_EQ(entries[before].type, ulvo::kTrafficReceived);
    EXPECT_EQ(entries[before].identifier, 0x1ABCDEF0u | 0x80000000u);
    EXPECT_EQ(entries[before].flags, 1);
    EXPECT_EQ(entries[before].data, std::string("\x09\x08\x07", 3));
    EXPECT_EQ(entries[before + 1].type, ulvo::kTrafficSent);
    EXPECT_EQ(entries[before + 1].identifier, 0x7FFu);
}

TEST_F(CanPortBench, PCanRefusesLengthsNoDlcGivesAndReportsThem)
{
    ulvo::PCanPort port("can0", m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    auto peer = m_bus.peer("can0");
    const std::size_t before = m_monitor->entries().size();

    EXPECT_EQ(port.write(canFrame(0x10, 0, 10, ulvo::kCanFlagFd)), 0x8000u);
    EXPECT_EQ(port.write(canFrame(0x10, 0, 9)), 0x8000u); // a classic frame holds 8 bytes
    platform::devices::CanWireFrame sent;
    EXPECT_EQ(peer->receive(sent), EAGAIN);
    EXPECT_EQ(m_monitor->types().size(), before + 2);
    EXPECT_EQ(m_monitor->types().back(), ulvo::kTrafficSendError);

    EXPECT_EQ(port.write(canFrame(0x10, 0, 12, ulvo::kCanFlagFd | ulvo::kCanFlagBitRateSwitch)), 0u);
    ASSERT_EQ(peer->receive(sent), 0);
    EXPECT_TRUE(sent.fd && sent.bitRateSwitch);
    EXPECT_EQ(sent.length, 12);
}

TEST_F(CanPortBench, PCanStatusFollowsErrorFramesAndUnplugging)
{
    ulvo::PCanPort port("can0", m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    m_bus.raiseErrorFrame("can0", CAN_ERR_CRTL, CAN_ERR_CRTL_RX_PASSIVE);
    m_bus.raiseErrorFrame("can0", CAN_ERR_BUSOFF);
    ulvo::CanFrame frame;
    EXPECT_EQ(port.read(frame, nullptr, 0), 0x20u); // error frames are no frames
    EXPECT_EQ(port.status(), 0x8u | 0x10u);

    m_bus.removeInterface("can0");
    EXPECT_EQ(port.status(), 0x1400u);
    EXPECT_FALSE(port.isUsable());
    EXPECT_EQ(port.read(frame, nullptr, 0), 0x1400u);
    EXPECT_EQ(m_monitor->types().back(), ulvo::kTrafficReceiveError);
}

TEST_F(CanPortBench, KvaserErrorFrameIsInvalidDataNeverSuccess)
{
    ulvo::KvaserCanPort port("can1", true, m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    m_bus.raiseErrorFrame("can1", CAN_ERR_BUSOFF | CAN_ERR_PROT);
    ulvo::CanFrame frame;
    frame.identifier = 0xDEAD;
    EXPECT_EQ(port.read(frame, nullptr, 100), 0x20000u);
    EXPECT_EQ(frame.identifier, 0xDEADu);
    EXPECT_EQ(m_monitor->types(), std::vector<int>{ulvo::kTrafficReceiveError});
    EXPECT_EQ(m_bus.restartCount("can1"), 1); // bus-off with automatic reset
    EXPECT_EQ(port.status(), 0u);
}

TEST_F(CanPortBench, KvaserIdentifierWordsAndWriteFlags)
{
    ulvo::KvaserCanPort port("can1", false, m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    auto peer = m_bus.peer("can1");
    auto remote = wireFrame(0x123, {});
    remote.remote = true;
    peer->send(remote);
    ulvo::CanFrame frame;
    ASSERT_EQ(port.read(frame, nullptr, 100), 0u);
    EXPECT_EQ(frame.type, 1u);
    EXPECT_EQ(frame.identifier, 0x123u);

    EXPECT_EQ(port.write(canFrame(0x1234567, 2, 8)), 0u);
    platform::devices::CanWireFrame sent;
    ASSERT_EQ(peer->receive(sent), 0);
    EXPECT_TRUE(sent.extended);
    EXPECT_EQ(sent.id, 0x1234567u);

    m_bus.interface("can1").sendError = ENOBUFS;
    EXPECT_EQ(port.write(canFrame(0x1, 0, 1)), 0x1u);

    const auto entries = m_monitor->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].identifier, 0x123u | 0x40000000u);
    EXPECT_EQ(entries[1].identifier, 0x1234567u | 0x80000000u);
    EXPECT_EQ(entries[2].type, ulvo::kTrafficSendError);
}

TEST_F(CanPortBench, VectorReceiveErrorWithoutCauseIsNoFrame)
{
    ulvo::CanPortVectorXL port("can0", m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 2000000}), 0u);
    EXPECT_TRUE(port.canFdMode());
    m_bus.raiseErrorFrame("can0", CAN_ERR_CRTL, CAN_ERR_CRTL_ACTIVE);
    ulvo::CanFrame frame;
    EXPECT_EQ(port.read(frame, nullptr, 20), 0x20u);
    m_bus.raiseErrorFrame("can0", CAN_ERR_CRTL, CAN_ERR_CRTL_RX_OVERFLOW);
    EXPECT_EQ(port.read(frame, nullptr, 20), 0x2u);
    m_bus.raiseErrorFrame("can0", CAN_ERR_PROT);
    EXPECT_EQ(port.read(frame, nullptr, 20), 0x20000u);
    EXPECT_EQ(m_monitor->types(), (std::vector<int>{ulvo::kTrafficReceiveError, ulvo::kTrafficReceiveError}));

    auto peer = m_bus.peer("can0");
    auto fd = wireFrame(0x55, {});
    fd.fd = true;
    fd.length = 32;
    fd.data[31] = 0x31;
    peer->send(fd);
    ASSERT_EQ(port.read(frame, nullptr, 20), 0u);
    EXPECT_EQ(frame.length, 32);
    EXPECT_EQ(frame.flags & ulvo::kCanFlagFd, ulvo::kCanFlagFd);
    EXPECT_EQ(frame.data[31], 0x31);
}

TEST_F(CanPortBench, VectorClassicModeRefusesLongFramesUnreported)
{
    ulvo::CanPortVectorXL port("can2", m_bus);
    attached(port);
    ASSERT_EQ(port.open({500000, 0}), 0u);
    EXPECT_FALSE(port.canFdMode());
    EXPECT_EQ(port.write(canFrame(0x10, 0, 12)), 0x8000u);
    EXPECT_EQ(port.write(canFrame(0x10, 0, 8, ulvo::kCanFlagFd)), 0x8000u);
    EXPECT_TRUE(m_monitor->types().empty());
    EXPECT_EQ(port.status(), 0x20u);

    ulvo::CanPortVectorXL closed("can2", m_bus);
    ulvo::CanFrame frame;
    EXPECT_EQ(closed.read(frame, nullptr, 0), 0x200u);
    EXPECT_EQ(closed.status(), 0x4000000u);
    ulvo::CanPortVectorXL unknown("can7", m_bus);
    EXPECT_EQ(unknown.open({500000, 0}), 0x8000u);
}

TEST_F(CanPortBench, VectorRefusedRateClosesThePort)
{
    m_bus.interface("can2").rateRefused = true;
    ulvo::CanPortVectorXL port("can2", m_bus);
    EXPECT_EQ(port.open({500000, 0}), 0x8000u);
    EXPECT_FALSE(port.isOpen());
    m_bus.interface("can2").ratePermitted = false; // no init access: the driver's rate stays
    EXPECT_EQ(port.open({500000, 0}), 0u);
}

TEST_F(CanPortBench, CancelReadEndsAWaitOnAnotherThread)
{
    const std::function<std::unique_ptr<ulvo::CanPort>()> makers[] = {
        [this] { return std::make_unique<ulvo::PCanPort>("can0", m_bus); },
        [this] { return std::make_unique<ulvo::KvaserCanPort>("can1", false, m_bus); },
        [this] { return std::make_unique<ulvo::CanPortVectorXL>("can2", m_bus); },
    };
    for (const auto& make : makers)
    {
        auto port = make();
        ASSERT_EQ(port->open({500000, 0}), 0u);
        const auto start = std::chrono::steady_clock::now();
        std::thread canceller(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                port->cancelRead();
            });
        ulvo::CanFrame frame;
        EXPECT_EQ(port->read(frame, nullptr, 10000), 0x20u);
        canceller.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST_F(CanPortBench, ChannelListsByDriver)
{
    m_bus.addInterface("can3", "peak_usb", false);
    m_bus.addInterface("can4", "peak_pciefd", false);
    m_bus.addInterface("can5", "kvaser_pciefd", false, "Kvaser PCIEcan 4xHS");

    const auto pcan = ulvo::listPCanChannels(m_bus);
    ASSERT_EQ(pcan.size(), 3u);
    EXPECT_EQ(pcan[0].handle, 0x51);
    EXPECT_EQ(pcan[0].name, ulvo::String(L"PCAN-USB FD"));
    EXPECT_EQ(pcan[0].interfaceName, "can0");
    EXPECT_EQ(pcan[1].handle, 0x52);
    EXPECT_EQ(pcan[1].name, ulvo::String(L"PCAN-USB interface, channel 2"));
    EXPECT_EQ(pcan[2].handle, 0x41);
    EXPECT_EQ(pcan[2].name, ulvo::String(L"PCAN-PCI interface, channel 1"));

    const auto kvaser = ulvo::listKvaserChannels(m_bus);
    ASSERT_EQ(kvaser.size(), 2u);
    EXPECT_EQ(kvaser[0].channel, 0);
    EXPECT_EQ(kvaser[0].name, ulvo::String(L"Kvaser CAN Port 1"));
    EXPECT_EQ(kvaser[0].interfaceName, "can1");
    EXPECT_EQ(kvaser[1].name, ulvo::String(L"Kvaser PCIEcan 4xHS"));
    EXPECT_EQ(ulvo::kvaserChannelCount(m_bus), 2);
    EXPECT_TRUE(ulvo::listVectorChannels().empty());

    for (int i = 0; i < 299; ++i)
        m_bus.addInterface("kv" + std::to_string(i), "kvaser_usb", false);
    EXPECT_EQ(ulvo::kvaserChannelCount(m_bus), 0); // 301 is more than CANlib counts
    EXPECT_TRUE(ulvo::listKvaserChannels(m_bus).empty());

    m_bus.setAvailable(false);
    EXPECT_TRUE(ulvo::listPCanChannels(m_bus).empty());
    EXPECT_EQ(ulvo::kvaserChannelCount(m_bus), 0);
}

TEST(PCanChannelNames, FixedTable)
{
    const std::pair<std::uint8_t, const wchar_t*> cases[] = {
        {0x21, L"PCAN-ISA interface, channel 1"},
        {0x28, L"PCAN-ISA interface, channel 8"},
        {0x31, L"PCAN-Dongle/LPT interface, channel 1"},
        {0x48, L"PCAN-PCI interface, channel 8"},
        {0x52, L"PCAN-USB interface, channel 2"},
        {0x62, L"PCAN-PC Card interface, channel 2"},
        {0x29, L""},
        {0x63, L""},
    };
    for (auto [handle, name] : cases)
        EXPECT_EQ(ulvo::pcanChannelName(handle), ulvo::String(name)) << int(handle);
}

} // namespace
