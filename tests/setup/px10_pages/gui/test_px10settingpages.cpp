/*
 * Checks the pages for single settings: screens, logging conditions, alarms, limits, sensor
 * calibration and gear position. They share one rule, which most of these tests come back to: a
 * change writes the field that was edited and leaves the rest of the setup as stored, even where
 * the page shows something older or cannot show the value. Several tests therefore change the
 * setup behind a loaded page, or store a name or number the page does not offer, and then edit
 * another field. Most edits go through the controls directly; the range test types real keys and
 * needs a window manager for the focus.
 */
#include "px10_pages_fixture.h"

#include "px10pages_alarmspage.h"
#include "px10pages_choicebox.h"
#include "px10pages_conditionspage.h"
#include "px10pages_gearpage.h"
#include "px10pages_screenspage.h"
#include "px10pages_sensorspage.h"

#include "active_window.h"
#include "gui_pump.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_numberedits.h"

#include <wx/radiobut.h>

namespace ryn::testing
{
namespace
{

using ulvo::testing::XTestKeyboard;

// SetValue sends no event, so the radio event is sent by hand, after the button is set and can be
// read by the page's handler.
void pickMode(wxRadioButton& button)
{
    button.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
}

TEST_F(Px10PageTest, ScreensOfferTheBaseScreensByNameAndWriteOnlyTheChosenPosition)
{
    SetupPX10Screens& screens = page<SetupPX10Screens>(
        [](LegacySetup& setup) {
            // 200 is not a screen of the base setup, 129 is "practice", and the third position has
            // no entry at all.
            setup.selectedScreens = {200, 129};
        });
    saveShot(&screens, "px10-screens.png");
    // The names are sorted without regard to case, and "system", whose number is 0, is not
    // offered.
    for (int index = 0; index < SetupPX10Screens::kPositions; ++index)
        EXPECT_EQ(choices(*screens.position(index)),
                  (std::vector<std::string>{"Not Displayed", "Pit", "practice", "Race"}));
    EXPECT_FALSE(screens.position(0)->hasSelection());
    EXPECT_EQ(screens.position(1)->currentText(), L"practice");
    EXPECT_FALSE(screens.position(2)->hasSelection());
    EXPECT_EQ(legacyOf(screens).selectedScreens, (std::vector<int>{200, 129}));
    EXPECT_FALSE(modified(screens));

    // The list is extended for the third position, and the same screen may be chosen twice: {200,
    // 129} becomes {200, 129, 129}.
    screens.position(2)->selectChoice(L"practice");
    EXPECT_EQ(legacyOf(screens).selectedScreens, (std::vector<int>{200, 129, 129}));
    EXPECT_TRUE(modified(screens));
    // Stored as -1 in its place and not removed, since removing it would move the third position's
    // screen to the second.
    screens.position(1)->selectChoice(L"Not Displayed");
    // The removed screen 200 stays stored until its own position is chosen.
    EXPECT_EQ(legacyOf(screens).selectedScreens, (std::vector<int>{200, -1, 129}));
}

TEST_F(Px10PageTest, ConditionsOfferPlainChannelsWithASourceAndKeepChannelsAcrossModes)
{
    SetupPX10Conditions& conditions = page<SetupPX10Conditions>(
        [this](LegacySetup& setup)
        {
            chooseAllSources(setup);
            // A mode without a button, and a stop channel that no source delivers: the page has to
            // cope with both and lose neither name.
            setup.loggingMode = 7;
            setup.startCondition = L"RPM (ECU)";
            setup.stopCondition = L"gone (ECU)";
        });
    saveShot(&conditions, "px10-conditions.png");
    const std::vector<std::string> offered = choices(*conditions.channel(SetupPX10Conditions::LogChannel));
    EXPECT_NE(std::find(offered.begin(), offered.end(), "RPM (ECU)"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Speed (GPS)"), offered.end());
    // "gear pos raw" has an input but no source in brackets; "min RPM (PX10)" has both and is left
    // out all the same. "Speed (GPS)" is offered without an input, so a missing input alone does
    // not rule a channel out.
    for (const char* left : {"min RPM (PX10)", "gear pos raw", "no source"})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), left), offered.end()) << left;
    // An unknown mode leaves the buttons as built.
    EXPECT_TRUE(conditions.mode(0)->GetValue());
    EXPECT_EQ(conditions.channel(SetupPX10Conditions::StartChannel)->currentText(), L"RPM (ECU)");
    EXPECT_FALSE(conditions.channel(SetupPX10Conditions::StopChannel)->hasSelection());
    // The first mode's button is set, and that mode does not use the start channel, so the box is
    // disabled although it shows a channel.
    EXPECT_FALSE(conditions.channel(SetupPX10Conditions::StartChannel)->IsEnabled());

