/*
 * Drives the log browse dialog and the save prompts built on it, using real files in a throwaway
 * folder. The fixture writes the logs, opens the dialog without a modal loop and waits for the
 * file listing, so a test can select, type and accept by direct calls. The prompts do run modally,
 * so there a hook takes the user's place: it gets the dialog, notes its state in fixture fields,
 * acts on it and returns the exit code. The user settings and the table of log file choosers
 * outlive a single test, so the fixture saves the settings in time and the test that registers
 * choosers clears them.
 */
#include "browse_logfiledialog.h"
#include "browse_logsaveprompts.h"
#include "browse_services.h"
#include "filebrowser_panel.h"
#include "filebrowser_toolbar.h"
#include "notes_metagrid.h"
#include "project_logfilechooser.h"
#include "project_lognotes.h"
#include "settings_usersettings.h"

#include "log_filetypes.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_filetreegrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace browselogfiledialog_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

// Answers every modal dialog with what `answer` gives for it, without showing it, and keeps the
// texts of message boxes.
class ModalAnswers : public TestModalHook
{
public:
    explicit ModalAnswers(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) {}
    // Counts every modal dialog, while messages holds message boxes alone, so zero here shows that
    // no modal window of any kind was tried.
    int asked = 0;
    std::vector<String> messages;

protected:
    // The returned code becomes the result of the modal call. wxID_NONE would tell wx to show the
    // dialog after all and the test would hang, so an answer has to be another code.
    int Enter(wxDialog* dialog) override
    {
        ++asked;
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            messages.push_back(box->GetMessage());
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

// A storage-library document holding notes, as the logger writes them.
void writeNotesLog(const std::string& path, const String& text, const String& meta)
{
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    // Kept in a named variable because the location only points at these characters, which have to
    // live until BL5_save returns.
    const std::u16string wide = Brindle5::toUtf16(ulvo::String(path));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    ASSERT_EQ(BL5_save(session, &location), BL5_OK);
    BL5_remRefCount(session);
    // The notes are added by path in a second step, after the session that created the empty
    // document is released.
    ASSERT_TRUE(writeLogNotes(pathText(path), text, meta));
}

// The name Ann stands in the metadata and in none of the notes texts, so finding it proves that
// the metadata came through on its own way.
const String kMeta = L"<notes><main><details><driver value=\"Ann\"/></details></main></notes>";

class BrowseLogFileDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The pictures have to be registered before a dialog is built.
        app.app().resources().addTable(programImageResources());
        stdfs::create_directories(sandbox / "logs/sub");
        writeNotesLog(sandbox / "logs/a.ulvolog", L"Wet track", kMeta);
        writeNotesLog(sandbox / "logs/b.ulvolog", L"Dry", L"");
        ShownFrameFixture::SetUp();
    }
    void TearDown() override
    {
        // The frame is the dialog's parent, so the dialog goes first. A test that destroys its
        // dialog itself must set the pointer to null, or it would be destroyed a second time here.
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
        // The settings are written now, while the sandbox their file lies in is there.
        UserSettings::instance().saveIfModified();
    }
    // Opens the dialog without a modal loop, so the test keeps control. The listing signal is
    // connected before Show, so that listings which end while the window settles are counted, and
    // std::max keeps an older listing that ends late from lowering the number.
    BrowseLogFileDialog& make(BrowseLogFileDialog::Mode mode = BrowseLogFileDialog::Mode::OpenMany)
    {
        dialog = new BrowseLogFileDialog(frame, L"Open Log Files", mode);
        dialog->browser()->fileList()->fileModel().listingThread().finished.connect(
            [this](int id, bool) { shownListing = std::max(shownListing, id); });
        dialog->Show();
        settle();
        return *dialog;
    }
    String path(const std::string& relative) const { return pathText(sandbox / relative); }
    void show(const std::string& folder)
    {
        // The latest request number is read again on each pass: with listing 3 finished and 4 just
        // asked for, the wait goes on until 4 is finished as well.
        dialog->navigateTo(path(folder), false);
        // The folder watch may ask for a newer listing meanwhile, which the rows then wait for.
        ASSERT_TRUE(pumpGuiUntil(
            [&] { return shownListing >= dialog->browser()->fileList()->fileModel().latestRequestId(); }));
        runPosted();
    }
    // Selects by path through the file model, so the folder has to be listed first: call show
    // before this. The posted handlers run before it returns, and callers can check the results at
    // once.
    void select(const std::vector<std::string>& names)
    {
        std::vector<ShellPath> paths;
        for (const std::string& name : names)
            paths.push_back(ShellPath::fromParsingName(path(name)));
        ulvo::gui::wx::FileListGrid* list = dialog->browser()->fileList();
        list->setRootSelection(list->fileModel().selectionOfPaths(paths));
        runPosted();
    }
    void type(const String& text) { dialog->browser()->nameField()->setText(text); }
    // Ended: hidden with the code.
    bool endedWith(int code) const { return !dialog->IsShown() && dialog->GetReturnCode() == code; }

