// The connect transaction over a fake engine and mediator: opening the link, identifying with
// definition lookup and retries, ISP enable, passwords, serial number and co-processor version,
// and the connect reasons of the transactions that chain it.
#include "ecu/fake_mediator.h"
#include "ulvocom_ecuchecknotrunning.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_logmap.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_parameter.h"

#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuConnect;
using ulvocom::EcuError;
using ulvocom::EcuTransactionPtr;

constexpr std::int32_t kIspAddress = 0x300;
constexpr std::int32_t kSerialAddress = 0x1F40;
constexpr std::int32_t kCoProAddress = 0x1F50;

ulvocom::EcuIdentity identityNamed(const char* name)
{
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String(name));
    identity.setString("Version", ulvo::String("1.00A"));
    return identity;
}

// A connect over a fake engine whose ECU answers every step; a case changes one answer.
struct ConnectBench
{
    ConnectBench()
    {
        definition->setIdentity(identityNamed("ECUNAME1"));
        definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"isp code",
                                                                 ulvocom::EcuDataRef{kIspAddress, 1, 0}));
        auto& isp = static_cast<ulvocom::LogMap&>(
            definition->addItem(std::make_unique<ulvocom::LogMap>(definition.get(), L"isp enable code")));
        isp.setParameterIndex(0);
        definition->serialNumberItem().setDataRef({kSerialAddress, 1, 0});
        definition->serialNumberItem().setLength(4);
        definition->addItem(std::make_unique<ulvocom::EcuString>(
            definition.get(), L"copro version", ulvocom::EcuDataRef{kCoProAddress, 1, 0}, 5));
        mediator.definitionToLoad = definition;
        mediator.factory->identity = identityNamed("ECUNAME1");
        mediator.factory->script = [this](const PostedRequest& r) { return answer(r); };
        mediator.engine()->script = mediator.factory->script;
        mediator.engine()->setIdentity(mediator.factory->identity);
    }

    FakeAnswer answer(const PostedRequest& r)
    {
        FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
        if (r.kind == "security" && !securityCodes.empty())
        {
            a.code = securityCodes.front();
            if (securityCodes.size() > 1)
                securityCodes.pop_front();
        }
        if (r.kind == "password")
            passwords.push_back(r.password);
        if (r.kind == "write" && r.op.ref.address == kIspAddress)
            a.code = ispCode;
        if (r.kind == "read" && r.op.ref.address >= kSerialAddress && r.op.ref.address < kSerialAddress + 4)
            a.response = {std::uint8_t(0x10 + r.op.ref.address - kSerialAddress)};
        if (r.kind == "read" && r.op.ref.address == kCoProAddress)
            a.response = coProReply;
        return a;
    }
    int count(const char* kind) const
    {
        if (!mediator.engine())
            return 0;
        const auto posted = mediator.engine()->posted();
        return int(std::count_if(posted.begin(), posted.end(),
                                 [kind](const PostedRequest& r) { return r.kind == kind; }));
    }
    bool heard(const char* text) const
    {
        return std::any_of(caller.messages.begin(), caller.messages.end(),
                           [text](const auto& m) { return m.text == ulvo::String(text); });
    }
    // Runs the connect to its end, pumping the engine and firing timers.
    void run()
    {
        mediator.runTransaction(EcuTransactionPtr(connect.get()), caller.signals);
        for (int i = 0; i < 200 && connect->result() == ulvocom::EcuTransaction::kNothingDone; ++i)
        {
            if (ryn::ecutest::FakeEngine* engine = mediator.engine())
                engine->pump();
            mediator.manualTimers.advance(500);
        }
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvo::RefCountedGuardedPtr<EcuConnect> connect{new EcuConnect(0)};
    std::deque<EcuError> securityCodes;
    EcuError ispCode = 0;
    std::vector<std::uint8_t> coProReply{'0', '3', 'x', '0', '0'};
    std::vector<std::string> passwords;
};

class EcuConnectTest : public ::testing::Test, protected ConnectBench
{
};

