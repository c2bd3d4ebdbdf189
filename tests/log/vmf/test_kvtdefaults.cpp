// New KVT setups: the default rows of every logger type, kept through a save and a reopen.
#include "setup_item.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LoggerSetupKvt;

struct DefaultCase
{
    std::uint16_t type;
    int inputs;
    int sensors;
    int outputs;
    const wchar_t* firstInput;
    const wchar_t* lastInput;
};

class KvtDefaults : public ::testing::TestWithParam<DefaultCase>
{
protected:
    ulvo::String path(const std::string& name) const
    {
        return ulvo::String::FromUTF8(folder.path(name).c_str());
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_P(KvtDefaults, RowsInOrderAndUnchangedThroughASaveAndReopen)
{
    const DefaultCase& c = GetParam();
    LoggerSetupKvt setup;
    setup.newSetup(c.type);
    EXPECT_EQ(setup.loggerType(), c.type);
    ASSERT_EQ(setup.inputs().count(), c.inputs);
    EXPECT_EQ(setup.sensors().count(), c.sensors);
    EXPECT_EQ(setup.outputs().count(), c.outputs);
    EXPECT_EQ(setup.inputs().element(0)->name, c.firstInput);
    EXPECT_EQ(setup.inputs().element(c.inputs - 1)->name, c.lastInput);
    // Every input sits in exactly one typed table.
    int typed = 0;
    for (auto* table :
         {&setup.canInputs(), &setup.serialInputs(), &setup.analogueInputs(), &setup.speedInputs(),
          &setup.internalInputs(), &setup.ccpInputs(), &setup.xcpInputs(), &setup.ecuLogInputs()})
        typed += table->count();
    EXPECT_EQ(typed, c.inputs);

    ASSERT_TRUE(setup.save(path("first.vmf"))) << setup.file().lastError();
    ryn::vmf::File reopened;
    ASSERT_TRUE(reopened.openSetup(path("first.vmf"))) << reopened.lastError();
    ASSERT_TRUE(reopened.saveAs(path("second.vmf"))) << reopened.lastError();
    ryn::vmf::File first;
    ryn::vmf::File second;
    ASSERT_TRUE(first.openSetup(path("first.vmf")));
    ASSERT_TRUE(second.openSetup(path("second.vmf")));
    EXPECT_TRUE(ryn::compareItemSubtrees(first.loggerItem(), second.loggerItem()));

    LoggerSetupKvt loaded;
    ASSERT_TRUE(loaded.load(path("first.vmf")));
    EXPECT_EQ(loaded.inputs().count(), c.inputs);
    EXPECT_EQ(loaded.outputs().count(), c.outputs);
    EXPECT_EQ(loaded.sensors().count(), c.sensors);
}

INSTANTIATE_TEST_SUITE_P(Types, KvtDefaults,
                         ::testing::Values(DefaultCase{25, 28, 0, 0, L"Serial 1", L"Serial 28"},
                                           DefaultCase{28, 38, 0, 0, L"Serial 1", L"Internal 10"},
                                           DefaultCase{29, 127, 0, 0, L"Internal 1", L"Internal 127"},
                                           DefaultCase{30, 39, 3, 2, L"Serial 1", L"Status"},
                                           DefaultCase{31, 39, 3, 2, L"Serial 1", L"Status"},
                                           DefaultCase{3, 154, 2, 4, L"Analogue 1", L"Logger CheckSum"},
                                           DefaultCase{22, 154, 2, 4, L"Analogue 1", L"Logger CheckSum"},
                                           DefaultCase{12, 109, 2, 4, L"CAN1", L"Logger CheckSum"}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

TEST(KvtDefaultRows, FieldsTheTablesSpecify)
{
    LoggerSetupKvt rk99;
    rk99.newSetup(3);
    const auto can41 = rk99.findInput(L"CAN 41");
    ASSERT_TRUE(can41);
    EXPECT_EQ(can41->sourceKind, 1);
    EXPECT_EQ(can41->address, 0x4BCu);
    EXPECT_TRUE(rk99.canInputs().count() == 80);
    EXPECT_EQ(rk99.findInput(L"Logger Status Raw")->comcode, 0xD99C);
    EXPECT_EQ(rk99.inputAt(1)->comcode, 0xFC02);
    EXPECT_EQ(rk99.outputs().element(0)->name, L"Logger Status");
    EXPECT_EQ(rk99.outputs().element(0)->getBase(), rk99.findInput(L"Logger Status Raw"));
    EXPECT_EQ(rk99.optionBlock().blocks.size(), 8u);
    EXPECT_EQ(rk99.bitStringSensors().count(), 1);
    EXPECT_TRUE(rk99.findSensor(L"8 BYTE STRING") == nullptr) << "an ECU string sensor is in no typed table";

    LoggerSetupKvt type12;
    type12.newSetup(12);
    for (const int n : {53, 54, 55})
        EXPECT_EQ(type12.findInput(ulvo::String::Format(L"CAN%d", n))->address, 0x4C4u) << n;
    EXPECT_EQ(type12.findInput(L"CAN56")->address, 0x4CDu);
    for (const int n : {100, 104})
        EXPECT_EQ(type12.findInput(ulvo::String::Format(L"CAN%d", n))->address, 0x500u) << n;

    LoggerSetupKvt mz90;
    mz90.newSetup(29);
    EXPECT_EQ(mz90.inputAt(126)->name, L"Internal 127");
    EXPECT_EQ(mz90.inputAt(126)->sourceWord, 126);

    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    EXPECT_EQ(rk3.canBusSetting(0), 0x4345u);
    EXPECT_EQ(rk3.canBusSetting(1), 0x4345u);
    EXPECT_EQ(rk3.findInput(L"Analogue 5")->sourceByte, 4);
    EXPECT_EQ(rk3.findOutput(L"cjt")->sensor(), rk3.findSensor(L"internal temp"));
    EXPECT_EQ(rk3.beacons().count(), 1);
}

TEST(KvtDefaultRows, TypesWithoutABuilder)
{
    LoggerSetupKvt px10;
    px10.newSetup(26);
    EXPECT_EQ(px10.loggerType(), 23);

    LoggerSetupKvt other;
    other.newSetup(16);
    EXPECT_EQ(other.loggerType(), 25);
    EXPECT_EQ(other.inputs().count(), 0);

    LoggerSetupKvt rk2;
    rk2.newSetup(2);
    EXPECT_EQ(rk2.loggerType(), 2);
}

TEST(KvtDefaultRows, EcuLoggerWithoutACalibrationKeepsItsType)
{
    LoggerSetupKvt setup;
    try
    {
        setup.newSetup(32);
        FAIL() << "no calibration";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(e.message(), L"ECU calibration object required");
    }
    EXPECT_EQ(setup.loggerType(), 25);
    EXPECT_EQ(setup.file().sourceCount(), 0u);
}

} // namespace
