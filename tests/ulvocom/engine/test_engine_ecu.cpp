// The engine's requests end to end against the simulated register ECU on a pseudo-terminal:
// faults on the line, a locked ECU, the rate search, blobs and live values.
#include "console_app.h"
#include "engine_sim.h"

#include "ulvocom_calibration.h"
#include "ulvocom_datalistener.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include "recording_traffic_listener.h"
#include "ulvo_logging.h"
#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

using enginetest::Bytes;
using enginetest::MediatorEvent;
using ryn::sim::SimRegisterEcu;
using ulvo::testing::runEventLoopUntil;
using ulvocom::comms::UlvoComms;
using Fault = SimRegisterEcu::Fault;

namespace
{

// One connected engine and its simulated ECU.
class EcuBench
{
public:
    explicit EcuBench(const std::function<void(SimRegisterEcu&)>& configure = {},
                      const std::function<void(ulvocom::Ort&)>& define = {},
                      const std::function<void(enginetest::RecordingMediator&)>& observe = {})
    {
        // The order matters. Memory gets its pattern before configure() runs, so a test's own
        // bytes win, and all three hooks run before the engine exists, so it never sees a
        // half-prepared ECU, definition or mediator.
        line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                // Neighbouring bytes differ, so a read shifted by one address shows. Only the low
                // eight bits are kept: 0x100 * 5 + 1 = 0x501 gives 0x01, and 0x101 gives 0x06.
                for (std::uint32_t a = 0; a < 0x3000; ++a)
                    ecu.memory()[a] = std::uint8_t(a * 5 + 1);
                if (configure)
                    configure(ecu);
                return 0;
            });
        if (define)
            define(*definition);
        if (observe)
            observe(mediator);
        factory = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        // The monitor is fetched from the mediator here, which is why observe() has to have set it
        // by now.
        record.monitor = mediator.commsMonitor();
        record.dataListeners = &listeners;
        engine = std::make_unique<UlvoComms>(record, factory);
        engine->onZorAzainitionLoaded(definition.get());
        EXPECT_EQ(engine->connect(), 0);
    }
    ~EcuBench() { engine->disconnect(1); }

    int completions(std::uint32_t id) const
    {
        // Adds one for each matching event, so a request that completes twice gives 2 and not just
        // "done".
        int n = 0;
        for (const auto& e : mediator.events)
            n += e.kind == MediatorEvent::Completed && e.id == id;
        return n;
    }
    // The code the request ended with; waits for it.
    std::optional<ulvocom::EcuError> result(std::uint32_t id)
    {
        // An empty result means that no completion came in time, which is different from code 0,
        // success. The first completion is the one returned; a second one shows only through
        // completions().
        if (!runEventLoopUntil([&] { return completions(id) > 0; }))
            return std::nullopt;
        for (const auto& e : mediator.events)
            if (e.kind == MediatorEvent::Completed && e.id == id)
                return e.value;
        return std::nullopt;
    }
    ulvocom::EcuError lastFailure(std::uint32_t id) const
    {
        // Stays 0 if no failure was reported, so comparing it with a completion code that is not 0
        // also proves that a Failed event was sent.
        ulvocom::EcuError code = 0;
        for (const auto& e : mediator.events)
            if (e.kind == MediatorEvent::Failed && e.id == id)
                code = e.value;
        return code;
    }
    Bytes memory()
    {
        return line.withEcu([](SimRegisterEcu& ecu) { return ecu.memory(); });
    }

    // The engine is declared last and is therefore destroyed first, while the line, mediator,
    // listener table and definition it was given by pointer still exist.
    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    ulvocom::DataListenerTable listeners;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::shared_ptr<enginetest::SimSerialFactory> factory;
    std::unique_ptr<UlvoComms> engine;
};

class EngineEcuTest : public ulvo::testing::ConsoleAppTest
{
};

ulvocom::Operation readOf(std::int32_t address, std::uint32_t count)
{
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = {address, count, 0};
    return op;
}