    // Declared ahead of the application object, and so destroyed after it: the files stay in place
    // until the application is gone.
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    BrowseLogFileDialog* dialog = nullptr;
    int shownListing = -1;
};

TEST_F(BrowseLogFileDialogTest, OpenModeAcceptsOnlyExistingFilesAndEntersAFolder)
{
    make();
    show("logs");
    ModalAnswers boxes([](wxDialog*) { return wxID_OK; });

    // An empty name neither ends the dialog nor brings up a message.
    type(String());
    dialog->accept();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(boxes.asked, 0);

    // Several names are typed in quotes with a space between them. One missing file is enough to
    // refuse the whole set, although a.ulvolog exists.
    type(L"\"a.ulvolog\" \"gone.ulvolog\"");
    dialog->accept();
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], L"Selected file does not exist.");

    // A name that belongs to a folder is not a choice: accept goes into logs/sub and leaves the
    // dialog open.
    type(L"sub");
    dialog->accept();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->currentFolder(), path("logs/sub"));

    // Accepting the folder left the dialog in logs/sub, so it has to go back before files of logs
    // can be selected.
    show("logs");
    select({"logs/a.ulvolog", "logs/b.ulvolog"});
    // The selection is written to the name field in the same quoted form a user would type, and
    // accept turns it back into one full path per name.
    EXPECT_EQ(dialog->browser()->nameField()->text(), L"\"a.ulvolog\" \"b.ulvolog\"");
    dialog->accept();
    EXPECT_TRUE(endedWith(BrowseLogFileDialog::kOk));
    const wxArrayString chosen = dialog->resultPaths();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(String(chosen[0]), path("logs/a.ulvolog"));
    EXPECT_EQ(String(chosen[1]), path("logs/b.ulvolog"));
}

TEST_F(BrowseLogFileDialogTest, SaveModeAddsTheExtensionAndAsksBeforeOverwritingByTheTypedName)
{
    make(BrowseLogFileDialog::Mode::Save);
    // Given without a dot; the dialog adds it, as the next check shows.
    dialog->setExtension(L"ulvolog");
    EXPECT_EQ(dialog->extension(), L".ulvolog");
    show("logs");

    // The result follows the typed text even before accept: new in logs gives logs/new.ulvolog.
    type(L"new");
    EXPECT_EQ(dialog->resultPath(), path("logs/new.ulvolog"));

    // Captured by reference, so changing it later changes what the same hook answers.
    int answer = wxID_NO;
    ModalAnswers boxes([&](wxDialog*) { return answer; });
    // There is no file named a, only a.ulvolog. The question therefore shows that the completed
    // name is looked up, while the message quotes the name as typed.
    type(L"a");
    dialog->accept();
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], L"\"a\" already exists.  Overwrite?");

    // The field still holds a, so this accept meets the same existing file, and this time the
    // answer lets it through.
    answer = wxID_YES;
    dialog->accept();
    EXPECT_TRUE(endedWith(BrowseLogFileDialog::kOk));
    EXPECT_EQ(dialog->resultPath(), path("logs/a.ulvolog"));
}

