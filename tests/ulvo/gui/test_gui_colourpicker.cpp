/*
 * Exercises the colour picker, its modal dialog, the gradient choices and the gradient editor
 * through their events, signals and buttons. The picker's fixture collects the announced colours
 * in a list, so a test can count the announcements as well as compare them. A modal dialog blocks
 * its caller, so an AnswerHook is set up first and its function acts on the dialog while it is
 * open. The lists of recent choices and the remembered dialog size are static and outlive a
 * picker, so they are cleared where a test depends on them.
 */
#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"
#include "ulvo_gradientgroups.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_colourpickerdialog.h"
#include "ulvo_gui_wx_gradienteditorpanel.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include "active_window.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using uw::SmartColour;

// Looks the colour up in the named group, so the result refers to the group's member and is more
// than a bare RGB value. The name must be one the group holds.
SmartColour namedColour(const char* name)
{
    return SmartColour(uw::namedGroup().member(uw::namedGroup().findByName(name)));
}

class ColourPickerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Both outlast a test: a leftover recent colour would shift the completion rows, and a
        // leftover size would change how the dialog opens.
        uw::RecentChoices<SmartColour>::list().clear();
        uw::ColourPicker::forgetDialogSize();
        picker = new uw::ColourPicker(frame, wxBORDER_THEME);
        picker->colourChanged.connect([this](const SmartColour& colour) { changes.push_back(colour); });
    }

    // As the user types: the text changes, then the edit is committed.
    void type(const ulvo::String& text, bool commit = true)
    {
        // ChangeValue sends no text event, so one is sent by hand below. With commit false the
        // edit stays open, as in the middle of typing.
        picker->textField()->ChangeValue(text);
        wxCommandEvent edited(wxEVT_TEXT, picker->textField()->GetId());
        edited.SetEventObject(picker->textField());
        picker->textField()->ProcessWindowEvent(edited);
        if (commit)
            picker->textField()->commit();
    }
    // Keys go to the text field, where a user's would arrive. Alt can be set because Alt+Down
    // opens the dialog as F4 does.
    void key(int code, bool alt = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_altDown = alt;
        event.SetEventObject(picker->textField());
        picker->textField()->ProcessWindowEvent(event);
    }

    uw::ColourPicker* picker = nullptr;
    std::vector<SmartColour> changes;
};

TEST_F(ColourPickerTest, ANewPickerIsUnsetAndLoadingAnEqualValueAnnouncesNothing)
{
    EXPECT_EQ(picker->colour().source(), uw::invalidColourSource());
    EXPECT_EQ(picker->textField()->text(), "");
    picker->setColour(namedColour("Red"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(picker->textField()->text(), "Red");
    picker->setColour(namedColour("Red"));
    EXPECT_EQ(changes.size(), 1u);
    long from = 0;
    long to = 0;
    picker->textField()->GetSelection(&from, &to);
    EXPECT_EQ(to - from, 3) << "the whole text is selected";
    // A colour loaded by code joins the recent ones too; the list was emptied in SetUp and nothing
    // has been typed.
    EXPECT_EQ(uw::RecentChoices<SmartColour>::list().front(), namedColour("Red"));
}

TEST_F(ColourPickerTest, TypedHexOfANamedColourBecomesThatNamedColour)
{
    // The hex value is looked up among the named colours, so the picker takes the member itself
    // and its text turns into the name.
    type("#0000FF");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], namedColour("Blue"));
    EXPECT_EQ(picker->textField()->text(), "Blue");
    type("#0000FF");
    EXPECT_EQ(changes.size(), 1u) << "the same colour again";
    // Text that matches no colour is not refused. It unsets the picker, which is a change and is
    // announced, hence 2.
    type("no such colour");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(picker->colour().source(), uw::invalidColourSource());
}

TEST_F(ColourPickerTest, EscapeRestoresTheTextOfTheColourWithoutASignal)
{
    picker->setColour(namedColour("Red"));
    changes.clear();
    // Left uncommitted, "Blu" is just text in the field. The picker's colour is still Red, and
    // Escape writes that back without an announcement.
    type("Blu", false);
    key(WXK_ESCAPE);
    EXPECT_EQ(picker->textField()->text(), "Red");
    EXPECT_TRUE(changes.empty());
}

