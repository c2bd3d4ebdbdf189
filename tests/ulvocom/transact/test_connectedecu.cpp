// The connected ECU over a bound calibration: undoable writes, their merging and XOR undo,
// change groups, the answers without a calibration and identity matching; writers against a
// simulated ECU over a pseudo-terminal.
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ulvocom_calibration.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_region.h"
#include "ulvocom_writerawcommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace
{

using Bytes = std::vector<std::uint8_t>;
using ulvocom::EcuDataRef;

ulvocom::Region& addRegion(ulvocom::Ort& ort, std::int32_t start, std::uint32_t size)
{
    auto region = std::make_unique<ulvocom::Region>(&ort);
    region->setSized({start, 1, 0}, size, 1);
    region->setChecksumType(ulvocom::Region::kNoChecksum);
    return ort.addRegion(std::move(region));
}

class RecordingHistory : public ulvocom::IEcuEditHistory
{
public:
    bool allowsEdits(const EcuDataRef&, const ulvocom::EcuRaw&, const ulvocom::EcuRaw&) override
    {
        return allow;
    }
    void push(std::unique_ptr<ulvo::Command> command) override { steps.push_back(std::move(command)); }
    void beginGroup(const ulvo::String&) override { ++groups; }
    void endGroup() override { --groups; }

    bool allow = true;
    int groups = 0;
    std::vector<std::unique_ptr<ulvo::Command>> steps;
};

class ConnectedEcuTest : public ::testing::Test
{
protected:
    ConnectedEcuTest()
    {
        addRegion(*definition, 0, 0x100);
        addRegion(*definition, 0x200, 0x100).setMemoryType(5);
        ecu->setOrt(definition);
        ecu->createCalibration();
        ecu->setEditHistory(&history);
    }
    Bytes bytesAt(std::int32_t address, std::uint32_t count)
    {
        Bytes bytes, flags;
        ecu->readBytes({address, count, 0}, bytes, flags);
        return bytes;
    }

    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> ecu{new ulvocom::Ecu};
    RecordingHistory history;
};

TEST(ConnectedEcuWithoutCalibration, AnswersEmptyValuesAndRefusesSettings)
{
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> ecu{new ulvocom::Ecu};
    EXPECT_EQ(ecu->name(), ulvo::String("Current ECU"));
    EXPECT_EQ(ecu->saveToFile(ulvo::String("/tmp/none.cal"), 0), 9);
    const ulvocom::EcuRaw raw = ecu->readRaw({0x10, 4, 0});
    EXPECT_EQ(raw.count, 4u);
    EXPECT_EQ(raw.bytes, (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(ecu->asEcu(), ecu.get());
    try
    {
        ecu->valueForKey(ulvo::String("k"), ulvo::Variant());
        FAIL();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), ulvo::String("valueForKey: ECU is not associated with a Calibration"));
    }
    EXPECT_FALSE(ecu->writeBytes({0x10, 1, 0}, {1}, 0, 0));
    EXPECT_FALSE(ecu->isReady());
}

TEST_F(ConnectedEcuTest, NeighbouringWritesMergeIntoOneStep)
{
    struct Case
    {
        const char* name;
        std::int32_t first;
        std::int32_t second;
        bool merges;
        EcuDataRef merged;
    };
    for (const Case& c :
         {Case{"same bytes", 10, 10, true, {10, 2, 0}}, Case{"touching", 10, 12, true, {10, 4, 0}},
          Case{"touching below", 12, 10, true, {10, 4, 0}}, Case{"apart", 10, 14, false, {}}})
    {
        history.steps.clear();
        ASSERT_TRUE(ecu->writeBytes({c.first, 2, 0}, {1, 2}, 0, 0));
        ASSERT_TRUE(ecu->writeBytes({c.second, 2, 0}, {3, 4}, 0, 0));
        ASSERT_EQ(history.steps.size(), 2u) << c.name;
        auto& later = static_cast<ulvocom::WriteRawCommand&>(*history.steps[1]);
        EXPECT_EQ(later.mergeWith(*history.steps[0]), c.merges) << c.name;
        if (c.merges)
        {
            EXPECT_EQ(later.ref(), c.merged) << c.name;
        }
    }
}

TEST_F(ConnectedEcuTest, UndoAndRedoRestoreTheBytesExactly)
{
    ASSERT_TRUE(ecu->writeBytes({10, 4, 0}, {1, 2, 3, 4}, 0, 0));
    const Bytes before = bytesAt(8, 8);
    ASSERT_TRUE(ecu->writeBytes({12, 4, 0}, {9, 8, 7, 6}, 0, 0));
    const Bytes after = bytesAt(8, 8);
    ASSERT_EQ(history.steps.size(), 2u);
    ASSERT_TRUE(history.steps[1]->mergeWith(*history.steps[0]));
    history.steps[1]->undo();
    EXPECT_EQ(bytesAt(8, 8), Bytes(8, 0));
    history.steps[1]->redo();
    EXPECT_EQ(bytesAt(8, 8), after);
    EXPECT_NE(before, after);
}

TEST_F(ConnectedEcuTest, WritesOutsideEditableRegionsOrStraightThroughMakeNoStep)
{
    EXPECT_TRUE(ecu->writeBytes({0x210, 1, 0}, {5}, 0, 0));
    EXPECT_TRUE(ecu->writeBytes({0x20, 1, 0}, {6}, 0x27, 0));
    EXPECT_TRUE(history.steps.empty());
    EXPECT_EQ(bytesAt(0x210, 1), Bytes{5});
    EXPECT_EQ(bytesAt(0x20, 1), Bytes{6});
    history.allow = false;
    EXPECT_FALSE(ecu->writeBytes({0x30, 1, 0}, {7}, 0, 0));
    EXPECT_EQ(bytesAt(0x30, 1), Bytes{0});
}

TEST_F(ConnectedEcuTest, NestedChangesReportOnceAndMoveTheChangeCounter)
{
    int reports = 0;
    ecu->regionChanged.connect([&reports](const ulvocom::ICalibration::Changes&) { ++reports; });
    const std::uint32_t counter = ecu->changeCounter();
    ecu->beginChange();
    ecu->beginChange();
    ecu->writeBytes({1, 1, 0}, {1}, 0, 0);
    ecu->endChange();
    ecu->writeBytes({2, 1, 0}, {2}, 0, 0);
    EXPECT_EQ(reports, 0);
    ecu->endChange();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(history.groups, 0);
    EXPECT_GT(ecu->changeCounter(), counter);
}

TEST_F(ConnectedEcuTest, ADefinitionMatchesWhenItsIdentityMatchesTheEcusDefinition)
{
    ulvocom::EcuIdentity a;
    a.setString("Name", ulvo::String("ECUNAME1"));
    a.setString("Version", ulvo::String("1.00A"));
    ulvocom::EcuIdentity b = a;
    b.setString("Version", ulvo::String("1.00B"));
    definition->setIdentity(a);
    ulvocom::Ort same, other;
    same.setIdentity(a);
    other.setIdentity(b);
    EXPECT_TRUE(ulvocom::Ecu::hasMatchingDefinition(same, *ecu));
    EXPECT_FALSE(ulvocom::Ecu::hasMatchingDefinition(other, *ecu));
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> bare{new ulvocom::Ecu};
    EXPECT_FALSE(ulvocom::Ecu::hasMatchingDefinition(same, *bare));
    try
    {
        bare->definitionIdentity();
        FAIL();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), ulvo::String("Invalid ECU definition pointer"));
    }
}

