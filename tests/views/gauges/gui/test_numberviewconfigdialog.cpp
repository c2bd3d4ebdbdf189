/*
 * Opens the configuration dialog of a number gauge and checks that gauge and dialog stay in step
 * in both directions. The fixture shows a view in a frame, and open() asks that view's gauge for
 * its dialog. Tests then act on the controls as a user would and read the gauge, or change the
 * gauge and read the controls. The last test follows the dialog's lifetime, from being closed and
 * shown again to being destroyed along with its gauge.
 */
#include "gauges_numberview.h"
#include "gauges_numberviewconfigdialog.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"
#include "views_channelpicker.h"

#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using ryn::NumberViewConfigDialog;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

class NumberViewConfigDialogTest : public ShownFrameFixture
{
protected:
    NumberViewConfigDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        view = new ryn::NumberView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }

    // Can be called repeatedly in one test: while the gauge lives, configure() brings back the
    // dialog it already has, and the reference stays valid until the gauge is destroyed.
    NumberViewConfigDialog& open()
    {
        view->gauge().configure();
        NumberViewConfigDialog* dialog = view->gauge().configDialog();
        EXPECT_NE(dialog, nullptr);
        settle();
        return *dialog;
    }
    // As the toolkit reports a user's click on the box.
    static void click(ulvo::gui::wx::CheckBox& box)
    {
        // SetValue changes the box without sending an event, so the event is built by hand. The
        // box is flipped first because the event must carry the new state.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.ProcessWindowEvent(event);
    }
    static void type(ulvo::gui::wx::TextEdit& edit, const String& text)
    {
        edit.SetFocus();
        // With everything selected, WriteText replaces the old text instead of inserting into it:
        // "Oil Temp" becomes "Oil".
        edit.SelectAll();
        edit.WriteText(text);
        edit.commit();
    }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame mainFrame;
    // Owned by the frame. A test that deletes the view itself must also clear this pointer.
    ryn::NumberView* view = nullptr;
};

TEST_F(NumberViewConfigDialogTest, TheDialogShowsTheGaugeAndEveryControlWritesThrough)
{
    ryn::NumberGauge& gauge = view->gauge();
    // These settings are made before the dialog exists, so the checks below cover what it loads on
    // opening.
    gauge.setChannel(L"Oil Temp");
    gauge.setSplitOverlay(true);
    gauge.setBgAlarmTransparent(true);
    NumberViewConfigDialog& dialog = open();
    EXPECT_EQ(dialog.GetTitle(), L"Number Gauge Configuration");
    EXPECT_EQ(dialog.titleEdit().text(), String(L"Oil Temp"));
    EXPECT_EQ(dialog.channelPicker().selectedName(), String(L"Oil Temp"));
    EXPECT_TRUE(dialog.showOverlayBox().GetValue());
    EXPECT_TRUE(dialog.splitOverlayBox().GetValue());
    EXPECT_TRUE(dialog.transparentBox().GetValue());
    EXPECT_TRUE(dialog.alarmTransparentBox().GetValue());
    EXPECT_TRUE(dialog.showShadowBox().GetValue());

    // Each row pairs a box with a function that reads the gauge afresh on each call, so the same
    // row serves before and after the click.
    const struct
    {
        const char* name;
        ulvo::gui::wx::CheckBox& box;
        std::function<bool()> setting;
    } boxes[] = {
        {"Show Overlay", dialog.showOverlayBox(), [&] { return gauge.showOverlay(); }},
        {"Split Overlay as Columns", dialog.splitOverlayBox(), [&] { return gauge.splitOverlay(); }},
        {"Transparent", dialog.transparentBox(), [&] { return gauge.bgTransparent(); }},
        {"Transparent (Alarm)", dialog.alarmTransparentBox(), [&] { return gauge.bgAlarmTransparent(); }},
        {"Show Shadow", dialog.showShadowBox(), [&] { return gauge.shadow(); }},
    };
    for (const auto& row : boxes)
    {
        // All five boxes are checked at this point, so each row goes from true to false.
        const bool before = row.setting();
        click(row.box);
        EXPECT_EQ(row.setting(), !before) << row.name;
    }
    // The lambdas spell out a reference return type. Without it they would return a copy, and the
    // std::function would hand on a reference to a temporary.
    const struct
    {
        NumberViewConfigDialog::Colour picker;
        std::function<const SmartColour&()> colour;
    } colours[] = {
        {NumberViewConfigDialog::Background,
         [&]() -> const SmartColour& { return gauge.backgroundColour(); }},
        {NumberViewConfigDialog::BackgroundAlarm,
         [&]() -> const SmartColour& { return gauge.bgAlarmColour(); }},
        {NumberViewConfigDialog::Label, [&]() -> const SmartColour& { return gauge.labelColour(); }},
        {NumberViewConfigDialog::LabelAlarm,
         [&]() -> const SmartColour& { return gauge.labelAlarmColour(); }},
        {NumberViewConfigDialog::Shadow, [&]() -> const SmartColour& { return gauge.shadowColour(); }},
    };
    // The red part runs through 0x10, 0x20, 0x30, 0x40 and 0x50. As each colour differs, a picker
    // that wrote to another row's setting would not pass.
    unsigned char shade = 0x10;
    for (const auto& row : colours)
    {
        dialog.colourPicker(row.picker).pickColour(SmartColour(wxColour(shade, 0x34, 0x56)));
        EXPECT_EQ(row.colour().colour(), (ulvo::gui::wx::Colour{shade, 0x34, 0x56, 255})) << int(row.picker);
        shade += 0x10;
    }

    type(dialog.titleEdit(), L"Oil");
    EXPECT_EQ(gauge.title(), String(L"Oil"));
    // Now the other direction: the gauge changes and the open dialog has to follow without being
    // reopened.
    gauge.setTitle(L"Water");
    EXPECT_EQ(dialog.titleEdit().text(), String(L"Water")) << "a title set elsewhere shows";
    dialog.channelPicker().setChannel(L"Fuel Pressure");
    EXPECT_EQ(gauge.valueSource().channelName(), String(L"Fuel Pressure"));

    // A channel set elsewhere reloads every control, also those whose change did not.
    gauge.setShowOverlay(true);
    gauge.setChannel(L"Water Temp");
    EXPECT_EQ(dialog.channelPicker().selectedName(), String(L"Water Temp"));
    // The loop over the boxes left this one unchecked, so finding it checked shows that it was
    // read again from the gauge.
    EXPECT_TRUE(dialog.showOverlayBox().GetValue());
}

