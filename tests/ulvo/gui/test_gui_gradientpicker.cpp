/*
 * Checks the gradient picker, a text field with completion and a colour strip, together with the
 * dialogs it opens. Gradients come from the predefined group by name, are put into the picker, and
 * every announced change is collected in a list that the tests count. Dialogs are modal, so an
 * answer hook placed before the opening call acts on them from inside. The recent gradients and
 * the remembered dialog sizes are shared by all pickers, and the fixtures reset what their tests
 * depend on.
 */
#include "ulvo_gradientgroups.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_gradienteditorpanel.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_gradientpickerdialog.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_predefinedgradients.h"

#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using uw::SmartGradient;

// Registers the group before looking it up, so it works in whichever test runs first. The result
// keeps its link to the group's entry, which source() returns. The name has to exist, since the
// index is not checked.
SmartGradient predefined(const wchar_t* name)
{
    uw::registerPredefinedGradients();
    uw::GradientGroup* group = uw::gradientGroup(uw::findGradientGroup(L"Predefined"));
    return SmartGradient(group->at(group->indexOfName(name)));
}

class GradientPickerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The choice models list the groups there are when they are made.
        uw::registerPredefinedGradients();
        // Both kinds of state outlive a picker. Without clearing them, a test would see the
        // gradients and the dialog size left by the one before.
        uw::RecentChoices<SmartGradient>::list().clear();
        uw::GradientPicker::forgetDialogSize();
        uw::ColourPicker::forgetDialogSize();
        picker = new uw::GradientPicker(frame, wxBORDER_THEME);
        picker->SetSize(wxSize(240, 30));
        picker->gradientChanged.connect([this](const SmartGradient& g) { changes.push_back(g); });
    }

    void type(const ulvo::String& text, bool commit)
    {
        // ChangeValue() sends no event, so the edit event is sent by hand and arrives exactly
        // once, as for a typed change.
        picker->textField()->ChangeValue(text);
        wxCommandEvent edited(wxEVT_TEXT, picker->textField()->GetId());
        edited.SetEventObject(picker->textField());
        picker->textField()->ProcessWindowEvent(edited);
        // Without a commit the text stays as if the user were still typing, which is the state in
        // which the completion is open.
        if (commit)
            picker->textField()->commit();
    }
    // Goes straight to the text field, so the tests do not depend on the keyboard focus.
    void key(int code, bool alt = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_altDown = alt;
        event.SetEventObject(picker->textField());
        picker->textField()->ProcessWindowEvent(event);
    }
    wxColour stripMiddle()
    {
        // The swatch needs its final size and a finished paint before its pixels can be read.
        picker->Layout();
        settle();
        const wxImage image = capture(picker->swatch());
        return pixel(image, image.GetWidth() / 2, image.GetHeight() / 2);
    }

    uw::GradientPicker* picker = nullptr;
    std::vector<SmartGradient> changes;
};

TEST_F(GradientPickerTest, ANewPickerShowsABlackStripAndLoadingAnEqualValueAnnouncesNothing)
{
    // A new picker has a marker of its own as source. This is not the null that an edited gradient
    // has, as the test of the custom button shows.
    EXPECT_EQ(picker->gradient().source(), uw::invalidGradientSource());
    EXPECT_EQ(picker->textField()->text(), "");
    EXPECT_EQ(stripMiddle(), *wxBLACK);

    picker->setGradient(predefined(L"HueShift"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(picker->textField()->text(), "HueShift");
    const wxColour middle = stripMiddle();
    EXPECT_TRUE(middle.Red() == 0 && middle.Green() == 255 && middle.Blue() < 64)
        << "near the middle node, Lime: " << middle.GetAsString(wxC2S_HTML_SYNTAX);
    // An equal value announces nothing, and the count stays at one.
    picker->setGradient(predefined(L"HueShift"));
    EXPECT_EQ(changes.size(), 1u);
    long from = 0;
    long to = 0;
    picker->textField()->GetSelection(&from, &to);
    // "HueShift" has 8 letters, so a selection of that length covers the whole text.
    EXPECT_EQ(to - from, 8) << "the whole text is selected";
    EXPECT_EQ(uw::RecentChoices<SmartGradient>::list().front(), predefined(L"HueShift"));
}

TEST_F(GradientPickerTest, TypedTextChangesNothingUntilACompletionIsChosen)
{
    picker->setGradient(predefined(L"HueShift"));
    // Loading the first gradient was announced as well, so the list is emptied before counting.
    changes.clear();
    // Even the full name of a predefined gradient, committed, does not load it.
    type("BlueWhiteRed", true);
    EXPECT_TRUE(changes.empty()) << "committing only keeps the text";
    EXPECT_EQ(picker->gradient(), predefined(L"HueShift"));

    type("Blu", false);
    // Escape closes the completion and puts back the name of the gradient that is still set, in
    // place of the typed part.
    key(WXK_ESCAPE);
    EXPECT_FALSE(picker->completion().isPopupShown());
    EXPECT_EQ(picker->textField()->text(), "HueShift");
    EXPECT_TRUE(changes.empty());

    // Typed in lower case, the name still finds its entry. Return then takes the completion, and
    // the text gets the spelling of the entry.
    type("bluewhitered", false);
    ASSERT_TRUE(picker->completion().isPopupShown());
    key(WXK_RETURN);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], predefined(L"BlueWhiteRed"));
    EXPECT_EQ(picker->textField()->text(), "BlueWhiteRed");
}