TEST_F(ConnectedEcuTest, SettingTheSameCalibrationAgainEmitsNothing)
{
    int changes = 0;
    ecu->calibrationChanged.connect([&changes] { ++changes; });
    ecu->setCalibration(ecu->calibration());
    EXPECT_EQ(changes, 0);
}

TEST_F(ConnectedEcuTest, WritersOnFourThreadsAllLand)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 200; ++i)
                    ecu->writeBytes({0x210 + t * 16 + i % 16, 1, 0}, {std::uint8_t(t + 1)}, 0, 0);
            });
    for (auto& w : writers)
        w.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(bytesAt(0x210 + t * 16, 16), Bytes(16, std::uint8_t(t + 1)));
}

TEST_F(ConnectedEcuTest, ProtectedBytesKeepTheirValueThroughWriteAndUndo)
{
    ASSERT_TRUE(ulvocom::Calibration::writeProtection());
    ASSERT_TRUE(ecu->writeBytes({0x40, 1, 0}, {0x11}, 0xA0, 0));
    ASSERT_TRUE(ecu->writeBytes({0x40, 2, 0}, {0x55, 0x66}, 0, 0));
    EXPECT_EQ(bytesAt(0x40, 2), (Bytes{0x11, 0x66}));
    ASSERT_EQ(history.steps.size(), 1u);
    history.steps[0]->undo();
    EXPECT_EQ(bytesAt(0x40, 2), (Bytes{0x11, 0}));
    EXPECT_TRUE(ulvocom::Calibration::writeProtection());
}

TEST_F(ConnectedEcuTest, RequestFactoriesPostNothingWithoutALink)
{
    EXPECT_EQ(ecu->createSecureRequest(), 0u);
    EXPECT_EQ(ecu->createIspEnableRequest(7), 0u);
    EXPECT_EQ(ecu->createStat1ReadRequest(), 0u);
    EXPECT_EQ(ecu->portKind(), -1);
}

