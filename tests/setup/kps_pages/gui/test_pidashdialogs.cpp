/*
 * Checks how a gauge's stored text splits into a label or a number format, then drives the gauge
 * editor, the alarms dialog and the shift lights dialog against a real setup. Each dialog is
 * reached through the page that owns it, edited through its own setters, and judged by the values
 * in storage and by the number and name of the undo steps. Writes made with change() stand for
 * edits from elsewhere: they add a step of their own, and the dialog tests follow them with a
 * refresh before looking at the controls.
 */
#include "pidash_fixture.h"

#include "kpspages_pidashitemeditor.h"
#include "kpspages_pidashlists.h"
#include "setup_propertyform.h"

#include "setup_inputselector.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_radiobutton.h"
#include "ulvo_gui_wx_textedit.h"

namespace ryn::testing
{
namespace
{

// A stored text comes back as either a label or a format, and the other part is empty. Doubled
// percent signs and escaped braces still make a label, so "Lap %%" reads as "Lap %". A percent
// sign that starts anything else makes the whole text a format, even the lone one at the end of
// "100%".
TEST(DashLabelText, LabelsEscapeTheFormatCharactersAndFormatsStayAsTheyAre)
{
    struct Case
    {
        const char* stored;
        const char* label;
        const char* format;
    };
    const Case cases[] = {
        {"Lap %%", "Lap %", ""},  {"%{Gear%}", "{Gear}", ""},
        {"{Gear}", "{Gear}", ""}, {"Speed %d km/h", "", "Speed %d km/h"},
        {"100%", "", "100%"},     {"", "", ""},
    };
    for (const Case& c : cases)
    {
        const DashFormatParts parts = splitDashFormat(c.stored);
        EXPECT_EQ(parts.label, c.label) << c.stored;
        EXPECT_EQ(parts.format, c.format) << c.stored;
    }
    // Escaping must be undone exactly by splitting, or a label would change each time it is loaded
    // and saved.
    const ulvo::String label = "50% {max}";
    EXPECT_EQ(escapeDashLabel(label), "50%% %{max%}");
    EXPECT_EQ(splitDashFormat(escapeDashLabel(label)).label, label);
}

class PiDashDialogsTest : public PiDashTest
{
protected:
    // Opens the editor the way a user does, through the selection. The item must be one that opens
    // an editor: an unbound annunciator bit is toggled instead, leaving no editor to dereference.
    // The page keeps one editor at a time, so use a returned reference only until the next call.
    KpsPiDashItemEditorDialog& editorOf(SetupPageKpsPiDash& page, BL5_Item item)
    {
        page.selection().assign({item});
        page.editSelection();
        settle();
        return *page.itemEditor();
    }
    // Returns the raw stored text, escapes included, not the label the dialog shows.
    static std::string format(BL5_Item item)
    {
        ulvo::String text;
        Brindle5::Item::readUtf16(item, 1016, text);
        return text.utf8_string();
    }
};

TEST_F(PiDashDialogsTest, TheGaugeEditorShowsTheControlsOfTheItemsKind)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    KpsPiDashItemEditorDialog& text = editorOf(page, item(editor, "Text"));
    EXPECT_EQ(text.GetTitle(), "Edit Gauge");
    ASSERT_NE(text.labelEdit(), nullptr);
    EXPECT_EQ(text.labelEdit()->GetValue(), "Lap %");
    EXPECT_TRUE(text.labelRadio()->GetValue());
    EXPECT_EQ(text.formatEdit()->GetValue(), "");
    EXPECT_EQ(text.realEdit()->GetValue(), 0.0);

    KpsPiDashItemEditorDialog& rpm = editorOf(page, item(editor, "RPM"));
    EXPECT_EQ(rpm.labelEdit(), nullptr) << "kind 0 has no label or format";
    EXPECT_EQ(rpm.formatEdit(), nullptr);
    EXPECT_TRUE(rpm.inputRadio()->GetValue()) << "its channel is set";

