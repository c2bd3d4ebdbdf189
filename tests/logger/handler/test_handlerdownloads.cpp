// The end of a download as the user steers it: a save that cannot be moved into place, a log
// saved over one the project has open, and the erase choice remembered or given back.
#include "handler_fixture.h"

#include "../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "scoped_umask.h"

#include "project_appproject.h"
#include "project_model.h"

#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_taskdialog.h"

#include <wx/checkbox.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Compared with what ModalAnswers keeps, the bare text of a message box, so it must match the
// handler's wording to the letter, line breaks included.
const ulvo::String kMoveFailed = L"Failed to save file.\n\nSave under a different name?";

// Descends into every child, since a check box may sit in a nested panel. SetValue sends no check
// box event, so a dialog notices the tick only if it reads the box when it ends.
void tickCheckBoxes(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
            box->SetValue(true);
        tickCheckBoxes(child);
    }
}

class HandlerDownloadTest : public LoggerDownloadTest
{
protected:
    // Saves under each of `paths` in turn, the last one for every further save dialog.
    std::function<int(wxDialog*)> savingUnder(std::vector<std::string> paths,
                                              std::function<int(wxDialog*)> other)
    {
        return [this, paths, other](wxDialog* dialog)
        {
            if (auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog))
            {
                // The index stops at the last path: with two paths, three dialogs get indexes 0, 1
                // and 1. `paths` must hold at least one entry, or size() - 1 wraps round.
                browse->setPath(ulvo::String(paths[std::min(saves++, paths.size() - 1)]));
                return int(BrowseLogFileDialog::kOk);
            }
            return other(dialog);
        };
    }
    // A name the file system refuses: nothing can be moved there.
    std::string blocked(const std::string& extension) const
    {
        // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
        // Unlike a missing write permission, this stops root too.
        return folder / (std::string(300, 'n') + extension);
    }
    // Counts the save dialogs answered so far; a test that loops sets it back to 0 to begin with
    // the first path again.
    std::size_t saves = 0;
};

TEST_F(HandlerDownloadTest, AFailedMoveAsksForAnotherNameOrEndsTheDownload)
{
    // Keeps the erase question away, so that `seen` holds just the dialogs of the save.
    UserSettings::instance().eraseLogMode = EraseLogAlwaysKeep;
    const std::string taken = blocked(".ulvolog");
    // wxID_YES leads from the refused name to a second save dialog, which gets `target`: three
    // dialogs and one opened log. wxID_NO ends after the message: two dialogs, no file, nothing
    // opened.
    for (const int answer : {wxID_YES, wxID_NO})
    {
        saves = 0;
        fakeFrame->opened.clear();
        ModalAnswers answers(savingUnder({taken, target}, [answer](wxDialog*) { return answer; }));
        handler->downloadLog();
        ASSERT_TRUE(waitIdle());
        std::vector<ulvo::String> expected{L"[Save Log]", kMoveFailed};
        if (answer == wxID_YES)
            expected.push_back(L"[Save Log]");
        EXPECT_EQ(answers.seen, expected) << seenText(answers.seen);
        EXPECT_EQ(wxFileExists(target), answer == wxID_YES);
        EXPECT_EQ(fakeFrame->opened.size(), answer == wxID_YES ? 1u : 0u);
        EXPECT_EQ(leftoverTempFiles(), 0);
        std::filesystem::remove(target);
    }
}

