// Real ECU transactions through every mediator: a calibration read from a closed link runs the
// connect first, over a pseudo-terminal to the simulated register ECU or loopback UDP to the
// simulated Ethernet ECU, with a definition written by make_ort.py.
#include "ecu/fake_engine.h"
#include "engine_sim.h"
#include "fast_ticks.h"
#include "mediator_ethernetmediators.h"
#include "mediator_fixture.h"
#include "mediator_mz90mediator.h"
#include "mediator_serialmediators.h"
#include "sim/sim_udp_ecu.h"

#include "ulvocom_comms.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_errortext.h"
#include "ulvocom_identifyrequest.h"

#include "../../fixtures/fixture_folder.h"
#include "../../ulvocom/ort/ort_memoryfiles.h"

#include <functional>

using namespace mediatortest;
using ryn::sim::SimRegisterEcu;
using ulvo::testing::runEventLoopUntil;
using Bytes = std::vector<std::uint8_t>;

namespace
{

// The range 0x4000 to 0x4FFF lies inside the 0x9000 bytes that fillEcu writes, so each calibration
// byte compared has a known, non-default origin.
constexpr std::uint32_t kCalibration = 0x4000;
constexpr std::uint32_t kCalibrationSize = 0x1000;

// The ECU the definition describes, answering from its register memory.
void fillEcu(SimRegisterEcu& ecu)
{
    // The cast keeps the low byte, so the pattern repeats every 256 bytes: 0x4000 holds 5, 0x4001
    // holds 16, 0x4002 holds 27. Within 256 bytes no value occurs twice, because 11 is odd, so an
    // image shifted by a few bytes fails the comparison.
    for (std::uint32_t a = 0; a < 0x9000; ++a)
        ecu.memory()[a] = std::uint8_t(a * 11 + 5);
    const std::string identity("QZ80TEST1.23");
    // The identity overwrites part of the pattern, so it has to come after the loop. Zeroing the
    // whole field first leaves zeros behind the 12 characters; otherwise pattern bytes would
    // follow the text and be read as part of the identity.
    const auto at = ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress;
    std::fill_n(at, ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
    std::copy(identity.begin(), identity.end(), at);
}

// What a caller of one transaction hears.
struct Caller
{
    // The connected lambda keeps the address of this object, so a Caller must stay in place and
    // outlive the transaction that reports to its signals. Outcomes go into a vector and not a
    // single value, so that a second completion shows up as a second element.
    Caller()
    {
        signals.completed->connect([this](ulvocom::EcuError code, std::int32_t)
                                   { outcomes.push_back(code); });
    }
    ulvocom::EcuOperationSignals signals;
    std::vector<ulvocom::EcuError> outcomes;
};

class MediatorTransactionsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // Runs before the first fixture object is built. That order matters, because the member
    // definition reads a file from s_folder in its initializer.
    static void SetUpTestSuite()
    {
        ConsoleAppTest::SetUpTestSuite();
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("definitions", {"00112233445566778899aabbccddeeff"}, "make_ort.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        // withEcu passes on what the callable returns, which lineBytes relies on; the 0 here is
        // only a value to return and goes unused.
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                fillEcu(ecu);
                return 0;
            });
        // The hook ignores the identity and returns this fixture's definition, which it reaches
        // through the context pointer. That is why readCalibrationThrough can compare
        // mediator.ort() with definition.get().
        ulvocom::setOrtLoaderHook([](void* context, const ulvocom::EcuIdentity&)
                                  { return *static_cast<ulvocom::OrtPtr*>(context); },
                                  &definition);
    }
    void TearDown() override
    {
        // The hook's context points into this fixture, so it is withdrawn before the fixture is
        // destroyed. Draining here lets queued calls run while ui and line still exist.
        ulvocom::setOrtLoaderHook(nullptr, nullptr);
        drainGuiQueue();
    }

