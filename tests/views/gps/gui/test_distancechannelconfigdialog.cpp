/*
 * Drives the distance channel dialog through its real controls and checks which of them are
 * enabled and what reaches the project. Each of three tick boxes governs its own group: existing
 * channel, GPS and speed. Settings go from the project into the controls when the dialog is built,
 * and accept() writes them back while cancel() does not. The fixture's open() sets up the project
 * first, since the dialog is constructed from it.
 */
#include "gps_distancechannelconfigdialog.h"

#include "project_appproject.h"
#include "views_channellistpicker.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ulvo::gui::wx::CheckBox;

class DistanceChannelDialogTest : public ShownFrameFixture
{
protected:
    // The program's resources are added before a test body can build a dialog.
    DistanceChannelDialogTest() { app.app().resources().addTable(programImageResources()); }

    // The dialog goes before the base fixture takes down the frame that is its parent. Accepting
    // or cancelling only hides it, so it still has to be destroyed here.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // Starts from the defaults, which supply the channel lists and units, then overrides the three
    // sources. The settings must be in the project before the constructor runs.
    void open(bool existing, bool speed, bool gps)
    {
        ryn::DistanceChannelSettings settings;
        settings.applyDefaults();
        settings.useDistanceChannel = existing;
        settings.useSpeedChannel = speed;
        settings.useGps = gps;
        settings.distanceUnits = L"km";
        project.setDistanceConfig(settings);
        dialog = new DistanceChannelConfigDialog(frame, &project);
        dialog->Show();
        settle();
    }

    // The user's click: the box flips, then the toolkit reports it.
    static void click(CheckBox& box)
    {
        // SetValue sends no event in wxWidgets, so the event is built by hand with the new state
        // in its integer. Without it the enabling rule would not run.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.GetEventHandler()->ProcessEvent(event);
    }