TEST_F(ConnectedEcuTest, ACalibrationOfAnotherEcuTypeIsRefusedForWriting)
{
    ulvocom::EcuIdentity mine, theirs;
    mine.setString("Name", ulvo::String("ECUNAME1"));
    theirs.setString("Name", ulvo::String("OTHERECU"));
    definition->setIdentity(mine);
    ulvocom::OrtPtr other{new ulvocom::Ort};
    other->setIdentity(theirs);
    const ulvocom::ICalibrationPtr bound = ecu->calibration();
    const ulvocom::ICalibrationPtr foreign{new ulvocom::Calibration(other)};
    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    auto port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
    ASSERT_EQ(ecu->connect(&mediator, port, nullptr), 0);
    EXPECT_THROW(ecu->createCalibrationWriteRequest(foreign, false), ulvo::Exception);
    EXPECT_EQ(ecu->calibration().get(), bound.get());
    ecu->comms().disconnect();
}

class ConnectedEcuEngineTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        addRegion(*definition, 0x200, 0x100);
        ecu->setOrt(definition);
        ecu->createCalibration();
        ecu->setSerialNumber({1, 2});
        auto port = std::make_shared<enginetest::SimSerialFactory>(line.peer, false);
        information->portKind = 3;
        ASSERT_EQ(ecu->connect(&mediator, port, information), 0);
    }
    void TearDown() override { ecu->comms().disconnect(); }

    enginetest::SimLine line;
    enginetest::RecordingMediator mediator;
    std::shared_ptr<ulvocom::ConnectionDescription> information =
        std::make_shared<ulvocom::ConnectionDescription>();
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    ulvo::RefCountedGuardedPtr<ulvocom::Ecu> ecu{new ulvocom::Ecu};
};

TEST_F(ConnectedEcuEngineTest, WritersOnFourThreadsReachTheEcuThroughTheWriteCache)
{
    EXPECT_TRUE(ecu->serialNumber().empty());
    EXPECT_EQ(ecu->portKind(), 3);
    std::atomic<int> running{4};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back(
            [this, t, &running]
            {
                for (int i = 0; i < 64; ++i)
                    ecu->writeBytes({0x200 + t * 0x40 + i, 1, 0}, {std::uint8_t(t * 64 + i)}, 0, 0);
                --running;
            });
    const auto flushed = [&] { return running == 0 && ecu->comms().layer()->isWriteCacheEmpty(); };
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil(flushed, 20s));
    for (auto& w : writers)
        w.join();
    const Bytes written =
        line.withEcu([](ryn::sim::SimRegisterEcu& sim)
                     { return Bytes(sim.memory().begin() + 0x200, sim.memory().begin() + 0x300); });
    for (std::uint32_t i = 0; i < 0x100; ++i)
        EXPECT_EQ(written[i], std::uint8_t(i)) << i;
}

// A write the ECU never takes is given up after its resends: the image no longer says what the
// ECU holds, so the ECU is no longer synchronised, and the user reads which write failed.
TEST_F(ConnectedEcuEngineTest, AWriteTheEcuNeverTakesLeavesTheEcuUnsynchronisedAndSaysSo)
{
    struct Case
    {
        const char* name;
        bool heard;
    };
    for (const Case& c : {Case{"taken", true}, Case{"never heard", false}})
    {
        SCOPED_TRACE(c.name);
        const std::uint32_t address = c.heard ? 0x230 : 0x240;
        if (!c.heard)
            line.withEcu(
                [&](ryn::sim::SimRegisterEcu& sim)
                {
                    sim.disturbWriteAt(ryn::sim::SimRegisterEcu::Fault::Silence, address, 1000);
                    return 0;
                });
        ecu->setCalibrationSynchronized(true);
        ASSERT_TRUE(ecu->writeBytes({std::int32_t(address), 1, 0}, {0x5A}, 0, 0));
        ASSERT_TRUE(
            ulvo::testing::runEventLoopUntil([&] { return ecu->comms().layer()->isWriteCacheEmpty(); }, 60s));
        EXPECT_EQ(ecu->calibrationSynchronized(), c.heard);
        EXPECT_EQ(mediator.messages(ulvo::String("Write failed to address 0x00000240, size 1")),
                  c.heard ? 0 : 1);
        const std::uint8_t held =
            line.withEcu([&](ryn::sim::SimRegisterEcu& sim) { return sim.memory()[address]; });
        EXPECT_EQ(held == 0x5A, c.heard);
    }
}

} // namespace
