// The engine's requests end to end against the simulated register ECU behind the Ethernet link:
// its register commands travel in raw frames, its files through the file commands.
#include "console_app.h"
#include "engine_sim.h"
#include "sim/sim_udp_ecu.h"

#include "ulvocom_identifyrequest.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_uethernetportadapter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>

using enginetest::Bytes;
using enginetest::MediatorEvent;
using ryn::sim::SimRegisterEcu;
using ulvo::testing::runEventLoopUntil;

namespace
{

constexpr std::uint8_t kExtendedIdentityFile = 9;
// The explicit length keeps the seven zeros and the last byte: 13 + 7 + 1 = 21. The name fills
// eight characters, so "TESTECU" has a trailing blank that trimmedName() drops.
const std::string kLegacyIdentity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);

// One engine over loopback UDP and the register ECU answering its raw frames.
class UdpBench
{
public:
    explicit UdpBench(const std::function<void(SimRegisterEcu&)>& configure = {},
                      const std::function<void(ulvocom::Ort&)>& define = {})
    {
        for (std::uint32_t a = 0; a < 0x3000; ++a)
            m_ecu.memory()[a] = std::uint8_t(a * 7 + 3);
        std::copy(kLegacyIdentity.begin(), kLegacyIdentity.end(),
                  m_ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        // Runs after the pattern and the usual identity are in memory, so that a test can replace
        // either of them.
        if (configure)
            configure(m_ecu);
        // The ECU and its raw handler are ready before the engine connects, because frames may
        // arrive from then on.
        udp.setRawHandler([this](const Bytes& frame) { return serve(frame); });
        if (define)
            define(*definition);

        ulvocom::UEthernetPortDescriptor descriptor;
        descriptor.port = udp.port();
        // The process number spreads the announcement port over 43000 to 44999, so that test
        // processes running side by side seldom ask for the same one.
        descriptor.announcementPort = std::uint16_t(43000 + ::getpid() % 2000);
        factory = std::make_shared<ulvocom::UEthernetPortFactory>(
            ulvocom::ConnectionDescription{"Ethernet ECU", 7, 0, 0, 0}, descriptor);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = factory->createComms(record);
        engine->onZorAzainitionLoaded(definition.get());
        EXPECT_EQ(engine->connect(), 0);
    }
    ~UdpBench() { engine->disconnect(1); }

    // Runs the callable while the server's thread is kept out. The return type is a plain auto, so
    // the result is handed out as a copy and can be used after the lock is gone.
    template<class F>
    auto withEcu(F&& f)
    {
        const std::lock_guard lock(m_mutex);
        return f(m_ecu);
    }
    std::optional<ulvocom::EcuError> result(std::uint32_t id)
    {
        const auto done = [&]
        {
            return std::any_of(mediator.events.begin(), mediator.events.end(),
                               [&](const auto& e)
                               { return e.kind == MediatorEvent::Completed && e.id == id; });
        };
        // Empty after 20 seconds without a completion, so that a request that hangs is told apart
        // from one that ends with code 0.
        if (!runEventLoopUntil(done, std::chrono::seconds(20)))
            return std::nullopt;
        for (const auto& e : mediator.events)
            if (e.kind == MediatorEvent::Completed && e.id == id)
                return e.value;
        return std::nullopt;
    }
    int completions(std::uint32_t id) const
    {
        return int(std::count_if(mediator.events.begin(), mediator.events.end(),
                                 [&](const auto& e)
                                 { return e.kind == MediatorEvent::Completed && e.id == id; }));
    }
    Bytes memory()
    {
        return withEcu([](SimRegisterEcu& ecu) { return ecu.memory(); });
    }
    int messagesStarting(const char* head, std::uint32_t level) const
    {
        int n = 0;
        // For a message event the value holds its level, so the same text at another level is not
        // counted.
        for (const auto& e : mediator.events)
            n += e.kind == MediatorEvent::Message && e.value == level && e.text.StartsWith(head);
        return n;
    }

private:
    // Before the server: its thread, which uses them, ends first.
    std::mutex m_mutex;
    SimRegisterEcu m_ecu;
    std::chrono::steady_clock::time_point m_lastTick = std::chrono::steady_clock::now();

public:
    ryn::sim::SimUdpEcu udp;
    enginetest::RecordingMediator mediator;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<ulvocom::UEthernetPortFactory> factory;
    // Declared after the server, mediator and definition, so it is destroyed before them.
    std::unique_ptr<ulvocom::Comms> engine;

private:
    // Runs on the server's thread for each raw frame. It takes the frame by value because it cuts
    // commands off its front until none is left.
    std::optional<Bytes> serve(Bytes frame)
    {
        const std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // The simulated ECU has no clock of its own. It is moved on by the real time since the
        // last frame, which is how a commit of 300 ms comes to an end while the engine keeps
        // asking.
        m_ecu.advanceClock(
            std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastTick).count()));
        m_lastTick = now;
        // One frame can hold several commands, and each is passed on by itself. A length of 0
        // means that no command is left at the front and ends the loop; the answers are then
        // collected into one reply.
        while (const std::size_t n = enginetest::registerCommandLength(frame))
        {
            m_ecu.write(Bytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
            frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
        }
        Bytes reply = m_ecu.read(1 << 16);
        // An ECU that stays silent sends no datagram at all, rather than an empty one.
        if (reply.empty())
            return std::nullopt;
        return reply;
    }
};

