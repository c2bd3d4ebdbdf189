// The calibration transactions over a fake engine whose script keeps a small ECU: working memory,
// the image committed to non-volatile memory, and its checksum word. A write is success only
// when the ECU holds what was sent.
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "ulvocom_ecucalwrite.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_region.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

using namespace std::chrono_literals;

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeAnswer;
using ryn::ecutest::FakeMediator;
using ryn::ecutest::PostedRequest;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;
using ulvocom::EcuTransactionPtr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kChecksumWord = 0x1F60;
constexpr std::int32_t kStat1 = 0x1F20;
constexpr std::uint32_t kMemory = 0x200;

ulvocom::OrtPtr makeDefinition(const char* version)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String(version));
    definition->setIdentity(identity);
    auto first = std::make_unique<ulvocom::Region>(definition.get());
    first->setSized({0, 1, 0}, 0x40, 2);
    first->setChecksumSource({kChecksumWord, 2, 0});
    definition->addRegion(std::move(first));
    auto second = std::make_unique<ulvocom::Region>(definition.get());
    second->setSized({0x100, 1, 0}, 0x20, 1);
    second->setChecksumType(ulvocom::Region::kNoChecksum);
    definition->addRegion(std::move(second));
    definition->addItem(
        std::make_unique<ulvocom::Option>(definition.get(), L"Value", ulvocom::EcuDataRef{0x10, 1, 0}));
    definition->ecuRegister(ulvocom::Ecu::kStat1Register).setDataRef({kStat1, 1, 0});
    return definition;
}

// The ECU behind the fake engine.
struct SimulatedEcu
{
    Bytes ram = Bytes(kMemory, 0);
    Bytes nv = Bytes(kMemory, 0);
    // A calibration write fails in this region, after half of it went out.
    std::optional<std::size_t> faultRegion;
    EcuError faultCode = 0;
    bool corruptWord = false;
    EcuError readCode = 0;
    EcuError pctlCode = 0;

    FakeAnswer answer(const PostedRequest& r, const ulvocom::Ort& definition)
    {
        FakeAnswer a = ryn::ecutest::FakeEngine::plainAnswer(r);
        if (r.kind == "readCalibration")
        {
            a.code = readCode;
            if (a.code == 0)
                forRegions(definition,
                           [&](std::uint32_t from, std::uint32_t size) {
                               r.calibration->writeBytes({std::int32_t(from), size, 0},
                                                         slice(ram, from, size), 0, 0);
                           });
        }
        if (r.kind == "writeCalibration")
            a.code = write(*r.calibration, definition);
        if (r.kind == "clearCalibration")
            forRegions(definition, [&](std::uint32_t from, std::uint32_t size)
                       { std::fill_n(ram.begin() + from, size, 0); });
        if (r.kind == "pctl")
        {
            a.code = pctlCode;
            if (a.code == 0)
                nv = ram;
        }
        if (r.kind == "read" && r.op.ref.address == kChecksumWord)
        {
            // The ECU keeps the checksum of region 0 in a word of its own.
            a.response = slice(ram, 0x3E, 2);
            if (corruptWord)
                a.response[0] ^= 0xFF;
        }
        if (r.kind == "read" && r.op.ref.address == kStat1)
            a.response = {0};
        return a;
    }
    EcuError write(ulvocom::ICalibration& from, const ulvocom::Ort& definition)
    {
        std::size_t index = 0;
        EcuError code = 0;
        forRegions(definition,
                   [&](std::uint32_t start, std::uint32_t size)
                   {
                       if (code != 0)
                           return;
                       Bytes bytes, flags;
                       from.readBytes({std::int32_t(start), size, 0}, bytes, flags);
                       const std::uint32_t n = faultRegion == index ? size / 2 : size;
                       std::copy_n(bytes.begin(), n, ram.begin() + start);
                       if (faultRegion == index)
                           code = faultCode;
                       ++index;
                   });
        return code;
    }
    template<class F>
    static void forRegions(const ulvocom::Ort& definition, F&& each)
    {
        for (std::uint32_t i = 0; i < definition.regionCount(); ++i)
        {
            const ulvocom::Region& region = *definition.region(std::int32_t(i));
            each(std::uint32_t(region.start().address), region.size());
        }
    }
    static Bytes slice(const Bytes& bytes, std::uint32_t from, std::uint32_t size)
    {
        return Bytes(bytes.begin() + from, bytes.begin() + from + size);
    }
};

