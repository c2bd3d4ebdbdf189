// Serial number programming with its read-back, the output test through the definition's test
// items and the co-processor's number, over the fake engine and the services model.
#include "services_bench.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecuprogramserial.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

namespace
{

using servicetest::Bytes;
using ulvocom::EcuError;
using ulvocom::EcuProgramSerial;
using ulvocom::EcuTransaction;

constexpr std::uint32_t kSerialArea = 0x1E00;
constexpr std::int32_t kRunTime = 0x1F40;
constexpr std::int32_t kTestPin = 0x1F44;
constexpr std::int32_t kTestCode = 0x1F48;
const Bytes kSerial{1, 2, 3, 4, 5};

class SerialBench : public servicetest::ServicesBench
{
public:
    explicit SerialBench(const char* name = "ECUNAME1", bool testItems = true)
    {
        ulvocom::EcuIdentity identity = definition->identity();
        identity.setString("Name", ulvo::String(name));
        definition->setIdentity(identity);
        if (testItems)
        {
            servicetest::addOption(*definition, L"Run Time", kRunTime, 2);
            servicetest::addOption(*definition, L"Test Out Pin", kTestPin, 2).setSigned(true);
            servicetest::addOption(*definition, L"TEST Out CODE", kTestCode, 2);
        }
        services.setSerialArea(kSerialArea, std::uint32_t(kSerial.size()), 100);
        services.watch("Run Time", kRunTime);
        services.watch("Test Out Pin", kTestPin);
        services.watch("TEST Out CODE", kTestCode);
        bind();
        settings.setSavingEnabled(false);
        ulvocom::setEcuFirmwareSettingsSource(&settings);
    }
    ~SerialBench() { ulvocom::setEcuFirmwareSettingsSource(nullptr); }

    EcuError program(int address, const Bytes& serial = kSerial)
    {
        const ulvo::RefCountedGuardedPtr<EcuProgramSerial> t{new EcuProgramSerial(address, 1, serial)};
        run(t.get());
        return caller.completed.empty() ? EcuTransaction::kNothingDone : caller.completed.front();
    }
    Bytes serialArea() const
    {
        return Bytes(ram.begin() + kSerialArea, ram.begin() + kSerialArea + std::ptrdiff_t(kSerial.size()));
    }

    ulvo::Settings settings;
};

TEST(ProgramSerialTest, TheSerialIsWrittenVerifiedAndTheOutputTestRunsBetweenItsTwoCodes)
{
    SerialBench bench;
    bench.settings.setValueForKey(L"ecu/test_output_code", ulvo::Variant(std::int64_t(0x1234)));
    EXPECT_EQ(bench.program(int(kSerialArea)), 0u);
    EXPECT_EQ(bench.serialArea(), kSerial);
    EXPECT_EQ(bench.services.serialProgrammings(), kSerial.size());
    EXPECT_EQ(bench.mediator.ecuObject->serialNumber(), kSerial);
    ASSERT_EQ(bench.services.recordedFor("Run Time").size(), 1u);
    EXPECT_EQ(bench.services.recordedFor("Run Time")[0].bytes, (Bytes{33, 0}));
    ASSERT_EQ(bench.services.recordedFor("Test Out Pin").size(), 1u);
    EXPECT_EQ(bench.services.recordedFor("Test Out Pin")[0].bytes, (Bytes{0x91, 0xFF}));
    const auto codes = bench.services.recordedFor("TEST Out CODE");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].bytes, (Bytes{0x34, 0x12}));
    EXPECT_EQ(codes[1].bytes, (Bytes{0, 0}));
    EXPECT_GE(codes[1].atMs - codes[0].atMs, EcuProgramSerial::kOutputTestMs);
    EXPECT_TRUE(bench.coProcessorData.empty());
}

TEST(ProgramSerialTest, AnAbortDuringTheOutputTestStillClearsTheTestCode)
{
    SerialBench bench;
    bench.settings.setValueForKey(L"ecu/test_output_code", ulvo::Variant(std::int64_t(0x1234)));
    const ulvo::RefCountedGuardedPtr<EcuProgramSerial> t{new EcuProgramSerial(int(kSerialArea), 1, kSerial)};
    bench.mediator.runTransaction(ulvocom::EcuTransactionPtr(t.get()), bench.caller.signals);
    for (int i = 0; i < 400 && bench.services.recordedFor("TEST Out CODE").empty(); ++i)
        bench.mediator.engine()->pump();
    ASSERT_EQ(bench.services.recordedFor("TEST Out CODE").size(), 1u);
    t->abort();
    for (int i = 0; i < 400 && t->result() == EcuTransaction::kNothingDone; ++i)
    {
        bench.mediator.engine()->pump();
        bench.mediator.manualTimers.advance(50);
    }
    bench.mediator.engine()->pump();
    const auto codes = bench.services.recordedFor("TEST Out CODE");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1].bytes, (Bytes{0, 0}));
    EXPECT_NE(t->result(), 0u);
}