    // A calibration read from a closed link, then an orderly close; the image read must be the
    // ECU's own bytes.
    void readCalibrationThrough(ryn::BasicEcuMediator& mediator, const std::function<Bytes()>& ecuBytes)
    {
        // The owner listens from before the transaction starts until after the close, so one
        // object collects the messages, statuses and close reports that the checks below need.
        Owner owner(mediator);
        Caller caller;
        int mode = 0;
        // The mediator is handed a guarded pointer, so this local reference is what surely holds
        // the transaction through the wait.
        const ulvocom::EcuTransactionPtr read(new ulvocom::EcuDownloadCal(mode));
        ASSERT_TRUE(
            mediator.runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(read.get()), caller.signals));
        ASSERT_TRUE(runEventLoopUntil([&] { return !caller.outcomes.empty(); }, std::chrono::seconds(30)));
        // Comparing the whole vector checks two things at once: the code is 0, and it was reported
        // once.
        ASSERT_EQ(caller.outcomes, std::vector<ulvocom::EcuError>{0});
        // Only the connect asks for a definition, so finding the hook's own object here shows that
        // the connect ran before the read.
        EXPECT_EQ(mediator.ort(), definition.get());
        const ulvocom::ICalibrationPtr image = mediator.ecu()->calibration();
        ASSERT_TRUE(image.get());
        Bytes bytes, states;
        ASSERT_TRUE(image->readBytes({std::int32_t(kCalibration), kCalibrationSize, 0}, bytes, states));
        // The expected bytes are fetched through a callable because each kind of simulated ECU is
        // reached differently, the line through withEcu and the UDP one under its own mutex.
        EXPECT_EQ(bytes, ecuBytes());
        // Both the connect and the read have left the list and the count.
        ASSERT_TRUE(runEventLoopUntil([&] { return mediator.transactionCount() == 0; }));
        EXPECT_EQ(mediator.activeCount(), 0);
        EXPECT_TRUE(std::any_of(owner.messages.begin(), owner.messages.end(),
                                [](const auto& m) { return m.first.starts_with("Opening Connection"); }));
        // Checks the newest status while the link is still open; after the close below the last
        // status would be a different one.
        EXPECT_TRUE(owner.statuses.back() & ulvocom::commsstatus::kOpen);

        // The close finishes later than this call returns. The checks on the link and on closing()
        // therefore wait for the owner's report and then for the rest of the queue.
        mediator.closeConnection();
        ASSERT_TRUE(runEventLoopUntil([&] { return owner.closed > 0; }));
        drainGuiQueue();
        EXPECT_FALSE(mediator.ecu()->comms().isOpen());
        EXPECT_FALSE(mediator.closing());
    }
    // Returns a copy of the 4096 calibration bytes made inside withEcu, so the comparison works on
    // no live memory of the simulated ECU.
    Bytes lineBytes()
    {
        return line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                return Bytes(ecu.memory().begin() + kCalibration,
                             ecu.memory().begin() + kCalibration + kCalibrationSize);
            });
    }

    // One generated folder serves every test of the suite; it is a plain pointer because its
    // lifetime is tied to the suite's set-up and tear-down, not to a fixture object.
    static ulvo::testing::FixtureFolder* s_folder;
    // Loaded anew for each test. It is declared before ui and line, so it is destroyed after both
    // of them.
    ulvocom::OrtPtr definition = orttest::loaded(s_folder->bytes("definition_323.ort"));
    FakeUi ui;
    enginetest::SimLine line;
};

ulvo::testing::FixtureFolder* MediatorTransactionsTest::s_folder = nullptr;

