// The engine end to end: a serial link to a simulated register ECU on a pseudo-terminal, the
// test's main thread playing the GUI thread.
#include "console_app.h"
#include "engine_sim.h"
#include "fast_ticks.h"
#include "scratch_folder.h"

#include "ulvocom_datalistener.h"
#include "ulvocom_errortext.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_logmap.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using enginetest::MediatorEvent;
using enginetest::ReadRequest;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;
using ulvocom::comms::UlvoComms;

namespace
{

// Runs the engine against a simulated register ECU and judges it by what the recording mediator,
// the engine's status and the ECU's own command log show afterwards. A test builds the engine over
// a port factory, connects it, queues requests and pumps the event loop until the awaited event
// has been recorded. The comms thread works alongside, so the ECU's memory and commands are
// reached through withEcu, while flags such as silent and garbage change how the line behaves in
// the middle of a test.
class EngineLinkTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The parameter hides the member of the same name, so a caller that leaves it out gets an
    // unbatched link whatever the member says. An engine already held is destroyed only once the
    // new one has been built.
    void makeEngine(const std::string& device, bool batching = false)
    {
        factory = std::make_shared<enginetest::SimSerialFactory>(device, batching);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<UlvoComms>(record, factory);
    }
    // Loads the definition before connecting, so its protocol is in place when the link starts.
    // The batching member must be set before this call.
    void connectWithDefinition()
    {
        makeEngine(line.peer.devicePath(), batching);
        engine->onZorAzainitionLoaded(definition.get());
        ASSERT_EQ(engine->connect(), 0);
    }
    // The engine owns the request from enqueue on. The returned pointer serves to take the id and
    // the answers, or to set a flag, before the event loop runs again; later checks use those
    // copies.
    ReadRequest* queue(std::vector<std::uint32_t> addresses,
                       UlvoComms::Queue which = UlvoComms::Queue::Normal)
    {
        auto request = std::make_unique<ReadRequest>(*engine, std::move(addresses));
        ReadRequest* raw = request.get();
        engine->enqueue(std::move(request), which);
        return raw;
    }
    // True from the first matching completion on, so it does not notice a second one. Tests that
    // need exactly one compare the mediator's count with 1.
    bool completed(std::uint32_t id, ulvocom::EcuError result) const
    {
        return mediator.count(MediatorEvent::Completed, id, result) > 0;
    }
    // Steps by 2 because each read answers with two bytes: addressRange(0x100, 40) gives 0x100,
    // 0x102 and so on up to 0x14E.
    static std::vector<std::uint32_t> addressRange(std::uint32_t from, std::uint32_t count)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < count; ++i)
            out.push_back(from + 2 * i);
        return out;
    }

    // Members are destroyed in reverse order, so the engine goes before the mediator it holds a
    // pointer to and before the line it talks over. Keep the engine declared after both.
    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<enginetest::SimSerialFactory> factory;
    std::unique_ptr<UlvoComms> engine;
    bool batching = false;
};

void fillMemory(enginetest::SimLine& line)
{
    line.withEcu(
        [](ryn::sim::SimRegisterEcu& ecu)
        {
            // Each byte follows from its address, so an answer from the wrong place shows up.
            // Address 0x40 holds 64 * 7 + 3 = 451, cut to 0xC3. The pattern repeats every 256
            // addresses.
            for (std::uint32_t a = 0; a < 0x200; ++a)
                ecu.memory()[a] = std::uint8_t(a * 7 + 3);
            return 0;
        });
}