struct CalibrationBench
{
    CalibrationBench()
    {
        mediator.ecuObject->setOrt(definition);
        mediator.engine()->setIdentity(definition->identity());
        mediator.engine()->script = [this](const PostedRequest& r) { return sim.answer(r, *definition); };
    }
    // A calibration of `of` with the value at 0x10 and a few bytes of both regions set.
    ulvocom::CalibrationPtr image(const ulvocom::OrtPtr& of, std::uint8_t seed)
    {
        ulvocom::CalibrationPtr made(new ulvocom::Calibration(of));
        for (std::int32_t a = 0; a < 0x3E; ++a)
            made->writeBytes({a, 1, 0}, {std::uint8_t(seed + a)}, 0, 0);
        made->writeBytes({0x105, 2, 0}, {seed, std::uint8_t(seed + 1)}, 0, 0);
        made->updateChecksums();
        return made;
    }
    Bytes regionBytes(ulvocom::ICalibration& calibration) const
    {
        Bytes all(kMemory, 0);
        SimulatedEcu::forRegions(*definition,
                                 [&](std::uint32_t from, std::uint32_t size)
                                 {
                                     Bytes bytes, flags;
                                     calibration.readBytes({std::int32_t(from), size, 0}, bytes, flags);
                                     std::copy(bytes.begin(), bytes.end(), all.begin() + from);
                                 });
        return all;
    }
    EcuError run(EcuTransaction* t)
    {
        mediator.runTransaction(EcuTransactionPtr(t), caller.signals);
        for (int i = 0; i < 100 && t->result() == EcuTransaction::kNothingDone; ++i)
        {
            mediator.engine()->pump();
            mediator.manualTimers.advance(50);
        }
        return t->result();
    }
    int posted(const char* kind) const
    {
        const auto all = mediator.engine()->posted();
        return int(
            std::count_if(all.begin(), all.end(), [kind](const PostedRequest& r) { return r.kind == kind; }));
    }
    bool heard(const char* text, int level) const
    {
        return std::any_of(caller.messages.begin(), caller.messages.end(),
                           [&](const auto& m) { return m.text == ulvo::String(text) && m.level == level; });
    }

    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition = makeDefinition("1.00A");
    SimulatedEcu sim;
};

class EcuCalibrationTest : public ::testing::Test, protected CalibrationBench
{
};

TEST_F(EcuCalibrationTest, AWriteIsCommittedAndCheckedAgainstTheEcusChecksumWord)
{
    const ulvocom::CalibrationPtr written = image(definition, 3);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> upload{new ulvocom::EcuUploadCal(written)};
    EXPECT_EQ(run(upload.get()), 0u);
    EXPECT_EQ(sim.nv, regionBytes(*written));
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0});
    EXPECT_EQ(posted("pctl"), 1);
    EXPECT_EQ(posted("read"), 1);
    EXPECT_TRUE(mediator.ecuObject->calibrationSynchronized());
}

TEST_F(EcuCalibrationTest, AFaultInAnyRegionIsReportedAndNothingIsCommitted)
{
    for (std::size_t region = 0; region < 2; ++region)
        for (const EcuError fault :
             {ulvocom::ecuerror::kTimeout, ulvocom::ecuerror::kReceiveFailed, EcuError{21}})
        {
            CalibrationBench bench;
            bench.sim.nv = Bytes(kMemory, 0x5A);
            const Bytes before = bench.sim.nv;
            bench.sim.faultRegion = region;
            bench.sim.faultCode = fault;
            const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> upload{
                new ulvocom::EcuUploadCal(bench.image(bench.definition, 9))};
            const EcuError result = bench.run(upload.get());
            const std::string label = std::to_string(region) + "/" + std::to_string(fault);
            EXPECT_EQ(result, fault) << label;
            EXPECT_EQ(bench.sim.nv, before) << label;
            EXPECT_EQ(bench.posted("pctl"), 0) << label;
            EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{fault}) << label;
            EXPECT_TRUE(
                bench.heard("Write calibration failed; nothing was stored to non-volatile memory.", 3))
                << label;
        }
}

