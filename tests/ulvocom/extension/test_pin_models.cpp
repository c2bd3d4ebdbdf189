#include "../ecu/ort_fixture.h"
#include "ulvocom_calibration.h"
#include "ulvocom_pinmodel.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::PinModel;
using ulvocom::PinUsage;

struct PinModelTest : ::testing::Test
{
    PinModelTest()
    {
        analog(0);
        analog(1)->setAttribute(L"input_name", L"Oil Pressure");
        analog(2);
        f.ort->addExtension(ulvocom::makeExtensionFileSource(L"/ecu/pins.edx", R"({
            "connectors": {"id": "J1", "sections": {"id": "S", "pins": [
                {"id": "A1", "a2d": 1, "pullup": 4700, "timer": 2},
                {"id": "O3", "out_pin": 3, "dir": "O", "used_if": [{"func": "Fan", "option": "Boost Mode"},
                    {"expr": "1 + 1"}]},
                {"id": "P5", "pwm": 5, "out_pin": 7, "pullup": "X1"}]}},
            "timer_options": "boost $*"})"));
        calibration = new ulvocom::Calibration(f.ort);
        f.ort->setCalibration(calibration.get());
    }
    ulvocom::Parameter* analog(int channel)
    {
        return &f.place<ulvocom::Parameter>((L"Analog 0" + std::to_wstring(channel)).c_str(),
                                            0x600 + 2 * channel, ulvocom::Var::kU16);
    }
    void setOption(const wchar_t* name, double value)
    {
        ASSERT_TRUE(
            f.ort->findOption(name)->writeReal(ulvocom::Var::fromDouble(value), {}, 0, calibration.get()));
    }
    static ulvo::String cell(const PinModel& model, int row, int column, int role = PinModel::kDisplayRole)
    {
        return model.text(ulvo::ModelIndex(row, column), role);
    }

    ecutest::OrtFixture f;
    ulvocom::CalibrationPtr calibration;
};

TEST_F(PinModelTest, AnalogRowsCarryTheirPinsAndPullups)
{
    PinModel& model = *calibration->a2dPinModel();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 1, 0), L"A1: Oil Pressure");
    EXPECT_EQ(cell(model, 0, 0), L"A0: Analog 00");
    EXPECT_EQ(cell(model, 1, 2), L"4k7\u2126 \u2191PU");
    EXPECT_EQ(cell(model, 1, 3), L"Pin A1 [A01, T2]");
    EXPECT_EQ(cell(model, 1, 3, PinModel::kToolTipRole), L"Pin A1 [A2D A01, Timer T2]");
    EXPECT_EQ(model.columnHeaderText(0), L"Analog Channel");
    EXPECT_EQ(model.nameForValue(-3), L"-3");
}

TEST_F(PinModelTest, UsersAreSharedAndColoured)
{
    PinModel& model = *calibration->outPinModel();
    ASSERT_EQ(model.rowCount(), 127);
    std::uint32_t colour = 0;
    EXPECT_EQ(cell(model, 3, 1), L"1 + 1");
    EXPECT_FALSE(model.roleValue(ulvo::ModelIndex(3, 0), PinModel::kBackgroundRole, colour));
    setOption(L"Boost Mode", 1);
    // The change cleared the reports, so the row is computed again.
    EXPECT_EQ(cell(model, 3, 1), L"Fan, 1 + 1");
    EXPECT_TRUE(model.roleValue(ulvo::ModelIndex(3, 0), PinModel::kBackgroundRole, colour));
    EXPECT_EQ(colour, PinUsage::kOrange);
    EXPECT_TRUE(model.roleValue(ulvo::ModelIndex(3, 0), PinModel::kTextColourRole, colour));
    EXPECT_EQ(colour, 0xFF000000u);
    EXPECT_FALSE(model.roleValue(ulvo::ModelIndex(4, 0), PinModel::kBackgroundRole, colour));
}

