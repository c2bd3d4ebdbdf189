/*
 * Checks how the editor writes a setup to disk, and what it asks or reports when it cannot simply
 * do so. A save passes a read-only check, then a question if the host has the target open as a
 * log, then the write, and at last tells the host, the signal and the user settings. The tests
 * replace the people and programs around that path: FileDialogs answers file dialogs,
 * ScriptedAnswers answers questions, and suppressed message boxes leave their text in
 * pendingMessage(). Files are made in the sandbox folder, so each test can set up the obstacle it
 * needs.
 */
#include "setup_editor_fixture.h"

#include "log_file.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"

#include "native_file_dialog_keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace msgbox = ulvo::gui::wx::msgbox;
namespace uw = ulvo::gui::wx;

// Button ids that ScriptedAnswers hands back in place of a click on the question about an open
// log.
constexpr int kCloseLogAndOverwrite = 5100;
constexpr int kDontSave = 5101;

// Answers every file dialog with `choice` and keeps what the dialogs offered.
struct FileDialogs
{
    // The default choice acts as a cancelled dialog: the saves below that use it return false. The
    // callback keeps a pointer to this object, so the object must stay where it was built and must
    // not be copied or moved.
    explicit FileDialogs(uw::FileDialogChoice choice = uw::FileDialogChoice())
        : runner(
              [this, choice](uw::FileDialog& dialog)
              {
                  titles.push_back(dialog.GetMessage().utf8_string());
                  wildcards.push_back(dialog.GetWildcard().utf8_string());
                  folders.push_back(dialog.GetDirectory());
                  return choice;
              })
    {
    }
    std::vector<std::string> titles;
    std::vector<std::string> wildcards;
    std::vector<ulvo::String> folders;
    // Declared last, so the lists exist before a dialog can be answered and the runner goes before
    // they do.
    uw::ScopedFileDialogRunner runner;
};

// Reads in binary so that line endings stay as they are on disk. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SetupEditorTest, SavingASetupWhoseFileHasGoneAsksForANewName)
{
    SetupEditor& editor = shown(kvtSetup(30));
    const std::string path = sandbox / "gone.rk3";
    ASSERT_TRUE(editor.saveSetupTo(pathText(path)));
    // The editor still remembers this path. With the file gone, saveSetup() must ask for a name
    // instead of quietly creating the file again, and cancelling that dialog leaves nothing on
    // disk.
    std::filesystem::remove(path);
    FileDialogs dialogs;
    EXPECT_FALSE(editor.saveSetup());
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Save Setup File"});
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SetupEditorTest, ASavedSetupTellsTheHostAndTheSignal)
{
    SetupEditor& editor = shown(kvtSetup(30));
    editor.setModified(true);
    std::vector<std::pair<ulvo::String, ulvo::String>> saved;
    editor.setupSaved().connect([&](const ulvo::String& to, const ulvo::String& from)
                                { saved.emplace_back(to, from); });
    const ulvo::String first = pathText(sandbox / "first.rk3");
    const ulvo::String second = pathText(sandbox / "second.rk3");
    ASSERT_TRUE(editor.saveSetupTo(first));
    ASSERT_TRUE(editor.saveSetupTo(second));
    // Each pair holds the new path and the one before it. The first save has no earlier path and
    // passes an empty one; the second passes the first file's path.
    EXPECT_EQ(saved, (std::vector<std::pair<ulvo::String, ulvo::String>>{{first, ""}, {second, first}}));
    EXPECT_EQ(host.recent, (std::vector<ulvo::String>{first, second}));
    EXPECT_EQ(editor.path(), second);
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(UserSettings::instance().lastSetup, second);
}

// As a user types a name into the toolkit's dialog and presses Return at once: the file has the
// extension the dialog's filter shows, so that the Open dialog lists it.
TEST_F(SetupEditorTest, SaveAsOfANameTypedWithoutExtensionWritesASetupFile)
{
    SetupEditor& editor = shown(kvtSetup(25));
    const ulvo::String folder = UserSettings::instance().setupsFolder();
    std::filesystem::create_directories(folder.utf8_string());
    const NativeFileDialogKeys keys({NativeFileDialogKeys::typedAndEntered("hub")});
    EXPECT_TRUE(editor.saveSetupAs());
    const ulvo::String saved = folder + "/hub.kvt";
    EXPECT_EQ(editor.path().utf8_string(), saved.utf8_string());
    EXPECT_TRUE(std::filesystem::is_regular_file(saved.utf8_string()));
    EXPECT_FALSE(std::filesystem::exists((folder + "/hub").utf8_string()));
}

