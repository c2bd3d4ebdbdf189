// The log transactions through the real engine to the register ECU simulated over a
// pseudo-terminal: the file holds the ECU's log memory, the link rate comes back, an oversized
// download leaves an earlier file alone, and numbered files are refused on this link.
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "ulvocom_ecufiletransactions.h"
#include "ulvocom_eculogtransactions.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_parameter.h"
#include "ulvocom_xferstream.h"

#include <gtest/gtest.h>

#include <algorithm>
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

constexpr std::uint32_t kLogSimStat1 = 0x1F40;
constexpr std::uint32_t kLogSimRateItem = 0x1F30;
constexpr std::uint32_t kLogSimLineRate = 115200;
constexpr std::uint32_t kLogSimOtherRate = 57600;
const Bytes kLogSimEarlier{9, 8, 7};

Bytes simLogPattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 13 + i / 256);
    return bytes;
}

class EraseAfterDownload : public ulvocom::ILogDownloadPolicy
{
public:
    int afterDownload(EcuError) override { return EraseLog; }
};

class EcuLogOverPtyTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [](SimRegisterEcu& ecu)
            {
                const std::string identity("ECUNAME11.00A", 13);
                std::copy(identity.begin(), identity.end(),
                          ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
                ecu.memory()[kLogSimStat1] = 0;
                ecu.setAnswerRate(kLogSimLineRate);
                ecu.setRateRegister(kLogSimRateItem);
                return 0;
            });
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 8, 8});
        definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({std::int32_t(kLogSimStat1), 1, 0});
        definition->addItem(std::make_unique<ulvocom::Parameter>(
            definition.get(), L"TQBaudEx", ulvocom::EcuDataRef{std::int32_t(kLogSimRateItem), 4, 0}));
        mediator.ecuObject->setOrt(definition);
        mediator.ecuObject->createCalibration();
        mediator.ecuObject->setCalibrationSynchronized(true);
        auto port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ASSERT_EQ(
            mediator.ecuObject->connect(&mediator, port,
                                        std::make_shared<ulvocom::ConnectionDescription>(
                                            ulvocom::ConnectionDescription{{}, 0, 0, 0, kLogSimLineRate})),
            0);
    }
    void TearDown() override
    {
        mediator.ecuObject->comms().disconnect();
        ulvocom::comms::setMaxTransferBytes(std::uint64_t(4) << 30);
    }

    EcuError run(ulvocom::EcuTransaction* transaction)
    {
        caller.completed.clear();
        caller.outcomes = 0;
        EXPECT_TRUE(mediator.runTransaction(EcuTransactionPtr(transaction), caller.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 30s));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }
    void storeLog(const Bytes& log)
    {
        line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                ecu.log() = log;
                return 0;
            });
    }
    Bytes simLog()
    {
        return line.withEcu([](SimRegisterEcu& ecu) { return ecu.log(); });
    }
    ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadLog> download(const ulvo::String& path, bool switchRate)
    {
        ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadLog> t{new ulvocom::EcuDownloadLog(path, 0)};
        if (switchRate)
            t->setRateDecider(
                [](ulvocom::TransferRateRecord& record)
                {
                    record.requestedRate = kLogSimOtherRate;
                    return true;
                });
        return t;
    }
    ulvo::String earlierFile()
    {
        const ulvo::String path = folder.file("kept.bin");
        enginetest::writeAll(path.utf8_string(), kLogSimEarlier);
        return path;
    }
    void expectEarlierFileKept(const ulvocom::EcuDownloadLog& t)
    {
        EXPECT_EQ(t.existingSize(), kLogSimEarlier.size());
        EXPECT_EQ(enginetest::readAll(t.outputPath().utf8_string()), kLogSimEarlier);
        EXPECT_FALSE(std::filesystem::exists(
            ulvocom::comms::FileXferOutputStream::temporaryPath(t.outputPath()).utf8_string()));
        // Told to go back, whether or not the ECU can still hear it.
        EXPECT_TRUE(mediator.said(ulvo::String("Reverting transfer rate to 115200..."), 0));
    }
    enginetest::SimLine line;
    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    enginetest::TestFolder folder{"ryn_eculogsim_"};
};