TEST_F(EcuConnectTest, AConnectionIdentifiesLoadsReadsTheSerialNumberAndTheCoProVersion)
{
    mediator.ecuObject->comms().disconnect();
    run();
    EXPECT_EQ(connect->result(), 0u);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0});
    EXPECT_EQ(mediator.ecuObject->definition(), definition.get());
    EXPECT_EQ(mediator.ecuObject->serialNumber(), (std::vector<std::uint8_t>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(mediator.ecuObject->coProVersion(), "03x00");
    EXPECT_EQ(mediator.ecuObject->portKind(), 3);
    EXPECT_EQ(mediator.identifiedPortKinds, std::vector<int>{3});
    EXPECT_EQ(mediator.lookedUp.at(0).getNumber("ConnectReason", -1), 0);
    EXPECT_EQ(count("write"), 1);
    EXPECT_TRUE(heard("Opening Connection on fake..."));
    EXPECT_TRUE(heard("Read serial number successfully."));
    EXPECT_EQ(mediator.closed, 0);
}

TEST(EcuConnectLinkSettings, OldCoProcessorFirmwareTurnsTheLinkOptimisationsOff)
{
    struct Case
    {
        const char* version;
        int read, write, multiple;
    };
    const Case cases[] = {{"03x00", 1, 1, 1}, {"02x00", 0, 0, 1}, {"01x06", 0, 0, 0}};
    for (const Case& c : cases)
    {
        ConnectBench bench;
        bench.coProReply.assign(c.version, c.version + 5);
        bench.mediator.ecuObject->comms().disconnect();
        bench.run();
        ASSERT_EQ(bench.connect->result(), 0u) << c.version;
        const ryn::ecutest::FakeEngine& engine = *bench.mediator.engine();
        EXPECT_EQ(engine.dataListenerOption, c.read) << c.version;
        EXPECT_EQ(engine.writeGrouping, c.write) << c.version;
        EXPECT_EQ(engine.batching, c.multiple) << c.version;
    }
}

// Each blob transfer connects with its own reason and brings the calibration in step first.
TEST(EcuBlobTransfer, AnUnreadyEcuIsConnectedAndSynchronisedBeforeTheBlobGoesOut)
{
    struct Case
    {
        bool reading;
        int reason;
        const char* kind;
    };
    const ulvocom::Ort::Blob blob{ulvo::String(L"Setup"), 2, 64};
    for (const Case& c : {Case{true, 6, "readBlob"}, Case{false, 5, "writeBlob"}})
    {
        ConnectBench bench;
        bench.mediator.ecuObject->comms().disconnect();
        const auto stream = std::make_shared<ulvo::TDynamicMemStream>();
        const EcuTransactionPtr transfer(
            c.reading ? static_cast<ulvocom::EcuTransaction*>(new ulvocom::EcuReadBlob(blob, stream))
                      : new ulvocom::EcuWriteBlob(blob, stream));
        bench.mediator.runTransaction(transfer, bench.caller.signals);
        for (int i = 0; i < 200 && bench.caller.outcomes == 0; ++i)
        {
            if (ryn::ecutest::FakeEngine* engine = bench.mediator.engine())
                engine->pump();
            bench.mediator.manualTimers.advance(500);
        }
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{0}) << c.kind;
        ASSERT_FALSE(bench.mediator.lookedUp.empty()) << c.kind;
        EXPECT_EQ(bench.mediator.lookedUp.front().getNumber("ConnectReason", -1), c.reason) << c.kind;
        std::vector<std::string> kinds;
        for (const PostedRequest& r : bench.mediator.engine()->posted())
            if (r.kind == "readCalibration" || r.kind == "readBlob" || r.kind == "writeBlob")
                kinds.push_back(r.kind);
        EXPECT_EQ(kinds, (std::vector<std::string>{"readCalibration", c.kind})) << c.kind;
    }
}

TEST_F(EcuConnectTest, EachFailureEndsWithItsCodeOnceAndClosesTheLink)
{
    struct Case
    {
        const char* name;
        std::function<void(ConnectBench&)> arrange;
        EcuError result;
        const char* text;
    };
    const Case cases[] = {
        {"no port", [](ConnectBench& t) { t.mediator.port = nullptr; }, 2, "Port could not be opened."},
        {"not prepared", [](ConnectBench& t) { t.mediator.prepare = false; }, 17,
         "Failed to prepare for connecting."},
        {"identity differs",
         [](ConnectBench& t) { t.connect->setExpectedIdentity(identityNamed("OTHERECU")); }, 6,
         "ECU identity mismatch."},
        {"no definition", [](ConnectBench& t) { t.mediator.definitionToLoad = nullptr; }, 5, nullptr},
        {"old definition kept",
         [](ConnectBench& t)
         {
             t.mediator.ecuObject->setOrt(ulvocom::OrtPtr(new ulvocom::Ort));
             t.mediator.allowUnload = false;
         },
         8, nullptr},
        {"lookup keeps failing", [](ConnectBench& t) { t.mediator.lookupCodes.assign(9, 14); }, 5, nullptr},
        {"definition gone while disconnected",
         [](ConnectBench& t)
         {
             t.mediator.whenIdentified = [&t]
             {
                 t.mediator.ecuObject->setOrt(nullptr);
                 t.mediator.engine()->statusWord = 0;
             };
         },
         21, "Disconnected"},
        {"ISP enable keeps failing", [](ConnectBench& t) { t.ispCode = 18; }, 18, nullptr},
        {"password prompt cancelled", [](ConnectBench& t) { t.securityCodes = {9}; }, 8, nullptr},
        {"security check fails", [](ConnectBench& t) { t.securityCodes = {0x4002000}; }, 0x4002000, nullptr},
    };
    for (const Case& c : cases)
    {
        ConnectBench t;
        t.mediator.ecuObject->comms().disconnect();
        c.arrange(t);
        t.run();
        EXPECT_EQ(t.connect->result(), c.result) << c.name;
        EXPECT_EQ(t.caller.completed, std::vector<EcuError>{c.result}) << c.name;
        EXPECT_EQ(t.mediator.closed, 1) << c.name;
        if (c.text)
        {
            EXPECT_TRUE(t.heard(c.text)) << c.name;
        }
    }
}