TEST_F(GradientPickerTest, CompletionOffersTheRecentGradientsAtTheTopOfTheFlatList)
{
    uw::RecentChoices<SmartGradient>::add(predefined(L"Temperature"));
    type("temperature", false);
    ASSERT_TRUE(picker->completion().isPopupShown());
    ulvo::Model* shown = picker->completion().popupGrid()->model();
    // The same gradient is listed twice, once as recent and once in its group. The first row shown
    // has to lead to row 0 of the root model, where the recent ones are.
    ASSERT_GE(shown->rowCount(), 2) << "the recent entry and its home group's";
    EXPECT_EQ(shown->mapToRoot(shown->index(0, 0)).row(), 0);
    picker->completion().dismiss();
}

TEST_F(GradientPickerTest, TheDialogRemembersItsOwnSizeAfterOkAndResetsToTheOwnersDefault)
{
    // setGradient() also sets the default that the reset button goes back to, while pickGradient()
    // changes just the current value. The two differ here so that the reset at the end shows.
    picker->setGradient(predefined(L"HueShift"));
    picker->pickGradient(predefined(L"BlueWhiteRed"));
    changes.clear();
    const wxSize chosen(640, 720);
    {
        // Lives just for this block, so the second opening below gets a different answer. It has
        // to exist before the key is sent, because the dialog runs inside that call.
        AnswerHook answer(
            [&chosen](wxDialog* dialog)
            {
                dialog->SetSize(chosen);
                dialog->EndModal(wxID_OK);
            });
        key(WXK_F2);
    }
    EXPECT_EQ(uw::GradientPicker::rememberedDialogSize(), chosen);
    // The colour picker keeps a size of its own, and (-1, -1) says that none is remembered.
    EXPECT_EQ(uw::ColourPicker::rememberedDialogSize(), wxSize(-1, -1));
    EXPECT_TRUE(changes.empty()) << "OK with the same gradient";
    wxSize seen;
    {
        AnswerHook answer(
            [&seen](wxDialog* dialog)
            {
                seen = dialog->GetSize();
                // Nothing else ends this dialog, so the click on reset has to close it and apply
                // the default in one step.
                click(static_cast<uw::GradientPickerDialog*>(dialog)->resetButton());
            });
        key(WXK_UP, true);
    }
    EXPECT_EQ(seen, chosen);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(picker->gradient(), predefined(L"HueShift"));
}

