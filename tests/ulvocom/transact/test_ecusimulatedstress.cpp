// The calibration stress test through the real engine to the register ECU over a
// pseudo-terminal: the seed decides what the ECU holds afterwards, and a memory cell that keeps
// its old value fails the compare.
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim_ecu_services.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecustresstest.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_region.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{

using ryn::sim::SimRegisterEcu;
using ulvocom::EcuError;
using StressBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kStressRegion = 0x40;
constexpr std::uint32_t kStressPctl = 0x1F30;
constexpr std::uint32_t kStressPack = 0x1F31;

ulvocom::OrtPtr stressDefinition()
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String("1.00A"));
    definition->setIdentity(identity);
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
    auto region = std::make_unique<ulvocom::Region>(definition.get());
    region->setSized({0, 1, 0}, kStressRegion, 2);
    definition->addRegion(std::move(region));
    definition->ecuRegister(0).setDataRef({std::int32_t(kStressPctl), 1, 0});
    definition->ecuRegister(1).setDataRef({std::int32_t(kStressPack), 1, 0});
    return definition;
}

class EcuSimulatedStressTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [this](SimRegisterEcu& ecu)
            {
                const std::string identity("ECUNAME11.00A", 13);
                std::fill_n(ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress,
                            ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
                std::copy(identity.begin(), identity.end(),
                          ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
                ecu.memory()[kStressPctl] = 0;
                ecu.setProgramControl(kStressPctl, kStressPack, 20);
                ecu.attachServices(&services);
                return 0;
            });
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
    EcuError stress(std::vector<std::uint32_t> seeds)
    {
        ryn::ecutest::CallerRecord heard;
        const std::uint64_t count = seeds.size();
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteStressTest> t{
            new ulvocom::EcuWriteStressTest(count, std::move(seeds))};
        EXPECT_TRUE(mediator.runTransaction(ulvocom::EcuTransactionPtr(t.get()), heard.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return heard.outcomes > 0; }, 30s));
        return heard.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : heard.completed.front();
    }
    StressBytes region()
    {
        return line.withEcu(
            [](SimRegisterEcu& ecu)
            { return StressBytes(ecu.memory().begin(), ecu.memory().begin() + kStressRegion); });
    }
    void scramble()
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                std::fill_n(ecu.memory().begin(), kStressRegion, 0xEE);
                return 0;
            });
    }

    ryn::sim::SimEcuServices services;
    enginetest::SimLine line;
    ryn::ecutest::FakeMediator mediator;
    ulvocom::OrtPtr definition = stressDefinition();
    std::shared_ptr<enginetest::SimSerialFactory> port;
    ulvo::Settings settings;
};

TEST_F(EcuSimulatedStressTest, OneSeedLeavesTheSameImageInTheEcu)
{
    ASSERT_EQ(stress({11, 12}), 0u);
    const StressBytes first = region();
    scramble();
    ASSERT_EQ(stress({11, 12}), 0u);
    EXPECT_EQ(region(), first);
    const ulvocom::CalibrationPtr expected = ulvocom::makeStressImage(definition, 12);
    StressBytes bytes, flags;
    expected->readBytes({0, kStressRegion, 0}, bytes, flags);
    EXPECT_EQ(first, bytes);
}

TEST_F(EcuSimulatedStressTest, ACellThatKeepsItsOldValueFailsTheCompare)
{
    line.withEcu(
        [this](SimRegisterEcu&)
        {
            services.setStuck(7);
            return 0;
        });
    EXPECT_EQ(stress({3}), 19u);
}

} // namespace