TEST_F(EngineEcuTest, AFaultyLineEndsAReadOnceWithTheFailingCodeAndChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(SimRegisterEcu&)> fault;
    };
    // The disturbed range covers the whole read of 0x10 bytes at 0x200, so no part of it can
    // succeed.
    const Case cases[] = {
        {"silence", [](SimRegisterEcu& ecu) { ecu.disturbRange(Fault::Silence, 0x200, 0x220); }},
        {"garbage", [](SimRegisterEcu& ecu) { ecu.disturbRange(Fault::Garbage, 0x200, 0x220); }},
        {"wrong check", [](SimRegisterEcu& ecu) { ecu.disturbRange(Fault::WrongChecksum, 0x200, 0x220); }},
    };
    for (const Case& c : cases)
    {
        // The extended form, so that every read answer carries a check.
        EcuBench bench(c.fault,
                       [](ulvocom::Ort& definition) {
                           definition.setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
                       });
        const Bytes before = bench.memory();
        const std::uint32_t id = bench.engine->readWrite(readOf(0x200, 0x10), 2, 8);
        const auto code = bench.result(id);
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_NE(*code, 0u) << c.name;
        EXPECT_EQ(*code, bench.lastFailure(id)) << c.name;
        // Keeps the event loop running a little longer, so that a late second completion would be
        // counted.
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
        EXPECT_EQ(bench.completions(id), 1) << c.name;
        EXPECT_EQ(bench.memory(), before) << c.name;
    }
}

TEST_F(EngineEcuTest, UnderLinkSupervisionAFailedReadHasTheLinkConfirmedAgain)
{
    // Memory that reads as zeros, so that the exchange confirms the link.
    constexpr std::uint32_t kComok = 0x1F40;
    const auto comokReads = [](EcuBench& bench)
    {
        const auto commands = bench.line.withEcu([](SimRegisterEcu& ecu) { return ecu.commands(); });
        return std::count_if(commands.begin(), commands.end(),
                             [](const Bytes& c) {
                                 // A short read of one byte is two bytes long, with the upper
                                 // address bits in the first: 0x1F40 goes out as 0xDF 0x40.
                                 return c.size() == 2 && c[0] == (0xC0 | (kComok >> 8)) &&
                                        c[1] == (kComok & 0xFF);
                             });
    };
    for (const bool supervised : {false, true})
    {
        EcuBench bench(
            [](SimRegisterEcu& ecu)
            {
                // The fill pattern would leave 0x41 at this address, since 0x1F40 * 5 + 1 =
                // 0x9C41, and the link would not be confirmed by it.
                ecu.memory()[kComok] = 0;
                ecu.disturbRange(Fault::Silence, 0x200, 0x220);
            },
            [](ulvocom::Ort& definition)
            {
                definition.addItem(std::make_unique<ulvocom::Parameter>(&definition, L"COMOK",
                                                                        ulvocom::EcuDataRef{kComok, 1, 0}));
            });
        bench.engine->setLinkSupervision(supervised);
        // The first confirmation has to be over before the reads are counted; otherwise its own
        // read could be taken for the one that follows the failure.
        ASSERT_TRUE(runEventLoopUntil([&] { return bench.engine->linkConfirmed(); })) << supervised;
        const auto before = comokReads(bench);
        const auto failed = bench.result(bench.engine->readWrite(readOf(0x200, 0x10), 2, 8));
        ASSERT_TRUE(failed.has_value());
        EXPECT_NE(*failed, 0u);
        EXPECT_TRUE(runEventLoopUntil([&] { return bench.engine->linkConfirmed(); })) << supervised;
        // The link counts as confirmed in both runs, so only the number of reads tells them apart:
        // it grows after the failure with supervision and stays the same without.
        EXPECT_EQ(comokReads(bench) > before, supervised);
    }
}

TEST_F(EngineEcuTest, ALinkDroppedInTheMiddleOfAReadEndsItOnceWithTheFailingCode)
{
    // 0x208 lies halfway through the 16 bytes read from 0x200, so the link goes while the request
    // is under way and not before it.
    EcuBench bench([](SimRegisterEcu& ecu) { ecu.dropLinkAtRead(0x208); });
    const Bytes before = bench.memory();
    const std::uint32_t id = bench.engine->readWrite(readOf(0x200, 0x10), 2, 8);
    const auto code = bench.result(id);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0u);
    EXPECT_EQ(*code, bench.lastFailure(id));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(bench.completions(id), 1);
    EXPECT_EQ(bench.memory(), before);
}