TEST(ProgramSerialTest, AnAreaThatKeepsNoMoreProgrammingsFailsTheReadBack)
{
    SerialBench bench;
    bench.services.setSerialArea(kSerialArea, std::uint32_t(kSerial.size()), 3);
    EXPECT_EQ(bench.program(int(kSerialArea)), EcuProgramSerial::kSerialMismatch);
    EXPECT_TRUE(bench.heard("Failed to verify serial number after programming", 3));
    EXPECT_TRUE(bench.services.recorded().empty());
    EXPECT_TRUE(bench.mediator.ecuObject->serialNumber().empty());
}

TEST(ProgramSerialTest, WithoutTestItemsTheLastByteLeadsStraightToTheEnd)
{
    SerialBench bench("ECUNAME1", false);
    EXPECT_EQ(bench.program(int(kSerialArea)), 0u);
    EXPECT_EQ(bench.serialArea(), kSerial);
    EXPECT_TRUE(bench.services.recorded().empty());
}

// The co-processor takes the first four serial bytes as one number; its "already set" answer is
// success.
TEST(ProgramSerialTest, TheCoProcessorGetsTheNumberOfTheFirstFourBytes)
{
    struct Case
    {
        EcuError answer;
        EcuError code;
    };
    for (const Case c :
         {Case{0, 0}, Case{29, 0}, Case{ulvocom::ecuerror::kTimeout, ulvocom::ecuerror::kTimeout}})
    {
        SerialBench bench("QZ80_M");
        bench.coProcessorCode = c.answer;
        EXPECT_EQ(bench.program(-1), c.code) << c.answer;
        EXPECT_EQ(bench.coProcessorData, std::vector<Bytes>{Bytes({1, 2, 3, 4})}) << c.answer;
        EXPECT_EQ(bench.services.serialProgrammings(), 0u) << c.answer;
        EXPECT_TRUE(bench.services.recorded().empty()) << c.answer;
        EXPECT_EQ(bench.heard("Co-processor serial number already set to the requested value.", 0),
                  c.answer == 29);
        EXPECT_EQ(bench.mediator.ecuObject->serialNumber(), c.code == 0 ? kSerial : Bytes()) << c.answer;
    }
    EXPECT_EQ(EcuProgramSerial::coProcessorNumber(kSerial), 0x01020304u);
    EXPECT_EQ(EcuProgramSerial::coProcessorNumber({0xAB, 0xCD}), 0xABCDu);
}

TEST(ProgramSerialTest, NothingToProgramIsNotSupported)
{
    SerialBench bench;
    EXPECT_EQ(bench.program(-1), EcuTransaction::kNotSupported);
    EXPECT_EQ(bench.posted("write"), 0);
    EXPECT_TRUE(bench.coProcessorData.empty());
}

// Off a simulated port only the developer setting lets it run; a running engine stops it always,
// before any byte is written.
TEST(ProgramSerialTest, ARealPortNeedsTheDeveloperSettingAndARunningEngineRefuses)
{
    struct Case
    {
        const char* name;
        bool realPort;
        bool allowed;
        bool running;
        EcuError code;
    };
    const Case cases[] = {
        {"real port", true, false, false, EcuTransaction::kNotSupported},
        {"real port, allowed", true, true, false, 0},
        {"engine running", false, false, true, EcuTransaction::kNotRunningFlag},
    };
    for (const Case& c : cases)
    {
        SerialBench bench;
        if (c.realPort)
            bench.mediator.port = std::make_shared<ryn::ecutest::FakeEngineFactory>(
                ulvocom::ConnectionDescription{ulvo::String("COM1"), 0, 0, 0, 115200});
        bench.settings.setValueForKey(L"allow_ecu_stress_test", ulvo::Variant(c.allowed));
        bench.ram[servicetest::kStat1] = c.running ? 0x20 : 0;
        bench.mediator.recheck = false;
        EXPECT_EQ(bench.program(int(kSerialArea)), c.code) << c.name;
        EXPECT_EQ(bench.services.serialProgrammings(), c.code == 0 ? kSerial.size() : 0u) << c.name;
        EXPECT_EQ(bench.services.recorded().empty(), c.code != 0) << c.name;
    }
}

} // namespace