TEST_F(HandlerDownloadTest, ACsvLogThatCannotBeMovedIsReportedAndTheHandlerIsIdle)
{
    // Takes the place of the log document SetUp put in the script. With this header the text comes
    // to 201 lines.
    script.file = "Time,Speed\n";
    // The comma test wants more than 128 lines.
    for (int row = 0; row < 200; ++row)
        *script.file += std::to_string(row) + "," + std::to_string(row * 3) + "\n";
    const std::string csv = folder / "run.csv";
    // The refused name comes first, so the second round also shows that the same handler completes
    // a download after a failed one.
    for (const std::string& path : {blocked(".csv"), csv})
    {
        saves = 0;
        ModalAnswers answers(savingUnder({path}, [](wxDialog*) { return wxID_OK; }));
        handler->downloadLog();
        ASSERT_TRUE(waitIdle());
        const bool saved = path == csv;
        std::vector<ulvo::String> expected{L"[Save CSV Log]"};
        if (!saved)
            expected.push_back(L"Failed to save file.");
        EXPECT_EQ(answers.seen, expected) << seenText(answers.seen);
        EXPECT_EQ(wxFileExists(csv), saved);
        EXPECT_TRUE(fakeFrame->opened.empty());
        EXPECT_EQ(leftoverTempFiles(), 0);
    }
}

// A saved log and a saved CSV log get what the user's umask gives a new file, as a saved project
// does; only the download's temporary copy is the user's alone.
TEST_F(HandlerDownloadTest, SavedDownloadsTakeThePermissionsTheUmaskGives)
{
    UserSettings::instance().eraseLogMode = EraseLogAlwaysKeep;
    for (const mode_t mask : {mode_t(022), mode_t(027)})
    {
        // The umask belongs to the whole process, so it also governs files the worker thread
        // creates. Mask 022 gives 0666 & ~022 = 0644, and 027 gives 0640.
        const ScopedUmask scoped(mask);
        const unsigned expected = 0666 & ~mask;
        {
            ModalAnswers answers(savingAnd([](wxDialog*) { return wxID_OK; }));
            handler->downloadLog();
            ASSERT_TRUE(waitIdle());
        }
        EXPECT_EQ(ScopedUmask::modeOf(target), expected) << std::oct << mask;
        // The next mask has to meet a new file, not one that already has its permissions.
        std::filesystem::remove(target);
        closeTopWindows();
        runPosted();
    }
    script.file = "Time,Speed\n";
    for (int row = 0; row < 200; ++row)
        *script.file += std::to_string(row) + "," + std::to_string(row * 3) + "\n";
    const std::string csv = folder / "run.csv";
    const ScopedUmask scoped(027);
    ModalAnswers answers(savingUnder({csv}, [](wxDialog*) { return wxID_OK; }));
    handler->downloadLog();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(ScopedUmask::modeOf(csv), 0640u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(HandlerDownloadTest, ContinuingOverAnOpenLogClosesItSavesAndReopensItWithoutAsking)
{
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(logs.generate("basic", {}, "make_vmf.py"));
    const std::string open = logs.path("basic.vmf");
    script.file = readAll(open);
    AppProject project;
    ASSERT_TRUE(project.openLogFile(ulvo::String(open)));
    // Loading goes on after openLogFile returns. The download must meet a fully loaded log, with
    // its data source set and `loading` cleared.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&project]
        {
            const auto& entries = project.projectModel().entries();
            return entries.size() == 1 && entries.front()->logFile->getDataSource() &&
                   !entries.front()->loading;
        }));
    // The frame only borrows the project, a local of this test, so the pointer is cleared again
    // before the project goes.
    fakeFrame->project = &project;
    UserSettings::instance().eraseLogMode = EraseLogAlwaysKeep;
    ModalAnswers answers(
        savingUnder({open}, [](wxDialog* dialog)
                    { return dialog->GetTitle() == L"Overwrite Log" ? wxID_OK : wxID_CANCEL; }));
    handler->downloadLog();
    ASSERT_TRUE(waitIdle());
    fakeFrame->project = nullptr;
    EXPECT_EQ(answers.seen, (std::vector<ulvo::String>{L"[Save Log]", L"[Overwrite Log]"}))
        << seenText(answers.seen);
    // The fake frame only records what it is asked to open, so the project stays without the log
    // once the handler has closed it.
    EXPECT_EQ(project.findLogFile(ulvo::String(open)), nullptr);
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"into:" + ulvo::String(open)});
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(HandlerDownloadTest, TheTickedEraseChoiceIsKeptForTheNextDownloads)
{
    struct Row
    {
        int answer;
        EraseLogMode stored;
    };
    for (const Row& row : {Row{wxID_SAVE, EraseLogAlwaysKeep}, Row{wxID_DELETE, EraseLogAlwaysErase}})
    {
        UserSettings::instance().eraseLogMode = EraseLogAlwaysAsk;
        script.operations.clear();
        // The first download asks and stores the ticked choice; the second finds it stored and
        // must not ask.
        for (int download = 0; download < 2; ++download)
        {
            ModalAnswers answers(savingAnd(
                [&row](wxDialog* dialog)
                {
                    tickCheckBoxes(dialog);
                    return row.answer;
                }));
            handler->downloadLog();
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(isTitled(answers.seen, L"Erase Log"), download == 0) << row.answer;
            EXPECT_EQ(UserSettings::instance().eraseLogMode, row.stored);
            closeTopWindows();
            runPosted();
        }
        // With wxID_DELETE the first erase follows from the answer and the second from the stored
        // choice, hence 2.
        EXPECT_EQ(std::count(script.operations.begin(), script.operations.end(), "erase"),
                  row.stored == EraseLogAlwaysErase ? 2 : 0);
    }
}

