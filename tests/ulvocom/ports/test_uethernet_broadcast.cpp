/*
 * Checks how ECU announcements are parsed and how the listener turns them into a list of present
 * ECUs. Datagrams travel from local sockets to the listener, whose signals reach the test handlers
 * only while the event loop runs. Two records result: one of the ECUs heard, which ages out, and
 * one by serial number, which follows the latest address. A hand-driven tick replaces real time,
 * so ages are exact. The last tests cover firewall status, bind failure and the lifetime of the
 * shared service.
 */
#include "ethernet_test_support.h"

#include "ulvocom_portlist.h"
#include "ulvocom_uethernetbroadcast.h"
#include "ulvocom_uethernetlistener.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using ryn::sim::Bytes;
using ulvocom::UEthernetBroadcast;

// The name and version come back at their fixed widths of 8 and 5 bytes, padding included, so a
// caller that shows them has to trim them first.
TEST(EthernetAnnouncement, NeedsThirtyBytesBeginningWithTheMark)
{
    const Bytes full = ryn::sim::simAnnouncement(std::string("ECU1\0\0\0\0", 8), "1.20", 1, 1234, 99, 30);
    auto parsed = ulvocom::parseEthernetAnnouncement(full.data(), full.size(), "10.0.0.5", 37373, 42);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, std::string("ECU1\0\0\0\0", 8)); // zero bytes stay
    EXPECT_EQ(parsed->version, std::string("1.20\0", 5));
    EXPECT_EQ(parsed->flags, 1);
    EXPECT_EQ(parsed->serialNumber, 1234u);
    EXPECT_EQ(parsed->auxValue, 99u);
    EXPECT_EQ(parsed->lastHeard, 42u);

    // The same bytes with a length one short of 30 are refused.
    EXPECT_FALSE(ulvocom::parseEthernetAnnouncement(full.data(), 29, "10.0.0.5", 1, 0));
    Bytes wrongMark = full;
    // The mark is compared with its case: a lower-case first letter is enough to refuse a
    // full-length datagram.
    wrongMark[0] = 'u';
    EXPECT_FALSE(ulvocom::parseEthernetAnnouncement(wrongMark.data(), wrongMark.size(), "10.0.0.5", 1, 0));
}

// A listener on its own announcement port, fed real datagrams from fixed local sockets.
class EthernetListenerTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, which announcementPort() then reports to the
        // senders.
        listener = std::make_unique<ulvocom::UEthernetBroadcastListener>(0);
        listener->broadcastReceived.connect([this](const UEthernetBroadcast&) { ++received; });
        listener->ecuAppeared.connect([this](const UEthernetBroadcast& b) { appeared.push_back(b); });
        listener->ecuDisappeared.connect([this](const UEthernetBroadcast& b) { disappeared.push_back(b); });
        listener->ecuChanged.connect([this](const UEthernetBroadcast& b) { changed.push_back(b); });
        sender = ryn::sim::simUdpSocket("127.0.0.1");
        // A second loopback address lets the same ECU seem to move, since the listener takes the
        // address from the sender.
        otherSender = ryn::sim::simUdpSocket("127.0.0.2");
    }
    void TearDown() override
    {
        ::close(sender);
        ::close(otherSender);
    }

    // Sends one datagram and runs the event loop until its signal has been handled, so the
    // counters and lists are up to date on return. A negative `from` means the default sender.
    void announce(const Bytes& datagram, int from = -1)
    {
        // Taken before sending, so the wait is for this datagram and not for an earlier one.
        const int expected = received + 1;
        ryn::sim::simSendTo(from < 0 ? sender : from, ryn::sim::simLoopback(listener->announcementPort()),
                            datagram);
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return received == expected; }));
    }

    // Stands ahead of the listener so that the tick is still there while the listener is
    // destroyed.
    ryn::ethernet_test::ManualTick tick;
    std::unique_ptr<ulvocom::UEthernetBroadcastListener> listener;
    int sender = -1;
    int otherSender = -1;
    int received = 0;
    std::vector<UEthernetBroadcast> appeared, disappeared, changed;
};

TEST_F(EthernetListenerTest, RepeatedAnnouncementAppearsOnceAndChangesOnce)
{
    const Bytes ecu = ryn::sim::simAnnouncement("ECU1", "1.20", 1, 1234);
    announce(ecu);
    tick.advance(1000);
    announce(ecu);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(appeared.size(), 1u);
    // The first announcement of a serial number counts as a change already. The repeat only
    // refreshes lastHeard.
    EXPECT_EQ(changed.size(), 1u);
    ASSERT_EQ(listener->ecus().size(), 1u);
    EXPECT_EQ(listener->ecus()[0].lastHeard, tick.now());
    EXPECT_EQ(listener->ecus()[0].address, "127.0.0.1");
}

TEST_F(EthernetListenerTest, NewAddressAppearsChangesAndTheOldEntryAgesOut)
{
    const Bytes ecu = ryn::sim::simAnnouncement("ECU1", "1.20", 1, 1234);
    announce(ecu);
    tick.advance(5000);
    announce(ecu, otherSender);
    // The serial number is the same, but the new address makes a second entry, and bySerial()
    // moves on to it.
    EXPECT_EQ(appeared.size(), 2u);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(listener->bySerial().at(1234).address, "127.0.0.2");
    // The first entry is now 5000 + 10000 = 15000 ms old, which is still allowed. One millisecond
    // more removes it, while the second entry is only 10001 ms old and stays.
    tick.advance(10000);
    EXPECT_FALSE(listener->prune());
    tick.advance(1);
    EXPECT_TRUE(listener->prune());
    ASSERT_EQ(disappeared.size(), 1u);
    EXPECT_EQ(disappeared[0].address, "127.0.0.1");
    ASSERT_EQ(listener->ecus().size(), 1u);
}

