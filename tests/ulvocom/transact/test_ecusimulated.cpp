// Transactions through the real engine to the register ECU simulated over a pseudo-terminal:
// blobs into files, and a connect that identifies the ECU followed by a verified calibration write.
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "ulvocom_blobfilestream.h"
#include "ulvocom_blobrequest.h"
#include "ulvocom_ecucalwrite.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeMediator;
using ryn::sim::SimRegisterEcu;
using ulvocom::EcuError;
using ulvocom::EcuTransactionPtr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSimMemory = 0x2000;
constexpr std::uint32_t kRegionSize = 0x40;
// The ECU's own checksum word of the region, and its program-control registers; clear of the
// identity the ECU answers from 0x1F00.
constexpr std::int32_t kEcuChecksumWord = 0x1F60;
constexpr std::uint32_t kPctl = 0x1F30;
constexpr std::uint32_t kPack = 0x1F31;
constexpr std::int32_t kStatProgEe = 0x1F32;
const ulvocom::Ort::Blob kSetupBlob{ulvo::String(L"Setup"), 2, 256};

ulvocom::OrtPtr simulatedDefinition()
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String("1.00A"));
    definition->setIdentity(identity);
    // Blob frames carry 32-bit offsets: the extended protocol.
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
    auto region = std::make_unique<ulvocom::Region>(definition.get());
    region->setSized({0, 1, 0}, kRegionSize, 2);
    region->setChecksumSource({kEcuChecksumWord, 2, 0});
    definition->addRegion(std::move(region));
    definition->ecuRegister(0).setDataRef({std::int32_t(kPctl), 1, 0});
    definition->ecuRegister(1).setDataRef({std::int32_t(kPack), 1, 0});
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Stat Prog EE",
                                                             ulvocom::EcuDataRef{kStatProgEe, 1, 0}));
    return definition;
}

class EcuSimulatedTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                for (std::uint32_t a = 0; a < kSimMemory; ++a)
                    ecu.memory()[a] = std::uint8_t(a * 5 + 1);
                const std::string identity("ECUNAME11.00A", 13);
                std::fill_n(ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress,
                            ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
                std::copy(identity.begin(), identity.end(),
                          ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
                ecu.memory()[kPctl] = 0;
                ecu.memory()[std::uint32_t(kStatProgEe)] = 0;
                ecu.setProgramControl(kPctl, kPack, 50);
                return 0;
            });
        port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    // The link opened straight away, with the definition already bound.
    void openDirectly()
    {
        mediator.ecuObject->setOrt(definition);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, port, nullptr), 0);
    }
    EcuError run(ulvocom::EcuTransaction* transaction)
    {
        EXPECT_TRUE(mediator.runTransaction(EcuTransactionPtr(transaction), caller.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 30s));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }
    Bytes simBytes(std::uint32_t from, std::uint32_t count)
    {
        return line.withEcu(
            [&](SimRegisterEcu& ecu)
            { return Bytes(ecu.memory().begin() + from, ecu.memory().begin() + from + count); });
    }
    void storeBlob(const Bytes& data)
    {
        line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                const auto total = std::uint32_t(data.size() + 4);
                Bytes& blob = ecu.blob(std::uint32_t(kSetupBlob.first));
                blob = {std::uint8_t(total), std::uint8_t(total >> 8), std::uint8_t(total >> 16),
                        std::uint8_t(total >> 24)};
                blob.insert(blob.end(), data.begin(), data.end());
                return 0;
            });
    }

    enginetest::SimLine line;
    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition = simulatedDefinition();
    std::shared_ptr<enginetest::SimSerialFactory> port;
    enginetest::TestFolder folder{"ryn_ecusim_"};
};

TEST_F(EcuSimulatedTest, ABlobReadIntoAFileHoldsExactlyTheBlobsBytes)
{
    openDirectly();
    Bytes data(150);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(0x30 + i * 7);
    storeBlob(data);
    const ulvo::String path = folder.file("setup.bin");
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadBlob> read{
        new ulvocom::EcuReadBlob(kSetupBlob, ulvocom::BlobFileStream::createForWriting(path))};
    EXPECT_EQ(run(read.get()), 0u);
    EXPECT_EQ(enginetest::readAll(path.utf8_string()), data);
    EXPECT_EQ(read->title(), ulvo::String("Read Data (Setup)"));
    EXPECT_FALSE(std::filesystem::exists(ulvocom::BlobFileStream::workPath(path).utf8_string()));
}