TEST_F(BrowseLogFileDialogTest, TheDesktopDialogEndsTheBrowseDialogWithItsAnswer)
{
    for (const int result : {wxID_CANCEL, wxID_OK})
    {
        make();
        show("logs");
        // While this object lives, the lambda stands in for the desktop's own file dialog.
        ulvo::gui::wx::ScopedFileDialogRunner runner(
            [&](ulvo::gui::wx::FileDialog&)
            {
                ulvo::gui::wx::FileDialogChoice choice;
                choice.result = result;
                // The detour through sub has to be gone from the result: logs/sub/../b.ulvolog
                // comes back as logs/b.ulvolog.
                choice.path = path("logs/sub/../b.ulvolog");
                choice.directory = path("logs");
                return choice;
            });
        dialog->osDialogButton()->clicked();
        if (result == wxID_CANCEL)
            EXPECT_TRUE(endedWith(BrowseLogFileDialog::kCancel));
        else
        {
            EXPECT_TRUE(endedWith(BrowseLogFileDialog::kOk));
            EXPECT_EQ(dialog->resultPath(), path("logs/b.ulvolog"));
        }
        // An ended dialog cannot serve the second answer, so each round makes a new one.
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(BrowseLogFileDialogTest, TabWalksTheDialogsOwnOrderAndWraps)
{
    make();
    const DialogTabOrder& order = dialog->tabOrder();
    // The second argument is the direction, true for forward. The desktop dialog button is the
    // last entry and the toolbar the first, so going forward from the one and backward from the
    // other both wrap.
    EXPECT_EQ(order.entryAfter(dialog->osDialogButton(), true), dialog->toolBar());
    EXPECT_EQ(order.entryAfter(dialog->toolBar(), false), dialog->osDialogButton());
    EXPECT_EQ(order.entryAfter(dialog->notesText(), true), dialog->okButton());
    // A window inside an entry counts as that entry; one in no entry leads to the first.
    EXPECT_EQ(order.entryAfter(dialog->browser()->folderTree()->GetChildren().front(), true),
              dialog->browser()->fileList());
    EXPECT_EQ(order.entryAfter(frame, true), dialog->toolBar());

    // The event itself, as Tab on the last entry sends it.
    wxNavigationKeyEvent event;
    event.SetDirection(true);
    event.SetCurrentFocus(dialog->osDialogButton());
    event.SetEventObject(dialog->osDialogButton());
    // Sent to the parent, since in wx the container and not the focused control moves the focus.
    dialog->osDialogButton()->GetParent()->ProcessWindowEvent(event);
    settle();
    const wxWindow* focused = wxWindow::FindFocus();
    // The toolbar may hand the focus on to one of its own controls, so a direct child counts too.
    EXPECT_TRUE(focused == dialog->toolBar() || (focused && focused->GetParent() == dialog->toolBar()));
}

TEST_F(BrowseLogFileDialogTest, SettingsRoundTripAndABrokenOrPartialFileGivesTheDefaults)
{
    const std::string settings = BrowseLogFileDialog::settingsPath().utf8_string();
    // An empty element leaves the tree at its default, shown; a valid attribute hides it; text cut
    // off inside the attribute is no valid XML and falls back to the default.
    const struct
    {
        const char* content;
        bool treeShown;
    } cases[] = {{"<settings/>", true},
                 {"<settings show_folders=\"false\"/>", false},
                 {"<settings show_folders=", true}};
    for (const auto& c : cases)
    {
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // make builds the dialog that reads it.
        std::ofstream(settings) << c.content;
        make();
        EXPECT_EQ(dialog->browser()->folderTree() != nullptr, c.treeShown) << c.content;
        EXPECT_EQ(dialog->toolBar()->showFolderTree(), c.treeShown) << c.content;
        dialog->Destroy();
        dialog = nullptr;
        // Destroy only schedules the deletion, and the dialog writes its settings when it is
        // deleted. That has to happen before the next round writes its file, or the old dialog
        // could overwrite it.
        runPosted();
    }

    // Written back on destruction, and read as written.
    make();
    dialog->toolBar()->setShowFolderTree(false);
    dialog->Destroy();
    dialog = nullptr;
    runPosted();
    make();
    EXPECT_EQ(dialog->browser()->folderTree(), nullptr);

    // Shown again, the tree goes back above the notes grid.
    dialog->toolBar()->setShowFolderTree(true);
    // A fatal check, because the lines below call through this pointer.
    ASSERT_NE(dialog->browser()->folderTree(), nullptr);
    EXPECT_EQ(dialog->leftSplitter()->firstPane(), dialog->browser()->leftSplitter());
    EXPECT_EQ(dialog->browser()->folderTree()->GetParent(), dialog->browser()->leftSplitter());
    EXPECT_EQ(dialog->browser()->mainSplitter()->firstPane(), dialog->leftSplitter());
}

TEST_F(BrowseLogFileDialogTest, ThePreviewShowsTheNotesOfLogsAndNothingForOtherFilesWithoutBlocking)
{
    // Opening a pipe for reading waits until something opens it for writing. Nothing does here, so
    // a preview that simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo((sandbox / "logs/pipe.ulvolog").c_str(), 0600), 0);
    {
        std::ofstream sparse(sandbox / "logs/huge.ulvolog", std::ios::binary);
        // Seeks to byte 2147483647 and writes one more, which makes a file of exactly 2 GiB that
        // takes up hardly any disk space.
        sparse.seekp((2ll << 30) - 1);
        sparse.put('\0');
    }
    make();
    show("logs");
    select({"logs/a.ulvolog"});
    EXPECT_EQ(dialog->notes(), L"Wet track");
    EXPECT_TRUE(dialog->notesMeta().Contains(L"Ann"));

    for (const char* other : {"logs/pipe.ulvolog", "logs/huge.ulvolog", "logs/sub"})
    {
        // Fills the preview again before each case, so that empty notes must come from the new
        // selection and not from the case before.
        select({"logs/a.ulvolog"});
        select({other});
        EXPECT_EQ(dialog->notes(), String()) << other;
        EXPECT_FALSE(dialog->notesMeta().Contains(L"Ann")) << other;
    }
}

TEST_F(BrowseLogFileDialogTest, SaveModeKeepsTheTypedNotesWhenTheSelectionChanges)
{
    make(BrowseLogFileDialog::Mode::Save);
    show("logs");
    dialog->setNotes(L"typed by the user");
    // This log has notes of its own, which open mode would show; here they must not replace the
    // typed ones.
    select({"logs/a.ulvolog"});
    EXPECT_EQ(dialog->notes(), L"typed by the user");
}

// The prompts run their dialog modally; the hook plays the user.
class LogSavePromptsTest : public BrowseLogFileDialogTest
{
protected:
    // Runs `user` on the prompt's dialog and answers with its code.
    std::function<int(wxDialog*)> playing(std::function<int(BrowseLogFileDialog&)> user)
    {
        // The player is captured by value because the returned function is called after playing
        // has ended. The fields are filled before the player acts, so they describe the dialog as
        // the prompt opened it.
        return [this, user](wxDialog* shown)
        {
            auto* browse = dynamic_cast<BrowseLogFileDialog*>(shown);
            // Any other modal dialog, such as a question about overwriting, is answered with OK.
            if (!browse)
                return int(wxID_OK);
            seenFolder = browse->currentFolder();
            seenName = browse->browser()->nameField()->text();
            notesShown = browse->notesText()->IsShown();
            saveMode = browse->isSaveMode();
            return user(*browse);
        };
    }

    String seenFolder;
    String seenName;
    // Starts at true, and the mode below at false, so a check for the opposite value cannot pass
    // unless the hook has seen a dialog.
    bool notesShown = true;
    bool saveMode = false;
};

TEST_F(LogSavePromptsTest, AStartPathIsTakenInsideTheFolderUnlessAbsoluteAndOkHandsBackFolderAndNotes)
{
    const std::int32_t type = ryn::FileTypeUlvoLog;
    const String extension = L"." + ryn::fileTypeEntry(type).extension;
    // The folder passed in is logs in both cases. The plain name run stays there, while the
    // absolute path replaces the folder with its own, logs/sub, and leaves run as the name.
    const struct
    {
        String startPath;
        std::string expectedFolder;
    } cases[] = {{L"run", "logs"}, {path("logs/sub/run"), "logs/sub"}};
    for (const auto& c : cases)
    {
        ModalAnswers user(playing(
            [](BrowseLogFileDialog& browse)
            {
                browse.setNotes(L"edited");
                return BrowseLogFileDialog::kOk;
            }));
        // These three go in as starting values and come back changed by the prompt when it is
        // accepted.
        String folder = path("logs");
        String notes = L"given";
        String meta = kMeta;
        const String chosen = browseSaveLogOfType(frame, L"Save Log", type, c.startPath, folder, notes, meta);
        EXPECT_EQ(seenFolder, path(c.expectedFolder));
        EXPECT_EQ(seenName, L"run");
        EXPECT_TRUE(notesShown);
        EXPECT_EQ(chosen, path(c.expectedFolder + "/run") + extension);
        EXPECT_EQ(folder, path(c.expectedFolder));
        EXPECT_EQ(notes, L"edited");
        EXPECT_TRUE(meta.Contains(L"Ann"));
    }
}

TEST_F(LogSavePromptsTest, CancelChangesNothingAndTheCsvPromptNeverTouchesNotes)
{
    {
        // The inner block ends this hook before the next one is made, so only one answers at a
        // time.
        ModalAnswers user(playing([](BrowseLogFileDialog&) { return BrowseLogFileDialog::kCancel; }));
        String folder = path("logs");
        String notes = L"given";
        String meta = kMeta;
        EXPECT_EQ(browseSaveLogOfType(frame, L"Save Log", ryn::FileTypeUlvoLog, L"run", folder, notes, meta),
                  String());
        EXPECT_EQ(folder, path("logs"));
        EXPECT_EQ(notes, L"given");
        EXPECT_EQ(meta, kMeta);
    }
    ModalAnswers user(playing(
        [](BrowseLogFileDialog& browse)
        {
            // Moves on from the folder the prompt opened in, so an accepted prompt has to return
            // the new folder and not the one it was given.
            browse.navigateTo(browse.currentFolder() + L"/sub", false);
            return BrowseLogFileDialog::kOk;
        }));
    String folder = path("logs");
    String notes = L"given";
    String meta = kMeta;
    EXPECT_EQ(browseSaveLogOfType(frame, L"Save CSV", ryn::FileTypeCsv, L"run", folder, notes, meta),
              path("logs/sub/run.csv"));
    EXPECT_FALSE(notesShown);
    EXPECT_EQ(folder, path("logs/sub"));
    EXPECT_EQ(notes, L"given");
    EXPECT_EQ(meta, kMeta);
    // The call above left folder at logs/sub. Starting from there, the player would move on to
    // logs/sub/sub, which does not exist.
    folder = path("logs");
    EXPECT_EQ(browseSaveCsvLog(frame, L"Save CSV", L"run", folder), path("logs/sub/run.csv"));
}

TEST_F(LogSavePromptsTest, AnUnknownTypeThrowsBeforeAnyWindow)
{
    ModalAnswers user([](wxDialog*) { return int(wxID_OK); });
    String folder, notes, meta;
    try
    {
        browseSaveLogOfType(frame, L"Save Log", ryn::FileTypeUnknown, L"run", folder, notes, meta);
        // Reached only if the call returns normally; without it, a prompt that throws nothing
        // would pass the test.
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_STREQ(error.what(), "File type not supported");
    }
    EXPECT_EQ(user.asked, 0);
}

TEST_F(LogSavePromptsTest, TheSetupPromptRemembersItsFolderOnlyOnOk)
{
    UserSettings& settings = UserSettings::instance();
    stdfs::create_directories(sandbox / "setups");
    // Puts a known folder in the settings, so the test can tell a remembered folder from a changed
    // one.
    settings.setLastFolder(L"setups", path("setups"));
    String notes, meta;
    {
        ModalAnswers user(playing(
            [this](BrowseLogFileDialog& browse)
            {
                // Browses away and then cancels: the visit to logs must leave no trace in the
                // settings.
                browse.navigateTo(path("logs"), false);
                return BrowseLogFileDialog::kCancel;
            }));
        EXPECT_EQ(browseSaveSetup(frame, ryn::FileTypeKvtSetup, notes, meta, L"car"), String());
        EXPECT_EQ(seenFolder, path("setups"));
        EXPECT_EQ(settings.getLastFolder(L"setups"), path("setups"));
    }
    ModalAnswers user(playing(
        [this](BrowseLogFileDialog& browse)
        {
            browse.navigateTo(path("logs"), false);
            return BrowseLogFileDialog::kOk;
        }));
    EXPECT_FALSE(browseSaveSetup(frame, ryn::FileTypeKvtSetup, notes, meta, L"car").empty());
    EXPECT_EQ(settings.getLastFolder(L"setups"), path("logs"));
}

TEST_F(LogSavePromptsTest, TheLowerAreasPromptsAskThroughTheBrowseDialogOnceRegistered)
{
    registerBrowseDialogs();
    ModalAnswers user(playing([](BrowseLogFileDialog&) { return BrowseLogFileDialog::kOk; }));
    String chosen, folder;
    EXPECT_TRUE(
        chooseLogFileToSave(frame, L"Trim Log File", path("logs/sub/trimmed.ulvolog"), chosen, folder));
    EXPECT_TRUE(saveMode);
    EXPECT_EQ(seenName, L"trimmed.ulvolog");
    EXPECT_EQ(chosen, path("logs/sub/trimmed.ulvolog"));
    EXPECT_EQ(folder, path("logs/sub"));

    // The name b.ulvolog given below has no folder, so the open prompt has to start in the log
    // folder from the settings.
    UserSettings::instance().setLogFolder(path("logs"));
    EXPECT_TRUE(chooseLogFileToOpen(frame, L"Replace Log File", L"b.ulvolog", chosen, folder));
    EXPECT_FALSE(saveMode);
    EXPECT_EQ(seenFolder, path("logs"));
    EXPECT_EQ(chosen, path("logs/b.ulvolog"));
    // Puts back empty choosers, so that later tests in the same process do not reach the browse
    // dialog through them.
    logFileChoosers() = LogFileChoosers();
}

} // namespace browselogfiledialog_test