TEST_F(NumberViewConfigDialogTest, TransparencyAndShadowEnableTheirPickersButNotTheAlarmOne)
{
    NumberViewConfigDialog& dialog = open();
    using D = NumberViewConfigDialog;
    // The background picker is enabled only while the transparent box is unchecked; the shadow
    // picker is enabled only while its box is checked.
    EXPECT_FALSE(dialog.colourPicker(D::Background).IsEnabled()) << "a new gauge is transparent";
    EXPECT_TRUE(dialog.colourPicker(D::Shadow).IsEnabled());
    EXPECT_TRUE(dialog.colourPicker(D::BackgroundAlarm).IsEnabled());
    click(dialog.transparentBox());
    EXPECT_TRUE(dialog.colourPicker(D::Background).IsEnabled());
    click(dialog.showShadowBox());
    EXPECT_FALSE(dialog.colourPicker(D::Shadow).IsEnabled());
    // Two clicks take the box through both of its states, and the alarm picker must stay enabled
    // in each.
    for (int i = 0; i < 2; ++i)
    {
        click(dialog.alarmTransparentBox());
        EXPECT_TRUE(dialog.colourPicker(D::BackgroundAlarm).IsEnabled());
    }
    if (const char* shots = std::getenv("RYN_SHOT_FOLDER"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(&dialog).SaveFile(wxString(shots) + "/number_dialog.png", wxBITMAP_TYPE_PNG);
    }
}

TEST_F(NumberViewConfigDialogTest, OneDialogComesBackAfterOkAndGoesWithTheGauge)
{
    NumberViewConfigDialog& dialog = open();
    // The guarded pointer reads null once the dialog is gone, so the end of the test can ask about
    // it without touching the dead object through the reference.
    const ulvo::GuardedPtr<NumberViewConfigDialog> kept(&dialog);
    wxWindow* ok = wxWindow::FindWindowById(wxID_OK, &dialog);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    ok->ProcessWindowEvent(press);
    // Runs the work that was posted while the button press was handled, before the dialog's state
    // is read.
    runPosted();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(&open(), &dialog) << "the same window again";
    EXPECT_TRUE(dialog.IsShown());
    // Deleting a child window also takes it out of its parent, so the frame will not delete it a
    // second time.
    delete view;
    view = nullptr;
    // wxWidgets can put off destroying a top-level window until events are handled, so the pointer
    // is checked only after the posted work has run.
    runPosted();
    EXPECT_EQ(kept.get(), nullptr);
}

} // namespace