TEST_F(HandlerDownloadTest, TheErasedNotificationGivesTheQuestionBack)
{
    UserSettings::instance().eraseLogMode = EraseLogAlwaysErase;
    ModalAnswers answers(savingAnd([](wxDialog*) { return wxID_CANCEL; }));
    handler->downloadLog();
    ASSERT_TRUE(waitIdle());
    const auto erased = ulvo::gui::wx::NotificationController::instance().find("LogErased");
    ASSERT_NE(erased, nullptr);
    ASSERT_EQ(erased->actions.size(), 1u);
    EXPECT_EQ(erased->actions.front().label, L"Ask to erase next time");
    // Calls the action directly, in place of a click on the notification.
    erased->actions.front().callback();
    EXPECT_EQ(UserSettings::instance().eraseLogMode, EraseLogAlwaysAsk);
}

// A successful download's dialog is closed before the save and stays away once the log opens.
TEST_F(HandlerDownloadTest, APossiblyCorruptDownloadKeepsItsProgressDialogWhileItIsSaved)
{
    UserSettings::instance().eraseLogMode = EraseLogAlwaysKeep;
    for (const ryn::LoggerResult::Code code :
         {ryn::LoggerResult::Success, ryn::LoggerResult::PossibleCorruption})
    {
        script.code = code;
        bool shownWhileSaving = false;
        ModalAnswers answers(
            [&](wxDialog* dialog) -> int
            {
                // Sampled from inside the hook, the moment at which the save dialog would be open.
                // A null dialog counts as not shown.
                const ryn::LoggerProgressDialog* progress = handler->currentProgressDialog();
                shownWhileSaving = progress && progress->IsShown();
                return savingAnd([](wxDialog*) { return wxID_CANCEL; })(dialog);
            });
        handler->downloadLog();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(shownWhileSaving, code == ryn::LoggerResult::PossibleCorruption) << code;
        // The toolkit learns of a window shown by the window system when it maps.
        int turns = 0;
        // The condition looks at no window: it turns true at its 51st check, which just keeps
        // events flowing for a while before the dialog is looked at again.
        ulvo::testing::pumpGuiUntil([&] { return ++turns > 50; });
        const ryn::LoggerProgressDialog* progress = handler->currentProgressDialog();
        EXPECT_EQ(progress && progress->IsShown(), code == ryn::LoggerResult::PossibleCorruption) << code;
        EXPECT_TRUE(wxFileExists(target));
        std::filesystem::remove(target);
        closeTopWindows();
        runPosted();
    }
}

} // namespace