TEST_F(GradientPickerTest, CustomOpensTheEditorWhoseOkClosesThePickerDialogAndCancelReturnsToIt)
{
    picker->setGradient(predefined(L"BlueWhiteRed"));
    // The cancelled round comes first because it leaves the three stops in place. After the
    // accepted one just two would be left, and the count inside the hook would fail.
    for (const bool accept : {false, true})
    {
        changes.clear();
        bool pickerStayedOpen = false;
        ulvo::String editorTitle;
        // Called once for each dialog, and nested: the click on the custom button opens the
        // editor, whose answer runs before that click returns. The type of the dialog tells the
        // two calls apart.
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                if (auto* pickerDialog = dynamic_cast<uw::GradientPickerDialog*>(dialog))
                {
                    click(pickerDialog->customButton());
                    // By now the editor is closed. If it was accepted, the picker dialog has
                    // already ended and must not be ended again; if it was cancelled, the dialog
                    // is still open and has to be closed here, or openDialog() would not return.
                    pickerStayedOpen = pickerDialog->IsModal();
                    if (pickerStayedOpen)
                        pickerDialog->EndModal(wxID_CANCEL);
                    return;
                }
                auto* editor = static_cast<uw::GradientEditorDialog*>(dialog);
                editorTitle = editor->GetTitle();
                EXPECT_EQ(editor->panel().gradient().stopCount(), 3);
                // Takes out the middle one of three stops, so an accepted edit shows as two.
                editor->panel().editor()->select(1);
                editor->panel().editor()->deleteNode();
                dialog->EndModal(accept ? wxID_OK : wxID_CANCEL);
            });
        picker->dialogTitle = "Lane Colours";
        picker->openDialog();
        EXPECT_EQ(editorTitle, "Lane Colours");
        EXPECT_EQ(pickerStayedOpen, !accept);
        ASSERT_EQ(changes.size(), accept ? 1u : 0u);
        EXPECT_EQ(picker->gradient().gradient().stopCount(), accept ? 2 : 3);
        // An edited gradient no longer belongs to a group entry, so its source is null. After a
        // cancel the old source has to be intact.
        EXPECT_EQ(picker->gradient().source(), accept ? nullptr : predefined(L"BlueWhiteRed").source());
    }
}

class GradientPickerDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        uw::RecentChoices<SmartGradient>::list().clear();
        // Puts into the recent list the very gradient that the first test loads, so that it is
        // found on two tabs.
        uw::RecentChoices<SmartGradient>::add(predefined(L"Temperature"));
        dialog = new uw::GradientPickerDialog(frame, "Pick");
    }
    // The dialog goes before its parent frame, which the base class takes down.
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

    uw::GradientPickerDialog* dialog = nullptr;
};

TEST_F(GradientPickerDialogTest, AGradientIsShownOnItsHomeTabNeverOnRecent)
{
    EXPECT_EQ(shownTab(), "Recent");
    // The gradient is on the Recent tab as well, which is open at this point, yet the tab of its
    // own group is shown.
    dialog->setGradient(predefined(L"Temperature"));
    EXPECT_EQ(shownTab(), "Predefined");
    int page = 0;
    // Looks for the page by its grid, so the order of the tabs is not fixed here. The loop ends
    // because the selected window is one of the grids.
    while (dialog->tabGrid(page) != dialog->tabControl()->selectedWindow())
        ++page;
    ASSERT_EQ(dialog->tabGrid(page)->selection().count(), 1);

    wxKeyEvent left(wxEVT_KEY_DOWN);
    left.m_keyCode = WXK_LEFT;
    // Given straight to the handler, the left key moves one tab back, which needs a tab to the
    // left of the current one. No gradient is selected there, and the dialog keeps the one it had.
    dialog->onPageGridKey(left);
    EXPECT_EQ(dialog->tabControl()->selectedWindow(), dialog->tabGrid(page - 1));
    EXPECT_EQ(dialog->gradient(), predefined(L"Temperature"))
        << "a tab without a selection leaves the gradient";
}

TEST_F(GradientPickerDialogTest, AGradientNoGroupHoldsLeavesEveryTabUnselected)
{
    // The default gradient with one more stop in an unusual colour, so that it equals none of
    // those in the groups. The dialog then stays on the tab it was on, and no grid may show a
    // selection left over.
    uw::Gradient fixed;
    fixed.addStop(uw::Gradient::Stop(uw::SmartColour(wxColour(1, 2, 3)), 0.5), 0.5);
    dialog->setGradient(SmartGradient(fixed));
    EXPECT_EQ(shownTab(), "Recent");
    for (int page = 0; page < dialog->tabControl()->pageCount(); ++page)
        EXPECT_TRUE(dialog->tabGrid(page)->selection().isEmpty()) << page;
}

} // namespace
