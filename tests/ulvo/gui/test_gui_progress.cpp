/*
 * Tests the progress bar and dialog, and the rich text box and hyperlink used beside them. Most
 * tests send events straight to a widget on the fixture's frame and check its state or the signals
 * it emits. The keyboard tests instead run a window manager and tap real keys, so they first wait
 * until the dialog holds the focus. Throughout, a running dialog's button means abort, and after
 * complete() the same button means OK.
 */
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_richtextedit.h"

#include "captured_stderr.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_theme_mode.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// Fractions above 1 are held to the range before becoming an int, so 1e300 and infinity both give
// 100. A negative fraction or NaN gives -1, the value that makes the bar pulse. 0.504 of 100 comes
// out as 50, and a range of 0 gives 0.
TEST(ProgressValue, FractionsAreHeldToTheRangeAndUndefinedOnesPulse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<double, int, int> cases[] = {
        {0.5, 100, 50},    {0.504, 100, 50},
        {1.0, 100, 100},   {1.5, 100, 100},
        {1e300, 100, 100}, {0.0, 100, 0},
        {-0.1, 100, -1},   {nan, 100, -1},
        {0.7, 0, 0},       {std::numeric_limits<double>::infinity(), 100, 100},
    };
    for (const auto& [fraction, range, value] : cases)
        EXPECT_EQ(uw::progressValue(fraction, range), value) << fraction << " of " << range;
}

class ProgressTest : public ShownFrameFixture
{
};

TEST_F(ProgressTest, BarKeepsItsStateColours)
{
    auto* bar = new uw::ProgressBar(frame, wxID_ANY, 100);
    bar->SetSize(0, 0, 200, 20);
    bar->SetValue(150);
    EXPECT_EQ(bar->GetValue(), 100);
    // Taken before any state is set, to compare with the paused colour below.
    const wxColour normal = bar->barColour();
    bar->setState(uw::ProgressBar::Error);
    EXPECT_EQ(bar->barColour(), wxColour(218, 38, 38));
    bar->setState(uw::ProgressBar::Paused);
    EXPECT_NE(bar->barColour(), normal);
    settle();
    const wxImage image = capture(bar);
    // The bar was filled to 100 above, so the middle of its 200 by 20 area lies within the
    // coloured part.
    EXPECT_EQ(pixel(image, 100, 10), bar->barColour());
    bar->Pulse();
    EXPECT_TRUE(bar->isPulsing());
    // Setting a value is what ends pulsing.
    bar->SetValue(3);
    EXPECT_FALSE(bar->isPulsing());
}

// Lines written below a text box's view, as a log gains them while its reader looks further up,
// also before the box was first drawn, ask to redraw nothing GTK's region code reports as invalid.
TEST_F(ProgressTest, TextWrittenBelowTheViewOfATextBoxRedrawsNoInvalidArea)
{
    for (const bool drawn : {true, false})
        for (const bool append : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << (drawn ? "drawn" : "new") << (append ? " appended" : " written"));
            auto* box = new uw::RichTextEdit(frame, ulvo::String(), wxTE_MULTILINE | wxTE_READONLY);
            if (drawn)
                settle();
            // Capturing starts after the box is made and, in the drawn case, shown, so the text
            // holds just what the writing causes. The settle below must fall inside it, since
            // redrawing happens there.
            CapturedStderr printed;
            for (int line = 0; line < 12; ++line)
            {
                const wxString text = wxString::Format("line %d\n", line);
                if (append)
                    box->AppendText(text);
                else
                    box->WriteText(text);
            }
            settle();
            EXPECT_EQ(printed.text().find("Invalid rectangle"), std::string::npos);
            // Guards the check above: if all twelve lines fitted into the view, nothing would have
            // been written below it and the test would prove nothing.
            EXPECT_FALSE(uw::isEndVisible(*box)) << "the last lines lie below the view";
            box->Destroy();
        }
}