TEST_F(ColourPickerTest, CompletionOffersTheRecentColoursAtTheTopOfTheFlatList)
{
    uw::RecentChoices<SmartColour>::add(namedColour("DarkOrange"));
    type("darkorange", false);
    ASSERT_TRUE(picker->completion().isPopupShown());
    ulvo::Model* shown = picker->completion().popupGrid()->model();
    ASSERT_GE(shown->rowCount(), 2) << "the recent entry and its home in the named colours";
    // Rows of the popup count in the filtered list, and mapToRoot gives the row in the full one.
    // Row 0 there is the recent entry, so filtering keeps it ahead of the named colour.
    EXPECT_EQ(shown->mapToRoot(shown->index(0, 0)).row(), 0);
    picker->completion().dismiss();
}

TEST_F(ColourPickerTest, HexTextShowsAlphaFirstOnlyWhenNotOpaque)
{
    picker->hexText = true;
    picker->setColour(SmartColour(wxColour(0x12, 0x34, 0x56)));
    EXPECT_EQ(picker->textField()->text(), "#123456");
    // Alpha leads the digits: 80, then 123456. The opaque colour before it gets six digits and no
    // FF.
    picker->setColour(SmartColour(wxColour(0x12, 0x34, 0x56, 0x80)));
    EXPECT_EQ(picker->textField()->text(), "#80123456");
}

TEST_F(ColourPickerTest, TheDialogKeepsItsSizeAfterOkAndItsUnsetEmptiesThePicker)
{
    picker->setColour(namedColour("Red"));
    changes.clear();
    // Well above the dialog's minimum size, which GTK would enforce.
    const wxSize chosen(700, 800);
    {
        // key() does not return until the dialog has ended, so the hook must be in place first.
        // Its block ends right after, and the next one can install its own.
        AnswerHook answer(
            [&chosen](wxDialog* dialog)
            {
                dialog->SetSize(chosen);
                dialog->EndModal(wxID_OK);
            });
        key(WXK_F4);
    }
    EXPECT_EQ(uw::ColourPicker::rememberedDialogSize(), chosen);
    EXPECT_TRUE(changes.empty()) << "OK with the same colour";
    wxSize seen;
    {
        AnswerHook answer(
            [&seen, &chosen](wxDialog* dialog)
            {
                seen = dialog->GetSize();
                // Grown to 750 by 850 and then cancelled: the size remembered must still be the
                // 700 by 800 of the last OK.
                dialog->SetSize(chosen + wxSize(50, 50));
                dialog->EndModal(wxID_CANCEL);
            });
        key(WXK_DOWN, true);
    }
    EXPECT_EQ(seen, chosen);
    EXPECT_EQ(uw::ColourPicker::rememberedDialogSize(), chosen) << "Cancel keeps the size";
    {
        // The unset button ends the dialog by itself, so there is no EndModal here.
        AnswerHook answer([](wxDialog* dialog)
                          { click(static_cast<uw::ColourPickerDialog*>(dialog)->unsetButton()); });
        picker->openDialog();
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(picker->colour().source(), uw::invalidColourSource());
}

// A global because wx takes a plain function as its assert handler, and that cannot carry the
// fixture along.
int g_pickerAsserts = 0;

void countPickerAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_pickerAsserts;
}

TEST_F(ColourPickerTest, HidingTheTextLeavesTheSwatchAndTheButtonInOneRow)
{
    g_pickerAsserts = 0;
    // wx reports a window added to a second sizer through an assert. The handler counts instead,
    // and the former one returns straight after the call, so that later asserts are handled as
    // usual.
    const wxAssertHandler_t previous = wxSetAssertHandler(countPickerAssert);
    picker->hideText();
    wxSetAssertHandler(previous);
    EXPECT_EQ(g_pickerAsserts, 0) << "a window was added to a second sizer";
    EXPECT_FALSE(picker->textField()->IsShown());
    ASSERT_NE(picker->GetSizer(), nullptr);
    EXPECT_EQ(picker->GetSizer()->GetItemCount(), 2u);
    EXPECT_EQ(picker->swatch()->GetContainingSizer(), picker->GetSizer());
}

class ColourPickerDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        uw::RecentChoices<SmartColour>::list().clear();
        // Gray is now on the Recent tab as well as on Named, so the tests can tell which of the
        // two is chosen. It is added before the dialog is made.
        uw::RecentChoices<SmartColour>::add(namedColour("Gray"));
        dialog = new uw::ColourPickerDialog(frame, "Pick");
    }
    void TearDown() override
    {
        dialog->Destroy();
        ShownFrameFixture::TearDown();
    }
    ulvo::String shownTab() const
    {
        uw::TabControl* tabs = dialog->tabControl();
        return tabs->tabDescription(tabs->selectedPage()).title;
    }
    // Searches the swatches row by row, 16 to a row, for the one with this name. Without a match
    // it gives the invalid index, which callers check before clicking.
    ulvo::ModelIndex swatchOf(const char* name) const
    {
        const uw::ColourSwatchModel& swatches = dialog->swatchModel();
        for (int row = 0; row < swatches.rowCount(); ++row)
            for (int column = 0; column < 16; ++column)
                if (swatches.text(swatches.index(row, column), 6) == name)
                    return swatches.index(row, column);
        return ulvo::ModelIndex::invalid;
    }
    // Calls the dialog's handler for its page grids directly, so no grid needs the focus.
    void gridKey(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        dialog->onPageGridKey(event);
    }

    uw::ColourPickerDialog* dialog = nullptr;
};

