#include "logger_detector.h"

#include "ethernet_test_support.h"

#include "ulvo_animtimer.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace
{

using ulvocom::UEthernetBroadcast;
using ulvocom::UEthernetFirewallStatus;

// A detector on its own announcement port, on a timer the tests tick by hand and a millisecond
// counter they move by hand.
class LoggerDetectorTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override { sender = ryn::sim::simUdpSocket("127.0.0.1"); }
    void TearDown() override { ::close(sender); }

    void start()
    {
        detector = std::make_unique<LoggerDetector>(timer, 0);
        detector->listener().broadcastReceived.connect([this](const UEthernetBroadcast&) { ++received; });
        detector->listener().ecuDisappeared.connect([this](const UEthernetBroadcast& b)
                                                    { lost.push_back(b.serialNumber); });
    }

    void announce(std::uint32_t serial)
    {
        const int expected = received + 1;
        ryn::sim::simSendTo(sender, ryn::sim::simLoopback(detector->listener().announcementPort()),
                            ryn::sim::simAnnouncement("ECU", "1.00", 0, serial));
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return received == expected; }));
    }

    void tickAfter(std::uint32_t ms)
    {
        tick.advance(ms);
        timer.tick();
    }

    ryn::ethernet_test::ManualTick tick;
    // Its own beats only come while a test runs the event loop, at a moment the test also ticks.
    ulvo::gui::wx::AnimTimer timer{1};
    std::unique_ptr<LoggerDetector> detector;
    int sender = -1;
    int received = 0;
    std::vector<std::uint32_t> lost;
};

TEST_F(LoggerDetectorTest, PrunesOnlyOnceMoreThanASecondHasPassed)
{
    start();
    announce(7);
    // Prunes, but the ECU is 14001 ms old and stays.
    tickAfter(14001);
    ASSERT_EQ(detector->listener().ecus().size(), 1u);
    // Exactly a second since: no pruning, though the ECU is now past its 15 seconds.
    tickAfter(1000);
    EXPECT_EQ(detector->listener().ecus().size(), 1u);
    EXPECT_TRUE(lost.empty());
    tickAfter(1);
    EXPECT_EQ(lost, std::vector<std::uint32_t>{7});
    EXPECT_TRUE(detector->listener().ecus().empty());
}

TEST_F(LoggerDetectorTest, AtTwentyFourTicksASecondPrunesOnTheFirstTickPastEachSecond)
{
    const std::uint32_t origin = tick.now();
    start();
    std::vector<std::uint32_t> pruneTimes;
    detector->listener().ecuDisappeared.connect(
        [&](const UEthernetBroadcast&)
        {
            const std::uint32_t at = tick.now() - origin;
            if (pruneTimes.empty() || pruneTimes.back() != at)
                pruneTimes.push_back(at);
        });
    // One ECU heard each second for 15 seconds, so every pruning from 15 s on drops at least one.
    std::uint32_t previous = 0;
    for (int beat = 1; beat <= 24 * 31; ++beat)
    {
        const std::uint32_t at = static_cast<std::uint32_t>(beat * 1000 / 24);
        tickAfter(at - previous);
        previous = at;
        if (beat % 24 == 0 && beat / 24 < 15)
            announce(100 + beat / 24);
    }
    ASSERT_EQ(lost.size(), 14u);
    ASSERT_GE(pruneTimes.size(), 12u);
    EXPECT_GE(pruneTimes.front(), 15001u);
    for (std::size_t i = 1; i < pruneTimes.size(); ++i)
    {
        const std::uint32_t gap = pruneTimes[i] - pruneTimes[i - 1];
        EXPECT_GT(gap, 1000u) << i;
        EXPECT_LE(gap, 1000u + 42u) << i;
    }
}

TEST_F(LoggerDetectorTest, CounterWrapRestartsTheSecond)
{
    const std::uint32_t start = 0xFFFFFFFFu - 499u - 14600u;
    tick.set(start);
    this->start();
    announce(9);
    tickAfter(14600);
    ASSERT_EQ(detector->listener().ecus().size(), 1u);
    // 1100 ms on, past the wrap: the clock re-anchored at the wrap, so no second has passed yet.
    tickAfter(1100);
    ASSERT_LT(tick.now(), start);
    EXPECT_EQ(detector->listener().ecus().size(), 1u);
    tickAfter(1000);
    EXPECT_TRUE(lost.empty());
    tickAfter(1);
    EXPECT_EQ(lost, std::vector<std::uint32_t>{9});
}

TEST_F(LoggerDetectorTest, EachFirewallReportIsPassedOnOnce)
{
    start();
    std::vector<UEthernetFirewallStatus> reports;
    detector->firewallStatus.connect([&](const UEthernetFirewallStatus& s) { reports.push_back(s); });
    // The listener's own report when it starts: no firewall here.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !reports.empty(); }));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(100));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (UEthernetFirewallStatus{false, true, false, {}}));

    const UEthernetFirewallStatus blocked{true, false, true, L"Port 37372 blocked"};
    const UEthernetFirewallStatus failed{true, false, false, L"Query failed"};
    detector->listener().firewallStatusChanged(blocked);
    detector->listener().firewallStatusChanged(failed);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1], blocked);
    EXPECT_EQ(reports[2], failed);
}

} // namespace
