/*
 * Exercises the program's message boxes and custom dialogs, from plain lookup functions up to real
 * windows on the screen. The first tests call functions that need no window; the later ones open
 * dialogs over the fixture's `frame`. A modal call blocks its caller, so a hook object made
 * beforehand clicks a button or returns an answer from inside that call, and the test then checks
 * the returned id or text. A scoped theme mode, also set before the call, decides between the
 * toolkit's native box (0) and the program's own dialog (1). The last tests run under a window
 * manager and send real key presses and pointer clicks.
 */
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_customdialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_msgbox.h"

#include "gui_pump.h"
#include "memory_log.h"
#include "menu_walk.h"
#include "modal_answer_hook.h"
#include "scoped_theme_mode.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_dialog.h"

#include <gtest/gtest-spi.h>
#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace
{

namespace uw = ulvo::gui::wx;
namespace mb = ulvo::gui::wx::msgbox;

// Button order and default marks follow from the style bits alone, so a wrong table shows up here
// without opening a dialog.
TEST(MessageBoxTables, ButtonsAndIconsOfTheDarkBox)
{
    const auto yesNo = mb::messageBoxButtons(wxYES | wxNO | wxNO_DEFAULT);
    ASSERT_EQ(yesNo.size(), 2u);
    EXPECT_EQ(yesNo[0].id, wxID_YES);
    EXPECT_FALSE(yesNo[0].isDefault);
    EXPECT_EQ(yesNo[1].id, wxID_NO);
    EXPECT_TRUE(yesNo[1].isDefault);
    // Each default flag is applied to its own button with no choice between them: wxNO_DEFAULT
    // marks index 1 and wxCANCEL_DEFAULT marks index 2, so two buttons of one box carry the mark.
    const auto both = mb::messageBoxButtons(wxOK | wxNO | wxCANCEL | wxNO_DEFAULT | wxCANCEL_DEFAULT);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_TRUE(both[1].isDefault);
    EXPECT_TRUE(both[2].isDefault);

    // The rows fix the precedence. Warning wins over error when both bits are set. Without an icon
    // bit the buttons decide: a box with Yes gets the question mark, a plain OK box the info sign.
    // wxICON_NONE suppresses even the question mark that wxYES would bring, and gives an empty
    // name.
    const std::pair<long, const char*> icons[] = {
        {wxOK | wxICON_WARNING | wxICON_ERROR, "warning.48x48.png"},
        {wxOK | wxICON_ERROR, "error.48x48.png"},
        {wxYES | wxNO, "question.48x48.png"},
        {wxOK, "info.48x48.png"},
        {wxOK | wxICON_AUTH_NEEDED, "lock.48x48.png"},
        {wxYES | wxICON_NONE, ""},
    };
    for (const auto& [style, name] : icons)
        EXPECT_EQ(mb::messageBoxIconName(style), name) << style;
}

TEST(MessageBoxTables, TitlesNameTheProgramOnce)
{
    // An empty caption becomes the program name alone, with no dangling " - ". A caption that
    // already contains the name is left as it is, so the name never appears twice in these titles.
    EXPECT_EQ(mb::customBoxTitle("", "Ulvo Ryndesk"), "Ulvo Ryndesk");
    EXPECT_EQ(mb::customBoxTitle("Export", "Ulvo Ryndesk"), "Export - Ulvo Ryndesk");
    EXPECT_EQ(mb::customBoxTitle("Ulvo Ryndesk update", "Ulvo Ryndesk"), "Ulvo Ryndesk update");
}

// Two scopes are at work: the suppression depth belongs to one thread and falls back as the guards
// end, while the pending text is shared and outlives them.
TEST(MessageBoxSuppression, NestedPerThreadAndThePendingTextIsShared)
{
    {
        mb::SuppressMessageBoxes outer;
        // A suppressed box returns at once with wxID_CANCEL and leaves its text as the pending
        // message, so code that asks a question while suppressed sees a cancel.
        EXPECT_EQ(mb::AppErrorBox("first failure"), wxID_CANCEL);
        {
            mb::SuppressMessageBoxes inner;
            // The depth is a count, not a flag. With a flag, the end of the inner guard would
            // switch boxes back on while the outer one still holds.
            EXPECT_EQ(mb::MessageBoxesSuppressed(), 2);
            EXPECT_EQ(mb::pendingMessage(), "first failure");
            EXPECT_EQ(mb::AppWarningBox("second"), wxID_CANCEL);
        }
        // A fresh thread starts at depth 0 although this one is at 1 here; suppressing boxes in
        // one thread doesn't silence another.
        std::thread other([] { EXPECT_EQ(mb::MessageBoxesSuppressed(), 0); });
        other.join();
        // The latest text replaces the earlier one, and the end of the inner guard doesn't restore
        // "first failure".
        EXPECT_EQ(mb::pendingMessage(), "second");
    }
    EXPECT_EQ(mb::MessageBoxesSuppressed(), 0);
    EXPECT_EQ(mb::pendingMessage(), "second");
}

// Four writers also read the shared text. A read may give another worker's message but must never
// give a mixture or a damaged start.
TEST(MessageBoxSuppression, PendingMessageWrittenFromFourThreads)
{
    std::vector<std::thread> threads;
    // Start gate: the workers spin until it opens, so their loops overlap instead of running one
    // after another as the threads are created. It is captured by reference, which holds because
    // the threads are joined before it goes out of scope.
    std::atomic<bool> go = false;
    std::set<std::string> written;
    for (int t = 0; t < 4; ++t)
    {
        // Each worker has its own long tail, 200 times 'c' for worker 2 for example. That is too
        // long for a string's inline buffer, so writes involve heap memory, and a text mixed from
        // two workers matches no entry in `written`.
        const std::string text = "failure of worker " + std::to_string(t) + std::string(200, char('a' + t));
        written.insert(text);
        threads.emplace_back(
            [&go, text]
            {
                // Needed in every worker, since the depth is counted per thread; a guard in the
                // main thread would not keep these calls from trying to open boxes.
                mb::SuppressMessageBoxes quiet;
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < 2000; ++i)
                {
                    mb::AppErrorBox(ulvo::String(text));
                    // The thread has written at least once before this read, so a text left over
                    // from an earlier test can't turn up here and fail the prefix check.
                    const std::string seen = mb::pendingMessage().ToStdString();
                    if (!seen.empty() && seen.rfind("failure of worker ", 0) != 0)
                        ADD_FAILURE() << seen;
                }
            });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // With all writers joined the value is stable, and it must equal one of the four texts in
    // full, which is stricter than the prefix check inside the loop.
    EXPECT_TRUE(written.contains(mb::pendingMessage().ToStdString()));
}

// Adds nothing to the base fixture; it gives the dialog tests their own suite name and the shown
// `frame` they use as parent.
class CustomDialogTest : public ShownFrameFixture
{
};

TEST_F(CustomDialogTest, HeadingSplitAndButtonGroups)
{
    // The first blank line separates heading from body, and the blank line itself is dropped.
    EXPECT_EQ(uw::splitHeading("Save changes?\n\nThe log was modified."),
              std::make_pair(ulvo::String("Save changes?"), ulvo::String("The log was modified.")));
    // A heading has to be a single line. Here two lines stand before the blank line, so the
    // heading stays empty; a text without a blank line, as in the next check, is all body.
    EXPECT_EQ(uw::splitHeading("one\ntwo\n\nthree").first, "");
    EXPECT_EQ(uw::splitHeading("plain").second, "plain");

    auto* dialog = new uw::CustomDialog(frame, "Question", "Heading\n\nBody");
    // Zero for both flags means an ordinary button in the left group, and an empty label is filled
    // with the stock text for the id, mnemonic included.
    uw::Button* cancel = dialog->addButton(wxID_CANCEL, "", 0, 0);
    dialog->addButton(wxID_OK, "", uw::TaskDialogButton::Default, uw::TaskDialogButton::RightPlacement);
    dialog->addButton(wxID_HELP, "Help me", 0, uw::TaskDialogButton::CentrePlacement);
    EXPECT_EQ(cancel->GetLabel(), wxGetStockLabel(wxID_CANCEL, wxSTOCK_WITH_MNEMONIC));
    EXPECT_EQ(dialog->leftGroup()->GetItemCount(), 1u);
    EXPECT_EQ(dialog->rightGroup()->GetItemCount(), 1u);
    EXPECT_EQ(dialog->centreGroup()->GetItemCount(), 1u);
    dialog->Destroy();
}

TEST_F(CustomDialogTest, MessageBoxLookPutsWideButtonsRight)
{
    auto* dialog = new uw::CustomDialog(frame, "Box", "Text");
    // Called before the buttons are added. With this look a placement of 0 lands in the right
    // group, where a plain CustomDialog puts it in the left one.
    dialog->useMessageBoxLook();
    uw::Button* ok = dialog->addButton(wxID_OK, "OK", 0, 0);
    uw::Button* select = dialog->addButton(wxID_RETRY, "&Select Logger...", 0, 0);
    EXPECT_EQ(dialog->rightGroup()->GetItemCount(), 2u);
    // 86 is a width before DPI scaling, so it is scaled for this dialog before the comparison; on
    // a screen at twice the normal density the least width would be 172 pixels.
    EXPECT_GE(ok->GetEffectiveMinSize().x, static_cast<int>(uw::ScaleForDpi(dialog, 86)));
    // A label longer than the box's width keeps the width it needs.
    dialog->Fit();
    EXPECT_GE(select->GetSize().x, select->GetBestSize().x);
    EXPECT_GT(select->GetSize().x, ok->GetSize().x);
    dialog->Destroy();
}

TEST_F(CustomDialogTest, ButtonThatKeepsTheDialogOpen)
{
    uw::CustomDialog dialog(frame, "Keep", "Text");
    uw::Button* keep = dialog.addButton(wxID_APPLY, "Apply", uw::TaskDialogButton::KeepsOpen, 0);
    dialog.addButton(wxID_YES, "", 0, 0);
    const AnswerHook hook(
        [keep](wxDialog* shown)
        {
            // Clicking the KeepsOpen button must leave the modal loop running. The click on Yes
            // afterwards, a button without that flag, is what ends it and supplies the result of
            // ShowModal.
            click(keep);
            EXPECT_TRUE(shown->IsModal());
            click(shown->FindWindow(wxID_YES));
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_YES);
}

TEST_F(CustomDialogTest, DarkBoxLogsTwiceAndAnswersWithTheButton)
{
    // Mode 1 sends AppMessageBox to the program's own dialog, which is why a button can be found
    // by id and clicked. It has to be set before the call and last until it returns.
    const ScopedThemeMode dark(1);
    ulvo::testing::InstalledMemoryLog log;
    const AnswerHook hook([](wxDialog* shown) { click(shown->FindWindow(wxID_NO)); });
    EXPECT_EQ(mb::AppMessageBox("Overwrite the file?", "Export", wxYES | wxNO | wxNO_DEFAULT, frame),
              wxID_NO);
    // Only the boxes' own records; the icon lookup may log too.
    std::vector<std::string> texts;
    for (const std::string& text : log.captured().texts())
        if (text.find("MessageBox: ") != std::string::npos)
            texts.push_back(text);
    // Two records for one box: AppMessageBox logs the message first, then passes it to
    // AppCustomMessageBox, which logs it again with the caption in front. The order of the records
    // shows that path.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("AppMessageBox: Message: Overwrite the file?"), std::string::npos);
    EXPECT_NE(texts[1].find("AppCustomMessageBox: Export: Overwrite the file?"), std::string::npos);
}

// The field is left untouched, so OK hands back the initial "Laps". Cancel gives an empty string
// instead of the initial value, unlike promptCustomText, which reports through its return id.
TEST_F(CustomDialogTest, PromptReturnsTheTextOnlyAfterOk)
{
    {
        const AnswerHook hook([](wxDialog* shown) { click(shown->FindWindow(wxID_OK)); });
        EXPECT_EQ(mb::AppGetTextFromUser("Name of the tab:", "Laps", uw::Icon(), frame, "New tab"), "Laps");
    }
    {
        const AnswerHook hook([](wxDialog* shown) { click(shown->FindWindow(wxID_CANCEL)); });
        EXPECT_EQ(mb::AppGetTextFromUser("Name of the tab:", "Laps", uw::Icon(), frame), "");
    }
}

TEST_F(CustomDialogTest, DetailsBoxWithoutDetailsHasNoToggle)
{
    {
        const AnswerHook hook(
            [](wxDialog* shown)
            {
                auto* custom = dynamic_cast<uw::CustomDialog*>(shown);
                ASSERT_NE(custom, nullptr);
                // The last argument is true in both calls, yet empty details leave the left group
                // without a toggle. With two lines of details the same group holds exactly one
                // item.
                EXPECT_EQ(custom->leftGroup()->GetItemCount(), 0u);
                click(shown->FindWindow(wxID_OK));
            });
        EXPECT_EQ(mb::AppDetailedMessageBox("Done", "", uw::Icon(), uw::oneTaskDialogButton(wxID_OK), true),
                  wxID_OK);
    }
    const AnswerHook toggled(
        [](wxDialog* shown)
        {
            auto* custom = dynamic_cast<uw::CustomDialog*>(shown);
            ASSERT_EQ(custom->leftGroup()->GetItemCount(), 1u);
            click(shown->FindWindow(wxID_OK));
        });
    EXPECT_EQ(mb::AppDetailedMessageBox("Done", "line 1\nline 2", uw::Icon(),
                                        uw::oneTaskDialogButton(wxID_OK), true),
              wxID_OK);
}

TEST(CustomMessageIcons, ArtNamesPerKind)
{
    // Here the kind is matched as a whole, unlike the flag tests behind the function of the same
    // name in `msgbox`. Error and question together match no single kind and fall back to the
    // warning art, as does 0.
    const std::pair<int, const char*> table[] = {
        {wxICON_WARNING, "wxART_WARNING"},
        {wxICON_ERROR, "wxART_ERROR"},
        {wxICON_QUESTION, "wxART_QUESTION"},
        {wxICON_INFORMATION, "wxART_INFORMATION"},
        {wxICON_ERROR | wxICON_QUESTION, "wxART_WARNING"},
        {0, "wxART_WARNING"},
    };
    for (const auto& [kind, name] : table)
        EXPECT_EQ(uw::messageBoxIconName(kind), name) << kind;
}

TEST_F(CustomDialogTest, CustomMessageAndQuestionAnswerWithTheButton)
{
    uw::TaskDialogButtons buttons = uw::oneTaskDialogButton(wxID_YES);
    // oneTaskDialogButton returns a list, so its front element is taken to build a list of two.
    buttons.push_back(uw::oneTaskDialogButton(wxID_NO).front());
    const AnswerHook hook(
        [](wxDialog* shown)
        {
            // The question is asked without a title, and the dialog then shows the application's
            // display name.
            EXPECT_EQ(shown->GetTitle(), wxTheApp->GetAppDisplayName());
            click(shown->FindWindow(wxID_NO));
        });
    EXPECT_EQ(uw::askCustomQuestion("Delete the lap?", buttons), wxID_NO);
}

TEST_F(CustomDialogTest, CustomPromptEnterAcceptsAndTextComesBackEitherWay)
{
    uw::TaskDialogButtons buttons = uw::oneTaskDialogButton(wxID_OK);
    buttons.push_back(uw::oneTaskDialogButton(wxID_CANCEL).front());
    const auto typeAnd = [](bool enter)
    {
        // `enter` is captured by value because this inner function runs later, inside the modal
        // call, when the outer lambda has long returned.
        return [enter](wxDialog* shown)
        {
            wxTextCtrl* edit = nullptr;
            for (wxWindow* child : shown->GetChildren())
                if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                    edit = text;
            ASSERT_NE(edit, nullptr);
            // ChangeValue sets the text without sending a text event, so the dialog has to read
            // the control itself when it closes.
            edit->ChangeValue("Stint 2");
            if (!enter)
                return click(shown->FindWindow(wxID_CANCEL));
            // Enter is played by a hand-made event sent through the control, as the toolkit would
            // send it. With no OK button clicked in this branch, a dialog that ignored the event
            // would not return wxID_OK.
            wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
            event.SetEventObject(edit);
            event.SetString(edit->GetValue());
            edit->ProcessWindowEvent(event);
        };
    };
    ulvo::String text = "Stint 1";
    {
        const AnswerHook hook(typeAnd(true));
        EXPECT_EQ(uw::promptCustomText("Rename", "New name:", text, uw::Icon(), buttons), wxID_OK);
    }
    EXPECT_EQ(text, "Stint 2");
    text = "Stint 1";
    {
        const AnswerHook hook(typeAnd(false));
        EXPECT_EQ(uw::promptCustomText("Rename", "New name:", text, uw::messageBoxIcon(wxICON_INFORMATION),
                                       buttons),
                  wxID_CANCEL);
    }
    // Cancel writes the typed text back too. A caller that wants to keep the old value must look
    // at the returned id before using `text`.
    EXPECT_EQ(text, "Stint 2");
}

// Answers the native box without showing it: the toolkit's own dialog runs its own loop.
class NativeBoxHook : public TestModalHook
{
public:
    explicit NativeBoxHook(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) {}

protected:
    // The returned value becomes the result of ShowModal without the dialog appearing, except
    // wxID_NONE, which lets it run as usual.
    int Enter(wxDialog* dialog) override { return m_answer(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

TEST_F(CustomDialogTest, LightThemeAsksTheNativeBoxWithOtherWindowsDisabled)
{
    const ScopedThemeMode light(0);
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other");
    other->Show();
    const NativeBoxHook hook(
        [other](wxDialog* shown) -> int
        {
            auto* box = dynamic_cast<wxMessageDialog*>(shown);
            EXPECT_NE(box, nullptr);
            // ASSERT_NE can't be used in a function that returns a value, so the null case leaves
            // by hand; EXPECT_NE alone would go on to the dereference below.
            if (box == nullptr)
                return wxID_CANCEL;
            EXPECT_EQ(box->GetMessage(), "Overwrite the file?");
            EXPECT_EQ(box->GetTitle(), "Export");
            // Masked to the bits of interest, since the box may carry further style flags of its
            // own.
            EXPECT_EQ(box->GetMessageDialogStyle() & (wxYES | wxNO | wxICON_WARNING),
                      wxYES | wxNO | wxICON_WARNING);
            // Checked from inside the call: other top-level windows are already disabled when the
            // box is about to show, and the check after the call proves they are enabled again.
            EXPECT_FALSE(other->IsEnabled());
            return wxID_NO;
        });
    EXPECT_EQ(mb::AppMessageBox("Overwrite the file?", "Export", wxYES_NO | wxICON_WARNING, frame), wxID_NO);
    EXPECT_TRUE(other->IsEnabled());
    other->Destroy();
}

// A dialog no test hook answers would wait for ever: the window tests' main ends it at once as
// Escape would and fails the test, naming what it showed. The toolkit's own box goes through the
// same hook as the program's dialogs.
TEST_F(CustomDialogTest, ADialogNoTestAnswersEndsAtOnceAndFailsTheTestNamingIt)
{
    {
        const ScopedThemeMode light(0);
        int answer = 0;
        // EXPECT_NONFATAL_FAILURE swallows the one failure the statement raises and checks that
        // its text contains the given part, so this test passes just when the unanswered dialog is
        // reported.
        EXPECT_NONFATAL_FAILURE(answer = wxMessageBox("The disk is full.", "Saving", wxOK | wxCANCEL, frame),
                                "\"Saving\": The disk is full.");
        // wxMessageBox translates the dialog's result into its own flags: the answer is wxCANCEL,
        // not wxID_CANCEL.
        EXPECT_EQ(answer, wxCANCEL);
        EXPECT_NONFATAL_FAILURE(answer = mb::AppMessageBox("Overwrite the file?", "Export", wxYES_NO, frame),
                                "\"Export\": Overwrite the file?");
    }
    {
        const ScopedThemeMode dark(1);
        EXPECT_NONFATAL_FAILURE(mb::AppMessageBox("Broken file", "Import", wxOK | wxICON_ERROR, frame),
                                "Broken file");
    }
    // A plain wxDialog has no message of its own, so the report has to take "Pick a colour" from
    // the static text inside it.
    wxDialog dialog(frame, wxID_ANY, "Colours");
    new wxStaticText(&dialog, wxID_ANY, "Pick a colour");
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "\"Colours\": Pick a colour");
    EXPECT_EQ(result, wxID_CANCEL);

    // A test's own hook answers, also one that lets the dialog run.
    {
        const FixedAnswer yes(wxID_YES);
        EXPECT_EQ(wxMessageBox("Keep it?", "Saving", wxYES_NO, frame), wxYES);
    }
    // Instead of returning an answer up front, this hook acts on the running dialog. The same
    // dialog object can go modal again after its first ShowModal was cut short.
    const AnswerHook ok([](wxDialog* shown) { shown->EndModal(wxID_OK); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

TEST_F(CustomDialogTest, StyleOverloadsShowTheArtOfTheIconFlags)
{
    const auto iconOf = [](wxDialog* shown)
    {
        auto* custom = dynamic_cast<uw::CustomDialog*>(shown);
        // The icon is expected as the first item of the current row. The cast is needed because a
        // literal 0 is also a null pointer and would make the GetItem overloads ambiguous.
        wxSizerItem* item =
            custom != nullptr ? custom->currentRow()->GetItem(static_cast<size_t>(0)) : nullptr;
        return item != nullptr ? item->GetWindow() : nullptr;
    };
    {
        const AnswerHook hook(
            [&](wxDialog* shown)
            {
                EXPECT_NE(iconOf(shown), nullptr);
                EXPECT_EQ(shown->GetTitle(), "Import - " + wxTheApp->GetAppDisplayName());
                click(shown->FindWindow(wxID_OK));
            });
        EXPECT_EQ(
            mb::AppCustomMessageBox("Broken file", wxICON_ERROR, uw::oneTaskDialogButton(wxID_OK), "Import"),
            wxID_OK);
    }
    const AnswerHook hook(
        [](wxDialog* shown)
        {
            auto* custom = dynamic_cast<uw::CustomDialog*>(shown);
            ASSERT_NE(custom, nullptr);
            auto* toggle = dynamic_cast<mb::MsgBoxToggleButton*>(
                custom->leftGroup()->GetItem(static_cast<size_t>(0))->GetWindow());
            ASSERT_NE(toggle, nullptr);
            // The toggle changes its state and label but leaves the dialog open, so OK still has
            // to be clicked for the call to return.
            click(toggle);
            EXPECT_TRUE(toggle->isExpanded());
            EXPECT_EQ(toggle->GetLabel(), "Details <<");
            click(shown->FindWindow(wxID_OK));
        });
    EXPECT_EQ(mb::AppDetailedMessageBox("Done", "line 1", wxICON_INFORMATION,
                                        uw::oneTaskDialogButton(wxID_OK), true),
              wxID_OK);
}

TEST_F(CustomDialogTest, ShowControlClosureGoesThroughTheSizerAndSurvivesTheControl)
{
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(sizer);
    auto* inSizer = new wxPanel(panel);
    sizer->Add(inSizer, 1, wxEXPAND);
    auto* loose = new wxPanel(frame);
    // Two cases for the closure: `inSizer` is managed by a sizer, which keeps its own shown state
    // for the item, so both that state and the window's must change. `loose` was added to no sizer
    // and is shown or hidden directly.
    const mb::ShowControlClosure showInSizer(inSizer);
    const mb::ShowControlClosure showLoose(loose);
    showInSizer(false);
    EXPECT_FALSE(sizer->IsShown(inSizer));
    EXPECT_FALSE(inSizer->IsShown());
    showInSizer(true);
    EXPECT_TRUE(sizer->IsShown(inSizer));
    showLoose(false);
    EXPECT_FALSE(loose->IsShown());
    delete loose;
    // No value to check here: the control is gone, and the call must do nothing rather than touch
    // the deleted window.
    showLoose(true);
    panel->Destroy();
}

// The icon's transparent corner shows what lies under it.
TEST_F(CustomDialogTest, TheDarkBoxDrawsItsIconOnItsOwnBackground)
{
    const ScopedThemeMode dark(1);
    wxColour corner;
    wxColour box;
    const AnswerHook hook(
        [&](wxDialog* shown)
        {
            shown->Update();
            settle();
            for (wxWindow* child : shown->GetChildren())
                if (auto* icon = dynamic_cast<uw::ImageWidget*>(child); icon && icon->bitmap().IsOk())
                {
                    const wxImage image = capture(icon);
                    corner = pixel(image, 0, 0);
                    const wxImage whole = capture(shown);
                    // The second sample lies two pixels up and left of the icon, on the dialog
                    // itself. Equal colours mean that the icon's transparent corner was filled
                    // with the dialog's background.
                    box = pixel(whole, icon->GetPosition().x - 2, icon->GetPosition().y - 2);
                }
            click(shown->FindWindow(wxID_OK));
        });
    mb::AppCustomMessageBox("Disk almost full.", wxICON_WARNING, uw::oneTaskDialogButton(wxID_OK), "Export");
    // Guards the comparison below: if no icon was found, both colours would still be unset and
    // would compare equal.
    ASSERT_TRUE(corner.IsOk());
    EXPECT_EQ(corner, box);
    EXPECT_EQ(box, uw::SystemColour(wxSYS_COLOUR_WINDOW));
}

// The window manager keeps a window above the one it is transient for, and nothing else: a box
// or dialog opened from a child window that named the main window, or nothing, could go behind
// the child, which then waits for it and looks frozen.
TEST_F(CustomDialogTest, ABoxOrDialogOpenedFromAChildWindowIsTransientForIt)
{
    auto* child = new uw::Dialog(frame, "child");
    auto* inside = new wxPanel(child);
    child->Show();
    // The child must really be active and hold the focus first, because a box opened without a
    // parent is expected to pick the window in use.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*child));
    inside->SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == inside; }));
    const auto transientFor = [](wxWindow* window)
    { return gtk_window_get_transient_for(GTK_WINDOW(window->GetHandle())); };
    GtkWindow* const childWindow = GTK_WINDOW(child->GetHandle());

    // The parent is a panel, not a top-level window, so the transient link has to be made to the
    // dialog around it.
    auto* modeless = new uw::Dialog(inside, "modeless");
    modeless->Show();
    EXPECT_EQ(transientFor(modeless), childWindow) << "a dialog made inside the child";
    modeless->Destroy();

    for (const int theme : {0, 1})
    {
        SCOPED_TRACE(theme);
        const ScopedThemeMode mode(theme);
        wxWindow* owner = nullptr;
        GtkWindow* transient = nullptr;
        const NativeBoxHook hook(
            [&](wxDialog* shown) -> int
            {
                owner = shown->GetParent();
                if (theme == 1)
                {
                    // The link is read once the dialog's loop is running, as it isn't settled when
                    // the hook is entered. The variables captured by reference stay alive because
                    // AppMessageBox blocks until EndModal.
                    shown->CallAfter(
                        [&, shown]
                        {
                            transient = transientFor(shown);
                            shown->EndModal(wxID_NO);
                        });
                    return wxID_NONE;
                }
                // The native box is answered without being shown, so for theme 0 just its parent
                // is checked and `transient` stays null.
                return wxID_NO;
            });
        EXPECT_EQ(mb::AppMessageBox("Overwrite the file?", wxYES_NO), wxID_NO);
        EXPECT_EQ(owner, child) << "a box without a parent goes with the window in use";
        if (theme == 1)
        {
            EXPECT_EQ(transient, childWindow);
        }
    }
    child->Destroy();
    runPosted();
}

// The box of either theme on screen, as the window manager shows it: its title starts with
// the caption.
GtkWindow* shownBox(const std::string& caption)
{
    GtkWindow* box = nullptr;
    // The list belongs to the caller but the windows in it don't, so the list alone is freed. If
    // several mapped windows match, the last one is returned, and null if none does.
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node != nullptr; node = node->next)
    {
        auto* window = GTK_WINDOW(node->data);
        const char* title = gtk_window_get_title(window);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)) && title != nullptr &&
            std::string(title).rfind(caption, 0) == 0)
            box = window;
    }
    g_list_free(windows);
    return box;
}