class EngineEcuUdpTest : public ulvo::testing::ConsoleAppTest
{
};

// Tests call this after the bench has connected; that is early enough, because the file is not
// needed before identify().
void offerExtendedIdentity(UdpBench& bench, const std::string& text)
{
    ryn::sim::SimUdpEcu::File file;
    file.data.assign(text.begin(), text.end());
    file.blockSize = 1024;
    bench.udp.setFile(kExtendedIdentityFile, file);
}

TEST_F(EngineEcuUdpTest, TheExtendedIdentityReplacesAMatchingLegacyOne)
{
    UdpBench bench;
    // Name and version match the legacy identity in memory, which is the condition for taking over
    // the extended one.
    offerExtendedIdentity(bench, R"({"Name":"TESTECU","Version":"1.00A","ModelBuildID":"B-42"})");
    EXPECT_EQ(bench.result(bench.engine->identify()), std::optional<ulvocom::EcuError>(0));
    const ulvocom::EcuIdentity identity = bench.engine->identity();
    EXPECT_EQ(ulvo::toUtf8(identity.trimmedName()), "TESTECU");
    EXPECT_EQ(ulvo::toUtf8(identity.getString("ModelBuildID")), "B-42");
    EXPECT_FALSE(identity.has("LegacyIdentity"));
    EXPECT_EQ(bench.messagesStarting("Build ID: B-42", 0), 1);
    EXPECT_EQ(bench.messagesStarting("Multi-Processor firmware mismatch", 2), 0);
    // Requests of command 0xFB show that the extended identity was really fetched; the boot loader
    // test below expects none of them.
    EXPECT_GE(bench.udp.countRequests(0xFB), 1u);
}

TEST_F(EngineEcuUdpTest, AnExtendedIdentityOfAnotherVersionIsOnlyWarnedAbout)
{
    UdpBench bench;
    offerExtendedIdentity(bench, R"({"Name":"TESTECU","Version":"2.00B","ModelBuildID":"B-43"})");
    EXPECT_EQ(bench.result(bench.engine->identify()), std::optional<ulvocom::EcuError>(0));
    // The mismatch gives one message of level 2, while the request itself still ends with 0 and
    // the legacy version stays in force.
    EXPECT_EQ(bench.messagesStarting("Multi-Processor firmware mismatch: Extended identity ECU name \"", 2),
              1);
    const ulvocom::EcuIdentity identity = bench.engine->identity();
    EXPECT_TRUE(identity.has("LegacyIdentity"));
    EXPECT_EQ(ulvo::toUtf8(identity.versionField()), "1.00A");
}

TEST_F(EngineEcuUdpTest, OnlyAnExtendedIdentityWithinTheCapAndReadableIsTaken)
{
    struct Case
    {
        const char* name;
        std::size_t padding;
        bool json;
        bool taken;
    };
    // 300 << 10 is 307200 bytes of padding, well below the cap. 1 << 20 is exactly 1 MiB of
    // padding, so the JSON text around it takes the file over the cap.
    const Case cases[] = {
        {"large", 300 << 10, true, true},
        {"over 1 MiB", 1 << 20, true, false},
        {"no JSON", 0, false, false},
    };
    for (const Case& c : cases)
    {
        UdpBench bench;
        // The raw string ends inside the opened value of "Pad", the padding follows, and the last
        // piece closes the value and the object.
        offerExtendedIdentity(bench, c.json ? R"({"Name":"TESTECU","Version":"1.00A","Pad":")" +
                                                  std::string(c.padding, 'x') + "\"}"
                                            : std::string("TESTECU 1.00A"));
        EXPECT_EQ(bench.result(bench.engine->identify()), std::optional<ulvocom::EcuError>(0)) << c.name;
        const ulvocom::EcuIdentity identity = bench.engine->identity();
        // "Pad" exists only in the extended identity and "LegacyIdentity" only when that was not
        // taken, so the two must be opposites. The name is the same in both and merely shows that
        // an identity was found.
        EXPECT_EQ(identity.has("Pad"), c.taken) << c.name;
        EXPECT_EQ(identity.has("LegacyIdentity"), !c.taken) << c.name;
        EXPECT_EQ(ulvo::toUtf8(identity.trimmedName()), "TESTECU") << c.name;
    }
}