    LegacySetup& setup = legacyOf(conditions);
    pickMode(*conditions.mode(2));
    EXPECT_EQ(setup.loggingMode, 2u);
    EXPECT_TRUE(conditions.channel(SetupPX10Conditions::StopChannel)->IsEnabled());
    EXPECT_FALSE(conditions.channel(SetupPX10Conditions::LogChannel)->IsEnabled());
    // Writes the start channel alone. The stop box has no selection, and writing it back as well
    // would lose "gone (ECU)".
    conditions.channel(SetupPX10Conditions::StartChannel)->selectChoice(L"Speed (GPS)");
    EXPECT_EQ(setup.startCondition, L"Speed (GPS)");
    EXPECT_EQ(setup.stopCondition, L"gone (ECU)");
    // Going back to a mode without start and stop channels disables the boxes but must not clear
    // the stored names.
    pickMode(*conditions.mode(0));
    EXPECT_EQ(setup.loggingMode, 0u);
    EXPECT_EQ(setup.startCondition, L"Speed (GPS)");
    EXPECT_EQ(setup.stopCondition, L"gone (ECU)");
    EXPECT_TRUE(modified(conditions));
}

TEST_F(Px10PageTest, AlarmsShowTheirComparisonAndEditOnlyTheirOwnThreshold)
{
    SetupPX10Alarms& alarms = page<SetupPX10Alarms>();
    saveShot(&alarms, "px10-alarms.png");
    // One row for each alarm of the base setup, so the repeated "Oil" gets two rows, 0 and 2, over
    // one threshold.
    ASSERT_EQ(alarms.rows().size(), 4u);
    // The codes 1 to 6 have a symbol; 0 and 7 show a dash. "Fuel" in the base setup has the code
    // 7.
    for (const auto& [code, symbol] : std::vector<std::pair<int, const char*>>{
             {0, "-"}, {1, "<"}, {2, ">"}, {3, "="}, {4, "<>"}, {5, "<="}, {6, ">="}, {7, "-"}})
        EXPECT_EQ(SetupPX10Alarms::comparisonSymbol(code).utf8_string(), symbol);
    LegacySetup& setup = legacyOf(alarms);
    // The base setup's first threshold of a name is the one kept.
    EXPECT_EQ(setup.alarmThreshold(L"Oil"), 120);
    EXPECT_EQ(alarms.rows()[2].edit->text(), L"120");
    // Changed behind the page, whose Water row still shows 95. The edit of Oil that follows must
    // not write that old 95 over the 99.
    setup.setAlarmThreshold(L"Water", 99);
    alarms.rows()[0].edit->setText(L"125");
    EXPECT_EQ(setup.alarmThreshold(L"Oil"), 125);
    EXPECT_EQ(setup.alarmThreshold(L"Water"), 99);
    EXPECT_TRUE(modified(alarms));
    // An emptied field is not a threshold of 0: nothing is written and Fuel keeps its 5.
    alarms.rows()[3].edit->setText(L"");
    EXPECT_EQ(setup.alarmThreshold(L"Fuel"), 5);

    // Another base setup: the rows follow it and a name that remains keeps its threshold.
    px10test::Fragment other;
    // The new base gives Oil 150, but the name was known before with the edited threshold 125, and
    // that one is shown. Brake is new and starts with the 40 of its fragment.
    other.alarms = {{"Brake", 40, 1}, {"Oil", 150, 2}};
    const ulvo::String otherPath = path(px10->write("px10", "Other.px10df", other));
    setup.selectMainFragment({L"Other", otherPath});
    alarms.updateFromSetup();
    ASSERT_EQ(alarms.rows().size(), 2u);
    EXPECT_EQ(alarms.rows()[0].name, L"Brake");
    EXPECT_EQ(alarms.rows()[0].edit->text(), L"40");
    EXPECT_EQ(alarms.rows()[1].edit->text(), L"125");
}

TEST_F(Px10PageTest, AlarmsWithoutAlarmsShowTheMessage)
{
    // An empty choice takes the base setup away, and the alarms go with it.
    SetupPX10Alarms& alarms = page<SetupPX10Alarms>([](LegacySetup& setup) { setup.selectMainFragment({}); });
    EXPECT_TRUE(alarms.rows().empty());
    EXPECT_NE(alarms.FindWindowByLabel("There are no configurable alarms in this setup."), nullptr);
}

TEST_F(Px10PageTest, LimitsWriteTheChangedFieldOnly)
{
    SetupPX10Limits& limits = page<SetupPX10Limits>([](LegacySetup& setup) { setup.rpmMax = 9000; });
    saveShot(&limits, "px10-limits.png");
    EXPECT_EQ(limits.edit(SetupPX10Limits::RpmMax)->GetValue(), 9000);
    EXPECT_EQ(limits.edit(SetupPX10Limits::ShiftStart)->GetValue(), 5000);
    LegacySetup& setup = legacyOf(limits);
    // A lower limit above the upper one, 12000 against 9000, is stored as typed; the page does not
    // adjust the other field to fit.
    limits.edit(SetupPX10Limits::RpmMin)->setValue(12000);
    EXPECT_EQ(setup.rpmMin, 12000);
    EXPECT_EQ(setup.rpmMax, 9000);
    click(*limits.upperLimitWarning(), true);
    EXPECT_TRUE(setup.rpmWarning);
    EXPECT_TRUE(modified(limits));
}

// Typed as a user types: a limit no engine reaches is refused at the key that passes the range the
// field gives, and a threshold shows every digit it holds, so that retyping it keeps it.
TEST_F(Px10PageTest, LimitsRefuseWhatPassesTheirRangeAndThresholdsShowEveryDigit)
{
    ASSERT_TRUE(XTestKeyboard::available());
    // The window manager gives the editor the keyboard, as on a desktop.
    const ulvo::testing::TestWindowManager windowManager;
    // The fraction checks that the field shows the stored value in full. With a shortened text,
    // leaving the field could change the value.
    SetupPX10Limits& limits = page<SetupPX10Limits>([](LegacySetup& setup) { setup.rpmMax = 9000.25; });
    SetupEditor& editor = *limits.editor();
    editor.Raise();
    ulvo::gui::wx::DoubleEdit& rpmMax = *limits.edit(SetupPX10Limits::RpmMax);
    EXPECT_EQ(rpmMax.text(), L"9000.25");
    rpmMax.SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(&editor); }));
    XTestKeyboard::tapWith("Control_L", "a");
    // Of eight nines four are taken: 9999 is within the range, and a fifth would make 99999, which
    // is above 65535. The keys after that are refused in the same way.
    for (int key = 0; key < 8; ++key)
        XTestKeyboard::tap("9");
    XTestKeyboard::tap("Tab");
    LegacySetup& setup = legacyOf(limits);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return setup.rpmMax == 9999; })) << setup.rpmMax;
    EXPECT_EQ(rpmMax.text(), L"9999") << "99999 passes 65535";
    // The range hint is looked at after the pointer has entered the field, so that event is sent
    // by hand.
    wxMouseEvent entered(wxEVT_ENTER_WINDOW);
    entered.SetEventObject(&rpmMax);
    rpmMax.ProcessWindowEvent(entered);
    EXPECT_EQ(rpmMax.GetToolTipText(), "From 0 to 65535 rpm");

    setup.setAlarmThreshold(L"Oil", 123456789);
    // A second page on the same editor, and so over the same setup. The editor is its wx parent
    // and deletes it.
    auto* alarms = new SetupPX10Alarms(&editor);
    alarms->SetSize(wxSize(900, 600));
    alarms->Show();
    alarms->updateFromSetup();
    settle();
    ulvo::gui::wx::DoubleEdit& oil = *alarms->rows()[0].edit;
    EXPECT_EQ(oil.text(), L"123456789") << "not 1.23457e+08";
    oil.SetFocus();
    // Another field of this editor had the focus before, so an active editor is not enough: the
    // wait is for this very field.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == &oil; }));
    XTestKeyboard::tapWith("Control_L", "a");
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "period", "5", "Tab"})
        XTestKeyboard::tap(key);
    // The half has an exact binary form, so the comparison may be exact. A field that kept fewer
    // than ten significant digits would fail it.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return setup.alarmThreshold(L"Oil") == 123456789.5; }))
        << setup.alarmThreshold(L"Oil");
    // Loading the page can replace its rows, so the field is fetched again and the reference "oil"
    // is not used any more.
    alarms->updateFromSetup();
    EXPECT_EQ(alarms->rows()[0].edit->text(), L"123456789.5");
}