TEST_F(ColourPickerDialogTest, ASwatchShowsItsColourOnItsHomeTabNeverOnRecent)
{
    EXPECT_EQ(shownTab(), "Recent");
    const ulvo::ModelIndex gray = swatchOf("Gray");
    ASSERT_TRUE(gray.isValid());
    dialog->onSwatchClicked(gray);
    EXPECT_EQ(dialog->colour(), namedColour("Gray"));
    EXPECT_EQ(shownTab(), "Named");
    ASSERT_EQ(dialog->tabGrid(2)->selection().count(), 1);

    // Named is followed by Preferences, the last tab, so the second key changes nothing. Left on
    // the first tab stops in the same way: the arrows do not wrap around.
    gridKey(WXK_RIGHT);
    EXPECT_EQ(shownTab(), "Preferences");
    gridKey(WXK_RIGHT);
    EXPECT_EQ(shownTab(), "Preferences") << "no tab after the last";
    dialog->tabControl()->selectIndex(0);
    gridKey(WXK_LEFT);
    EXPECT_EQ(shownTab(), "Recent");
}

TEST_F(ColourPickerDialogTest, ResetAfterASwatchClickReturnsToTheOwnersDefault)
{
    SmartColour owners = namedColour("Red");
    // The colour is Red with Navy as its default. Clicking Gray replaces the colour but must keep
    // that default, or Reset would have nothing of the owner's to return to.
    owners.setDefaultSource(namedColour("Navy").source());
    dialog->setColour(owners);
    const ulvo::ModelIndex gray = swatchOf("Gray");
    ASSERT_TRUE(gray.isValid());
    {
        AnswerHook answer(
            [&gray](wxDialog* shown)
            {
                auto* picking = static_cast<uw::ColourPickerDialog*>(shown);
                picking->onSwatchClicked(gray);
                // Reset closes the dialog with wxID_OK by itself, which is why it is clicked while
                // ShowModal runs.
                click(picking->resetButton());
            });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    }
    EXPECT_EQ(dialog->colour(), namedColour("Navy"));
}

TEST_F(ColourPickerDialogTest, AColourNoGroupHoldsLeavesTheFirstTabWithNothingSelected)
{
    dialog->setColour(SmartColour(wxColour(1, 2, 3)));
    EXPECT_EQ(shownTab(), "Recent");
    for (int page = 0; page < dialog->tabControl()->pageCount(); ++page)
        EXPECT_TRUE(dialog->tabGrid(page)->selection().isEmpty()) << page;
}

// Opened on a colour of a later tab, under a window manager, the dialog has room for several whole
// rows of the tab's list, and the list ends above the swatches.
TEST_F(ColourPickerDialogTest, OpensWithSeveralWholeRowsOfTheListAboveTheSwatches)
{
    const ulvo::testing::TestWindowManager windowManager;
    dialog->setColour(namedColour("Gray"));
    ASSERT_EQ(shownTab(), "Named");
    wxRect list;
    wxRect page;
    wxRect swatches;
    // Measured afresh on each poll, as the layout may still be settling. The rectangles live
    // outside the function so that a failure can print the last ones seen.
    const auto laidOut = [&]
    {
        list = dialog->tabGrid(2)->GetScreenRect();
        page = dialog->tabControl()->GetScreenRect();
        swatches = dialog->swatchGrid()->GetScreenRect();
        // The height of one row, so the list must have room for five.
        const int row = int(dialog->tabGrid(2)->rowAxis()->itemSize(0));
        return list.height >= 5 * row && page.Contains(list) && page.GetBottom() < swatches.GetTop();
    };
    bool fits = false;
    AnswerHook answer(
        [&](wxDialog* shown)
        {
            fits = ulvo::testing::pumpGuiUntil(
                [&] { return ulvo::testing::isActiveOnDisplay(dialog) && laidOut(); });
            // Ended whether or not the layout fitted in time; otherwise ShowModal would not return
            // and the test would hang.
            shown->EndModal(wxID_CANCEL);
        });
    dialog->ShowModal();
    EXPECT_TRUE(fits) << "list " << list.height << " high, tab " << page.GetTop() << ".." << page.GetBottom()
                      << ", swatches from " << swatches.GetTop();
}

} // namespace