// The width the window manager first gives a window whose title starts with the caption: the
// width a user first sees it at, before any later resize.
class FirstShownWidth
{
public:
    explicit FirstShownWidth(std::string caption)
        : m_caption(std::move(caption)), m_signal(g_signal_lookup("configure-event", GTK_TYPE_WIDGET))
    {
        // An emission hook sees configure events from every widget, including windows created
        // later. That makes it possible to catch the box's first size, as long as this object
        // exists before the box does. GLib keeps the `this` pointer, hence the removal in the
        // destructor and the deleted copies.
        m_hook = g_signal_add_emission_hook(m_signal, 0, &FirstShownWidth::onConfigure, this, nullptr);
    }
    ~FirstShownWidth() { g_signal_remove_emission_hook(m_signal, m_hook); }
    FirstShownWidth(const FirstShownWidth&) = delete;
    FirstShownWidth& operator=(const FirstShownWidth&) = delete;

    int width = 0;

private:
    static gboolean onConfigure(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        auto* self = static_cast<FirstShownWidth*>(data);
        auto* window = static_cast<GObject*>(g_value_get_object(&values[0]));
        const auto* event = static_cast<const GdkEventConfigure*>(g_value_get_boxed(&values[1]));
        // Zero means nothing seen yet, so the first matching event sticks and later resizes are
        // ignored. Events from widgets that aren't windows are passed over.
        if (self->width == 0 && GTK_IS_WINDOW(window) && event != nullptr)
        {
            const char* title = gtk_window_get_title(GTK_WINDOW(window));
            if (title != nullptr && std::string(title).rfind(self->m_caption, 0) == 0)
                self->width = event->width;
        }
        // TRUE keeps the hook installed; FALSE would remove it after the first event from any
        // widget, often before the box appears.
        return TRUE;
    }