TEST_F(Px10PageTest, SensorCalibrationShowsTheDefaultsAndKeepsOtherFieldsOnAChange)
{
    SetupPX10Sensors& sensors = page<SetupPX10Sensors>();
    saveShot(&sensors, "px10-sensors.png");
    const std::vector<unsigned long long> defaults{0, 4000, 2000, 4000, 2, 16, 16};
    for (std::size_t index = 0; index < SetupPX10Sensors::kCounts; ++index)
        EXPECT_EQ(sensors.count(index)->number(), defaults[index]) << index;
    EXPECT_EQ(sensors.frontCircumference()->GetValue(), 1.85);
    EXPECT_EQ(sensors.rearCircumference()->GetValue(), 1.85);
    LegacySetup& setup = legacyOf(sensors);
    // Changed behind the page, which still holds the value it loaded. The change to the rear
    // circumference must not write that old value back.
    setup.throttleMax = 3900;
    // An emptied count is not stored as 0: the front pulses stay at 16, also when other fields are
    // written afterwards.
    sensors.count(5)->setText(L"");
    sensors.rearCircumference()->setValue(2.1);
    EXPECT_EQ(setup.rearCircumference, 2.1);
    EXPECT_EQ(setup.throttleMax, 3900u);
    EXPECT_EQ(setup.frontPulses, 16u);
    sensors.count(0)->setValue(150);
    EXPECT_EQ(setup.throttleMin, 150u);
    EXPECT_EQ(setup.frontPulses, 16u);
    EXPECT_TRUE(modified(sensors));
}