TEST_F(EngineEcuTest, AWholeCalibrationIsReadOverTheExtendedFormWhateverItsRegionsLength)
{
    // 0x43 bytes and a check byte: the walk offers chunks the extended form cannot carry whole.
    EcuBench bench({},
                   [](ulvocom::Ort& definition)
                   {
                       auto region = std::make_unique<ulvocom::Region>(&definition);
                       // The size of 0x44 includes the check byte, which leaves the 0x43 data
                       // bytes that are compared below, 0x100 to 0x142.
                       region->setSized({0x100, 1, 0}, 0x44, 1);
                       region->setChecksumType(ulvocom::Region::kNoChecksum);
                       definition.addRegion(std::move(region));
                       definition.setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
                   });
    ulvocom::CalibrationPtr image(new ulvocom::Calibration(bench.definition));
    EXPECT_EQ(bench.result(bench.engine->readCalibration(image.get())), std::optional<ulvocom::EcuError>(0));
    Bytes bytes, states;
    image->readBytes({0x100, 0x43, 0}, bytes, states);
    const Bytes memory = bench.memory();
    EXPECT_EQ(bytes, Bytes(memory.begin() + 0x100, memory.begin() + 0x143));
}

TEST_F(EngineEcuTest, ProgramControlWaitsOutASlowCommitAndEndsOnItsAcknowledgement)
{
    constexpr std::uint32_t kPctl = 0x1F10;
    constexpr std::uint32_t kPack = 0x1F11;
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            // The control register has to start at zero; the fill pattern would leave 0x51 in it.
            ecu.memory()[kPctl] = 0;
            // The commit takes 300 ms on the simulator's side. The check on the elapsed time below
            // asks for 250 ms, which leaves some room for timing while still catching a request
            // that does not wait.
            ecu.setProgramControl(kPctl, kPack, 300);
        },
        [](ulvocom::Ort& definition)
        {
            // Registers 0 and 1 of the definition must name the same two addresses as
            // setProgramControl() above, or the engine and the simulated ECU would talk past each
            // other.
            definition.ecuRegister(0).setDataRef({std::int32_t(kPctl), 1, 0});
            definition.ecuRegister(1).setDataRef({std::int32_t(kPack), 1, 0});
            definition.addItem(std::make_unique<ulvocom::Parameter>(&definition, L"Stat Prog EE",
                                                                    ulvocom::EcuDataRef{0x1F12, 1, 0}));
        });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(bench.result(bench.engine->programChecksums()), std::optional<ulvocom::EcuError>(0));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    const auto commands = bench.line.withEcu([](SimRegisterEcu& ecu) { return ecu.commands(); });
    // Counts short one-byte reads of the control register, which look like 0xDF 0x10 on the line.
    const auto pctlReads =
        std::count_if(commands.begin(), commands.end(),
                      [](const Bytes& c)
                      { return c.size() == 2 && c[0] == (0xC0 | (kPctl >> 8)) && c[1] == (kPctl & 0xFF); });
    // Spaced by the poll gap: a handful over the commit, not hundreds.
    EXPECT_GE(pctlReads, 3);
    EXPECT_LE(pctlReads, 30);
}

TEST_F(EngineEcuTest, ARateSwitchMovesTheEcuAndThePortTogether)
{
    constexpr std::uint32_t kRateItem = 0x1F30;
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            ecu.setAnswerRate(115200);
            // A write to this address is what makes the simulated ECU change its rate; the
            // definition below gives the engine the same address as a four-byte item.
            ecu.setRateRegister(kRateItem);
        },
        [](ulvocom::Ort& definition)
        {
            definition.setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
            definition.addItem(std::make_unique<ulvocom::Parameter>(&definition, L"TQBaudEx",
                                                                    ulvocom::EcuDataRef{kRateItem, 4, 0}));
        });
    const std::uint32_t id = bench.engine->switchTransferRate(57600);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(bench.result(id), std::optional<ulvocom::EcuError>(0));
    EXPECT_EQ(bench.line.peer.lineRate(), 57600u);
    // The proof that both sides moved: had only the port or only the ECU changed its rate, this
    // plain read could not succeed.
    EXPECT_EQ(bench.result(bench.engine->readWrite(readOf(0x300, 2), 1, -1)),
              std::optional<ulvocom::EcuError>(0));
}

