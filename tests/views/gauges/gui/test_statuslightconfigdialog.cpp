/*
 * Opens a status light's configuration dialog on a small stand-alone target and checks that
 * settings travel both ways. A click, typed text or a picked colour goes from the control through
 * the target into the renderer or gauge. A change of the renderer comes back through its changed
 * signal, which the target answers by reloading the open dialog. The fixture owns the target, and
 * open() puts the dialog into it, so a test can prepare the light before the dialog reads it.
 */
#include "gauges_statuslightconfigdialog.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_test_kinds.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "views_channelpicker.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::String;
using ulvo::gui::wx::SmartColour;

// A status light as the dialog sees it: a change of the renderer reloads the open dialog.
class StatusLightDialogTarget : public ryn::IStatusLightConfigTarget
{
public:
    // The connection is made once, while dialog is still null, so changes before open() reload
    // nothing. From then on each change signal of the renderer reloads the dialog, including the
    // changes the dialog itself makes.
    StatusLightDialogTarget()
    {
        light.changed.connect(
            [this]
            {
                if (dialog)
                    dialog->updateFromGauge();
            });
    }

    ryn::Gauge& configuredGauge() override { return gauge; }
    ryn::StatusLightRenderer& renderer() override { return light; }
    const String& channelName() const override { return channel; }
    void setChannel(const String& name) override
    {
        // The channel name is kept here and not in the renderer, so no change signal follows and
        // the dialog has to be reloaded by hand. The reload runs while the dialog's picker may
        // still be reporting its change.
        channel = name;
        if (dialog)
            dialog->updateFromGauge();
    }
    void setFont(const ulvo::gui::wx::FontSelection& selection) override { light.setLabelFont(selection); }

    // Declared before the renderer, which is constructed with a reference to it.
    TestGauge gauge;
    ryn::StatusLightRenderer light{gauge, nullptr};
    String channel;
    // Not owned here: the frame is the dialog's parent. The pointer is null before open() and
    // after TearDown, and the target's functions test it before use.
    ryn::StatusLightConfigDialog* dialog = nullptr;
};

class StatusLightConfigDialogTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        // The dialog works on a reference to the target, so it is destroyed while the target still
        // exists. Clearing the pointer keeps a later signal from reaching it.
        if (target.dialog)
            target.dialog->Destroy();
        target.dialog = nullptr;
        ShownFrameFixture::TearDown();
    }

    ryn::StatusLightConfigDialog& open()
    {
        target.dialog = new ryn::StatusLightConfigDialog(frame, target);
        target.dialog->Show();
        settle();
        return *target.dialog;
    }
    // As the toolkit reports a user's click on the box.
    static void click(ulvo::gui::wx::CheckBox& box)
    {
        // Setting a check box by code sends no event in wxWidgets, so the event is built by hand
        // and carries the new state as its integer, 1 for ticked.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.ProcessWindowEvent(event);
    }
    static void type(ulvo::gui::wx::TextEdit& edit, const String& text)
    {
        edit.SetFocus();
        // Selecting everything first makes the new text replace the old one instead of being
        // inserted into it. commit() then ends the edit, so the value is handed on.
        edit.SelectAll();
        edit.WriteText(text);
        edit.commit();
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    StatusLightDialogTarget target;
};

TEST_F(StatusLightConfigDialogTest, ThresholdSpinsAndPickersFollowTheirBoxes)
{
    ryn::StatusLightConfigDialog& dialog = open();
    EXPECT_FALSE(dialog.minimumSpin().IsEnabled());
    EXPECT_FALSE(dialog.maximumSpin().IsEnabled());
    // A new light's background is transparent.
    EXPECT_FALSE(dialog.colourPicker(ryn::StatusLightConfigDialog::Background).IsEnabled());
    EXPECT_TRUE(dialog.colourPicker(ryn::StatusLightConfigDialog::Shadow).IsEnabled());

    click(dialog.minimumBox());
    EXPECT_TRUE(target.light.getMinThresholdEnabled());
    EXPECT_TRUE(dialog.minimumSpin().IsEnabled());
    click(dialog.transparentBackgroundBox());
    EXPECT_FALSE(target.light.getTransparentBackground());
    EXPECT_TRUE(dialog.colourPicker(ryn::StatusLightConfigDialog::Background).IsEnabled());
    click(dialog.showShadowBox());
    EXPECT_FALSE(target.light.showShadow());
    EXPECT_FALSE(dialog.colourPicker(ryn::StatusLightConfigDialog::Shadow).IsEnabled());
    click(dialog.transparentMinBox());
    EXPECT_TRUE(target.light.getTransparentMin());
    // Unlike the background, a transparent minimum leaves its colour picker enabled.
    EXPECT_TRUE(dialog.colourPicker(ryn::StatusLightConfigDialog::Minimum).IsEnabled());

    // A change made elsewhere reloads the boxes and what they enable.
    target.light.setMaxThresholdEnabled(true);
    // No box was clicked here. The renderer's signal alone brought the new state into the dialog.
    EXPECT_TRUE(dialog.maximumBox().GetValue());
    EXPECT_TRUE(dialog.maximumSpin().IsEnabled());
}