TEST_F(EcuConnectTest, APortThatWillNotOpenLeavesTheOutcomeToTheMediator)
{
    mediator.ecuObject->comms().disconnect();
    mediator.factory->connectCode = 4;
    run();
    EXPECT_EQ(connect->result(), ulvocom::EcuTransaction::kNothingDone);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{ulvocom::EcuTransaction::kFailed});
    ASSERT_FALSE(caller.messages.empty());
    EXPECT_EQ(caller.messages.back().level, 3);
    EXPECT_EQ(count("identify"), 0);
}

TEST_F(EcuConnectTest, ALookupDuringAnInstallationIsRetriedAfterThreeSeconds)
{
    mediator.lookupCodes = {28, 28};
    run();
    EXPECT_EQ(connect->result(), 0u);
    EXPECT_EQ(count("identify"), 3);
    EXPECT_GE(mediator.manualTimers.now(), 2 * EcuConnect::kIdentifyRetryMs);
}

TEST_F(EcuConnectTest, PasswordsAreTriedInOrderThenTheRememberedOneThenTheUserIsAsked)
{
    securityCodes = {9, 9, 9, 9, 0};
    connect->setPasswords({ulvo::String(), ulvo::String("first"), ulvo::String("second")});
    mediator.remembered = ulvo::String("remembered");
    mediator.answers = {{0, ulvo::String("typed")}};
    run();
    EXPECT_EQ(connect->result(), 0u);
    EXPECT_EQ(passwords, (std::vector<std::string>{"first", "second", "remembered", "typed"}));
    EXPECT_EQ(mediator.asked, 1);
    for (const auto& m : caller.messages)
        for (const char* secret : {"first", "second", "remembered", "typed"})
            EXPECT_EQ(m.text.Find(ulvo::String(secret)), wxNOT_FOUND) << m.text;
}

TEST_F(EcuConnectTest, GoingOnLockedSkipsTheUnlockAndMarksTheEcuSecured)
{
    securityCodes = {9};
    mediator.answers = {{3, ulvo::String()}};
    run();
    EXPECT_EQ(connect->result(), 0u);
    EXPECT_EQ(mediator.ecuObject->secured(), 1);
    EXPECT_TRUE(passwords.empty());
}

TEST_F(EcuConnectTest, AnOpenLinkIsIdentifiedAtOnceWithoutOpeningAgain)
{
    mediator.ecuObject->setCalibrationSynchronized(true);
    run();
    EXPECT_EQ(connect->result(), 0u);
    EXPECT_FALSE(mediator.ecuObject->calibrationSynchronized());
    EXPECT_FALSE(heard("Opening Connection on fake..."));
}

TEST_F(EcuConnectTest, ACheckOnAnUnreadyEcuConnectsOnceFirstAndReportsOnce)
{
    definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({0x1F20, 1, 0});
    mediator.engine()->statusWord = ulvocom::commsstatus::kOpen;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuCheckNotRunning> check{new ulvocom::EcuCheckNotRunning};
    int checkStarted = 0;
    check->startedSignal().connect([&checkStarted](ulvocom::EcuTransaction*) { ++checkStarted; });
    ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(check.get()), caller.signals));
    EXPECT_EQ(checkStarted, 0);
    mediator.engine()->pump();
    EXPECT_EQ(check->result(), 0u);
    EXPECT_EQ(checkStarted, 1);
    EXPECT_EQ(count("identify"), 1);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0});
    EXPECT_TRUE(heard("System is not running."));
}

TEST(DetectedEcu, DescribesItselfOnOneLine)
{
    ulvocom::DetectedEcu detected;
    detected.name = std::string(" ECU8\0\0", 7);
    detected.version = "1.02 ";
    detected.serialNumber = 4711;
    detected.address = "10.0.0.8";
    EXPECT_EQ(ulvocom::describeDetectedEcu(detected), ulvo::String("ECU8 1.02, #4711 on 10.0.0.8"));
}

} // namespace
