#include "ethernet_test_support.h"

#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetbroadcast.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using ryn::ethernet_test::EthernetPortTest;
using ryn::ethernet_test::sequenceOfRequest;
using ryn::sim::Bytes;
namespace ecuerror = ulvocom::ecuerror;

std::string linkText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

class EthernetLinkTest : public EthernetPortTest
{
protected:
    // Sends a raw frame and reads what comes back.
    std::uint32_t roundTrip(const std::string& text, std::string& answer)
    {
        std::size_t written = 0;
        EXPECT_EQ(port->writeRaw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &written),
                  0u);
        std::uint8_t buffer[64] = {};
        std::size_t received = 0;
        const std::uint32_t result = port->read(buffer, sizeof buffer, received);
        answer = linkText(buffer, received);
        return result;
    }
};

TEST_F(EthernetLinkTest, RawFrameCarriesHeaderSequenceAndCheckAndItsReplyIsRead)
{
    ASSERT_EQ(port->open(), 0u);
    port->setReplyLength(3);
    std::string answer;
    EXPECT_EQ(roundTrip("abc", answer), 0u);
    EXPECT_EQ(answer, "abc");

    const std::vector<Bytes> requests = ecu.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][0], 0xFE);
    EXPECT_EQ(sequenceOfRequest(requests[0]), 0u);
    const Bytes& raw = requests[1];
    EXPECT_EQ(raw[0], 0xFF);
    EXPECT_EQ(raw[1] | (raw[2] << 8), 3);
    EXPECT_EQ(sequenceOfRequest(raw), 1u);
    EXPECT_EQ(raw[7], raw[0] ^ raw[1] ^ raw[2] ^ raw[3] ^ raw[4] ^ raw[5] ^ raw[6]);
    EXPECT_EQ(linkText(raw.data() + 8, raw.size() - 8), "abc");

    // The note of the local port, then the payloads without headers; syncs are not shown.
    const auto records = monitor->entries();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].type, ulvo::kTrafficText);
    EXPECT_NE(records[0].data.find("Ethernet ECU Connection is using local port: "), std::string::npos);
    EXPECT_EQ(records[1].type, ulvo::kTrafficSent);
    EXPECT_EQ(records[1].data, "abc");
    EXPECT_EQ(records[2].type, ulvo::kTrafficReceived);
    EXPECT_EQ(records[2].data, "abc");
}

TEST_F(EthernetLinkTest, StaleReplyIsCountedAndItsPayloadNeverRead)
{
    ASSERT_EQ(port->open(), 0u);
    ecu.spoilNextReply(
        [](Bytes& d)
        {
            d[3] -= 1; // one behind
            d[7] = d[0] ^ d[1] ^ d[2] ^ d[3] ^ d[4] ^ d[5] ^ d[6];
        });
    std::string answer;
    EXPECT_EQ(roundTrip("old", answer), ecuerror::rxTimeout);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(roundTrip("new", answer), 0u);
    EXPECT_EQ(answer, "new");
    EXPECT_EQ(monitor->types().back(), ulvo::kTrafficReceived);
}

TEST_F(EthernetLinkTest, BadCheckByteJumpsTheSequenceAndResynchronises)
{
    ASSERT_EQ(port->open(), 0u);
    ecu.spoilNextReply([](Bytes& d) { d[7] ^= 0x55; });
    std::string answer;
    EXPECT_EQ(roundTrip("x", answer), ecuerror::rxTimeout);
    const std::vector<Bytes> requests = ecu.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2][0], 0xFE);
    EXPECT_EQ(sequenceOfRequest(requests[2]), 1001u);
    EXPECT_EQ(port->currentSequence(), 1001u);
    // The link works on at the new sequence; the reply may be slow on a loaded machine.
    port->setReadTimeout(5000);
    EXPECT_EQ(roundTrip("y", answer), 0u);
    EXPECT_EQ(answer, "y");
    EXPECT_EQ(sequenceOfRequest(ecu.requests().back()), 1002u);
}