TEST_F(EngineLinkTest, ReadsReachTheirRequestWithTheBytesTheEcuHolds)
{
    for (const bool batched : {false, true})
    {
        SCOPED_TRACE(batched);
        batching = batched;
        fillMemory(line);
        connectWithDefinition();
        // More than one window of 16 and more than one batch of 14.
        const auto addresses = addressRange(0x100, 40);
        ReadRequest* request = queue(addresses);
        const std::uint32_t id = request->id();
        const auto answers = request->answers;
        ASSERT_TRUE(runEventLoopUntil([&] { return completed(id, 0); }));
        for (std::size_t i = 0; i < addresses.size(); ++i)
        {
            const std::uint32_t a = addresses[i];
            // The two bytes are those at the address and the one after it: the read of 0x100 must
            // give 0x03 and 0x0A.
            EXPECT_EQ((*answers)[i],
                      (enginetest::Bytes{std::uint8_t(a * 7 + 3), std::uint8_t((a + 1) * 7 + 3)}))
                << a;
        }
        if (batched)
        {
            // Without a write of more than one command the batched round would pass without having
            // tested batching at all.
            EXPECT_GT(line.mostPerWrite.load(), 1u);
            EXPECT_LE(line.mostPerWrite.load(), UlvoComms::kMaxBatch);
        }
        else
            EXPECT_EQ(line.mostPerWrite.load(), 1u);
        engine->disconnect(1);
        // The mediator lives through both rounds, so its disconnects add up: one after the
        // unbatched round, two after the batched one. No event loop runs in between, so
        // disconnect(1) must have reported by the time it returns.
        EXPECT_EQ(mediator.count(MediatorEvent::Completed, 0, UlvoComms::kDisconnected), batched ? 2 : 1);
        // The figure is a maximum, so it starts again from zero for the next round.
        line.mostPerWrite = 0;
    }
}

TEST_F(EngineLinkTest, TheIdlePollReadsTheStatusRegisterAboutEveryHundredMilliseconds)
{
    connectWithDefinition();
    runEventLoopFor(600ms);
    const int polls = line.withEcu(
        [](ryn::sim::SimRegisterEcu& ecu)
        {
            int n = 0;
            // The poll is the two bytes 0xDF 0x00, which by the decoding in heardOnlyIdentityReads
            // is a read of address 0x1F00. The size is tested first, so shorter commands are never
            // indexed.
            for (const auto& c : ecu.commands())
                n += c.size() == 2 && c[0] == (0xC0 | 0x1F) && c[1] == 0x00;
            return n;
        });
    // At one poll per 100 ms about six fit into 600 ms; the bounds leave room for a slow start and
    // uneven scheduling.
    EXPECT_GE(polls, 3);
    EXPECT_LE(polls, 8);
}

TEST_F(EngineLinkTest, ProtocolLengthsBeyondWhatTheLinkCarriesAreCutWithAMessage)
{
    makeEngine(line.peer.devicePath());
    ASSERT_EQ(engine->connect(), 0);
    // The port is open once the ECU hears the idle poll.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return line.withEcu([](ryn::sim::SimRegisterEcu& ecu) { return !ecu.commands().empty(); }); }));
    struct Case
    {
        ulvocom::OrtProtocolReference protocol;
        std::uint32_t read;
        const char* message;
    };
    // Both cases load into the same running engine. Protocol 1 keeps its 600 without a message,
    // while protocol 0 has its 8 cut to 2.
    const Case cases[] = {
        {{1, 600, 600}, 600, nullptr},
        {{0, 8, 8},
         2,
         "Protocol read length (8) incorrectly specified in ECU definition file.  Restricted to 2"},
    };
    for (const Case& c : cases)
    {
        ulvocom::OrtPtr ort{new ulvocom::Ort};
        ort->setProtocol(c.protocol);
        engine->onZorAzainitionLoaded(ort.get());
        EXPECT_EQ(engine->protocol().maxReadSize, c.read);
        if (c.message)
        {
            EXPECT_EQ(mediator.messages(c.message), 1);
        }
    }
}

TEST_F(EngineLinkTest, ASecondConnectIsRefusedAndChangesNothing)
{
    connectWithDefinition();
    try
    {
        engine->connect();
        // Reached only if connect returned normally; FAIL then leaves the test.
        FAIL() << "no exception";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(ulvo::String(e.message()), "UlvoComms::connect called on running instance");
    }
    EXPECT_TRUE(engine->status() & ulvocom::commsstatus::kOpen);
}