TEST_F(EngineEcuTest, ARateSwitchFallsBackToTheRateTheEcuStores)
{
    // The register keeps only the rate's upper bits: 57650 is stored, and heard, as 57600.
    constexpr std::uint32_t kRateItem = 0x1F30;
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            ecu.setAnswerRate(115200);
            ecu.setRateRegister(kRateItem);
        },
        [](ulvocom::Ort& definition)
        {
            definition.setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
            auto rate = std::make_unique<ulvocom::Parameter>(&definition, L"TQBaudEx",
                                                             ulvocom::EcuDataRef{kRateItem, 4, 0});
            // 57650 is 0xE132; the mask clears the low byte and leaves 0xE100, which is 57600.
            rate->setBitMask(0xFFFFFF00);
            definition.addItem(std::move(rate));
        });
    const std::uint32_t id = bench.engine->switchTransferRate(57650);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(bench.result(id), std::optional<ulvocom::EcuError>(0));
    // The port has to end at the stored rate and not at the requested 57650, although the request
    // itself still reports success.
    EXPECT_EQ(bench.line.peer.lineRate(), 57600u);
    EXPECT_EQ(bench.result(bench.engine->readWrite(readOf(0x300, 2), 1, -1)),
              std::optional<ulvocom::EcuError>(0));
}

// Six characters from 0x1F20 and the status item.
void defineSecurity(ulvocom::Ort& definition)
{
    definition.security().setEnabled(true);
    // One data reference for each character, one byte long, at 0x1F20 to 0x1F25. The tests lock
    // and compare this same range.
    for (std::uint32_t i = 0; i < 6; ++i)
        definition.security().at(i).setDataRef({std::int32_t(0x1F20 + i), 1, 0});
    definition.addItem(std::make_unique<ulvocom::Parameter>(
        &definition, L"SECSTAT", ulvocom::EcuDataRef{SimRegisterEcu::kSecStat, 1, 0}));
}

TEST_F(EngineEcuTest, ALockedEcuRefusesTheProbeOfItsFirstCharacterAndIsReportedSecured)
{
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            // 0x80 in the status item puts the simulated ECU into its locked state, and
            // lockRange() names the memory that it then refuses.
            ecu.memory()[SimRegisterEcu::kSecStat] = 0x80;
            ecu.lockRange(0x1F20, 0x1F26);
        },
        [](ulvocom::Ort& definition) { defineSecurity(definition); });
    EXPECT_EQ(bench.result(bench.engine->checkSecurity()), std::optional<ulvocom::EcuError>(9));
}

TEST_F(EngineEcuTest, EnteringThePasswordUnlocksTheEcu)
{
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            ecu.memory()[SimRegisterEcu::kSecStat] = 0x80;
            ecu.lockRange(0x1F20, 0x1F26);
            ecu.setPassword(0x1F20, {'a', 'b', 'c'});
        },
        [](ulvocom::Ort& definition) { defineSecurity(definition); });
    EXPECT_EQ(bench.result(bench.engine->checkSecurity()), std::optional<ulvocom::EcuError>(9));
    EXPECT_EQ(bench.result(bench.engine->setPassword("abc")), std::optional<ulvocom::EcuError>(0));
    const Bytes memory = bench.memory();
    // The password is shorter than the six positions, so the last three are filled with 0x14
    // instead of being left as they were.
    EXPECT_EQ(Bytes(memory.begin() + 0x1F20, memory.begin() + 0x1F26),
              (Bytes{'a', 'b', 'c', 0x14, 0x14, 0x14}));
    // Asked again on the same engine: the answer must change from 9 to 0, so the earlier result
    // may not simply be repeated.
    EXPECT_EQ(bench.result(bench.engine->checkSecurity()), std::optional<ulvocom::EcuError>(0));
}

// Keeps every record a logger writes.
class KeptRecords : public ulvo::logging::LoggerPolicy
{
public:
    // The vector is shared with the test, because the policy itself belongs to the logger and goes
    // away with it.
    explicit KeptRecords(std::shared_ptr<std::vector<std::string>> into) : m_into(std::move(into)) {}
    void write(const std::string& record) override
    {
        // Records can arrive from the engine's threads as well as from the test's own, so
        // appending is guarded.
        const std::lock_guard lock(m_mutex);
        m_into->push_back(record);
    }
    void flush() override {}

private:
    std::mutex m_mutex;
    std::shared_ptr<std::vector<std::string>> m_into;
};

