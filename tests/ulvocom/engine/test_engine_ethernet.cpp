// The engine over the Ethernet adapter to a simulated ECU: it follows its ECU to a new address
// only from an announcement with that ECU's serial number, and a stop ends its wait for an
// unanswered sync handshake.
#include "console_app.h"
#include "engine_sim.h"
#include "sim/recording_traffic_listener.h"
#include "sim/sim_udp_ecu.h"

#include "ulvocom_uethernetportadapter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

using namespace std::chrono_literals;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

constexpr std::uint32_t kFollowedSerial = 4711;
constexpr std::uint8_t kSyncFrame = 0xFE;

class EngineEthernetTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        ulvocom::UEthernetPortDescriptor descriptor;
        descriptor.port = ecu.port();
        descriptor.serialNumber = kFollowedSerial;
        descriptor.announcementPort = announcementPort;
        ulvocom::ConnectionDescription description{"Ethernet ECU", 7, 0, kFollowedSerial, 0};
        factory = std::make_shared<ulvocom::UEthernetPortFactory>(description, descriptor);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = factory->createComms(record);
        ASSERT_EQ(engine->connect(), 0);
        // The link is up once the ECU hears from it.
        ASSERT_TRUE(runEventLoopUntil([&] { return !ecu.requests().empty(); }));
    }
    ulvocom::comms::UlvoComms& link() { return static_cast<ulvocom::comms::UlvoComms&>(*engine); }
    // A new link to an ECU that leaves sync frames unanswered, once its open waits on one.
    void reconnectUnsynced()
    {
        ecu.setIgnoreSync(true);
        const std::size_t syncs = ecu.countRequests(kSyncFrame);
        engine->disconnect(1);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = factory->createComms(record);
        ASSERT_EQ(engine->connect(), 0);
        ASSERT_TRUE(runEventLoopUntil([&] { return ecu.countRequests(kSyncFrame) > syncs; }));
    }
    int changeMessages() const
    {
        int n = 0;
        for (const auto& e : mediator.events)
            n += e.kind == enginetest::MediatorEvent::Message &&
                 e.text.StartsWith("Change of address detected: 127.0.0.3:");
        return n;
    }
    void announce(std::uint32_t serial)
    {
        ryn::sim::simSendDatagram(announcementPort, ryn::sim::simAnnouncement("ECU", "01.00", 0, serial),
                                  "127.0.0.3");
    }

    const std::uint16_t announcementPort = std::uint16_t(41000 + ::getpid() % 2000);
    ryn::sim::SimUdpEcu ecu;
    enginetest::RecordingMediator mediator;
    std::shared_ptr<ulvocom::UEthernetPortFactory> factory;
    std::unique_ptr<ulvocom::Comms> engine;
};

TEST_F(EngineEthernetTest, OnlyTheFollowedSerialNumberMovesTheLink)
{
    ecu.setSilent(true);
    ASSERT_TRUE(runEventLoopUntil([&] { return link().errorCount() > 0; }));
    announce(kFollowedSerial + 1);
    runEventLoopFor(500ms);
    EXPECT_EQ(changeMessages(), 0);
    std::string host;
    std::uint16_t port = 0;
    announce(kFollowedSerial);
    ASSERT_TRUE(runEventLoopUntil([&] { return changeMessages() == 1; }, 20s));
    runEventLoopFor(300ms);
    EXPECT_EQ(changeMessages(), 1);
    ASSERT_TRUE(link().gateway().address(host, port));
    EXPECT_EQ(host, "127.0.0.3");
}

TEST_F(EngineEthernetTest, AnExtendedReadLengthIsCutToWhatADatagramCarries)
{
    // The ECU may hear the link before the engine has taken the port's packet size.
    ASSERT_TRUE(runEventLoopUntil([&] { return link().maxPacketLength() != 8; }));
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 600, 600});
    engine->onZorAzainitionLoaded(definition.get());
    EXPECT_EQ(engine->protocol().maxReadSize, 572u);
    EXPECT_EQ(engine->protocol().maxWriteSize, 572u);
    EXPECT_EQ(
        mediator.messages(
            "Protocol read length (600) incorrectly specified in ECU definition file.  Restricted to 572"),
        1);
}

// The open waits 64 polls of 30 ms for the acknowledgement; a stop must not sit them out.
TEST_F(EngineEthernetTest, AStopEndsAnUnansweredSyncHandshakeAtOnce)
{
    reconnectUnsynced();
    const auto stopped = std::chrono::steady_clock::now();
    engine->disconnect(1);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
}

// A link only asked to stop waits for a GUI pass to be joined; at the program's exit none comes.
TEST_F(EngineEthernetTest, AnEngineOnlyAskedToStopIsJoinedWithoutTheGuiThread)
{
    reconnectUnsynced();
    const auto monitor = std::make_shared<ryn::sim::RecordingTrafficListener>();
    mediator.monitor = monitor;
    engine->disconnect(0);
    ulvocom::comms::UlvoComms::joinAllWorkers();
    const auto entries = monitor->entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const auto& entry) { return entry.data == "Connection closed"; }));
}

} // namespace