TEST_F(EthernetLinkTest, UnacknowledgedResyncIsFollowedByAnotherThousandAndSync)
{
    ASSERT_EQ(port->open(), 0u);
    ecu.setIgnoreSync(true);
    ecu.spoilNextReply([](Bytes& d) { d[7] ^= 0x55; });
    std::string answer;
    EXPECT_EQ(roundTrip("x", answer), ecuerror::rxTimeout);
    const std::vector<Bytes> requests = ecu.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(sequenceOfRequest(requests[2]), 1001u);
    EXPECT_EQ(requests[3][0], 0xFE);
    EXPECT_EQ(sequenceOfRequest(requests[3]), 2001u);
}

TEST_F(EthernetLinkTest, StrangersDatagramIsNeverReadNorFollowed)
{
    ASSERT_EQ(port->open(), 0u);
    ecu.setSilent(true);
    std::size_t written = 0;
    const std::uint8_t ping[] = {'p'};
    ASSERT_EQ(port->writeRaw(ping, 1, &written), 0u);
    ecu.replyFromStranger({'e', 'v', 'i', 'l'});
    std::uint8_t buffer[16];
    std::size_t received = 0;
    EXPECT_EQ(port->read(buffer, sizeof buffer, received), ecuerror::rxTimeout);
    EXPECT_EQ(received, 0u);
    // Requests still go to the ECU's own port. The wait is generous: on a loaded machine the
    // simulated ECU may answer after the default timeout.
    ecu.setSilent(false);
    port->setReadTimeout(2000);
    std::string answer;
    const std::size_t before = ecu.requests().size();
    EXPECT_EQ(roundTrip("ok", answer), 0u);
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(ecu.requests().size(), before + 1);
}

TEST_F(EthernetLinkTest, ReplyPortIsFollowedOnlyFromAValidHeader)
{
    ASSERT_EQ(port->open(), 0u);
    // The ECU's address but another port, and a header whose check byte is wrong.
    const int stray = ryn::sim::simUdpSocket("127.0.0.1");
    Bytes junk = ryn::sim::simReply(0x81, port->currentSequence(), {'x'});
    junk[7] ^= 0x01;
    ryn::sim::simSendTo(stray, ryn::sim::simLoopback(ecu.clientPort()), junk);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::size_t before = ecu.requests().size();
    std::size_t written = 0;
    const std::uint8_t ping[] = {'p'};
    ASSERT_EQ(port->writeRaw(ping, 1, &written), 0u);
    EXPECT_TRUE(ecu.waitForRequests(before + 1));
    std::uint8_t buffer[16];
    EXPECT_LT(::recv(stray, buffer, sizeof buffer, MSG_DONTWAIT), 0);
    ::close(stray);
}

TEST_F(EthernetLinkTest, SurplusReplyBytesAreReadInOrderAcrossDatagrams)
{
    ASSERT_EQ(port->open(), 0u);
    std::size_t written = 0;
    const std::uint8_t one[] = {'1', '2', '3'};
    ASSERT_EQ(port->writeRaw(one, 3, &written), 0u);
    std::uint8_t buffer[2];
    std::size_t received = 0;
    ASSERT_EQ(port->read(buffer, 2, received), 0u);
    EXPECT_EQ(linkText(buffer, received), "12");
    ASSERT_EQ(port->read(buffer, 2, received), 0u);
    EXPECT_EQ(linkText(buffer, received), "3");
    port->discardPending();
    EXPECT_EQ(port->read(buffer, 2, received), ecuerror::rxTimeout);
}

TEST_F(EthernetLinkTest, CallsWithoutConnectionAnswerInvalidPort)
{
    std::uint8_t buffer[4];
    std::size_t received = 0;
    std::size_t written = 0;
    EXPECT_EQ(port->read(buffer, 4, received), ecuerror::invalidPort);
    EXPECT_EQ(port->writeRaw(buffer, 4, &written), ecuerror::invalidPort);
    ulvocom::UEthernetFileInfo info;
    EXPECT_EQ(port->fileInfo(1, info), ecuerror::invalidPort);
    EXPECT_TRUE(ecu.requests().empty());
}