TEST_F(EcuCalibrationTest, AChecksumWordThatDisagreesFailsTheWrite)
{
    sim.corruptWord = true;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> upload{
        new ulvocom::EcuUploadCal(image(definition, 3))};
    EXPECT_EQ(run(upload.get()), EcuTransaction::kChecksumMismatch);
    EXPECT_TRUE(heard("Calibration checksum verification failed", 3));
}

TEST_F(EcuCalibrationTest, AnEcuThatGaveNoIdentityIsNotWrittenOrCleared)
{
    mediator.engine()->setIdentity(ulvocom::EcuIdentity());
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> upload{
        new ulvocom::EcuUploadCal(image(definition, 3))};
    EXPECT_EQ(run(upload.get()), EcuTransaction::kWrongDefinition);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuClearCal> clear{new ulvocom::EcuClearCal(false)};
    EXPECT_EQ(run(clear.get()), EcuTransaction::kWrongDefinition);
    EXPECT_EQ(posted("writeCalibration") + posted("clearCalibration"), 0);
}

TEST_F(EcuCalibrationTest, AnImageOfAnotherVersionIsSynchronisedConvertedAndWritten)
{
    const ulvocom::OrtPtr older = makeDefinition("0.99Z");
    const ulvocom::CalibrationPtr source = image(older, 7);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuUploadCal> upload{new ulvocom::EcuUploadCal(source)};
    EXPECT_EQ(run(upload.get()), 0u);
    EXPECT_EQ(mediator.conversions, 1);
    EXPECT_EQ(posted("readCalibration"), 1);
    EXPECT_EQ(sim.nv[0x10], 7 + 0x10);
    EXPECT_EQ(caller.completed, std::vector<EcuError>{0});
}

TEST_F(EcuCalibrationTest, SynchronisingReadsTheEcuIntoTheImage)
{
    for (std::uint32_t a = 0; a < 0x40; ++a)
        sim.ram[a] = std::uint8_t(a * 3);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuSynchronizeCal> sync{new ulvocom::EcuSynchronizeCal(0)};
    EXPECT_EQ(run(sync.get()), 0u);
    ASSERT_TRUE(mediator.ecuObject->calibration().get());
    EXPECT_EQ(regionBytes(*mediator.ecuObject), sim.ram);
    EXPECT_TRUE(mediator.ecuObject->calibrationSynchronized());
    EXPECT_EQ(sync->regionChecksums().size(), 2u);
    EXPECT_EQ(posted("unsecure"), 0);
}

TEST_F(EcuCalibrationTest, ALockedOrUnsecureOnlyConnectionReadsOnlyTheUnsecureData)
{
    for (const bool locked : {true, false})
    {
        CalibrationBench bench;
        bench.mediator.ecuObject->setSecured(locked ? 1 : 0);
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuSynchronizeCal> sync{
            new ulvocom::EcuSynchronizeCal(locked ? 0 : 4)};
        EXPECT_EQ(bench.run(sync.get()), 0u);
        EXPECT_EQ(bench.posted("unsecure"), 1);
        EXPECT_EQ(bench.posted("readCalibration"), 0);
    }
}

TEST_F(EcuCalibrationTest, ABlockTransferEcuIsCheckedForNotRunningOnceBeforeTheRead)
{
    ulvocom::EcuIdentity identity = definition->identity();
    identity.setHasCalBlockTransfer(true);
    mediator.engine()->setIdentity(identity);
    int mode = 0;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadCal> read{new ulvocom::EcuDownloadCal(mode)};
    EXPECT_EQ(run(read.get()), 0u);
    const auto all = mediator.engine()->posted();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].op.ref.address, kStat1);
    EXPECT_EQ(all[1].kind, "readCalibration");
}

TEST_F(EcuCalibrationTest, AFailedReadLeavesNoImageUnlessTheEcuKeepsItsOwn)
{
    sim.readCode = ulvocom::ecuerror::kTimeout;
    for (int mode : {0, 1})
    {
        mediator.ecuObject->createCalibration();
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadCal> read{new ulvocom::EcuDownloadCal(mode)};
        EXPECT_EQ(run(read.get()), ulvocom::ecuerror::kTimeout);
        EXPECT_EQ(mediator.ecuObject->calibration().get() != nullptr, mode == 1) << mode;
    }
}