namespace
{

TEST(GradientChoices, TreeListsTheEntriesThenEveryGradientGroup)
{
    uw::GradientModel model;
    // Three fixed entries come first, so a group stands at row 3 + its index. "Preferences" at row
    // 3 is therefore group 0.
    ASSERT_EQ(model.rowCount(), 3 + uw::gradientGroupCount());
    EXPECT_EQ(model.text(model.index(0, 0), 5), "Custom...");
    EXPECT_EQ(model.text(model.index(1, 0), 5), "Default");
    EXPECT_EQ(model.text(model.index(2, 0), 5), "Recent");
    EXPECT_EQ(model.text(model.index(3, 0), 5), "Preferences");
    for (int group = 0; group < uw::gradientGroupCount(); ++group)
        EXPECT_EQ(model.text(model.index(3 + group, 0), 5), uw::gradientGroup(group)->name());
}

TEST(GradientChoices, RecentGradientsKeepTheLastTen)
{
    auto& recent = uw::RecentChoices<uw::SmartGradient>::list();
    recent.clear();
    // Eleven gradients go in, with red running from 0 to 10. The newest stands in front with 10,
    // the one with 0 has dropped out, and 1 is left at the back.
    for (int i = 0; i < 11; ++i)
    {
        uw::Gradient gradient;
        // A new gradient has its two end stops already, so the one added at 0.5 gets index 1,
        // which the checks below read.
        gradient.addStop(uw::Gradient::Stop(uw::SmartColour(wxColour(i, 0, 0)), 0.5), 0.5);
        uw::RecentChoices<uw::SmartGradient>::add(uw::SmartGradient(gradient));
    }
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front().gradient().stopColour(1).colour().red, 10);
    EXPECT_EQ(recent.back().gradient().stopColour(1).colour().red, 1);
    recent.clear();
}

class GradientEditorDialogTest : public ShownFrameFixture
{
};

TEST_F(GradientEditorDialogTest, CancellingTheEditorLeavesTheTargetAndOkTakesTheEditedGradient)
{
    uw::GradientModel model;
    uw::Gradient original;
    original.addStop(uw::Gradient::Stop(uw::SmartColour(*wxRED), 0.5), 0.5);
    uw::SmartGradient target{original};
    // Cancel comes first because both passes share the target: it must leave all 3 stops in place
    // for the pass that accepts.
    for (const bool accept : {false, true})
    {
        AnswerHook answer(
            [accept](wxDialog* dialog)
            {
                auto* editor = static_cast<uw::GradientEditorDialog*>(dialog);
                EXPECT_EQ(editor->panel().gradient().stopCount(), 3);
                // Node 1 is the middle one. The end nodes cannot be deleted, so this takes the
                // count from 3 to 2.
                editor->panel().editor()->select(1);
                editor->panel().editor()->deleteNode();
                dialog->EndModal(accept ? wxID_OK : wxID_CANCEL);
            });
        // Choice 0 is "Custom...", which opens the editor. The result tells the caller whether the
        // target has taken the edited gradient.
        EXPECT_EQ(model.picker().apply(frame, 0, target), accept);
        EXPECT_EQ(target.gradient().stopCount(), accept ? 2 : 3);
    }
}

TEST_F(GradientEditorDialogTest, NodeControlsFollowTheSelection)
{
    auto* panel = new uw::GradientEditorPanel(frame);
    EXPECT_FALSE(panel->deleteButton()->IsEnabled()) << "the end nodes cannot be deleted";
    EXPECT_FALSE(panel->position()->IsEnabled());
    // Adding puts a node between the two ends and selects it as number 1, which is what enables
    // the delete button.
    click(panel->addButton());
    EXPECT_EQ(panel->gradient().stopCount(), 3);
    EXPECT_EQ(panel->editor()->selection(), 1);
    EXPECT_TRUE(panel->deleteButton()->IsEnabled());
    EXPECT_EQ(panel->nodeIndex()->GetValue(), 1);
    EXPECT_DOUBLE_EQ(panel->midPoint()->value(), 0.5);
    // A picked colour goes to the selected node, here the one just added.
    panel->nodeColour()->pickColour(namedColour("Lime"));
    EXPECT_EQ(panel->gradient().stopColour(1), namedColour("Lime"));
}

} // namespace