TEST_F(StatusLightConfigDialogTest, EditsWriteThroughAndAReloadKeepsWhatTheControlsCannotShow)
{
    // Set before the dialog opens, so the first load must show it: the mask appears as hexadecimal
    // digits without a prefix.
    target.light.setBitmask(0xA5);
    ryn::StatusLightConfigDialog& dialog = open();
    EXPECT_EQ(dialog.bitmaskEdit().text(), String(L"A5"));
    EXPECT_DOUBLE_EQ(dialog.fontSizeSpin().GetValue(), 8.0);
    target.light.setFontSize(2.0);
    // The spin shows nothing below 4, so a stored 2 appears as 4. A reload that wrote the shown
    // value back would change the light without any user action.
    EXPECT_DOUBLE_EQ(dialog.fontSizeSpin().GetValue(), 4.0);
    EXPECT_DOUBLE_EQ(target.light.getFontSize(), 2.0) << "showing a clamped size stores nothing";

    type(dialog.bitmaskEdit(), L"FF");
    // Input is read as hexadecimal too: FF is 15 * 16 + 15 = 255.
    EXPECT_EQ(target.light.getBitmask(), 255u);
    type(dialog.labelEdit(), L"Oil");
    EXPECT_EQ(target.light.label(), String(L"Oil"));
    dialog.colourPicker(ryn::StatusLightConfigDialog::MaximumLabel).pickColour(SmartColour("#123456"));
    EXPECT_EQ(target.light.maxLabelColour().colour(), (ulvo::gui::wx::Colour{0x12, 0x34, 0x56, 255}));
    EXPECT_DOUBLE_EQ(target.light.getFontSize(), 2.0) << "other edits leave the size alone";
    // Within the spin's range and set on the control itself, so this time the value is stored and
    // replaces the 2.
    dialog.fontSizeSpin().SetValue(12);
    EXPECT_DOUBLE_EQ(target.light.getFontSize(), 12.0);

    type(dialog.titleEdit(), L"Oil lamp");
    EXPECT_EQ(target.gauge.title(), String(L"Oil lamp"));
    target.gauge.setTitle(L"Fuel lamp");
    EXPECT_EQ(dialog.titleEdit().text(), String(L"Fuel lamp"));
    dialog.channelPicker().setChannel(L"Fuel Pressure");
    EXPECT_EQ(target.channel, String(L"Fuel Pressure"));
}

// Colour names as long as the preference colours' ("StatusLightLabel") show whole.
TEST_F(StatusLightConfigDialogTest, ColourNamesShowWhole)
{
    // The result of parse() is not looked at, because a failed parse would show up below as a
    // different text in the fields.
    SmartColour named;
    SmartColour::parse(L"LightGoldenRodYellow", named);
    for (auto set :
         {&ryn::StatusLightRenderer::setBackgroundColour, &ryn::StatusLightRenderer::setLabelColour,
          &ryn::StatusLightRenderer::setMinColour, &ryn::StatusLightRenderer::setMaxColour,
          &ryn::StatusLightRenderer::setMinLabelColour, &ryn::StatusLightRenderer::setMaxLabelColour,
          &ryn::StatusLightRenderer::setShadowColour})
        (target.light.*set)(named);
    ryn::StatusLightConfigDialog& dialog = open();
    // Walks the pickers by number, which relies on the enumerators from Background to Shadow being
    // consecutive.
    for (int picker = ryn::StatusLightConfigDialog::Background;
         picker <= ryn::StatusLightConfigDialog::Shadow; ++picker)
    {
        const ulvo::gui::wx::TextEdit* text =
            dialog.colourPicker(static_cast<ryn::StatusLightConfigDialog::Colour>(picker)).textField();
        ASSERT_EQ(text->GetValue(), L"LightGoldenRodYellow") << picker;
        // Turns the width of the text into the width a field needs around it, borders included,
        // and compares that with the real field. A narrower one would cut the name off.
        EXPECT_GE(text->GetSize().x, text->GetSizeFromTextSize(text->GetTextExtent(text->GetValue()).x).x)
            << picker;
    }
}

TEST_F(StatusLightConfigDialogTest, OkHidesTheDialog)
{
    ryn::StatusLightConfigDialog& dialog = open();
    wxWindow* ok = wxWindow::FindWindowById(wxID_OK, &dialog);
    ASSERT_NE(ok, nullptr);
    // The press is sent to the button and, being a command event, travels up to the dialog when
    // the button does not handle it. Work posted by the handler runs before the checks.
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    ok->ProcessWindowEvent(press);
    runPosted();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(target.dialog, &dialog) << "a hidden dialog is kept for the next time";
}

} // namespace