TEST_F(EthernetListenerTest, SerialZeroNeverChangesAndFlagsAloneChangeNothing)
{
    // An ECU without a serial number is listed as appeared but gets no place in bySerial(), and
    // therefore never counts as changed.
    announce(ryn::sim::simAnnouncement("ANON", "0.1", 0, 0));
    EXPECT_TRUE(listener->bySerial().empty());
    EXPECT_TRUE(changed.empty());
    announce(ryn::sim::simAnnouncement("ECU2", "2.00", 0, 77));
    // Only the flags differ from the announcement before, so the count of changes stays at the one
    // from first hearing serial 77.
    announce(ryn::sim::simAnnouncement("ECU2", "2.00", 1, 77));
    EXPECT_EQ(appeared.size(), 2u);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(EthernetListenerTest, EntriesAgeAcrossTheTickWrapButNotWhenTheTickStepsBack)
{
    tick.set(0xFFFFFF00u);
    announce(ryn::sim::simAnnouncement("ECU1", "1.20", 1, 1234));
    // Taken as a 32-bit difference, 0x00000100 - 0xFFFFFF00 is 0x200, or 512.
    tick.set(0x00000100u); // 512 ms later, past the wrap
    EXPECT_FALSE(listener->prune());
    // As a plain unsigned difference this would be an age of nearly 2^32 and would drop the entry.
    // A tick before lastHeard must not count as old.
    tick.set(0xFFFFFF00u - 20000); // stepped back
    EXPECT_FALSE(listener->prune());
    // The sum wraps to 14745, yet the difference is 15001, one past the limit.
    tick.set(0xFFFFFF00u + 15001);
    EXPECT_TRUE(listener->prune());
}

TEST_F(EthernetListenerTest, FoundEcusAreListedAsEthernetPortsWithTrimmedNames)
{
    announce(ryn::sim::simAnnouncement(std::string("ECU1\0\0\0\0", 8), " 1.20", 1, 1234));
    ulvocom::PortList list;
    listener->addPortsTo(list);
    ASSERT_EQ(list.descriptors().size(), 1u);
    const ulvocom::PortDescriptor& entry = list.descriptors()[0];
    EXPECT_EQ(entry.type, 7);
    // The display name loses the zero bytes and the leading blank, while ecuName and ecuVersion
    // below keep them as received.
    EXPECT_EQ(entry.name, ulvo::String("ECU1 1.20, #1234 on 127.0.0.1"));
    // The port in the device string is the one the datagram came from, not the announcement port.
    EXPECT_EQ(entry.dev, ulvo::String("127.0.0.1;%0;1234;1").arg(ryn::sim::simBoundPort(sender)));
    EXPECT_EQ(entry.ecuName, std::string("ECU1\0\0\0\0", 8));
    EXPECT_EQ(entry.ecuVersion, " 1.20");
    EXPECT_TRUE(entry.ecuFlag);
}

TEST_F(EthernetListenerTest, FirewallStatusIsReportedOnceAsOffAndAllowed)
{
    // Listeners on the same port setting share one service. The fixture's listener goes first, so
    // `own` starts a new service and gets that service's report.
    listener.reset();
    ulvocom::UEthernetBroadcastListener own(0);
    std::vector<ulvocom::UEthernetFirewallStatus> statuses;
    own.firewallStatusChanged.connect([&](const ulvocom::UEthernetFirewallStatus& s)
                                      { statuses.push_back(s); });
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !statuses.empty(); }));
    // Keeps the loop running a little longer, so that a second report would be caught.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(100));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_FALSE(statuses[0].firewallEnabled);
    EXPECT_TRUE(statuses[0].portAllowed);
    EXPECT_FALSE(statuses[0].portRestricted);
    EXPECT_TRUE(statuses[0].errorText.empty());
}

TEST_F(EthernetListenerTest, PortHeldElsewhereIsReportedOnceAndTheStatusStillComes)
{
    // A socket without address reuse keeps every other socket off its port.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = ryn::sim::simLoopback(0);
    // Binding to every local address, not just loopback, makes the listener's own bind collide.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ulvocom::UEthernetBroadcastListener blocked(ryn::sim::simBoundPort(holder));
    std::vector<ulvo::String> errors;
    int statuses = 0;
    blocked.errorReported.connect([&](const ulvo::String& text) { errors.push_back(text); });
    blocked.firewallStatusChanged.connect([&] { ++statuses; });
    // Waits for both signals, because a failed bind must not keep the firewall status from being
    // reported.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !errors.empty() && statuses == 1; }));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Ulvocom ethernet listener bind error: "));
    // Zero shows that no port is bound.
    EXPECT_EQ(blocked.announcementPort(), 0u);
    ::close(holder);
}

TEST_F(EthernetListenerTest, LastReleaseStopsTheServiceAndTheNextStartsAnother)
{
    // A weak pointer watches the service without owning it. It outlives this statement only
    // because the fixture's listener holds it, so releasing the listener ends it.
    std::weak_ptr<ulvocom::UEthernetBroadcastListenerSvc> first =
        ulvocom::UEthernetBroadcastListenerSvc::instance(0);
    EXPECT_FALSE(first.expired());
    listener.reset();
    EXPECT_TRUE(first.expired());
    auto next = ulvocom::UEthernetBroadcastListenerSvc::instance(0);
    EXPECT_TRUE(next->listenerThread().isRunning());
}

} // namespace
