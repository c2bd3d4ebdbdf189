// Serial number programming and the output test through the real engine to the register ECU
// over a pseudo-terminal: the writes reach the ECU's serial area and its output items on the
// wire, and an area that takes no more programmings fails the read-back.
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim_ecu_services.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecuprogramserial.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_option.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{

using ryn::sim::SimEcuServices;
using ryn::sim::SimRegisterEcu;
using ulvocom::EcuError;
using WireBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kWireSerial = 0x1E00;
constexpr std::int32_t kWireStat1 = 0x1F20;
constexpr std::int32_t kWireRunTime = 0x1F40;
constexpr std::int32_t kWireTestPin = 0x1F44;
constexpr std::int32_t kWireTestCode = 0x1F48;
const WireBytes kWireSerialNumber{0x10, 0x20, 0x30, 0x40};

ulvocom::OrtPtr wireDefinition()
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String("1.00A"));
    definition->setIdentity(identity);
    definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kWireStat1, 1, 0});
    const auto add = [&](const wchar_t* name, std::int32_t address)
    {
        definition->addItem(
            std::make_unique<ulvocom::Option>(definition.get(), name, ulvocom::EcuDataRef{address, 2, 0}));
    };
    add(L"Run Time", kWireRunTime);
    add(L"Test Out Pin", kWireTestPin);
    add(L"TEST Out CODE", kWireTestCode);
    return definition;
}

class EcuSimulatedSerialTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        services.setSerialArea(kWireSerial, std::uint32_t(kWireSerialNumber.size()), 100);
        services.watch("Run Time", std::uint32_t(kWireRunTime));
        services.watch("TEST Out CODE", std::uint32_t(kWireTestCode));
        line.withEcu(
            [this](SimRegisterEcu& ecu)
            {
                const std::string identity("ECUNAME11.00A", 13);
                std::fill_n(ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress,
                            ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
                std::copy(identity.begin(), identity.end(),
                          ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
                ecu.memory()[kWireStat1] = 0;
                ecu.attachServices(&services);
                return 0;
            });
        // The port is a serial one: only the developer setting lets the test run on it.
        settings.setSavingEnabled(false);
        settings.setValueForKey(L"allow_ecu_stress_test", ulvo::Variant(true));
        ulvocom::setEcuFirmwareSettingsSource(&settings);
        port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        mediator.ecuObject->setOrt(definition);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, port, nullptr), 0);
    }
    void TearDown() override
    {
        mediator.ecuObject->comms().disconnect();
        ulvocom::setEcuFirmwareSettingsSource(nullptr);
    }
    EcuError program()
    {
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuProgramSerial> t{
            new ulvocom::EcuProgramSerial(int(kWireSerial), 1, kWireSerialNumber)};
        EXPECT_TRUE(mediator.runTransaction(ulvocom::EcuTransactionPtr(t.get()), caller.signals));
        // The output test waits on the mediator's clock: it moves on while the link works.
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil(
            [&]
            {
                mediator.manualTimers.advance(100);
                return caller.outcomes > 0;
            },
            30s));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }

    SimEcuServices services;
    enginetest::SimLine line;
    ryn::ecutest::FakeMediator mediator;
    ryn::ecutest::CallerRecord caller;
    ulvocom::OrtPtr definition = wireDefinition();
    std::shared_ptr<enginetest::SimSerialFactory> port;
    ulvo::Settings settings;
};

TEST_F(EcuSimulatedSerialTest, TheSerialAndTheOutputCodesReachTheEcu)
{
    ASSERT_EQ(program(), 0u);
    line.withEcu(
        [this](SimRegisterEcu& ecu)
        {
            EXPECT_EQ(WireBytes(ecu.memory().begin() + kWireSerial,
                                ecu.memory().begin() + kWireSerial + kWireSerialNumber.size()),
                      kWireSerialNumber);
            EXPECT_EQ(services.serialProgrammings(), kWireSerialNumber.size());
            const auto at = [&ecu](std::int32_t address)
            { return WireBytes(ecu.memory().begin() + address, ecu.memory().begin() + address + 2); };
            EXPECT_EQ(at(kWireRunTime), (WireBytes{33, 0}));
            // The code went out and was cleared again; the engine may send only the bytes that change.
            const auto codes = services.recordedFor("TEST Out CODE");
            EXPECT_EQ(codes.size(), 2u);
            EXPECT_EQ(codes.front().bytes.front(), ulvocom::ecuFirmwareSettings().testOutputCode);
            EXPECT_EQ(at(kWireTestCode), (WireBytes{0, 0}));
            return 0;
        });
}

TEST_F(EcuSimulatedSerialTest, AnAreaThatTakesNoMoreProgrammingsFailsTheReadBack)
{
    line.withEcu(
        [this](SimRegisterEcu&)
        {
            services.setSerialArea(kWireSerial, std::uint32_t(kWireSerialNumber.size()), 1);
            return 0;
        });
    EXPECT_EQ(program(), ulvocom::EcuProgramSerial::kSerialMismatch);
    line.withEcu(
        [this](SimRegisterEcu&)
        {
            EXPECT_TRUE(services.recorded().empty());
            return 0;
        });
}

} // namespace