TEST_F(EngineLinkTest, AMissingPortIsRetriedWithOneMessageUntilDisconnect)
{
    makeEngine("/dev/ryn-no-such-port");
    // Connecting succeeds although the port does not exist: opening is tried later and repeated,
    // and the failure shows only in messages and progress reports.
    ASSERT_EQ(engine->connect(), 0);
    ReadRequest* request = queue({0x10}, UlvoComms::Queue::Identify);
    const std::uint32_t id = request->id();
    const auto progressReports = [&] { return mediator.count(MediatorEvent::Progress, id, 0); };
    ASSERT_TRUE(runEventLoopUntil([&] { return progressReports() >= 3; }));
    // By now at least three progress reports have come, so a message per attempt would have been
    // counted more than once.
    EXPECT_EQ(mediator.messages("Cannot open port /dev/ryn-no-such-port.  Retrying..."), 1);
    for (const auto& e : mediator.events)
    {
        if (e.kind == MediatorEvent::Progress)
        {
            EXPECT_EQ(e.fraction, -1.0);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    engine->disconnect(1);
    // The stop must cut the retrying short rather than wait for the port, and the waiting request
    // must be completed by the time it returns.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 600ms);
    EXPECT_EQ(mediator.count(MediatorEvent::Completed, id, ulvocom::ecuerror::kAborted), 1);
}

TEST_F(EngineLinkTest, ASilentEcuIsReportedLostAndRecoveredWhenItAnswersAgain)
{
    connectWithDefinition();
    // Lets the link work for a while, so that the silence is a loss and not a failed start.
    runEventLoopFor(200ms);
    line.silent = true;
    const auto lost = [&] { return (engine->status() & ulvocom::commsstatus::kLost) != 0; };
    ASSERT_TRUE(runEventLoopUntil(lost, 20s));
    EXPECT_GE(engine->errorCount(), 4);
    line.silent = false;
    // The lost state must clear on the same connection, with no new connect, before a fresh read
    // is tried.
    ASSERT_TRUE(runEventLoopUntil([&] { return !lost(); }, 20s));
    ReadRequest* request = queue({0x20});
    const std::uint32_t id = request->id();
    EXPECT_TRUE(runEventLoopUntil([&] { return completed(id, 0); }));
}

TEST_F(EngineLinkTest, RejectedAnswersAreReportedAndTheReadIsSentAgain)
{
    fillMemory(line);
    connectWithDefinition();
    line.garbage = 4;
    ReadRequest* request = queue({0x40});
    const std::uint32_t id = request->id();
    const auto answers = request->answers;
    // A rejected answer is recorded as Failed, which does not end the request: the same id
    // completes with 0 once the line is clean again.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return mediator.count(MediatorEvent::Failed, id, ulvocom::ecuerror::kRejected) > 0; }));
    line.garbage = 0;
    ASSERT_TRUE(runEventLoopUntil([&] { return completed(id, 0); }));
    EXPECT_EQ((*answers)[0], (enginetest::Bytes{std::uint8_t(0x40 * 7 + 3), std::uint8_t(0x41 * 7 + 3)}));
}

TEST_F(EngineLinkTest, AFaultOnTheCommsThreadCompletesEveryRequestAndReportsTheDisconnectOnce)
{
    connectWithDefinition();
    ReadRequest* faulty = queue({0x10, 0x12});
    ReadRequest* waiting = queue(addressRange(0x80, 30));
    const std::uint32_t faultyId = faulty->id();
    const std::uint32_t waitingId = waiting->id();
    faulty->throwAfterSend = true;
    ASSERT_TRUE(runEventLoopUntil([&] { return !(engine->status() & ulvocom::commsstatus::kOpen); }));
    // Leaves time for a repeated completion or disconnect to arrive, which the counts of exactly
    // one would then catch.
    runEventLoopFor(100ms);
    EXPECT_EQ(mediator.count(MediatorEvent::Completed, faultyId, ulvocom::ecuerror::kUnspecified), 1);
    EXPECT_EQ(mediator.count(MediatorEvent::Completed, waitingId, ulvocom::ecuerror::kUnspecified), 1);
    EXPECT_EQ(mediator.count(MediatorEvent::Completed, 0, UlvoComms::kDisconnected), 1);
    // The engine may connect again.
    EXPECT_EQ(engine->connect(), 0);
}

TEST_F(EngineLinkTest, AnIspAnswerTooLongForAValueCountsAsAFailedReadAndTheEngineRunsOn)
{
    // Sixteen bytes through the extended protocol: more than any value holds.
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"isp flag",
                                                             ulvocom::EcuDataRef{0x300, 16, 0}));
    auto& isp = static_cast<ulvocom::LogMap&>(
        definition->addItem(std::make_unique<ulvocom::LogMap>(definition.get(), L"isp enable code")));
    // Index 0 is the parameter added above, so the code is read from its 16 bytes at 0x300. All
    // this must be in the definition before connectWithDefinition loads it.
    isp.setParameterIndex(0);
    connectWithDefinition();
    // The checks begin with the first failure of a series.
    line.silent = true;
    ASSERT_TRUE(runEventLoopUntil([&] { return engine->errorCount() > 0; }));
    line.silent = false;
    const auto ispReads = [&]
    {
        return line.withEcu(
            [](ryn::sim::SimRegisterEcu& ecu)
            {
                int n = 0;
                // Counts the reads of 0x300 by the extended protocol: 0x34, then the address with
                // its high byte first.
                for (const auto& c : ecu.commands())
                    n += c.size() == 3 && c[0] == 0x34 && c[1] == 0x03 && c[2] == 0x00;
                return n;
            });
    };
    // A second read proves that the engine outlived the first overlong answer. The upper bound at
    // the end makes sure that it does not go on asking without limit.
    ASSERT_TRUE(runEventLoopUntil([&] { return ispReads() >= 2; }, 20s));
    EXPECT_TRUE(engine->status() & ulvocom::commsstatus::kOpen);
    ReadRequest* request = queue({0x20});
    const std::uint32_t id = request->id();
    EXPECT_TRUE(runEventLoopUntil([&] { return completed(id, 0); }, 20s));
    EXPECT_LE(ispReads(), 10);
}