TEST_F(MediatorTransactionsTest, SerialMediatorsConnectAndReadTheCalibration)
{
    // An empty FTDI list and a single COM port leave the generic mediator one port in all, which
    // it takes without a question.
    ScriptedKind ftdi(ulvocom::kPortKindFtdi, {});
    ScriptedKind serial(ulvocom::kPortKindCom, {port(0, "Simulated ECU", line.peer.devicePath().c_str())});
    {
        // The temporary pointer lives until the call's full expression ends, so each mediator
        // holds its reference during the whole read and drops it before the next block opens the
        // same line.
        SCOPED_TRACE("RK99");
        readCalibrationThrough(*ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator>(new ryn::RK99EcuMediator),
                               [this] { return lineBytes(); });
    }
    {
        SCOPED_TRACE("generic");
        readCalibrationThrough(
            *ulvo::RefCountedGuardedPtr<ryn::GenericEcuMediator>(new ryn::GenericEcuMediator),
            [this] { return lineBytes(); });
    }
    {
        // Its FTDI adapter has no stand-in here: the owner fixes the port, as MZ90 links do.
        SCOPED_TRACE("MZ90");
        ulvo::RefCountedGuardedPtr<ryn::MZ90CommsMediator> mz90(new ryn::MZ90CommsMediator);
        // The factory has to be set before the read starts, since the connect that the read
        // triggers is what uses it.
        mz90->setCommsFactory(std::make_shared<enginetest::SimSerialFactory>(line.peer, false));
        readCalibrationThrough(*mz90, [this] { return lineBytes(); });
    }
}

// The register ECU behind loopback UDP: its commands travel in raw frames.
class UdpRegisterEcu
{
public:
    // The memory is filled before the handler is installed, so no frame can be answered from an
    // unfilled ECU. The handler keeps the address of this object, which must therefore stay in
    // place.
    UdpRegisterEcu()
    {
        fillEcu(m_ecu);
        udp.setRawHandler([this](const Bytes& frame) { return serve(frame); });
    }
    // Called on the test's thread while serve may run on the server's thread, hence the lock
    // around the copy.
    Bytes calibrationBytes()
    {
        const std::lock_guard lock(m_mutex);
        return Bytes(m_ecu.memory().begin() + kCalibration,
                     m_ecu.memory().begin() + kCalibration + kCalibrationSize);
    }
    ulvo::String portText() const
    {
        const std::string dev = "127.0.0.1;" + std::to_string(udp.port()) + ";4711;1";
        return ulvocom::PortList::toXml(port(7, "Simulated ECU", dev.c_str()));
    }

private:
    // Takes the frame by value because it consumes it. Every complete command at the front is
    // written to the ECU and cut off; a length of 0 ends the loop, and what is left of the frame
    // is dropped, not kept for the next one.
    std::optional<Bytes> serve(Bytes frame)
    {
        const std::lock_guard lock(m_mutex);
        while (const std::size_t n = enginetest::registerCommandLength(frame))
        {
            m_ecu.write(Bytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
            frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
        }
        // Reading once after all commands gathers their answers into one reply: a frame with two
        // commands gets one frame back. Commands that produce no bytes yield no reply at all, not
        // an empty one.
        Bytes reply = m_ecu.read(1 << 16);
        if (reply.empty())
            return std::nullopt;
        return reply;
    }

    // Before the server: its thread, which uses them, ends first.
    std::mutex m_mutex;
    SimRegisterEcu m_ecu;

public:
    ryn::sim::SimUdpEcu udp;
};

TEST_F(MediatorTransactionsTest, EthernetMediatorsConnectAndReadTheCalibration)
{
    // One ECU serves both mediators in turn, so the second block also shows that it can be reached
    // again after the first link was closed.
    UdpRegisterEcu ecu;
    {
        SCOPED_TRACE("Ethernet ECU");
        ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
        // A port set by the owner spares the mediator the search and the question, so this test
        // scripts no port lists.
        ethernet->setPort(ecu.portText());
        readCalibrationThrough(*ethernet, [&] { return ecu.calibrationBytes(); });
    }
    {
        SCOPED_TRACE("Ethernet logger");
        ulvo::RefCountedGuardedPtr<ryn::EthernetEcuCommsMediator> comms(new ryn::EthernetEcuCommsMediator);
        comms->setPort(ecu.portText());
        readCalibrationThrough(*comms, [&] { return ecu.calibrationBytes(); });
    }
}

// No port: the owner reads why, and the next connect asks again.
TEST_F(MediatorTransactionsTest, AConnectWithoutAPortTellsTheOwnerAndAsksAgainNextTime)
{
    // The cancelled case needs two ports, because a single one may be taken without asking.
    // Neither is opened, as the answer is empty.
    const auto pty = port(0, "Simulated ECU", line.peer.devicePath().c_str());
    const auto missing = port(0, "Gone", "/dev/ryn-no-such-tty");
    struct Case
    {
        const char* name;
        std::vector<ulvocom::PortDescriptor> ports;
        std::optional<std::size_t> answer;
        std::size_t asked;
    };
    // With no port there is nothing to choose from, so no question is expected; with two ports
    // each connect asks once and gets no choice.
    const Case cases[] = {
        {"no port", {}, std::nullopt, 0},
        {"choice cancelled", {pty, missing}, std::nullopt, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedKind serial(ulvocom::kPortKindCom, c.ports);
        ui.calls.clear();
        ui.portAnswer = c.answer;
        ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator> rk99(new ryn::RK99EcuMediator);
        Owner owner(*rk99);
        // The second attempt runs on the same mediator, which shows that a failed connect leaves
        // nothing behind that would stop or shorten the next one.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            Caller caller;
            int mode = 0;
            const ulvocom::EcuTransactionPtr read(new ulvocom::EcuDownloadCal(mode));
            rk99->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(read.get()), caller.signals);
            ASSERT_TRUE(runEventLoopUntil([&] { return !caller.outcomes.empty(); }));
            drainGuiQueue();
            // The caller waits for the read, not for the connect, yet it hears the connect's error
            // 2, and hears it once. Both counts must be back at zero, or the next attempt would
            // find an old transaction in the list.
            EXPECT_EQ(caller.outcomes, std::vector<ulvocom::EcuError>{2});
            EXPECT_EQ(rk99->transactionCount(), 0u);
            EXPECT_EQ(rk99->activeCount(), 0);
        }
        // Each attempt asks again.
        EXPECT_EQ(ui.calls.size(), 2 * c.asked);
        const auto said =
            std::count_if(owner.messages.begin(), owner.messages.end(),
                          [&](const auto& m) { return m.first == "Port could not be opened."; });
        EXPECT_EQ(said, 2);
        // A factory kept here would let the next connect skip the question.
        EXPECT_FALSE(rk99->heldFactory());
        EXPECT_TRUE(owner.closed > 0);
    }
}