    std::string m_caption;
    guint m_signal;
    gulong m_hook = 0;
};

class MessageBoxOnScreenTest : public ShownFrameFixture
{
protected:
    // What the window manager needs to draw the title whole: the text in bold beside an icon
    // and three buttons of about a line's height.
    int titleNeed(const std::string& caption) const
    {
        const wxFont bold = frame->GetFont().Bold();
        int width = 0;
        int height = 0;
        frame->GetTextExtent(caption, &width, &height, nullptr, nullptr, &bold);
        // A caption 300 pixels wide and 20 high, for example, needs 300 + 4 * 20 = 380: one height
        // for the icon and one for each of three buttons.
        return width + 4 * height;
    }

    const ulvo::testing::TestWindowManager windowManager;
};

// A short question under the long title of the window that asks it.
TEST_F(MessageBoxOnScreenTest, ABoxIsWideEnoughForItsWholeTitleInBothThemes)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const std::string caption = "Setup Editor - Endurance race, second stint.kvt *";
    for (const int theme : {0, 1})
    {
        SCOPED_TRACE(theme);
        const ScopedThemeMode mode(theme);
        // Lets the box stay open for the timer below; a dialog without a test's answer would be
        // ended at once and fail the test.
        const AnsweredByTest letItRun;
        const FirstShownWidth first(caption);
        int width = 0;
        // The light theme's box runs the toolkit's own loop: a timer sees it from inside.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       GtkWindow* box = shownBox(caption);
                       // Ticks before the box is up and active are skipped, since Escape would
                       // then go to another window. Once a width is recorded, later ticks do
                       // nothing, so Escape is sent a single time.
                       if (box == nullptr || width != 0 || !gtk_window_is_active(box))
                           return;
                       int height = 0;
                       gtk_window_get_size(box, &width, &height);
                       ulvo::testing::XTestKeyboard::tap("Escape");
                   });
        timer.Start(20);
        mb::AppMessageBox("Save changes to setup?", caption, wxYES_NO | wxCANCEL | wxICON_QUESTION, frame);
        // If the box was never seen, `width` is still 0 and this fails.
        EXPECT_GE(width, titleNeed(caption));
        // Not a narrow box widened after it appeared.
        EXPECT_GE(first.width, titleNeed(caption));
    }
}