TEST_F(SetupEditorTest, AReadOnlyTargetIsRefusedBeforeAnyQuestionAboutLogs)
{
    SetupEditor& editor = shown(kvtSetup(30));
    const std::string path = sandbox / "locked.rk3";
    std::ofstream(path) << "kept";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    host.openLog = pathText(path);
    msgbox::SuppressMessageBoxes quiet;
    // An answer that would allow overwriting is ready, yet no title is recorded: the read-only
    // check comes first. Were the order reversed, the log would be closed for a save that cannot
    // succeed.
    ScriptedAnswers answers({kCloseLogAndOverwrite});
    EXPECT_FALSE(editor.saveSetupTo(pathText(path)));
    EXPECT_EQ(msgbox::pendingMessage(), "File is read only.");
    EXPECT_TRUE(answers.titles.empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(contents(path), "kept");
}

TEST_F(SetupEditorTest, KeepingTheLogOpenSavesNothing)
{
    SetupEditor& editor = shown(kvtSetup(30));
    editor.setModified(true);
    const std::string path = sandbox / "open.rk3";
    std::ofstream(path) << "log";
    host.openLog = pathText(path);
    // Declining must leave all three as they were: the log stays open in the host, the file keeps
    // its bytes, and the setup still counts as modified.
    ScriptedAnswers answers({kDontSave});
    EXPECT_FALSE(editor.saveSetupTo(pathText(path)));
    EXPECT_EQ(answers.titles, std::vector<std::string>{"Save Setup"});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(contents(path), "log");
    EXPECT_TRUE(editor.isModified());
}

// The log was closed for the save; the file it reads is unchanged, so it is opened again.
TEST_F(SetupEditorTest, AFailedWriteAfterClosingTheLogReopensIt)
{
    SetupEditor& editor = shown(kvtSetup(30));
    const std::string path = sandbox / "folder.rk3";
    // A folder of that name makes the write fail after the question has been answered, so the
    // close has already happened when the error appears.
    std::filesystem::create_directory(path);
    host.openLog = pathText(path);
    msgbox::SuppressMessageBoxes quiet;
    ScriptedAnswers answers({kCloseLogAndOverwrite});
    EXPECT_FALSE(editor.saveSetupTo(pathText(path)));
    EXPECT_EQ(msgbox::pendingMessage(), "Failed to write file.\n\n" + path) << "the box names the file";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close " + path, "reopen " + path}));
}

TEST_F(SetupEditorTest, SaveAsOfALogOffersItsOwnExtensionInTheLogsFolder)
{
    auto setup = kpsSetup();
    static_cast<LoggerSetupKps*>(setup.get())->setPath(pathText(sandbox / "run.kpo"));
    SetupEditor& editor = shown(std::move(setup), true);
    FileDialogs dialogs;
    EXPECT_FALSE(editor.saveSetupAs());
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Save Log File"});
    // The filter follows the extension of the path set above, so a log is offered .kpo and not a
    // setup extension.
    EXPECT_EQ(dialogs.wildcards, std::vector<std::string>{"Log Files *.kpo|*.kpo"});
    EXPECT_EQ(dialogs.folders, std::vector<ulvo::String>{UserSettings::instance().logFolder()});
}

TEST_F(SetupEditorTest, AnExtractedSetupWhoseSaveIsCancelledClosesItsWindow)
{
    SetupEditor& editor = shown(kvtSetup(30));
    // Windows already being deleted are left out, since wxWidgets destroys a top level window
    // later than the call that asks for it.
    const auto editorCount = []
    {
        std::size_t count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<SetupEditor*>(window) != nullptr && !window->IsBeingDeleted())
                ++count;
        return count;
    };
    const std::size_t before = editorCount();
    FileDialogs dialogs;
    // Extracting opens a second editor and asks at once where to save. Cancelling must take that
    // window away again, while the first editor keeps its setup.
    editor.extractSetup();
    runPosted();
    EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Save Setup File"});
    EXPECT_EQ(editorCount(), before);
    EXPECT_NE(editor.kvtSetup(), nullptr);
}

TEST_F(SetupEditorTest, ExtractingFromALogThatIsNotLoadedSaysSo)
{
    SetupEditor& editor = make();
    ulvo::RCPtr<LogFile> log(new LogFile(nullptr, nullptr));
    msgbox::SuppressMessageBoxes quiet;
    // True arrives together with the error box here, so the result does not mean that a setup was
    // extracted.
    EXPECT_TRUE(editor.extractSetupFromLog(*log));
    EXPECT_EQ(msgbox::pendingMessage(), "Log not loaded");
}

TEST_F(SetupEditorTest, CommandErrorsBecomeErrorBoxes)
{
    msgbox::SuppressMessageBoxes quiet;
    // The result is true when the command threw and false when it ran through. Text from a
    // standard exception is read as UTF-8, so the bytes c3 a9 become one letter, and a thrown
    // value that is no exception gets a fixed message.
    EXPECT_FALSE(runCommandReportingErrors([] {}));
    EXPECT_TRUE(runCommandReportingErrors([] { throw ulvo::Exception("typed"); }));
    EXPECT_EQ(msgbox::pendingMessage(), "typed");
    EXPECT_TRUE(runCommandReportingErrors([] { throw std::runtime_error("caf\xc3\xa9"); }));
    EXPECT_EQ(msgbox::pendingMessage(), L"caf\u00e9");
    EXPECT_TRUE(runCommandReportingErrors([] { throw 7; }));
    EXPECT_EQ(msgbox::pendingMessage(), "Unspecified Exception");
}

} // namespace
} // namespace ryn::testing
