// The connected ECU over a bound calibration: undoable writes, their merging and XOR undo,
// change groups, the answers without a calibration and identity matching.
#include "ulvocom_calibration.h"
#include "ulvocom_connectedecu.h"
#include "ulvocom_region.h"
#include "ulvocom_writerawcommand.h"

#include <gtest/gtest.h>

#include <thread>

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

} // namespace