TEST_F(PinModelTest, NumbersAndNamesConvertBothWays)
{
    PinModel& out = *calibration->outPinModel();
    EXPECT_EQ(out.nameForValue(-5), L"!O5 (Inverted)");
    EXPECT_EQ(out.nameForValue(200), L"200");
    EXPECT_EQ(out.nameForValue(0), L"Unassigned");
    EXPECT_EQ(out.valueForName(L"o5"), 5);
    EXPECT_EQ(out.valueForName(L"!O5 (Inverted)"), -5);
    EXPECT_EQ(out.valueForName(L"!O5 (whatever)"), -5);
    EXPECT_EQ(out.valueForName(L"!O5"), 0);
    // An option that selects an output pin shows and reads its values as the model's rows.
    f.boostMode->setAttribute(L"out_pin", L"1");
    ulvo::String text;
    f.boostMode->toText(text, ulvocom::Var(5, ulvocom::Var::kU8), {}, -1, calibration.get());
    EXPECT_EQ(text, L"O5");
    bool ok = false;
    EXPECT_EQ(f.boostMode->fromText(L"o7", {}, &ok, calibration.get()).payload(), 7u);
    EXPECT_EQ(f.boostMode->fromText(L"12", {}, &ok, calibration.get()).payload(), 12u);
    PinModel& switches = *calibration->switchModel();
    EXPECT_EQ(switches.nameForValue(-128), L"Always ON");
    EXPECT_EQ(switches.nameForValue(128), L"Always ON");
    EXPECT_EQ(switches.rowCount(), 129);
}

// An option holding a memory reference uses the pin when it points into a channel behind the
// pin's A2D or timer: same page, overlapping bytes.
TEST_F(PinModelTest, MemoryReferencesIntoChannelsUseThePin)
{
    using ulvocom::Var;
    f.ort->addExtension(ulvocom::makeExtensionFileSource(L"/ecu/channels.edx", R"({
        "a2ds": [{"id": 1, "channel": "rpm"}, {"id": 2, "channel": "Wide"}],
        "timers": [{"id": 2, "channels": ["Missing", "Coolant"]}]})"));
    ulvocom::Option& source = f.place<ulvocom::Option>(L"Speed Source", 0x110, Var::kU32);
    source.setComCodeValue(true);
    calibration = new ulvocom::Calibration(f.ort);
    f.ort->setCalibration(calibration.get());
    const auto code = [](std::uint32_t page, std::uint32_t size, std::uint32_t address)
    { return page << 29 | size << 24 | address; };
    const struct
    {
        std::uint32_t raw;
        const wchar_t* users;
    } cases[] = {
        {code(0, 1, 0x201), L"Speed Source"}, // A2D 1 through the old name of Engine Speed
        {code(0, 2, 0x1FF), L"Speed Source"}, // one byte in common
        {code(0, 1, 0x1FF), L""},             // just below
        {code(0, 1, 0x203), L"Speed Source"}, // the timer's second channel
        {code(0, 1, 0x204), L""},             // a parameter behind no channel of the pin
        {code(0, 4, 0x208), L""},             // A2D 2 is not the pin's
        {code(1, 2, 0x200), L""},             // same address on another page
        {code(0, 0, 0x200), L""},             // names no bytes
    };
    const ulvocom::ZorAzaExtension::Pin& pin = *calibration->extension()->findPinByA2d(1);
    for (const auto& c : cases)
    {
        ASSERT_TRUE(source.writeValue(Var(c.raw, Var::kU32), {}, 0, calibration.get()));
        PinUsage usage;
        usage.compute(calibration.get(), pin);
        EXPECT_EQ(usage.users, c.users) << std::hex << c.raw;
        EXPECT_TRUE(usage.errors.empty());
    }
    // Without the com-code flag the same value is a plain number.
    ASSERT_TRUE(source.writeValue(Var(code(0, 1, 0x201), Var::kU32), {}, 0, calibration.get()));
    source.setComCodeValue(false);
    PinUsage plain;
    plain.compute(calibration.get(), pin);
    EXPECT_EQ(plain.users, L"");
}

TEST_F(PinModelTest, ScriptErrorsAndPullupTexts)
{
    PinModel& pwm = *calibration->pwmPinModel();
    EXPECT_EQ(pwm.rowCount(), 1);
    PinUsage usage;
    usage.compute(calibration.get(), *calibration->extension()->findPinByPwm(5));
    EXPECT_TRUE(usage.pullupText.empty());
    EXPECT_NE(usage.errors.Find(L"Input variable index out of range in script: X1"), wxNOT_FOUND);
    EXPECT_EQ(usage.colour, PinUsage::kRed);
    EXPECT_EQ(PinUsage::pullupTextOf(-10000, false), L"10k\u2126 \u2193PD");
    EXPECT_EQ(PinUsage::pullupTextOf(470, false), L"");
    EXPECT_EQ(PinUsage::pullupTextOf(0, true), L"Disabled");
}

} // namespace