TEST_F(EngineEcuTest, APasswordReachesNoLogMonitorOrMessage)
{
    const std::string password = "Zq7!x";
    auto programLog = std::make_shared<std::vector<std::string>>();
    auto commsLog = std::make_shared<std::vector<std::string>>();
    // Installed before the bench is built, so that whatever is logged while the engine is created
    // and connected is searched too.
    ulvo::logging::installLogger(
        std::make_unique<ulvo::logging::Logger>(std::make_unique<KeptRecords>(programLog)));
    auto monitor = std::make_shared<ryn::sim::RecordingTrafficListener>();
    {
        // The scope ends the engine before the records are searched, so nothing is being added to
        // them while the loops below run.
        EcuBench bench(
            [&](SimRegisterEcu& ecu)
            {
                ecu.memory()[SimRegisterEcu::kSecStat] = 0x80;
                ecu.setPassword(0x1F20, Bytes(password.begin(), password.end()));
            },
            [](ulvocom::Ort& definition) { defineSecurity(definition); },
            [&](enginetest::RecordingMediator& mediator)
            {
                mediator.monitor = monitor;
                mediator.commsLog =
                    std::make_shared<ulvo::logging::Logger>(std::make_unique<KeptRecords>(commsLog));
            });
        EXPECT_EQ(bench.result(bench.engine->setPassword(password)), std::optional<ulvocom::EcuError>(0));
        // Shows that the password really reached the ECU. Without this, the searches below would
        // also pass if nothing had been sent at all.
        EXPECT_EQ(bench.memory()[SimRegisterEcu::kSecStat], 0);
        for (const auto& e : bench.mediator.events)
            EXPECT_EQ(ulvo::toUtf8(e.text).find(password), std::string::npos) << ulvo::toUtf8(e.text);
    }
    ulvo::logging::removeLogger();

    int secrets = 0;
    for (const auto& entry : monitor->entries())
    {
        // The monitor is still told of a secret frame, but with this text in place of its bytes,
        // and such entries are counted.
        secrets += entry.data == "[secret]";
        // No frame that went out writes a password character.
        for (std::size_t i = 0; i < password.size(); ++i)
        {
            // The short write of one byte: 0x80 joined with the upper address part 0x1F gives
            // 0x9F, then the low address byte and the character. For the first position that is
            // 0x9F 0x20 'Z'. The array has no closing zero, hence the explicit length of 3 below.
            const char write[] = {char(0x9F), char(0x20 + i), password[i]};
            EXPECT_EQ(entry.data.find(std::string(write, 3)), std::string::npos) << i;
        }
    }
    // One for each of the six positions: five characters of the password and one filler, which is
    // hidden in the same way.
    EXPECT_EQ(secrets, 6);
    for (const auto* log : {programLog.get(), commsLog.get()})
        for (const std::string& record : *log)
            EXPECT_EQ(record.find(password), std::string::npos) << record;
}

TEST_F(EngineEcuTest, AnUnlockedEcuIsNotSecured)
{
    // The character range is named as locked here too, but the status item is not set to 0x80, so
    // the probes are answered and the result is 0.
    EcuBench bench([](SimRegisterEcu& ecu) { ecu.lockRange(0x1F20, 0x1F26); },
                   [](ulvocom::Ort& definition) { defineSecurity(definition); });
    EXPECT_EQ(bench.result(bench.engine->checkSecurity()), std::optional<ulvocom::EcuError>(0));
}

TEST_F(EngineEcuTest, ALockedEcuRefusesLockedMemoryOnly)
{
    EcuBench bench(
        [](SimRegisterEcu& ecu)
        {
            ecu.memory()[SimRegisterEcu::kSecStat] = 0x80;
            // No security is defined on the engine's side in this test, so the refusal of 0x120
            // comes from the ECU alone.
            ecu.lockRange(0x100, 0x200);
        });

    const std::uint32_t probe = bench.engine->readWrite(readOf(0x120, 2), 1, -1);
    const auto probeCode = bench.result(probe);
    ASSERT_TRUE(probeCode.has_value());
    EXPECT_NE(*probeCode, 0u);
    // Runs on the same connection after the refusal, so it also shows that a refused read leaves
    // the link usable.
    const auto open = bench.result(bench.engine->readWrite(readOf(0x300, 2), 1, -1));
    EXPECT_EQ(open, std::optional<ulvocom::EcuError>(0));
}

TEST_F(EngineEcuTest, IdentifyFindsAnEcuThatAnswersOnlyAt38400)
{
    // The length is given because the text contains zeros: 13 characters, 7 zeros and one last
    // byte make 21. Without it the string would end after the 13 characters.
    const std::string identity("TESTBOOT1.00A\0\0\0\0\0\0\0\x91", 21);
    EcuBench bench(
        [&](SimRegisterEcu& ecu)
        {
            std::copy(identity.begin(), identity.end(),
                      ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
            ecu.setAnswerRate(38400);
        });
    // Lets the engine search for the rate; the simulated ECU answers at no other rate than 38400.
    bench.engine->setAutoBaud(1);
    const auto code = bench.result(bench.engine->identify());
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0u);
    // The port has to stay at the rate that was found, not return to the one it started with.
    EXPECT_EQ(bench.line.peer.lineRate(), 38400u);
    EXPECT_EQ(ulvo::toUtf8(bench.engine->identity().name()), "TESTBOOT");
}