    KpsPiDashItemEditorDialog& mode = editorOf(page, item(editor, "Mode"));
    ASSERT_NE(mode.integerEdit(), nullptr) << "a bit field edits an unsigned value";
    EXPECT_EQ(mode.realEdit(), nullptr);
    EXPECT_EQ(mode.bitCheck(), nullptr);

    // Without this reference editSelection() would flip the bit and open nothing, so the binding
    // has to come first.
    change(editor, "Bind",
           [&] { kps::Item(item(editor, "Oil")).setReference(1, kps::Item(item(editor, "Speed"))); });
    KpsPiDashItemEditorDialog& oil = editorOf(page, item(editor, "Oil"));
    ASSERT_NE(oil.bitCheck(), nullptr) << "a bound annunciator bit opens the editor";
    EXPECT_TRUE(oil.bitCheck()->GetValue());
    // The one step is "Bind" itself, so opening four editors in a row added none.
    EXPECT_EQ(steps(editor), 1) << "loading writes nothing";
}

TEST_F(PiDashDialogsTest, EachEditIsOneNamedStep)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    const BL5_Item text = item(editor, "Text");
    KpsPiDashItemEditorDialog& dialog = editorOf(page, text);
    dialog.setLabel("50% {max}");
    EXPECT_EQ(lastStep(editor), "Set Gauge Label");
    EXPECT_EQ(format(text), "50%% %{max%}");
    // Reads the item again, which proves that the escaped text returns to the field as it was
    // typed.
    dialog.update();
    EXPECT_EQ(dialog.labelEdit()->GetValue(), "50% {max}");
    dialog.setValue(7.25);
    EXPECT_EQ(lastStep(editor), "Set Gauge Value");
    EXPECT_EQ(kps::Item(text).valueOr<double>(1056, 0.0), 7.25);
    EXPECT_EQ(steps(editor), 2);

    // Text written behind the dialog's back: it holds a real format, so after the refresh the
    // label field is empty and the radio button has left the label.
    change(editor, "Format", [&] { BL5_setUtf16(text, 1016, u"%5.1f"); });
    dialog.update();
    EXPECT_EQ(dialog.labelEdit()->GetValue(), "");
    EXPECT_EQ(dialog.formatEdit()->GetValue(), "%5.1f");
    EXPECT_FALSE(dialog.labelRadio()->GetValue());

    change(editor, "Bind",
           [&] { kps::Item(item(editor, "Fuel")).setReference(1, kps::Item(item(editor, "Speed"))); });
    KpsPiDashItemEditorDialog& fuel = editorOf(page, item(editor, "Fuel"));
    // SetValue() on a wx check box sends no event, so clicked() is called by hand to make the edit
    // happen.
    fuel.bitCheck()->SetValue(true);
    fuel.bitCheck()->clicked(true);
    EXPECT_EQ(kps::Item(item(editor, "Fuel")).valueOr<std::uint64_t>(13502, 0), 1u);
}

TEST_F(PiDashDialogsTest, AGaugeWhoseKindChangedClosesItsEditorAtTheNextRefresh)
{
    SetupEditor& editor = dashEditor();
    KpsPiDashDialog& shown = frame(editor);
    SetupPageKpsPiDash& page = *shown.page();
    editorOf(page, item(editor, "Text"));
    // The set of controls depends on the kind, so an editor built for the old kind no longer fits
    // the item. The write alone closes nothing; the refresh does.
    change(editor, "Kind", [&] { kps::Item::setInt16(item(editor, "Text"), 1019, 0); });
    shown.updateFromSetup();
    settle();
    EXPECT_EQ(page.itemEditor(), nullptr);
    shown.Destroy();
    settle();
}