    // "EEGGGGSS": which of the eight controls are enabled, in the rule's order.
    std::string enabled()
    {
        // Two distance controls come first, then four for GPS and two for speed. GPS alone
        // therefore reads 00111100.
        const wxWindow* controls[] = {&dialog->distancePicker(), &dialog->distanceUnits(),
                                      &dialog->latitudePicker(), &dialog->longitudePicker(),
                                      &dialog->gpsValidPicker(), &dialog->latLonUnits(),
                                      &dialog->speedPicker(),    &dialog->speedUnits()};
        std::string out;
        // IsThisEnabled asks about the control's own flag. IsEnabled would also be false for a
        // control whose parent is disabled, which would blur what the rule set.
        for (const wxWindow* control : controls)
            out += control->IsThisEnabled() ? '1' : '0';
        return out;
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    AppProject project;
    DistanceChannelConfigDialog* dialog = nullptr;
};

TEST_F(DistanceChannelDialogTest, AllBoxesOffDisablesEveryControlButTheTabsStillSwitch)
{
    open(false, false, false);
    EXPECT_EQ(enabled(), "00000000");
    ulvo::gui::wx::TabControl& tabs = dialog->gpsTabs();
    EXPECT_TRUE(tabs.IsEnabled());
    ASSERT_EQ(tabs.pageCount(), 3);
    tabs.selectIndex(2);
    EXPECT_EQ(tabs.selectedIndex(), 2);
    tabs.selectIndex(1);
    EXPECT_EQ(tabs.selectedIndex(), 1);
}

// The third page is showing when the box is ticked, so the result proves that pages out of sight
// are updated too.
TEST_F(DistanceChannelDialogTest, TickingGpsEnablesAllThreePagesWhicheverShows)
{
    open(false, false, false);
    dialog->gpsTabs().selectIndex(2);
    click(dialog->gpsBox());
    EXPECT_EQ(enabled(), "00111100");
    click(dialog->gpsBox());
    EXPECT_EQ(enabled(), "00000000");
}

TEST_F(DistanceChannelDialogTest, OneBoxLeavesTheOthersAndEveryRunRecomputesAll)
{
    open(true, true, true);
    EXPECT_EQ(enabled(), "11111111");
    click(dialog->existingChannelBox());
    EXPECT_EQ(enabled(), "00111111");
    click(dialog->speedBox());
    EXPECT_EQ(enabled(), "00111100");
    // A box set by the program runs nothing until the rule is asked.
    dialog->existingChannelBox().SetValue(true);
    // Puts one control out of step on purpose. The string goes from 00111100 to 00011100, and the
    // next run of the rule must repair it as well as pick up the box set above, giving 11111100.
    dialog->latitudePicker().Disable();
    EXPECT_EQ(enabled(), "00011100");
    dialog->updateEnabling();
    EXPECT_EQ(enabled(), "11111100");
    EXPECT_TRUE(dialog->existingChannelBox().GetValue());
    EXPECT_FALSE(dialog->speedBox().GetValue());
}

TEST_F(DistanceChannelDialogTest, OnlySpeedOpensWithOnlyTheSpeedControls)
{
    open(false, true, false);
    EXPECT_EQ(enabled(), "00000011");
    // Disabled controls keep what was loaded.
    std::vector<ulvo::String> names;
    dialog->latitudePicker().channels(names);
    EXPECT_EQ(names, project.distanceConfig().latitudeChannels);
    EXPECT_FALSE(names.empty());
    EXPECT_TRUE(dialog->latLonUnits().currentIndex().isValid());
    ASSERT_TRUE(dialog->distanceUnits().currentIndex().isValid());
    // Looks for km inside the text rather than comparing it whole, as the shown text may hold more
    // than the unit.
    EXPECT_NE(dialog->distanceUnits().currentText().find(L"km"), ulvo::String::npos)
        << dialog->distanceUnits().currentText();
}

TEST_F(DistanceChannelDialogTest, OkHandsTheControlsToTheProjectEvenOfUntickedSources)
{
    open(true, true, true);
    click(dialog->speedBox());
    dialog->speedPicker().setChannels({L"RF Wheel Speed", L"GPS Speed"});
    // An invalid index clears the choice, which accept() stores as an empty unit.
    dialog->latLonUnits().setSelection(ulvo::ModelIndex());
    // Setting up may already have recorded calls, so the list is emptied to leave just what
    // accept() causes.
    recording.calls.clear();
    dialog->accept();
    const ryn::DistanceChannelSettings& stored = project.distanceConfig();
    EXPECT_FALSE(stored.useSpeedChannel);
    EXPECT_EQ(stored.speedChannels, (std::vector<ulvo::String>{L"RF Wheel Speed", L"GPS Speed"}))
        << "an unticked source keeps its list, in the order shown";
    EXPECT_EQ(stored.distanceUnits, L"km");
    EXPECT_EQ(stored.latLonUnits, L"") << "no unit chosen stores none";
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"modified"}));
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(DistanceChannelDialogTest, CancelLeavesTheProjectAsItWas)
{
    open(true, true, true);
    // Kept as a copy, because a reference would follow the project and the comparison below could
    // not fail.
    const ryn::DistanceChannelSettings before = project.distanceConfig();
    click(dialog->gpsBox());
    dialog->distancePicker().setChannels({L"Other"});
    recording.calls.clear();
    dialog->cancel();
    EXPECT_EQ(project.distanceConfig(), before);
    EXPECT_TRUE(recording.calls.empty());
    EXPECT_FALSE(dialog->IsShown());
}

// Does not use open(), which would put the defaults back over the unknown unit. The text matches
// no entry, so nothing is selected and accepting replaces it with an empty unit.
TEST_F(DistanceChannelDialogTest, AUnitTheQuantityLacksIsNotChosen)
{
    ryn::DistanceChannelSettings settings = project.distanceConfig();
    settings.speedUnits = L"furlongs per fortnight";
    project.setDistanceConfig(settings);
    dialog = new DistanceChannelConfigDialog(frame, &project);
    EXPECT_FALSE(dialog->speedUnits().currentIndex().isValid());
    dialog->accept();
    EXPECT_EQ(project.distanceConfig().speedUnits, L"");
}

} // namespace