TEST_F(EngineEcuUdpTest, ABootLoaderIsIdentifiedWithoutItsExtendedIdentity)
{
    const std::string boot("TESTBOOT1.00A\0\0\0\0\0\0\0\x91", 21);
    UdpBench bench([&](SimRegisterEcu& ecu)
                   { std::copy(boot.begin(), boot.end(), ecu.memory().begin() + 0x1F00); });
    // A matching extended identity is on offer, so the missing requests below are the engine's
    // choice and not the result of an absent file.
    offerExtendedIdentity(bench, R"({"Name":"TESTBOOT","Version":"1.00A"})");
    EXPECT_EQ(bench.result(bench.engine->identify()), std::optional<ulvocom::EcuError>(0));
    EXPECT_EQ(bench.udp.countRequests(0xFB), 0u);
    EXPECT_EQ(ulvo::toUtf8(bench.engine->identity().trimmedName()), "TESTBOOT");
}

ulvocom::Operation udpRead(std::int32_t address, std::uint32_t count)
{
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = {address, count, 0};
    return op;
}

TEST_F(EngineEcuUdpTest, AFaultyReplyEndsAReadOnceWithTheFailingCodeAndChangesNothing)
{
    const SimRegisterEcu::Fault faults[] = {SimRegisterEcu::Fault::Silence, SimRegisterEcu::Fault::Garbage,
                                            SimRegisterEcu::Fault::WrongChecksum};
    // Each fault gets its own bench, so that a link upset by one of them cannot colour the next.
    for (const auto fault : faults)
    {
        // The extended form, so that every read answer carries a check.
        UdpBench bench([&](SimRegisterEcu& ecu) { ecu.disturbRange(fault, 0x200, 0x220); },
                       [](ulvocom::Ort& definition) {
                           definition.setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
                       });
        const Bytes before = bench.memory();
        const std::uint32_t id = bench.engine->readWrite(udpRead(0x200, 0x10), 2, 8);
        const auto code = bench.result(id);
        ASSERT_TRUE(code.has_value()) << int(fault);
        EXPECT_NE(*code, 0u) << int(fault);
        // Leaves time for a second completion to show up before they are counted.
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
        EXPECT_EQ(bench.completions(id), 1) << int(fault);
        EXPECT_EQ(bench.memory(), before) << int(fault);
    }
}

TEST_F(EngineEcuUdpTest, AnUndisturbedReadSucceeds)
{
    UdpBench bench;
    // The counterpart of the test above: the same kind of read ends with 0 when nothing disturbs
    // it, so the failures there come from the faults.
    const std::uint32_t id = bench.engine->readWrite(udpRead(0x300, 2), 1, -1);
    EXPECT_EQ(bench.result(id), std::optional<ulvocom::EcuError>(0));
}

void secureUdpDefinition(ulvocom::Ort& definition)
{
    definition.security().setEnabled(true);
    // Six one-byte characters at 0x1F20 to 0x1F25, the range that the test below locks.
    for (std::uint32_t i = 0; i < 6; ++i)
        definition.security().at(i).setDataRef({std::int32_t(0x1F20 + i), 1, 0});
    definition.addItem(std::make_unique<ulvocom::Parameter>(
        &definition, L"SECSTAT", ulvocom::EcuDataRef{SimRegisterEcu::kSecStat, 1, 0}));
}

TEST_F(EngineEcuUdpTest, TheSecurityStateFollowsSecstatAndTheProbes)
{
    struct Case
    {
        const char* name;
        std::uint8_t secstat;
        ulvocom::EcuError expected;
    };
    // The character range is locked in both cases and only the status item differs: with 0x80 the
    // probes are refused and the code is 9, with 0x00 they are answered and it is 0.
    const Case cases[] = {{"locked", 0x80, 9}, {"open", 0x00, 0}};
    for (const Case& c : cases)
    {
        UdpBench bench(
            [&](SimRegisterEcu& ecu)
            {
                ecu.memory()[SimRegisterEcu::kSecStat] = c.secstat;
                ecu.lockRange(0x1F20, 0x1F26);
            },
            secureUdpDefinition);
        EXPECT_EQ(bench.result(bench.engine->checkSecurity()), std::optional<ulvocom::EcuError>(c.expected))
            << c.name;
    }
}

TEST_F(EngineEcuUdpTest, ProgramControlWaitsOutASlowCommit)
{
    constexpr std::uint32_t kPctl = 0x1F10;
    constexpr std::uint32_t kPack = 0x1F11;
    UdpBench bench(
        [](SimRegisterEcu& ecu)
        {
            // The pattern would leave 0x73 here, since 0x1F10 * 7 + 3 = 0xD973, and the control
            // register has to start at zero.
            ecu.memory()[kPctl] = 0;
            ecu.setProgramControl(kPctl, kPack, 300);
        },
        [](ulvocom::Ort& definition)
        {
            definition.ecuRegister(0).setDataRef({std::int32_t(kPctl), 1, 0});
            definition.ecuRegister(1).setDataRef({std::int32_t(kPack), 1, 0});
            definition.addItem(std::make_unique<ulvocom::Parameter>(&definition, L"Stat Prog EE",
                                                                    ulvocom::EcuDataRef{0x1F12, 1, 0}));
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(bench.result(bench.engine->programChecksums()), std::optional<ulvocom::EcuError>(0));
    // The request may not end before the commit of 300 ms does; the bound of 250 ms leaves some
    // room for timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

} // namespace