TEST_F(EcuCalibrationTest, AReadIntoAFileSucceedsOnlyWhenTheFileIsSaved)
{
    enginetest::TestFolder folder("ryn_ecucalread_");
    const ulvo::String kept = folder.file("kept.cal");
    enginetest::writeAll(kept.utf8_string(), Bytes{1});
    std::filesystem::permissions(kept.utf8_string(), std::filesystem::perms::owner_read);
    struct Case
    {
        const char* name;
        ulvo::String path;
        EcuError result;
        const char* said;
    };
    const Case cases[] = {
        {"a new file", folder.file("read.cal"), 0, nullptr},
        {"a missing folder", folder.file("gone/read.cal"), ulvocom::EcuDownloadCal::kFileNotWritten,
         "the file could not be written"},
        {"a read-only file", kept, ulvocom::EcuDownloadCal::kFileNotWritten, "the file is read-only"},
        {"a relative path", ulvo::String("read.cal"), ulvocom::EcuDownloadCal::kFileNotWritten,
         "the path is not a full path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CalibrationBench bench;
        int mode = 0;
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadCal> read{new ulvocom::EcuDownloadCal(mode)};
        read->setOutputPath(c.path);
        EXPECT_EQ(bench.run(read.get()), c.result);
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{c.result});
        const ulvo::String text = ulvo::String("The calibration read from the ECU was not saved to ") +
                                  c.path + ": " + (c.said ? c.said : "") + ".";
        EXPECT_EQ(bench.heard(text.utf8_string().c_str(), 3), c.said != nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.file("read.cal").utf8_string()));
    EXPECT_EQ(enginetest::readAll(kept.utf8_string()), Bytes{1});
    EXPECT_FALSE(std::filesystem::exists("read.cal"));
}

TEST_F(EcuCalibrationTest, VerifyComparesOnlyACompleteRead)
{
    mediator.ecuObject->setCalibration(ulvocom::ICalibrationPtr(image(definition, 1).get()));
    sim.ram = regionBytes(*mediator.ecuObject);
    const auto verify = [this]
    {
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuVerifyCal> t{new ulvocom::EcuVerifyCal};
        return run(t.get());
    };
    EXPECT_EQ(verify(), 0u);
    sim.ram[0x20] ^= 1;
    EXPECT_EQ(verify(), 19u);
    sim.readCode = ulvocom::ecuerror::kTimeout;
    EXPECT_EQ(verify(), ulvocom::ecuerror::kTimeout);
    EXPECT_EQ(mediator.verified, 2);
    mediator.engine()->statusWord = 0;
    EXPECT_EQ(verify(), EcuTransaction::kFailed);
}

TEST_F(EcuCalibrationTest, ClearingProgramsTheDefaultsOrAsksTheEcuAndCommits)
{
    sim.ram.assign(kMemory, 0x77);
    definition->findOption(ulvo::String("Value"))->setDefaultBytes({0x42});
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuClearCal> defaults{new ulvocom::EcuClearCal(true)};
    EXPECT_EQ(run(defaults.get()), 0u);
    EXPECT_EQ(sim.nv[0x10], 0x42);
    EXPECT_EQ(sim.nv[0x11], 0);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuClearCal> clear{new ulvocom::EcuClearCal(false)};
    EXPECT_EQ(run(clear.get()), 0u);
    EXPECT_EQ(posted("clearCalibration"), 1);
    EXPECT_EQ(sim.nv[0x10], 0);
    EXPECT_EQ(posted("pctl"), 2);
}

TEST_F(EcuCalibrationTest, AStoreReadsTheChecksumsAfterwardsUnlessItFailed)
{
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuProgramChecksum> store{new ulvocom::EcuProgramChecksum};
    EXPECT_EQ(run(store.get()), 0u);
    mediator.engine()->pump();
    EXPECT_EQ(posted("read"), 1);
    EXPECT_TRUE(heard("Stored Calibration.", 0));

    CalibrationBench aborted;
    aborted.sim.pctlCode = ulvocom::ecuerror::kAborted;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuProgramChecksum> refused{new ulvocom::EcuProgramChecksum};
    EXPECT_EQ(aborted.run(refused.get()), ulvocom::ecuerror::kAborted);
    EXPECT_TRUE(aborted.heard("Store Calibration aborted.", 0));
    EXPECT_EQ(aborted.posted("read"), 0);
}