// An engine error ends the connect with the error's own text, and the caller hears one outcome.
TEST_F(MediatorTransactionsTest, AnEngineErrorOnConnectIsShownWithItsText)
{
    // This code plays the link's refusal; it goes into the factory as connectCode and comes back
    // as text in the owner's message.
    constexpr ulvocom::EcuError kRefused = ulvocom::ecuerror::kUnspecified;
    struct Case
    {
        const char* name;
        int connectCode;
        ulvocom::EcuError outcome;
        std::string text;
    };
    // In the first case the link opens, since connectCode is 0, and the identify error itself
    // reaches the caller. In the second the link never opens: the caller hears the general
    // kFailed, while the owner's message still carries the text of kRefused.
    const Case cases[] = {
        {"identify fails", 0, ulvocom::ecuerror::kTimeout,
         "Failed to connect: " + ulvocom::errorText(ulvocom::ecuerror::kTimeout).utf8_string()},
        {"link refused", int(kRefused), ulvocom::EcuTransaction::kFailed,
         "Failed to open the connection: " + ulvocom::errorText(kRefused).utf8_string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto factory = std::make_shared<ryn::ecutest::FakeEngineFactory>(
            ulvocom::ConnectionDescription{ulvo::String("fake"), 0, 0, 0, 9600});
        factory->connectCode = c.connectCode;
        // Starts from the plain answer to each request and changes the code for "identify" only,
        // so the time-out is reported without any real waiting.
        factory->script = [](const ryn::ecutest::PostedRequest& request)
        {
            ryn::ecutest::FakeAnswer answer = ryn::ecutest::FakeEngine::plainAnswer(request);
            if (request.kind == "identify")
                answer.code = ulvocom::ecuerror::kTimeout;
            return answer;
        };
        // After the factory: the fake engine tells its factory when the ECU lets go of it.
        ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator> rk99(new ryn::RK99EcuMediator);
        Owner owner(*rk99);
        rk99->setCommsFactory(factory);
        Caller caller;
        int mode = 0;
        const ulvocom::EcuTransactionPtr read(new ulvocom::EcuDownloadCal(mode));
        rk99->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(read.get()), caller.signals);
        // The fake engine answers only when it is pumped, so the wait does that on each check. The
        // pointer is tested each time because the engine exists only from the connect until the
        // ECU lets go of it.
        ASSERT_TRUE(runEventLoopUntil(
            [&]
            {
                if (factory->engine)
                    factory->engine->pump();
                return !caller.outcomes.empty();
            }));
        drainGuiQueue();
        EXPECT_EQ(caller.outcomes, std::vector<ulvocom::EcuError>{c.outcome});
        // Matches text and level together and wants exactly one, so neither a repeated message nor
        // the same text at another level passes.
        EXPECT_EQ(std::count(owner.messages.begin(), owner.messages.end(),
                             std::make_pair(c.text, int(ulvocom::CommsMsgError))),
                  1);
        EXPECT_EQ(rk99->transactionCount(), 0u);
        EXPECT_FALSE(rk99->ecu()->comms().isOpen());
        // The close's queued report is the last holder: once it ran, nothing keeps the mediator.
        const ulvo::GuardedPtr<ryn::RK99EcuMediator> released(rk99.get());
        rk99 = nullptr;
        // The guarded pointer does not keep the mediator alive and turns null when it is
        // destroyed. A reference left over anywhere would make this wait run out.
        EXPECT_TRUE(runEventLoopUntil([&] { return !released.get(); }));
    }
}