TEST_F(ProgressTest, DialogProgressPulsesAndCompletes)
{
    auto* dialog = new uw::ProgressDialog(frame, "Download", uw::ProgressDialog::NoHeading);
    int aborts = 0;
    dialog->aborted.connect([&aborts] { ++aborts; });
    dialog->setProgress(0.5);
    EXPECT_EQ(dialog->progressBar()->GetValue(), 50);
    // NaN becomes the bar value -1, which sets the bar pulsing; the next defined fraction, 1.5, is
    // held to 100.
    dialog->setProgress(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(dialog->barValue(), -1);
    EXPECT_TRUE(dialog->progressBar()->isPulsing());
    dialog->setProgress(1.5);
    EXPECT_EQ(dialog->barValue(), 100);
    dialog->setMessage("Reading", ulvo::logging::Level::Warning);
    EXPECT_EQ(dialog->messageLabel()->GetLabel(), "Reading");
    EXPECT_GE(dialog->GetSize().x, 400);
    EXPECT_EQ(dialog->topExtension(), nullptr);

    // From here the abort button reads OK, and pressing it must not announce an abort.
    dialog->complete();
    EXPECT_EQ(dialog->abortButton()->GetLabel(), "&OK");
    dialog->Show();
    wxCommandEvent click(wxEVT_BUTTON, dialog->abortButton()->GetId());
    click.SetEventObject(dialog->abortButton());
    dialog->abortButton()->ProcessWindowEvent(click);
    runPosted();
    EXPECT_EQ(aborts, 0);
}

// Aborting a running dialog emits both aborted and rejected, once each.
TEST_F(ProgressTest, AbortWhileRunningIsAnnounced)
{
    auto* dialog = new uw::ProgressDialog(frame, "Erase", uw::ProgressDialog::TopExtension);
    EXPECT_NE(dialog->topExtension(), nullptr);
    int aborts = 0;
    int rejected = 0;
    dialog->aborted.connect([&aborts] { ++aborts; });
    dialog->rejected.connect([&rejected] { ++rejected; });
    dialog->Show();
    dialog->abort();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(rejected, 1);
    dialog->Destroy();
}

// A shown dialog under the window manager, once it has the keyboard.
bool holdsTheKeyboard(uw::ProgressDialog& dialog)
{
    return ulvo::testing::pumpGuiUntilActive(dialog) &&
           ulvo::testing::pumpGuiUntil(
               [&]
               {
                   const wxWindow* focus = wxWindow::FindFocus();
                   return dialog.IsActive() && focus != nullptr &&
                          wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == &dialog;
               });
}

// Taps Return and lets the dialog see it.
void tapReturn(uw::ProgressDialog& dialog)
{
    int returns = 0;
    dialog.Bind(wxEVT_CHAR_HOOK,
                [&returns](wxKeyEvent& event)
                {
                    returns += event.GetKeyCode() == WXK_RETURN ? 1 : 0;
                    // Skipping passes the key on, so the dialog reacts to Return as it would
                    // without this counter.
                    event.Skip();
                });
    ulvo::testing::XTestKeyboard::tap("Return");
    // A failed assertion here leaves just this helper; the calling test goes on.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return returns == 1; }));
}

// Lets the event loop turn until the condition has been asked eleven times, so that an unwanted
// reaction gets a chance to happen before a test claims that it didn't.
void letItWork()
{
    int turns = 0;
    ulvo::testing::pumpGuiUntil([&] { return ++turns > 10; });
}

constexpr struct
{
    int flags;
    const char* name;
} kLayouts[] = {{uw::ProgressDialog::LogMode, "log"}, {uw::ProgressDialog::NoHeading, "message line"}};

// The caret of the log or the Abort button may hold the focus while the work runs; Return is
// never taken for Abort.
TEST(ProgressKeys, ReturnNeverAbortsARunningDialog)
{
    const ulvo::testing::TestWindowManager windowManager;
    for (const auto& layout : kLayouts)
    {
        auto* dialog = new uw::ProgressDialog(nullptr, "Download Log", layout.flags);
        // Return might wrongly destroy the dialog, so the tests ask this reference before using
        // the pointer.
        const wxWeakRef<wxWindow> alive(dialog);
        int aborts = 0;
        dialog->aborted.connect([&aborts] { ++aborts; });
        dialog->setMessage("Processing Setup...", ulvo::logging::Level::Info);
        dialog->Show();
        ASSERT_TRUE(holdsTheKeyboard(*dialog)) << layout.name;
        tapReturn(*dialog);
        letItWork();
        ASSERT_TRUE(alive) << layout.name;
        EXPECT_TRUE(dialog->IsShown()) << layout.name;
        EXPECT_EQ(aborts, 0) << layout.name;
        dialog->Destroy();
        // A top-level window's Destroy is carried out later by the event loop, so this lets it go
        // before the next layout opens.
        letItWork();
    }
}

// However the finished dialog comes back to the user (its focus in the log or nowhere), Return
// presses its OK: a modeless one goes away.
TEST(ProgressKeys, ReturnPressesTheOkOfAFinishedDialog)
{
    const ulvo::testing::TestWindowManager windowManager;
    // Each way brings the finished dialog back with a different focus history. Lambdas without
    // captures convert to plain function pointers, so the table can hold them.
    const struct
    {
        void (*comeBack)(uw::ProgressDialog&);
        const char* name;
    } ways[] = {
        {[](uw::ProgressDialog&) {}, "at once"},
        {[](uw::ProgressDialog& dialog)
         {
             // As the owner's next question does while the dialog stays up.
             AnswerHook answer(
                 [](wxDialog* box)
                 {
                     ulvo::testing::pumpGuiUntilActive(*box);
                     box->EndModal(wxID_OK);
                 });
             uw::Dialog box(&dialog, "Save Log");
             uw::CreateOkButton(&box);
             box.ShowModal();
         },
         "after a modal box"},
        {[](uw::ProgressDialog& dialog)
         {
             // Relies on a closed modeless dialog staying alive, since the same object is shown
             // again.
             dialog.Close(true);
             letItWork();
             dialog.Show();
         },
         "hidden and shown again"},
    };
    for (const auto& layout : kLayouts)
    {
        for (const auto& way : ways)
        {
            const std::string name = std::string(layout.name) + ", " + way.name;
            auto* dialog = new uw::ProgressDialog(nullptr, "Download Log", layout.flags);
            const wxWeakRef<wxWindow> alive(dialog);
            int aborts = 0;
            dialog->aborted.connect([&aborts] { ++aborts; });
            dialog->setMessage("Operation succeeded.", ulvo::logging::Level::Info);
            dialog->Show();
            ASSERT_TRUE(holdsTheKeyboard(*dialog)) << name;
            // Completed after the dialog has the keyboard, so the focus was settled while the
            // button still meant abort.
            dialog->complete();
            way.comeBack(*dialog);
            // Asked again because the way back may have moved the focus.
            ASSERT_TRUE(holdsTheKeyboard(*dialog)) << name;
            tapReturn(*dialog);
            EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !alive; }))
                << name << ": Return left the finished dialog open";
            EXPECT_EQ(aborts, 0) << name;
            // Reached with a live dialog just when the check above failed; removing it keeps it
            // from taking the keyboard in the next round.
            if (alive)
                dialog->Destroy();
            letItWork();
        }
    }
}