TEST_F(EngineEcuTest, ABlobIsWrittenAndReadBackWhole)
{
    // Blob frames carry 32-bit offsets: the extended protocol.
    EcuBench bench({},
                   [](ulvocom::Ort& definition) {
                       definition.setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
                   });
    // The 2 is the number under which the simulated ECU keeps the blob, as the call of blob(2)
    // below shows.
    const ulvocom::Ort::Blob blob{ulvo::String(L"Setup"), 2, 64};
    auto source = std::make_shared<ulvo::TDynamicMemStream>();
    Bytes data(40);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(0x30 + i);
    source->write(data.data(), std::int64_t(data.size()));
    EXPECT_EQ(bench.result(bench.engine->writeBlob(blob, source)), std::optional<ulvocom::EcuError>(0));
    const Bytes stored = bench.line.withEcu([](SimRegisterEcu& ecu) { return ecu.blob(2); });
    // The ECU holds four bytes more than the 40 of data, and its first byte gives the total of 44.
    // Reading back has to leave these four out again, since the sink is compared with the plain
    // data.
    ASSERT_GE(stored.size(), 44u);
    EXPECT_EQ(stored[0], 44);

    auto sink = std::make_shared<ulvo::TDynamicMemStream>();
    EXPECT_EQ(bench.result(bench.engine->readBlob(blob, sink)), std::optional<ulvocom::EcuError>(0));
    EXPECT_EQ(Bytes(sink->data(), sink->data() + sink->size()), data);
}

struct HeardLive
{
    // Deliveries may come from another thread than the one on which the test waits, so both sides
    // take this lock. A later value for an address replaces the earlier one.
    std::mutex mutex;
    std::map<std::uint32_t, Bytes> values;
    static void take(void* receiver, const ulvocom::DataListenerDelivery& d, void*)
    {
        auto* self = static_cast<HeardLive*>(receiver);
        const std::lock_guard lock(self->mutex);
        self->values[d.address] = Bytes(d.data, d.data + d.length);
    }
};

TEST_F(EngineEcuTest, LiveValuesArriveThroughTheLogStreamAndSingly)
{
    constexpr std::uint32_t kTable = 0x1E00;
    // The table address and its 8 slots must agree with the log buffer of the definition below, or
    // the stream would be set up where the ECU does not look.
    EcuBench bench([](SimRegisterEcu& ecu) { ecu.setLogStream(kTable, 8); },
                   [](ulvocom::Ort& definition)
                   {
                       definition.logBuffer().setDataRef({std::int32_t(kTable), 2, 0});
                       definition.logBuffer().setBufferWord(8);
                       // 16-bit addresses, so that a value beyond the stream's range is read singly.
                       definition.setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
                   });
    HeardLive heard;
    for (const auto& [address, length] : {std::pair{0x100u, 1u}, {0x102u, 2u}, {0x2400u, 2u}})
    {
        ulvocom::DataListenerEntry entry;
        entry.receiver = &heard;
        entry.callback = &HeardLive::take;
        entry.address = address;
        entry.length = length;
        bench.listeners.add(entry);
    }
    // The entries went straight into the table, so the engine has to be told to look at it again.
    bench.engine->refreshDataListeners();
    const Bytes memory = bench.memory();
    const auto heardAll = [&]
    {
        const std::lock_guard lock(heard.mutex);
        // The map has one entry for each address, so three means that every listener was served,
        // however often the faster ones came.
        return heard.values.size() == 3;
    };
    ASSERT_TRUE(runEventLoopUntil(heardAll, std::chrono::seconds(20)));
    EXPECT_EQ(heard.values[0x100], Bytes{memory[0x100]});
    EXPECT_EQ(heard.values[0x102], (Bytes{memory[0x102], memory[0x103]}));
    EXPECT_EQ(heard.values[0x2400], (Bytes{memory[0x2400], memory[0x2401]}));
    const auto commands = bench.line.withEcu([](SimRegisterEcu& ecu) { return ecu.commands(); });
    // The values alone could all have come by single reads. A command whose top three bits give
    // 0x60 is a stream read, so at least one has to be among the commands.
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                            [](const Bytes& c) { return !c.empty() && (c[0] & 0xE0) == 0x60; }));
}

} // namespace
