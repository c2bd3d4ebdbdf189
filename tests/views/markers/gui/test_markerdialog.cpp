#include "views_markerdialog.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_datetimepickers.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"

namespace
{

using ryn::Marker;
using ryn::MarkerDialog;
using ryn::MarkerType;

class MarkerDialogTest : public ShownFrameFixture
{
protected:
    MarkerDialogTest() { app.app().resources().addTable(programImageResources()); }

    void TearDown() override
    {
        dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        dialog = new MarkerDialog(frame, "Edit Marker");
    }

    static void typeAndCommit(ulvo::gui::wx::TextEdit& edit, const ulvo::String& text)
    {
        edit.ChangeValue(text);
        wxCommandEvent typed(wxEVT_TEXT, edit.GetId());
        typed.SetEventObject(&edit);
        edit.ProcessWindowEvent(typed);
        edit.commit();
    }

    ScopedUlvoApp app;
    MarkerDialog* dialog = nullptr;
};

TEST_F(MarkerDialogTest, AFreshDialogWritesItsDefaults)
{
    Marker marker(MarkerType::Beacon, 5000000000);
    marker.beacon = 7;
    marker.enabledLap = false;
    marker.visible = false;
    marker.isSplit = true;
    marker.title = "old";
    dialog->getMarker(marker);
    EXPECT_EQ(marker.type, MarkerType::Custom);
    EXPECT_EQ(marker.time, 5000000000);
    EXPECT_EQ(marker.beacon, 7);
    EXPECT_TRUE(marker.enabledLap);
    EXPECT_TRUE(marker.visible);
    EXPECT_FALSE(marker.isSplit);
    EXPECT_TRUE(marker.title.empty());
    EXPECT_TRUE(marker.message.empty());
    EXPECT_NE(marker.rtcDate, 0) << "the moment the dialog was built";
    EXPECT_FALSE(dialog->beaconEdit().IsEnabled());
    EXPECT_FALSE(dialog->splitBox().IsEnabled());
}

TEST_F(MarkerDialogTest, BeaconFieldsFollowTheTypeAndKeepTheirValues)
{
    Marker beacon(MarkerType::Beacon, 754500000000);
    beacon.beacon = 12;
    beacon.isSplit = true;
    beacon.title = "Lap";
    beacon.message = "pit in";
    dialog->setMarker(beacon);
    EXPECT_EQ(dialog->timeEdit().text().utf8_string(), "12:34.500");
    EXPECT_TRUE(dialog->beaconEdit().IsEnabled());
    EXPECT_TRUE(dialog->splitBox().IsEnabled());
    dialog->typeBox().selectValue(MarkerType::Looped);
    EXPECT_FALSE(dialog->beaconEdit().IsEnabled());
    EXPECT_FALSE(dialog->splitBox().IsEnabled());
    Marker read;
    dialog->getMarker(read);
    EXPECT_EQ(read.type, MarkerType::Looped);
    EXPECT_EQ(read.beacon, 12);
    EXPECT_TRUE(read.isSplit);
    EXPECT_EQ(read.title.utf8_string(), "Lap");
    EXPECT_EQ(read.message.utf8_string(), "pit in");
}

TEST_F(MarkerDialogTest, TimesAndCodesReadOnlyWhatParses)
{
    const struct
    {
        const char* typed;
        std::int64_t time;
    } times[] = {{"1:02:03.5", 3723500000000}, {"90", 90000000000}};
    for (const auto& row : times)
    {
        typeAndCommit(dialog->timeEdit(), row.typed);
        Marker marker;
        dialog->getMarker(marker);
        EXPECT_EQ(marker.time, row.time) << row.typed;
    }
    Marker marker(MarkerType::Beacon, 0);
    marker.beacon = 9;
    dialog->setMarker(marker);
    typeAndCommit(dialog->beaconEdit(), "300");
    EXPECT_NE(dialog->beaconEdit().text().utf8_string(), "300");
    dialog->beaconEdit().ChangeValue("");
    Marker read = marker;
    dialog->getMarker(read);
    EXPECT_EQ(read.beacon, 9) << "an emptied code leaves the marker's";
}

TEST_F(MarkerDialogTest, UnlistedTypesAndUnknownClocksKeepWhatIsShown)
{
    Marker odd(static_cast<MarkerType>(7), 0);
    odd.rtcDate = 0;
    const wxDateTime before = dialog->datePicker().value();
    dialog->setMarker(odd);
    EXPECT_EQ(dialog->typeBox().value(), MarkerType::Custom);
    EXPECT_TRUE(dialog->datePicker().value().IsSameDate(before));
    Marker read = odd;
    dialog->getMarker(read);
    EXPECT_EQ(read.type, MarkerType::Custom);
    // Untouched pickers keep the marker's stamp, none included; a picked date stamps it.
    EXPECT_EQ(read.rtcDate, 0);
    EXPECT_EQ(read.rtcTimeOfDay, 0);
    dialog->datePicker().setValue(wxDateTime(14, wxDateTime::Mar, 2024));
    dialog->getMarker(read);
    EXPECT_EQ(read.rtcDate, 2460384);

    Marker dated(MarkerType::Hand, 0);
    dated.rtcDate = 2460000;
    // Below the pickers' millisecond: kept exactly while they are untouched.
    dated.rtcTimeOfDay = (13 * 3600 + 45 * 60 + 10) * 1000000000LL + 250000123;
    dialog->setMarker(dated);
    Marker back = dated;
    dialog->getMarker(back);
    EXPECT_EQ(back.rtcDate, dated.rtcDate);
    EXPECT_EQ(back.rtcTimeOfDay, dated.rtcTimeOfDay);
    dialog->timePicker().setValue(wxDateTime(14, wxDateTime::Mar, 2024, 9, 30, 0));
    dialog->getMarker(back);
    EXPECT_EQ(back.rtcDate, dated.rtcDate);
    EXPECT_EQ(back.rtcTimeOfDay, (9 * 3600 + 30 * 60) * 1000000000LL);
}

} // namespace