// The steps run inside ShowModal through the hook. Return has to end the modal loop, after which
// ShowModal hands back wxID_OK and not a cancel code. The dialog lives on the stack here, so it
// isn't destroyed by hand.
TEST(ProgressKeys, ReturnEndsAFinishedModalDialogWithTheAcceptCode)
{
    const ulvo::testing::TestWindowManager windowManager;
    uw::ProgressDialog dialog(nullptr, "Process Simulated Log", uw::ProgressDialog::LogMode);
    int aborts = 0;
    dialog.aborted.connect([&aborts] { ++aborts; });
    AnswerHook answer(
        [&dialog](wxDialog*)
        {
            ASSERT_TRUE(holdsTheKeyboard(dialog));
            dialog.setMessage("Operation succeeded.", ulvo::logging::Level::Info);
            dialog.complete();
            tapReturn(dialog);
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog.IsModal(); }))
                << "Return left the finished dialog open";
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(aborts, 0);
}

// The first line and its break take positions 0 to 11, so position 2 falls in the error line and
// 14 in "done", which starts at 12. The second check makes sure the error colour doesn't run on
// into the next line.
TEST_F(ProgressTest, LogLinesCarryTheColourOfTheirLevel)
{
    auto* dialog = new uw::ProgressDialog(frame, "Convert", uw::ProgressDialog::LogMode);
    dialog->setMessage("broken page", ulvo::logging::Level::Error);
    dialog->setMessage("done", ulvo::logging::Level::Info);
    uw::RichTextEdit* log = dialog->log();
    EXPECT_EQ(log->GetValue(), "broken page\ndone\n");
    wxRichTextAttr first;
    ASSERT_TRUE(log->GetStyle(2, first));
    EXPECT_EQ(first.GetTextColour(), wxColour(170, 0, 0));
    wxRichTextAttr second;
    ASSERT_TRUE(log->GetStyle(14, second));
    EXPECT_NE(second.GetTextColour(), wxColour(170, 0, 0));
    dialog->Destroy();
}

// A rich text box laid out by no sizer keeps the size it was made with, which must hold its bars.
TEST_F(ProgressTest, ARichTextEditComesLargeEnoughForItsScrollBars)
{
    auto* panel = new wxPanel(frame);
    auto* edit = new uw::RichTextEdit(panel, "1\n2\n3\n4\n5\n6\n7\n8", wxRE_MULTILINE | wxVSCROLL);
    const wxSize minimum = edit->GetMinSize();
    EXPECT_GT(minimum.y, 10);
    EXPECT_GE(edit->GetSize().x, minimum.x);
    EXPECT_GE(edit->GetSize().y, minimum.y);
    settle();
    panel->Destroy();
}