void countDelivery(void* receiver, const ulvocom::DataListenerDelivery&, void*)
{
    // The receiver is the pointer stored in the table entry. The count is a plain int, so it
    // relies on deliveries being made by the thread that runs the event loop.
    ++*static_cast<int*>(receiver);
}

TEST_F(EngineLinkTest, ABlockedGuiThreadThrottlesListenedReadsAndGetsThemAfterwards)
{
    int deliveries = 0;
    ulvocom::DataListenerTable table;
    ulvocom::DataListenerEntry entry;
    entry.receiver = &deliveries;
    entry.callback = countDelivery;
    entry.address = 0x100;
    entry.length = 2;
    table.add(entry);
    factory = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
    ulvocom::CommsConstruction record;
    record.mediator = &mediator;
    record.dataListeners = &table;
    engine = std::make_unique<UlvoComms>(record, factory);
    engine->onZorAzainitionLoaded(definition.get());
    ASSERT_EQ(engine->connect(), 0);
    ASSERT_TRUE(runEventLoopUntil([&] { return deliveries > 0; }));
    // The GUI thread stops serving: the comms thread reads on until the backlog passes 256.
    const auto until = std::chrono::steady_clock::now() + 20s;
    // Sleeping instead of pumping the event loop is what lets deliveries pile up;
    // runEventLoopUntil would drain them and keep the level down. The deadline ends the loop if
    // throttling never sets in.
    while (engine->throttleLevel() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(engine->throttleLevel(), 2);
    const int before = deliveries;
    runEventLoopFor(200ms);
    // The backlog built up during the block must be delivered, not dropped, so more than 256 calls
    // arrive in this short run.
    EXPECT_GT(deliveries, before + 256);
}

TEST_F(EngineLinkTest, ConnectAndDisconnectRepeatedlyLeaveNothingRunning)
{
    makeEngine(line.peer.devicePath());
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(engine->connect(), 0);
        // Even rounds stop with 1 and may connect again at once. Odd rounds stop with 0, which
        // only asks, so they wait for kOpen to clear; a connect before that would be refused as a
        // running instance.
        engine->disconnect(i % 2 == 0 ? 1 : 0);
        if (i % 2 == 1)
        {
            ASSERT_TRUE(runEventLoopUntil([&] { return !(engine->status() & ulvocom::commsstatus::kOpen); }));
        }
    }
    EXPECT_EQ(mediator.count(MediatorEvent::Completed, 0, UlvoComms::kDisconnected), 1000);
}