// A stored Ethernet port whose device text holds no number where one belongs: the connect ends
// with error 2 and both texts, and nothing escapes into the engine.
TEST_F(MediatorTransactionsTest, ABadEthernetDeviceTextEndsTheConnectWithoutAPort)
{
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
    // Attached before the port is set, so a message from either setPort or the connect is heard.
    Owner owner(*ethernet);
    ethernet->setPort(ulvocom::PortList::toXml(port(7, "Stored ECU", "127.0.0.1;37373;x12;1")));
    Caller caller;
    int mode = 0;
    const ulvocom::EcuTransactionPtr read(new ulvocom::EcuDownloadCal(mode));
    ethernet->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(read.get()), caller.signals);
    ASSERT_TRUE(runEventLoopUntil([&] { return !caller.outcomes.empty(); }));
    drainGuiQueue();
    EXPECT_EQ(caller.outcomes, std::vector<ulvocom::EcuError>{2});
    using Said = std::pair<std::string, int>;
    // The specific text comes first and the general one after it. Comparing the full list also
    // rules out any other message, such as one about opening a connection.
    const std::vector<Said> expected{{"Invalid device text: 127.0.0.1;37373;x12;1", 3},
                                     {"Port could not be opened.", 3}};
    EXPECT_EQ(owner.messages, expected);
    EXPECT_FALSE(ethernet->ecu()->comms().isOpen());
}