TEST_F(EcuLogOverPtyTest, TheFileHoldsTheEcusLogAndTheRateComesBackAfterwards)
{
    // The download at the line's own rate comes second: it proves the ECU moved back too.
    for (const bool switchRate : {true, false})
    {
        SCOPED_TRACE(switchRate);
        const Bytes log = simLogPattern(256 * 5);
        storeLog(log);
        const ulvo::String path = folder.file(switchRate ? "fast.bin" : "plain.bin");
        const auto t = download(path, switchRate);
        EXPECT_EQ(run(t.get()), 0u);
        EXPECT_EQ(enginetest::readAll(path.utf8_string()), log);
        EXPECT_EQ(simLog(), log);
        EXPECT_EQ(line.peer.lineRate(), kLogSimLineRate);
    }
    EXPECT_TRUE(mediator.said(ulvo::String("Reverted transfer rate."), 0));
}

TEST_F(EcuLogOverPtyTest, ThePolicyCanEraseTheLogOnceItIsSafeOnDisk)
{
    const Bytes log = simLogPattern(256 * 3);
    storeLog(log);
    const ulvo::String path = folder.file("erased.bin");
    const auto t = download(path, false);
    t->setAfterDownload(std::make_shared<EraseAfterDownload>());
    EXPECT_EQ(run(t.get()), 0u);
    EXPECT_EQ(enginetest::readAll(path.utf8_string()), log);
    EXPECT_TRUE(line.withEcu([](SimRegisterEcu& ecu) { return ecu.logErased() && ecu.log().empty(); }));

    storeLog(log);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuEraseLog> erase{new ulvocom::EcuEraseLog};
    EXPECT_EQ(run(erase.get()), 0u);
    EXPECT_TRUE(simLog().empty());
}

TEST_F(EcuLogOverPtyTest, ADownloadOverTheCapIsRefusedAndAnEarlierFileStays)
{
    ulvocom::comms::setMaxTransferBytes(256 * 4);
    const Bytes log = simLogPattern(256 * 6);
    storeLog(log);
    const auto t = download(earlierFile(), true);
    EXPECT_EQ(run(t.get()), 25u);
    expectEarlierFileKept(*t);
    // The ECU that announced the size was told the transfer ends: it answers the next download.
    const auto commands = line.withEcu([](SimRegisterEcu& ecu) { return ecu.commands(); });
    const auto start = std::find(commands.rbegin(), commands.rend(), Bytes{'H'});
    EXPECT_NE(std::find(commands.rbegin(), start, Bytes{'Z'}), start);
    ulvocom::comms::setMaxTransferBytes(256 * 6);
    const ulvo::String path = folder.file("next.bin");
    EXPECT_EQ(run(download(path, false).get()), 0u);
    EXPECT_EQ(enginetest::readAll(path.utf8_string()), log);
}

TEST_F(EcuLogOverPtyTest, NumberedFilesAreRefusedOnThisLinkWhichKeepsWorking)
{
    const ulvo::String path = folder.file("setup.bin");
    const std::vector<EcuTransactionPtr> refused{
        EcuTransactionPtr(new ulvocom::EcuReadEcuFile(10, path)),
        EcuTransactionPtr(new ulvocom::EcuWriteEcuFile(7, folder.file("source.bin"))),
        EcuTransactionPtr(new ulvocom::EcuEraseEcuFile(11)),
    };
    enginetest::writeAll(folder.file("source.bin").utf8_string(), Bytes{1, 2, 3});
    for (const EcuTransactionPtr& t : refused)
    {
        SCOPED_TRACE(ulvo::toUtf8(t->title()));
        EXPECT_EQ(run(t.get()), ulvocom::EcuTransaction::kNotSupported);
        EXPECT_FALSE(std::filesystem::exists(path.utf8_string()));
    }
    EXPECT_TRUE(std::count_if(caller.messages.begin(), caller.messages.end(),
                              [](const auto& m)
                              {
                                  return m.text ==
                                             ulvo::String(
                                                 "ECU File type not handled by this version of software") &&
                                         m.level == 3;
                              }) == 3);
    const Bytes log = simLogPattern(256 * 2);
    storeLog(log);
    const auto after = download(folder.file("after.bin"), false);
    EXPECT_EQ(run(after.get()), 0u);
    EXPECT_EQ(enginetest::readAll(folder.file("after.bin").utf8_string()), log);
}

} // namespace