TEST_F(EcuSimulatedTest, AFileWrittenIntoABlobReadsBackTheSame)
{
    openDirectly();
    const ulvo::String source = folder.file("source.bin");
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    enginetest::writeAll(source.utf8_string(), data);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteBlob> write{
        new ulvocom::EcuWriteBlob(kSetupBlob, ulvocom::BlobFileStream::openForReading(source))};
    EXPECT_EQ(run(write.get()), 0u);
    const Bytes stored = line.withEcu([](SimRegisterEcu& ecu) { return ecu.blob(kSetupBlob.first); });
    ASSERT_GE(stored.size(), data.size() + 4);
    EXPECT_EQ(Bytes(stored.begin() + 4, stored.begin() + 4 + std::ptrdiff_t(data.size())), data);
}

// A read that does not end well leaves nothing at the target, and no work file behind it.
TEST_F(EcuSimulatedTest, AFailedBlobReadLeavesNoFile)
{
    struct Case
    {
        const char* name;
        bool erased;
        EcuError code;
    };
    const Case cases[] = {
        {"erased blob", true, ulvocom::comms::BlobRequest::kNothingToDownload},
        {"aborted mid-transfer", false, ulvocom::ecuerror::kAborted},
    };
    openDirectly();
    for (const Case& c : cases)
    {
        if (c.erased)
            line.withEcu(
                [](SimRegisterEcu& ecu)
                {
                    ecu.blob(std::uint32_t(kSetupBlob.first)).assign(4, 0xFF);
                    return 0;
                });
        else
            storeBlob(Bytes(200, 0x5A));
        CallerRecord heard;
        const ulvo::String path = folder.file((std::string(c.name) + ".bin").c_str());
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadBlob> read{
            new ulvocom::EcuReadBlob(kSetupBlob, ulvocom::BlobFileStream::createForWriting(path))};
        if (!c.erased)
            heard.signals.progress->connect([&read](double, std::int32_t) { read->abort(); });
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(read.get()), heard.signals)) << c.name;
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return heard.outcomes > 0; }, 30s)) << c.name;
        EXPECT_EQ(heard.completed.front(), c.code) << c.name;
        EXPECT_TRUE(std::any_of(heard.messages.begin(), heard.messages.end(),
                                [](const auto& m)
                                { return m.text == ulvo::String("Read of data (Setup) failed."); }))
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(path.utf8_string())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(ulvocom::BlobFileStream::workPath(path).utf8_string()))
            << c.name;
    }
}

// Connects from a closed link: identify, load the definition, then write an image that the ECU
// must hold afterwards; its own checksum word decides whether the write counts.
TEST_F(EcuSimulatedTest, AConnectThenAWriteLeavesTheImageInTheEcu)
{
    struct Case
    {
        const char* name;
        bool corruptWord;
        EcuError code;
    };
    const Case cases[] = {
        {"checksum word agrees", false, 0},
        {"checksum word differs", true, ulvocom::EcuTransaction::kChecksumMismatch},
    };
    for (const Case& c : cases)
    {
        mediator.ecuObject->comms().disconnect();
        mediator.port = port;
        mediator.definitionToLoad = definition;
        CallerRecord connectHeard;
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuConnect> connect{new ulvocom::EcuConnect(0)};
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(connect.get()), connectHeard.signals))
            << c.name;
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return connectHeard.outcomes > 0; }, 30s))
            << c.name;
        ASSERT_EQ(connectHeard.completed, std::vector<EcuError>{0}) << c.name;
        EXPECT_EQ(ulvo::toUtf8(mediator.ecuObject->connectedIdentity().name()), "ECUNAME1") << c.name;
        ASSERT_EQ(mediator.ecuObject->definition(), definition.get()) << c.name;

        const ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
        Bytes written(kRegionSize);
        for (std::size_t i = 0; i < written.size(); ++i)
            written[i] = std::uint8_t(0xA0 ^ (i * 3) ^ (c.corruptWord ? 1 : 0));
        image->writeBytes({0, kRegionSize, 0}, written, 0, 0);
        image->updateChecksums();
        Bytes expected, states;
        image->readBytes({0, kRegionSize, 0}, expected, states);
        // The ECU works out its own checksum word from what it stores.
        line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                ecu.memory()[kEcuChecksumWord] = expected[kRegionSize - 2] ^ (c.corruptWord ? 0xFF : 0);
                ecu.memory()[kEcuChecksumWord + 1] = expected[kRegionSize - 1];
                return 0;
            });
        CallerRecord writeHeard;
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> write{new ulvocom::EcuUploadCal(image)};
        ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(write.get()), writeHeard.signals)) << c.name;
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return writeHeard.outcomes > 0; }, 30s)) << c.name;
        EXPECT_EQ(writeHeard.completed, std::vector<EcuError>{c.code}) << c.name;
        EXPECT_EQ(simBytes(0, kRegionSize), expected) << c.name;
    }
}

} // namespace