TEST_F(EthernetLinkTest, UnresolvableHostFailsTheOpenWithANote)
{
    ASSERT_EQ(port->open(), 0u);
    const std::uint32_t sequence = port->currentSequence();
    EXPECT_EQ(port->setAddress("no-such-host.invalid", 1), ecuerror::invalidPort);
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(port->currentSequence(), sequence + 1000);
    const auto records = monitor->entries();
    EXPECT_EQ(records.back().type, ulvo::kTrafficText);
}

TEST_F(EthernetLinkTest, NewAddressContinuesTheSequenceAndPlainReopenRestartsIt)
{
    ASSERT_EQ(port->open(), 0u);
    std::string answer;
    ASSERT_EQ(roundTrip("a", answer), 0u);
    ASSERT_EQ(roundTrip("b", answer), 0u);
    ryn::sim::SimUdpEcu other;
    ASSERT_EQ(port->setAddress("127.0.0.1", other.port()), 0u);
    EXPECT_EQ(sequenceOfRequest(other.requests().front()), 1002u);
    ASSERT_EQ(roundTrip("c", answer), 0u);
    EXPECT_EQ(answer, "c");
    EXPECT_EQ(port->open(), 0u);
    EXPECT_EQ(port->currentSequence(), 1002u);
}

TEST_F(EthernetLinkTest, ReadTimeoutTakesOnlyValuesAbove100)
{
    port->setReadTimeout(100);
    EXPECT_EQ(port->readTimeout(), 100u);
    port->setReadTimeout(1000);
    EXPECT_EQ(port->readTimeout(), 1000u);
}

TEST_F(EthernetLinkTest, RepeatedSendFailuresGiveOneMonitorNote)
{
    // Sending to the broadcast address without permission fails on every send.
    port = new ulvocom::UEthernetPort("255.255.255.255", 37373, 0);
    port->attachMonitor(monitor);
    ASSERT_EQ(port->open(), 0u);
    std::size_t written = 1;
    const std::uint8_t data[] = {1};
    EXPECT_EQ(port->writeRaw(data, 1, &written), ecuerror::writeFailed);
    EXPECT_EQ(written, 0u);
    int failureNotes = 0;
    for (const auto& record : monitor->entries())
        if (record.data.find("Socket write failure (") != std::string::npos)
            ++failureNotes;
    EXPECT_EQ(failureNotes, 1);
    EXPECT_EQ(monitor->types().back(), ulvo::kTrafficSendError);
}

class EthernetSilentEcuTest : public ulvo::testing::ConsoleAppTest
{
};

TEST_F(EthernetSilentEcuTest, TimeoutsCarryTheFirewallHintOnlyWhenBroadcastsCameButNoReplyForTenSeconds)
{
    ryn::ethernet_test::ManualTick tick;
    ryn::sim::SimUdpEcu ecu;
    ecu.setSilent(true);
    ulvo::RCPtr<ulvocom::UEthernetPort> port(new ulvocom::UEthernetPort("127.0.0.1", ecu.port(), 0));
    std::shared_ptr<ulvocom::UEthernetBroadcastListenerSvc> service =
        ulvocom::UEthernetBroadcastListenerSvc::instance(0);
    ASSERT_EQ(port->open(), 0u); // after the unanswered sync polls
    std::uint8_t buffer[4];
    std::size_t received = 0;
    EXPECT_EQ(port->read(buffer, 4, received), ecuerror::rxTimeout);

    ryn::sim::simSendDatagram(service->listenerThread().boundPort(),
                              ryn::sim::simAnnouncement("ECU", "1.0", 0, 7));
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return service->broadcastSeen(); }));
    EXPECT_EQ(port->read(buffer, 4, received), ecuerror::rxTimeout);
    tick.advance(10001);
    EXPECT_EQ(port->read(buffer, 4, received), ecuerror::rxTimeout | ecuerror::broadcastsButNoReply);
}

} // namespace
