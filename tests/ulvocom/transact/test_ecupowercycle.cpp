// Calibration writes against the simulated register ECU that are judged by what its
// non-volatile memory holds after a power cycle, not by what the program believes.
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "ulvocom_ecucalwrite.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeMediator;
using ryn::sim::SimRegisterEcu;
using ulvocom::EcuError;
using ulvocom::EcuTransactionPtr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kNvRegionSize = 0x40;
constexpr std::int32_t kNvChecksumWord = 0x1F60;
constexpr std::uint32_t kNvPctl = 0x1F30;
// Where the writes of the image start (the extended form carries powers of two up to 16 bytes),
// and last the program-control write that commits it.
const std::uint32_t kNvWrittenBlocks[] = {0x00, 0x10, 0x20, 0x30, 0x38, 0x3C, 0x3E, kNvPctl};
constexpr std::uint32_t kNvPack = 0x1F31;
constexpr std::int32_t kNvStatProgEe = 0x1F32;

ulvocom::OrtPtr nvDefinition()
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String("1.00A"));
    definition->setIdentity(identity);
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
    auto region = std::make_unique<ulvocom::Region>(definition.get());
    region->setSized({0, 1, 0}, kNvRegionSize, 2);
    region->setChecksumSource({kNvChecksumWord, 2, 0});
    definition->addRegion(std::move(region));
    definition->ecuRegister(0).setDataRef({std::int32_t(kNvPctl), 1, 0});
    definition->ecuRegister(1).setDataRef({std::int32_t(kNvPack), 1, 0});
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Stat Prog EE",
                                                             ulvocom::EcuDataRef{kNvStatProgEe, 1, 0}));
    return definition;
}

// What the ECU holds from power-up: its identity, idle program control and a stored calibration.
void seedNvEcu(SimRegisterEcu& ecu)
{
    for (std::uint32_t a = 0; a < 0x2000; ++a)
        ecu.memory()[a] = std::uint8_t(a * 5 + 1);
    const std::string identity("ECUNAME11.00A", 13);
    std::fill_n(ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress,
                ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
    std::copy(identity.begin(), identity.end(),
              ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
    ecu.memory()[kNvPctl] = 0;
    ecu.memory()[std::uint32_t(kNvStatProgEe)] = 0;
    ecu.setProgramControl(kNvPctl, kNvPack, 50);
    ecu.storeToNv();
}

Bytes regionOf(const Bytes& memory)
{
    return Bytes(memory.begin(), memory.begin() + kNvRegionSize);
}

// An image for the ECU's definition whose region checksum is up to date.
ulvocom::CalibrationPtr nvImage(const ulvocom::OrtPtr& definition, std::uint8_t seed, Bytes& stored)
{
    const ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
    Bytes written(kNvRegionSize);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = std::uint8_t(seed ^ (i * 3));
    image->writeBytes({0, kNvRegionSize, 0}, written, 0, 0);
    image->updateChecksums();
    Bytes states;
    image->readBytes({0, kNvRegionSize, 0}, stored, states);
    return image;
}

class NvEcuTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                seedNvEcu(ecu);
                return 0;
            });
        mediator.port = std::make_shared<enginetest::SimSerialFactory>(line.peer.devicePath(), false);
        mediator.definitionToLoad = definition;
        // The mediator starts on its scripted engine; these tests connect through the line.
        mediator.ecuObject->comms().disconnect();
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    // Runs one transaction to its outcome; what the caller heard stays in `heard`.
    EcuError run(ulvocom::EcuTransaction* transaction, CallerRecord& heard)
    {
        const EcuTransactionPtr hold(transaction);
        mediator.runTransaction(hold, heard.signals);
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return heard.outcomes > 0; }, 60s));
        return heard.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : heard.completed.front();
    }
    void connect()
    {
        CallerRecord heard;
        ASSERT_EQ(run(new ulvocom::EcuConnect(0), heard), 0u);
        ASSERT_EQ(mediator.ecuObject->definition(), definition.get());
    }
    // The ECU works out its own checksum word from the image it is about to be sent.
    void setEcuChecksumWord(const Bytes& image)
    {
        line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                ecu.memory()[kNvChecksumWord] = image[kNvRegionSize - 2];
                ecu.memory()[kNvChecksumWord + 1] = image[kNvRegionSize - 1];
                return 0;
            });
    }
    // The region as stored in non-volatile memory, read after a reset.
    Bytes regionAfterPowerCycle()
    {
        return line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                ecu.powerCycle();
                EXPECT_EQ(ecu.memory(), ecu.nvImage());
                return regionOf(ecu.nvImage());
            });
    }

    enginetest::SimLine line;
    FakeMediator mediator;
    ulvocom::OrtPtr definition = nvDefinition();
};

struct WriteFault
{
    const char* name;
    SimRegisterEcu::Fault fault;
};

const WriteFault kWriteFaults[] = {
    {"silence", SimRegisterEcu::Fault::Silence},
    {"garbage", SimRegisterEcu::Fault::Garbage},
    {"linkDropped", SimRegisterEcu::Fault::DropAfterBlock},
};

class NvEcuFaultTest : public NvEcuTest,
                       public ::testing::WithParamInterface<std::tuple<std::uint32_t, WriteFault>>
{
};

// Whatever goes wrong on the way, the outcome tells the truth about the non-volatile memory: the
// written image on success, the image from before on failure, never a mixture.
TEST_P(NvEcuFaultTest, AWriteDisturbedAtOneBlockNeverReportsAnImageTheEcuDoesNotHold)
{
    const auto [address, fault] = GetParam();
    connect();
    const Bytes before = line.withEcu([](SimRegisterEcu& ecu) { return regionOf(ecu.nvImage()); });
    Bytes written;
    const ulvocom::CalibrationPtr image = nvImage(definition, 0xA0, written);
    setEcuChecksumWord(written);
    line.withEcu(
        [&](SimRegisterEcu& ecu)
        {
            ecu.disturbWriteAt(fault.fault, address);
            return 0;
        });

    // As after an earlier read: the program holds the ECU's calibration.
    mediator.ecuObject->setCalibrationSynchronized(true);
    CallerRecord heard;
    const EcuError code = run(new ulvocom::EcuUploadCal(image), heard);
    const bool hit = line.withEcu(
        [&](SimRegisterEcu& ecu)
        {
            return std::any_of(ecu.commands().begin(), ecu.commands().end(),
                               [&](const Bytes& c) {
                                   return c.size() > 4 && (c[0] & 0xF0) == 0x20 &&
                                          ((std::uint32_t(c[1]) << 8) | c[2]) == address;
                               });
        });
    ASSERT_TRUE(hit) << "no write reached the block at " << address;
    const Bytes stored = regionAfterPowerCycle();
    if (code == 0)
    {
        EXPECT_EQ(stored, written);
        return;
    }
    EXPECT_EQ(stored, before);
    // The image reached the working memory when only its commit failed.
    const bool commit = address == kNvPctl;
    EXPECT_TRUE(mediator.said(
        ulvo::String(commit ? "EE commit failed."
                            : "Write calibration failed; nothing was stored to non-volatile memory."),
        3))
        << "failed with " << code << " and no error text";
    EXPECT_EQ(mediator.ecuObject->calibrationSynchronized(), commit);
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, NvEcuFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kNvWrittenBlocks),
                                            ::testing::ValuesIn(kWriteFaults)),
                         [](const auto& info)
                         {
                             char at[8];
                             std::snprintf(at, sizeof at, "%04X", unsigned(std::get<0>(info.param)));
                             return std::string(std::get<1>(info.param).name) + "At" + at;
                         });

} // namespace