// A failed load tells its reason in two lines; the path waits behind "Details >>".
TEST_F(MessageBoxOnScreenTest, ADetailsBoxFitsItsTextUntilItsDetailsOpen)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    int closedHeight = 0;
    int closedLeast = 0;
    int openHeight = 0;
    int openLeast = 0;
    const AnswerHook hook(
        [&](wxDialog* shown)
        {
            auto* custom = dynamic_cast<uw::CustomDialog*>(shown);
            ASSERT_NE(custom, nullptr);
            // Real pointer and key input goes to what is on the screen, so the dialog must be
            // active and laid out before it is measured or clicked.
            ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*shown));
            settle();
            closedHeight = shown->GetClientSize().y;
            closedLeast = shown->GetSizer()->GetMinSize().y;
            wxWindow* toggle = custom->leftGroup()->GetItem(static_cast<size_t>(0))->GetWindow();
            ulvo::testing::clickAt(ulvo::testing::screenCentre(toggle->GetHandle()));
            // Waits for the layout to grow instead of for a fixed time: with a closed minimum of
            // 150, it must pass 170 before the open sizes are taken.
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
                [&] { return shown->GetSizer()->GetMinSize().y > closedLeast + 20; }));
            settle();
            openHeight = shown->GetClientSize().y;
            openLeast = shown->GetSizer()->GetMinSize().y;
            ulvo::testing::XTestKeyboard::tap("Escape");
        });
    mb::AppDetailedMessageBox("Failed to load random.wnlog:\n\nCannot open '/logs/random.wnlog': "
                              "unrecognised file type",
                              "/logs/random.wnlog", wxICON_ERROR, uw::oneTaskDialogButton(wxID_OK), true);
    // A few pixels of slack are allowed: with a minimum of 150 the closed box may be up to 154
    // high. Opened, it must reach at least the larger minimum, or the details would be cut off.
    EXPECT_LE(closedHeight, closedLeast + 4) << "no empty half under the text";
    EXPECT_GE(openHeight, openLeast) << "the opened details are in sight";
}

} // namespace