// An ECU that is off, or a wrong port or cable: the peer reads every command and answers none.
// The connect ends at its bound, at once after it, and says that nothing answered.
TEST_F(MediatorTransactionsTest, AConnectToASilentPeerEndsAtItsBoundAndSaysWhy)
{
    // The tick clock runs ten times as fast as real time, so the search limit passes in a tenth of
    // its length.
    constexpr std::uint32_t kSpeedUp = 10;
    const std::string said =
        "Failed to connect. Nothing has answered on Silent ECU: check that the logger is "
        "powered and connected to this port.";
    ryn::sim::SimUdpEcu udp;
    udp.setSilent(true);
    line.silent = true;
    // These lists matter to the serial case only; the Ethernet mediator gets its port set
    // directly.
    ScriptedKind ftdi(ulvocom::kPortKindFtdi, {});
    ScriptedKind serial(ulvocom::kPortKindCom, {port(0, "Silent ECU", line.peer.devicePath().c_str())});
    const std::string udpDevice = "127.0.0.1;" + std::to_string(udp.port()) + ";4711;1";
    struct Case
    {
        const char* name;
        // A function and not a finished mediator, so that each one is created inside the loop,
        // after the fast clock has started.
        std::function<ryn::EcuMediatorPtr()> make;
    };
    const Case cases[] = {
        {"serial", [] { return ryn::EcuMediatorPtr(new ryn::GenericEcuMediator); }},
        {"Ethernet",
         [&]
         {
             ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
             ethernet->setPort(ulvocom::PortList::toXml(port(7, "Silent ECU", udpDevice.c_str())));
             // The returned pointer takes its own reference before the local one is dropped, so
             // the mediator survives the end of this lambda.
             return ryn::EcuMediatorPtr(ethernet.get());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Outlives the mediator, whose end joins the engine's thread.
        const ulvo::testing::FastTicks ticks(kSpeedUp);
        ryn::EcuMediatorPtr mediator = c.make();
        {
            // The inner block ends the owner, the caller and the transaction before the mediator
            // is released, so none of them can be what keeps it alive in the last check.
            Owner owner(*mediator);
            Caller caller;
            // The connect is run by itself here, so the caller hears its own code, kNoAnswer, and
            // not that of a read waiting behind it.
            const ulvocom::EcuTransactionPtr connect(new ulvocom::EcuConnect(0));
            ASSERT_TRUE(mediator->runImmediately(ulvo::GuardedPtr<ulvocom::EcuTransaction>(connect.get()),
                                                 caller.signals));
            EXPECT_TRUE(
                runEventLoopUntil([&] { return !caller.outcomes.empty(); }, std::chrono::seconds(60)));
            // Taken right after the wait, so that the close and the drain below do not count. The
            // 60 seconds of the wait are a separate limit against hanging.
            const std::uint32_t took = ticks.elapsed();
            // The lower limit shows that the connect did not give up early.
            EXPECT_GE(took, ulvocom::comms::IdentifyRequest::kSearchLimitMs);
            // Beyond the bound: the port's open, the last read's wait and a loaded machine's delays.
            EXPECT_LE(took, ulvocom::comms::IdentifyRequest::kSearchLimitMs + 10000 * kSpeedUp);
            EXPECT_EQ(caller.outcomes,
                      std::vector<ulvocom::EcuError>{ulvocom::comms::IdentifyRequest::kNoAnswer});
            // The failed connect has closed the link already; this only tidies up when it has not.
            mediator->closeConnectionAndWait();
            ASSERT_TRUE(runEventLoopUntil([&] { return owner.closed > 0; }));
            drainGuiQueue();
            EXPECT_EQ(std::count(owner.messages.begin(), owner.messages.end(),
                                 std::make_pair(said, int(ulvocom::CommsMsgError))),
                      1);
            // Shows that the link did open and that the time was spent identifying, not on opening
            // the port.
            EXPECT_TRUE(std::any_of(owner.messages.begin(), owner.messages.end(),
                                    [](const auto& m) { return m.first == "Identifying ECU"; }));
            EXPECT_FALSE(mediator->ecu()->comms().isOpen());
        }
        const ulvo::GuardedPtr<ryn::BasicEcuMediator> released(mediator.get());
        mediator = nullptr;
        // Nothing may hold the mediator once the test has let go of it, even after a connect that
        // failed.
        EXPECT_TRUE(runEventLoopUntil([&] { return !released.get(); }));
    }
}

} // namespace