TEST_F(PiDashDialogsTest, TheAlarmsDialogEditsTheHoldersValuesInSteps)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    page.openAlarms();
    settle();
    KpsPiDashAlarmsDialog& alarms = *page.alarmsDialog();
    EXPECT_EQ(alarms.GetTitle(), "Alarms");
    EXPECT_EQ(alarms.model().rowCount(), 2);
    EXPECT_EQ(alarms.rpmThreshold()->GetValue(), 6000.0);
    EXPECT_EQ(alarms.acknowledgeTimeout()->number(), 500u);
    EXPECT_EQ(alarms.textGaugeNumber()->number(), 2u);
    EXPECT_EQ(steps(editor), 0) << "binding writes nothing";

    const BL5_Item holder = alarms.holder();
    // 70000 does not fit 16 bits. Cut down by a plain cast it would become 70000 - 65536 = 4464,
    // so the stored 65535 shows that the value is clamped.
    alarms.setAcknowledgeTimeout(70000);
    EXPECT_EQ(lastStep(editor), "Set Alarm Acknowledge Timeout");
    EXPECT_EQ(kps::Item(holder).valueOr<std::uint16_t>(1067, 0), 65535) << "held at the largest 16-bit value";
    alarms.setTextGaugeNumber(3);
    EXPECT_EQ(lastStep(editor), "Set Alarm Text Gauge Number");
    alarms.setRpmThreshold(7200.0);
    EXPECT_EQ(lastStep(editor), "Set Alarm RPM Threshold");
    EXPECT_EQ(kps::Item(holder).valueOr<double>(1045, 0.0), 7200.0);

    // The two corners span rows 0 and 1, which is the whole list.
    alarms.listEditor().setSelection(
        ulvo::ModelSelection(alarms.model().index(0, 0), alarms.model().index(1, 0)));
    alarms.removeSelected();
    EXPECT_EQ(lastStep(editor), "Remove Alarm(s)");
    // Three setters made one step each, and removing two alarms adds only the fourth.
    EXPECT_EQ(steps(editor), 4) << "both alarms in one step";
    EXPECT_EQ(alarms.model().rowCount(), 0);

    // The alarms dialog is still open here, and refreshing the page is enough to update its
    // channel. The shift lights dialog reads another reference of the same port, so it must still
    // show none.
    change(editor, "Channel",
           [&] { kps::Item(item(editor, "Dash Port")).setReference(1, kps::Item(item(editor, "Revs"))); });
    page.updateFromSetup();
    EXPECT_EQ(alarms.rpmChannel()->GetValue(), "Revs");
    page.openShiftLights();
    settle();
    EXPECT_EQ(page.shiftLightsDialog()->rpmChannel()->GetValue(), "{None}") << "reference 4, not 1";
}

TEST_F(PiDashDialogsTest, UndoingAnAddedShiftLightRemovesItsRow)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    page.openShiftLights();
    settle();
    KpsPiDashShiftLightsDialog& lights = *page.shiftLightsDialog();
    EXPECT_EQ(lights.GetTitle(), "Shift Lights");
    lights.addShiftLight();
    EXPECT_EQ(steps(editor), 1);
    EXPECT_EQ(lastStep(editor), "Add Shift Light to Shift");
    EXPECT_EQ(lights.model().rowCount(), 1);
    EXPECT_EQ(lights.rememberedSelection().size(), 1u) << "the new row is selected";
    settle();
    EXPECT_FALSE(lights.form()->showParentsBox()->IsShown()) << "the dialogs offer no parent properties";
    EXPECT_GT(lights.form()->labelColumnWidth(), 0);
    // Positions are measured from the client area's origin, so that the channel control can be
    // compared with the width of the form's label column.
    EXPECT_GE(lights.rpmChannel()->GetPosition().x - lights.GetClientAreaOrigin().x,
              lights.form()->labelColumnWidth())
        << "the labels above take the form's label column";
    // No updateFromSetup() follows: the model and the grid must both notice the undo without being
    // told.
    editor.undo();
    settle();
    EXPECT_EQ(lights.model().rowCount(), 0);
    EXPECT_EQ(lights.listEditor().grid()->rowCount(), 0) << "the grid follows the undo by itself";
}

} // namespace
} // namespace ryn::testing