TEST_F(EcuCalibrationTest, SecuringAnUnlockedEcuOnlyDisconnects)
{
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuSecureAndDisconnect> secure{
        new ulvocom::EcuSecureAndDisconnect};
    EXPECT_EQ(run(secure.get()), 0u);
    EXPECT_EQ(mediator.engine()->posted().size(), 0u);
    EXPECT_FALSE(mediator.ecuObject->isConnected());
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuSecureAndDisconnect> again{
        new ulvocom::EcuSecureAndDisconnect};
    EXPECT_FALSE(mediator.runTransaction(EcuTransactionPtr(again.get()), caller.signals));
    EXPECT_EQ(again->result(), EcuTransaction::kNothingDone);
}

TEST_F(EcuCalibrationTest, ArraysAreReadIntoTheImageAndClearedElementByElement)
{
    for (std::uint32_t a = 0; a < 6; ++a)
        sim.ram[0x20 + a] = std::uint8_t(0x60 + a);
    mediator.engine()->script = [this](const PostedRequest& r)
    {
        FakeAnswer a = sim.answer(r, *definition);
        if (r.kind == "read")
            a.response = SimulatedEcu::slice(sim.ram, std::uint32_t(r.op.ref.address), r.op.ref.byteCount);
        return a;
    };
    mediator.ecuObject->createCalibration();
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuReadArray> read{new ulvocom::EcuReadArray(0x20, 2, 3)};
    EXPECT_EQ(run(read.get()), 0u);
    const Bytes expected = SimulatedEcu::slice(sim.ram, 0x20, 6);
    EXPECT_EQ(read->bytes(), expected);
    EXPECT_EQ(SimulatedEcu::slice(regionBytes(*mediator.ecuObject), 0x20, 6), expected);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuClearArray> clear{new ulvocom::EcuClearArray(0x20, 2, 3)};
    EXPECT_EQ(run(clear.get()), 0u);
    EXPECT_EQ(posted("write"), 3);
    for (const PostedRequest& r : mediator.engine()->posted())
        if (r.kind == "write")
        {
            EXPECT_EQ(r.op.data.size(), 2u);
        }
}

// The same read through the real engine to the register ECU simulated over a pseudo-terminal.
class CalibrationOverPtyTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        line.withEcu(
            [](ryn::sim::SimRegisterEcu& ecu)
            {
                for (std::uint32_t a = 0; a < kMemory; ++a)
                    ecu.memory()[a] = std::uint8_t(a * 5 + 1);
                return 0;
            });
        mediator.ecuObject->setOrt(definition);
        auto port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, port, nullptr), 0);
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    enginetest::SimLine line;
    FakeMediator mediator;
    CallerRecord caller;
    ulvocom::OrtPtr definition = makeDefinition("1.00A");
};

TEST_F(CalibrationOverPtyTest, AReadHoldsExactlyWhatTheEcuHolds)
{
    int mode = 0;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadCal> read{new ulvocom::EcuDownloadCal(mode)};
    ASSERT_TRUE(mediator.runTransaction(EcuTransactionPtr(read.get()), caller.signals));
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 20s));
    EXPECT_EQ(read->result(), 0u);
    ASSERT_TRUE(mediator.ecuObject->calibration().get());
    SimulatedEcu::forRegions(*definition,
                             [&](std::uint32_t from, std::uint32_t size)
                             {
                                 Bytes bytes, flags;
                                 mediator.ecuObject->readBytes({std::int32_t(from), size, 0}, bytes, flags);
                                 const Bytes held =
                                     line.withEcu([&](ryn::sim::SimRegisterEcu& ecu)
                                                  { return SimulatedEcu::slice(ecu.memory(), from, size); });
                                 EXPECT_EQ(bytes, held) << from;
                             });
    EXPECT_TRUE(mediator.ecuObject->calibrationSynchronized());
}

} // namespace