TEST_F(ProgressTest, RichTextCommitsOncePerRunOfChanges)
{
    auto* edit = new uw::RichTextEdit(frame, "", wxRE_MULTILINE);
    std::vector<ulvo::String> changes;
    std::vector<ulvo::String> commits;
    edit->textChanged.connect([&changes](const ulvo::String& text) { changes.push_back(text); });
    edit->valueCommitted.connect([&commits](const ulvo::String& text) { commits.push_back(text); });

    // A value set by code counts as neither a change nor something to commit.
    edit->SetValue("set by code");
    EXPECT_FALSE(edit->modified());
    EXPECT_TRUE(changes.empty());
    edit->TransferDataFromWindow();
    EXPECT_TRUE(commits.empty());

    edit->WriteText("!");
    edit->WriteText("?");
    EXPECT_TRUE(edit->modified());
    EXPECT_EQ(changes.size(), 2u);
    edit->TransferDataFromWindow();
    // The first transfer commits and clears the run of changes, so this one finds nothing new.
    edit->TransferDataFromWindow();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], edit->GetValue());

    // A change still pending when the box is destroyed is committed on the way out, giving the
    // second commit.
    edit->WriteText("x");
    edit->Destroy();
    EXPECT_EQ(commits.size(), 2u);
}

// Losing the focus commits the text, and the slot then deletes the edit. The focus handler must
// notice this and stop: emitting focusLost would touch a destroyed object, so the count stays 0.
TEST_F(ProgressTest, CommitSlotMayDestroyTheEdit)
{
    auto* edit = new uw::RichTextEdit(frame, "", wxRE_MULTILINE);
    int lost = 0;
    edit->valueCommitted.connect([edit](const ulvo::String&) { delete edit; });
    edit->focusLost.connect([&lost] { ++lost; });
    edit->WriteText("gone");
    wxFocusEvent focus(wxEVT_KILL_FOCUS, edit->GetId());
    focus.SetEventObject(edit);
    edit->ProcessWindowEvent(focus);
    EXPECT_EQ(lost, 0);
}

TEST_F(ProgressTest, SkinnedBarsOnlyUnderAnOwnThemeAndOnlyOnce)
{
    {
        const ScopedThemeMode system(0);
        auto* plain = new uw::RichTextEdit(frame, "", wxRE_MULTILINE);
        EXPECT_EQ(plain->scrollBarOverride(), nullptr);
        // Setting a scroll bar has to work without an override too.
        plain->SetScrollbar(wxVERTICAL, 0, 5, 50);
        plain->Destroy();
    }
    const ScopedThemeMode dark(1);
    auto* edit = new uw::RichTextEdit(frame, "", wxRE_MULTILINE);
    uw::ScrollBarOverride* bars = edit->scrollBarOverride();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->window(), edit);
    edit->Clear();
    // Clearing the text keeps the same override object and doesn't build another.
    EXPECT_EQ(edit->scrollBarOverride(), bars);
    wxMouseCaptureLostEvent lost(edit->GetId());
    lost.SetEventObject(edit);
    // No check follows; the event just has to pass through the override without trouble.
    edit->ProcessWindowEvent(lost);
    edit->Destroy();
}

// Of the eight addresses, the three that reach the launcher are web or mail ones, with the scheme
// matched regardless of case. A bare "http:" and an empty address are turned down along with the
// other schemes and the plain path.
TEST_F(ProgressTest, HyperlinkOpensOnlyWebAndMailAddresses)
{
    std::vector<ulvo::String> opened;
    const uw::Hyperlink::Launcher previous = uw::Hyperlink::setLauncher(
        [&opened](const ulvo::String& url)
        {
            opened.push_back(url);
            return true;
        });
    auto* link = new uw::Hyperlink(frame, "Release notes", "https://example.org/notes");
    for (const char* url : {"https://example.org/notes", "HTTP://example.org", "mailto:support@example.org",
                            "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http:", ""})
    {
        wxHyperlinkEvent click(link, link->GetId(), url);
        link->ProcessWindowEvent(click);
    }
    EXPECT_EQ(opened, (std::vector<ulvo::String>{"https://example.org/notes", "HTTP://example.org",
                                                 "mailto:support@example.org"}));
    int clicks = 0;
    link->clicked.connect([&clicks] { ++clicks; });
    wxHyperlinkEvent click(link, link->GetId(), "file:///etc/passwd");
    link->ProcessWindowEvent(click);
    // The signal reports the click even for an address that isn't opened, so the opened list stays
    // at three.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened.size(), 3u);
    uw::Hyperlink::setLauncher(previous);
}

} // namespace