TEST_F(Px10PageTest, GearPositionOffersRawGearChannelsAndKeepsAGearSourceNoLongerListed)
{
    // This source is not among the channels, so the box can show no selection while the setup goes
    // on storing the name.
    SetupPX10GearPos& gear =
        page<SetupPX10GearPos>([](LegacySetup& setup) { setup.setGearSource(L"Gear Pos Raw (ECU)"); });
    saveShot(&gear, "px10-gear.png");
    // Only the raw gear channels are listed, with or without a source in brackets; the filtered
    // one is left out although its name begins the same way.
    EXPECT_EQ(choices(*gear.gearSource()), (std::vector<std::string>{"gear pos raw", "Gear Pos Raw (PX10)"}));
    EXPECT_FALSE(gear.gearSource()->hasSelection());
    EXPECT_FALSE(gear.showGearGauges()->GetValue());
    for (std::size_t index = 0; index < SetupPX10GearPos::kGears; ++index)
    {
        // A new setup has the gears with index 0 to 6 ticked, but the boxes stay disabled until
        // the gear gauges are switched on.
        EXPECT_EQ(gear.gearBox(index)->GetValue(), index < 7) << index;
        EXPECT_FALSE(gear.gearBox(index)->IsEnabled()) << index;
        EXPECT_FALSE(gear.rawValue(index)->IsEnabled()) << index;
        EXPECT_EQ(gear.rawValue(index)->number(), 0u) << index;
    }
    LegacySetup& setup = legacyOf(gear);
    click(*gear.showGearGauges(), true);
    EXPECT_TRUE(setup.showGearGauges);
    EXPECT_EQ(setup.gearSource(), L"Gear Pos Raw (ECU)");
    for (std::size_t index = 0; index < SetupPX10GearPos::kGears; ++index)
    {
        EXPECT_TRUE(gear.gearBox(index)->IsEnabled()) << index;
        // A raw value can be edited when the gauges are on and its own gear is ticked, so at first
        // just the indexes 0 to 6 are open.
        EXPECT_EQ(gear.rawValue(index)->IsEnabled(), index < 7) << index;
    }
    // Two gears may have the same raw value; the second 40 is neither refused nor does it change
    // the first.
    gear.rawValue(2)->setValue(40);
    gear.rawValue(3)->setValue(40);
    EXPECT_EQ(setup.gearRaw[2], 40u);
    EXPECT_EQ(setup.gearRaw[3], 40u);
    // Ticking a gear stores it and opens its raw value at once.
    click(*gear.gearBox(8), true);
    EXPECT_TRUE(setup.gearEnabled[8]);
    EXPECT_TRUE(gear.rawValue(8)->IsEnabled());
    // The unlisted source is replaced here, by a choice in its own box, and not by the edits
    // before it.
    gear.gearSource()->selectChoice(L"gear pos raw");
    EXPECT_EQ(setup.gearSource(), L"gear pos raw");
}

} // namespace
} // namespace ryn::testing
