// The progress dialog of one logger operation: its heading while running and after each result.
#include "logger_progressdialog.h"

#include "windows_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_resourceicons.h"

namespace
{

using ryn::LoggerProgressDialog;
using ryn::LoggerResult;

class LoggerProgressDialogTest : public LoggerWindowTest
{
protected:
    // Shows the dialog and settles it before handing it over, so that the tests read labels, sizes
    // and pixels of a window that is already laid out. The pointer is a plain one made with new
    // under the fixture's frame, and each test ends it with Destroy().
    LoggerProgressDialog* makeDialog()
    {
        auto* dialog =
            new LoggerProgressDialog(frame, L"Download Log", ulvo::gui::wx::LoadPngIcon("icon_rk3.png"));
        dialog->Show();
        settle();
        return dialog;
    }
};

TEST_F(LoggerProgressDialogTest, RunsUnderTheLoggersIconWithAbort)
{
    LoggerProgressDialog* dialog = makeDialog();
    EXPECT_EQ(dialog->header()->label()->GetLabel(), "In Progress: Download Log");
    EXPECT_EQ(dialog->headerIconName(), L"icon_rk3.png");
    EXPECT_EQ(dialog->header()->label()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_GE(dialog->header()->GetMinSize().y, 48);
    EXPECT_EQ(dialog->GetSize(), wxSize(500, 600));
    EXPECT_EQ(dialog->abortButton()->GetLabel(), "&Abort");
    int aborts = 0;
    // The handler counts by reference, and emitting clicked() by hand takes the place of a mouse
    // press. Exactly one abort must come out of one click.
    dialog->aborted.connect([&] { ++aborts; });
    dialog->abortButton()->clicked();
    EXPECT_EQ(aborts, 1);
    dialog->Destroy();
}

TEST_F(LoggerProgressDialogTest, EachResultShowsItsHeadingBarAndButton)
{
    using Bar = ulvo::gui::wx::ProgressBar;
    // Each row holds a result code and what the dialog must show for it. Codes 1, 3 and 9 share
    // the failed look, while 0 and 4 differ only in the heading. The code is a plain int, so the
    // cast further down can pass any number.
    const struct
    {
        int code;
        const wchar_t* icon;
        const char* heading;
        int bar;
        const wchar_t* buttonIcon;
        const char* button;
    } cases[] = {
        {0, L"tick.48x48.png", "Succeeded: Download Log", Bar::Normal, L"tick.png", "OK"},
        {4, L"tick.48x48.png", "Nothing to Download: Download Log", Bar::Normal, L"tick.png", "OK"},
        {2, L"warning.48x48.png", "Aborted: Download Log", Bar::Paused, L"warning.png", "Close"},
        {1, L"error.48x48.png", "Failed: Download Log", Bar::Error, L"cross.png", "Close"},
        {3, L"error.48x48.png", "Failed: Download Log", Bar::Error, L"cross.png", "Close"},
        {9, L"error.48x48.png", "Failed: Download Log", Bar::Error, L"cross.png", "Close"},
    };
    for (const auto& c : cases)
    {
        LoggerProgressDialog* dialog = makeDialog();
        // The bar starts out Normal, so a Paused or Error state seen later can only come from
        // onResult().
        dialog->progressBar()->setState(Bar::Normal);
        // A quarter is far from full, which shows that the 100 read at the end was set by the
        // result and not by earlier progress.
        dialog->setProgress(0.25);
        dialog->onResult(LoggerResult(static_cast<LoggerResult::Code>(c.code)));
        EXPECT_EQ(dialog->headerIconName(), c.icon) << c.code;
        EXPECT_EQ(dialog->header()->label()->GetLabel(), c.heading) << c.code;
        EXPECT_EQ(dialog->progressBar()->state(), c.bar) << c.code;
        EXPECT_EQ(dialog->buttonIconName(), c.buttonIcon) << c.code;
        EXPECT_EQ(dialog->abortButton()->GetLabel(), c.button) << c.code;
        EXPECT_TRUE(dialog->completed());
        EXPECT_EQ(dialog->barValue(), 100);
        dialog->Destroy();
        // Runs what this row left posted before the next row makes its own dialog.
        runPosted();
    }
}

TEST_F(LoggerProgressDialogTest, RunningAndFailedLookAsStored)
{
    LoggerProgressDialog* dialog = makeDialog();
    dialog->setMessage(L"Reading run 3 of 7");
    dialog->setMessage(L"Card slow to answer", ulvo::logging::Level::Warning);
    dialog->setProgress(0.4);
    // Messages and progress must have reached the screen before the capture, or the picture would
    // show an older state.
    settle();
    expectLooksLike(capture(dialog), "progress_running");
    dialog->setMessage(L"The logger stopped answering.", ulvo::logging::Level::Error);
    // The same dialog goes on from warning to failure, so the second picture also holds the two
    // earlier messages and the progress made before.
    dialog->onResult(LoggerResult(LoggerResult::Failed));
    settle();
    expectLooksLike(capture(dialog), "progress_failed");
    dialog->Destroy();
}

} // namespace