// The ECU on `line` answers with this name and version.
void holdIdentity(enginetest::SimLine& line, const std::string& identity)
{
    line.withEcu(
        [&](ryn::sim::SimRegisterEcu& ecu)
        {
            const auto at = ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress;
            // Clears the whole field first, so a shorter identity leaves no rest of an earlier
            // one. The identity must fit into kIdentityBytes, as the copy goes by its own length.
            std::fill_n(at, ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
            std::copy(identity.begin(), identity.end(), at);
            return 0;
        });
}

// Whether every command the line heard was a read of the identity registers.
bool heardOnlyIdentityReads(enginetest::SimLine& line)
{
    return line.withEcu(
        [](ryn::sim::SimRegisterEcu& ecu)
        {
            const auto identityRead = [](const enginetest::Bytes& c)
            {
                // The low five bits of the first byte are the high part of the address: 0xDF 0x00
                // gives 0x1F00. Both top bits must be set for a read.
                const std::uint32_t address = (std::uint32_t(c[0] & 0x1F) << 8) | c[1];
                return c.size() == 2 && (c[0] & 0xC0) == 0xC0 &&
                       address >= ulvocom::comms::IdentifyRequest::kIdentityAddress &&
                       address < ulvocom::comms::IdentifyRequest::kIdentityAddress +
                                     ulvocom::comms::IdentifyRequest::kIdentityBytes;
            };
            // Also true if the line heard no command at all.
            return std::all_of(ecu.commands().begin(), ecu.commands().end(), identityRead);
        });
}

// Unplugged and plugged in again, the port is opened again by its name, which may now lead to
// another device: it is identified before anything else goes out, and only the ECU identified
// before is trusted.
TEST_F(EngineLinkTest, APortReopenedByNameIsIdentifiedAgainBeforeItIsTrusted)
{
    // What the second device holds, whether it answers, and the code with which the read queued
    // during the change must complete.
    struct Case
    {
        const char* name;
        std::string identity;
        bool answers;
        ulvocom::EcuError code;
    };
    const Case cases[] = {
        {"the same ECU", "ECUNAME11.00A", true, 0},
        {"another device", "OTHERECU2.00B", true, UlvoComms::kPortChanged},
        {"a silent device", "ECUNAME11.00A", false, ulvocom::comms::IdentifyRequest::kNoAnswer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The silent device is given up after 30 s of the engine's clock.
        const ulvo::testing::FastTicks ticks(c.answers ? 1 : 10);
        enginetest::SimLine first;
        enginetest::SimLine second;
        holdIdentity(first, "ECUNAME11.00A");
        holdIdentity(second, c.identity);
        fillMemory(second);
        second.silent = !c.answers;
        const ulvo::testing::ScratchFolder folder;
        const std::string name = folder / "ttyECU";
        // The engine knows only this link's name, so pointing it elsewhere swaps the device
        // without the engine being told.
        std::filesystem::create_symlink(first.peer.devicePath(), name);
        makeEngine(name);
        engine->onZorAzainitionLoaded(definition.get());
        ASSERT_EQ(engine->connect(), 0);
        const std::uint32_t identified = engine->identify();
        // The first ECU must be identified before it is unplugged, as the second device is judged
        // against that result.
        ASSERT_TRUE(runEventLoopUntil([&] { return completed(identified, 0); }));

        first.unplug();
        // The old link has to go first, since create_symlink fails on an existing name.
        std::filesystem::remove(name);
        std::filesystem::create_symlink(second.peer.devicePath(), name);
        ReadRequest* request = queue({0x40});
        const std::uint32_t id = request->id();
        const auto answers = request->answers;
        ASSERT_TRUE(runEventLoopUntil([&] { return completed(id, c.code); }, 60s));
        if (c.code == 0)
        {
            EXPECT_EQ((*answers)[0],
                      (enginetest::Bytes{std::uint8_t(0x40 * 7 + 3), std::uint8_t(0x41 * 7 + 3)}));
            EXPECT_TRUE(engine->status() & ulvocom::commsstatus::kOpen);
        }
        else
        {
            // The queued read of 0x40 must not have reached a device that was not recognised.
            EXPECT_TRUE(heardOnlyIdentityReads(second));
            EXPECT_EQ(mediator.messages(ulvocom::errorText(c.code)), 1);
            EXPECT_TRUE(runEventLoopUntil([&] { return !(engine->status() & ulvocom::commsstatus::kOpen); }));
        }
        // The lines and the folder end with this round, so the engine using them has to go first.
        engine.reset();
    }
}

} // namespace
