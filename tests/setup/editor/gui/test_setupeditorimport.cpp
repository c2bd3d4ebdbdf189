/*
 * Runs the setup editor's logger commands and file imports without a logger or a user. Logger
 * requests are parked as completions in the test's host, and a test calls them later with the
 * setup and result it wants, which lets it change or close the editor in between. Dialogs are
 * answered by scoped objects that have to exist before the command that opens the dialog, and that
 * record what was asked. Work that the editor defers is run with runPosted before the outcome is
 * checked. The import tests write small DBC files into the sandbox and follow them through the
 * dialog into the setup.
 */
#include "setup_editor_fixture.h"

#include "can_nameconflict.h"
#include "import_cansetupimportdialog.h"
#include "logger_loggerresult.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_filedialog.h"

#include "native_file_dialog_keys.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace uw = ulvo::gui::wx;

// The tests hand these back as the answer to the "Make Base Setup" question, so each has to equal
// the id the editor compares for that choice.
constexpr int kSaveFirstBase = 5003;
constexpr int kDiscardBase = 5038;
constexpr int kCancelBase = 5101;

// Keeps the editor's logger requests so that the test answers them when it likes.
struct LoggerHost : RecordingHost
{
    bool handlesLoggers() override { return true; }
    // Nothing is called here: the request stays open until a test calls the stored completion, so
    // the time between asking and answering is under the test's control.
    void makeBaseSetupFromLogger(BaseSetupCompletion completion) override
    {
        completions.push_back(std::move(completion));
    }
    // Holds the requests in the order they were made: index 0 is the oldest.
    std::vector<BaseSetupCompletion> completions;
};

// Answers the file dialogs with the folder and path of each kind's answer, or cancels.
struct FolderAnswers
{
    // An empty path, the default, stands for a cancelled dialog. The handler captures this object,
    // so it has to stay where it was built for as long as the runner is in place.
    explicit FolderAnswers(std::filesystem::path chosen = {})
        : runner(
              [this, chosen](uw::FileDialog& dialog)
              {
                  titles.push_back(dialog.GetMessage().utf8_string());
                  folders.push_back(dialog.GetDirectory().utf8_string());
                  uw::FileDialogChoice choice;
                  // The title and folder are already recorded at this point, so a cancelled dialog
                  // can still be checked for where it started.
                  if (chosen.empty())
                      return choice;
                  choice.result = wxID_OK;
                  choice.path = pathText(chosen.string());
                  choice.directory = pathText(chosen.parent_path().string());
                  return choice;
              })
    {
    }
    std::vector<std::string> titles;
    std::vector<std::string> folders;
    // Declared last so that both vectors exist before the handler can run, and so that the runner
    // is destroyed before they are.
    uw::ScopedFileDialogRunner runner;
};

// Adds editors whose host accepts logger requests; the inherited shown() gives the counterpart
// whose logger commands are disabled.
class SetupEditorLoggerTest : public SetupEditorTest
{
protected:
    SetupEditor& withLoggers(std::unique_ptr<LoggerSetup> setup)
    {
        // The editor gets the logger-capable host at construction and is listed in the fixture's
        // editors like the others.
        auto* editor = new SetupEditor(frame, &loggers);
        editors.emplace_back(editor);
        editor->setSetup(std::move(setup));
        editor->Show();
        settle();
        return *editor;
    }
    // wxWidgets deletes a destroyed top-level window later, so one may still be in the list after
    // Destroy(). Windows marked for deletion are left out of the count.
    std::size_t topLevelEditors() const
    {
        std::size_t count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<SetupEditor*>(window) != nullptr && !window->IsBeingDeleted())
                ++count;
        return count;
    }
    LoggerHost loggers;
};

TEST_F(SetupEditorLoggerTest, TheLoggerCommandsWaitForAHostThatReachesLoggers)
{
    for (const char* name : {"makeBaseSetup", "programSetup"})
    {
        EXPECT_FALSE(shown(kvtSetup(30)).action(name)->isEnabled()) << name;
        EXPECT_TRUE(withLoggers(kvtSetup(30)).action(name)->isEnabled()) << name;
    }
    // Conversion is tried on a kps setup, the kind whose menu offers the Convert entries.
    EXPECT_FALSE(shown(kpsSetup()).action("convertSetupToLogger")->isEnabled());
    EXPECT_TRUE(withLoggers(kpsSetup()).action("convertSetupToLogger")->isEnabled());
}

TEST_F(SetupEditorLoggerTest, AnUnmodifiedSetupGoesStraightToTheLoggerAndTakesItsBaseSetup)
{
    SetupEditor& editor = withLoggers(kvtSetup(30));
    // Scripted only to catch a question that should not come: it would be recorded in titles
    // instead of waiting for a user.
    ScriptedAnswers answers({wxID_OK});
    editor.makeBaseSetup();
    EXPECT_TRUE(answers.titles.empty());
    ASSERT_EQ(loggers.completions.size(), 1u);

    // Plays the logger's reply. The type changes from 30 to 28, which shows that the editor now
    // holds the delivered setup and not its old one.
    loggers.completions[0](kvtSetup(28), LoggerResult(LoggerResult::Success));
    ASSERT_NE(editor.kvtSetup(), nullptr);
    EXPECT_EQ(editor.kvtSetup()->loggerType(), 28);
    // A setup just taken over counts as unchanged, although it replaced another one.
    EXPECT_FALSE(editor.isModified());
}

TEST_F(SetupEditorLoggerTest, TheDiscardQuestionDecidesWhetherTheLoggerIsAsked)
{
    const struct
    {
        const char* what;
        int answer;
        std::size_t asked;
    } cases[] = {
        // Save As is cancelled below, so saving first reads nothing.
        {"save first", kSaveFirstBase, 0},
        {"discard", kDiscardBase, 1},
        {"cancel", kCancelBase, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The host is shared by the three cases. Without this the request from "discard" would
        // still be counted in "cancel", giving 1 where 0 is expected.
        loggers.completions.clear();
        SetupEditor& editor = withLoggers(kvtSetup(30));
        // The question is asked only about unsaved changes; an unmodified setup would go straight
        // to the logger.
        editor.setModified(true);
        ScriptedAnswers answers({c.answer});
        FolderAnswers files;
        editor.makeBaseSetup();
        EXPECT_EQ(answers.titles, std::vector<std::string>{"Make Base Setup"});
        // Only "save first" reaches a file dialog. FolderAnswers has no path here, so that Save As
        // is cancelled and the logger request is given up with it.
        EXPECT_EQ(files.titles.size(), c.answer == kSaveFirstBase ? 1u : 0u);
        EXPECT_EQ(loggers.completions.size(), c.asked);
    }
}

TEST_F(SetupEditorLoggerTest, AFailedReadShowsTheLoggersTextAndKeepsTheSetup)
{
    SetupEditor& editor = withLoggers(kvtSetup(30));
    // Kept to compare identity: an equal setup in a new object would also fail the check at the
    // end.
    const LoggerSetup* before = editor.setup();
    editor.makeBaseSetup();
    ASSERT_EQ(loggers.completions.size(), 1u);
    ScriptedAnswers answers({wxID_OK});
    const LoggerResult failed(LoggerResult::Failed);
    // A setup is passed along with the failure on purpose, so the result has to decide and not
    // whether a setup arrived.
    loggers.completions[0](kvtSetup(28), failed);
    EXPECT_EQ(answers.messages, std::vector<std::string>{failed.text().utf8_string()});
    EXPECT_EQ(editor.setup(), before);
}

TEST_F(SetupEditorLoggerTest, AnAnswerAfterTheEditorClosedIsDropped)
{
    SetupEditor& base = withLoggers(kvtSetup(30));
    base.makeBaseSetup();
    SetupEditor& converting = withLoggers(kpsSetup());
    converting.convertSetupToLogger();
    ASSERT_EQ(loggers.completions.size(), 2u);
    // Both editors are destroyed while their requests are open, and runPosted lets the deferred
    // deletion happen before the replies come.
    base.Destroy();
    converting.Destroy();
    runPosted();
    ScriptedAnswers answers({wxID_OK});
    // A living editor would show a message for this failed reply, so the empty title list proves
    // that the reply was dropped.
    loggers.completions[0](kvtSetup(28), LoggerResult(LoggerResult::Failed));
    loggers.completions[1](kpsSetup(), LoggerResult(LoggerResult::Success));
    EXPECT_TRUE(answers.titles.empty());
    EXPECT_EQ(topLevelEditors(), 0u);
}

TEST_F(SetupEditorLoggerTest, ConvertingToALoggerWithoutADescriptorOpensNothing)
{
    SetupEditor& editor = withLoggers(kpsSetup());
    editor.convertSetupToLogger();
    ASSERT_EQ(loggers.completions.size(), 1u);
    ScriptedAnswers answers({wxID_OK});
    // A KVT setup from the logger, and a failed read, carry no descriptor to convert to.
    loggers.completions[0](kvtSetup(30), LoggerResult(LoggerResult::Success));
    // The same stored completion is called a second time, so it has to survive its first call.
    loggers.completions[0](kpsSetup(), LoggerResult(LoggerResult::Failed));
    EXPECT_TRUE(answers.titles.empty());
    // The one editor left is the one that asked; a conversion that went ahead would show up as a
    // second.
    EXPECT_EQ(topLevelEditors(), 1u);
}

// Works in two passes: the first picks a different folder for each kind, the second opens each
// dialog again and cancels it. Only after all three picks can a folder shared between kinds be
// noticed, since it would then be the DBC one for all.
TEST_F(SetupEditorTest, EachImportKindStartsInItsOwnFolderAndRemembersIt)
{
    using Kind = SetupEditor::ImportKind;
    SetupEditor& editor = shown(kvtSetup(30));
    const struct
    {
        Kind kind;
        const char* title;
        const char* folder;
    } kinds[] = {
        {Kind::A2L, "Open A2L file", "a2l"},
        {Kind::CTS, "Open CAN Telemetry Setup (CTS)", "cts"},
        {Kind::DBC, "Open Signal Database (DBC)", "dbc"},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.title);
        const std::filesystem::path chosen = std::filesystem::path(sandbox / k.folder) / "picked" / "file";
        // Only the folder is created. The chosen file does not exist, which is enough because
        // askImportFile returns the path without reading it.
        std::filesystem::create_directories(chosen.parent_path());
        FolderAnswers files(chosen);
        EXPECT_EQ(editor.askImportFile(k.kind).utf8_string(), chosen.string());
        // Stops the test unless exactly one dialog ran, which also makes the access to folders[0]
        // below valid.
        ASSERT_EQ(files.titles, std::vector<std::string>{k.title});
        EXPECT_EQ(std::filesystem::path(files.folders[0]).filename(), k.folder);
    }
    // Each kind comes back to the folder it ended in, whatever the others did.
    for (const auto& k : kinds)
    {
        FolderAnswers cancelled;
        EXPECT_TRUE(editor.askImportFile(k.kind).empty());
        ASSERT_EQ(cancelled.folders.size(), 1u);
        // The remembered folder is the parent of the chosen file: for A2L the dialog first starts
        // in "a2l" and the next time in "a2l/picked".
        EXPECT_EQ(cancelled.folders[0], (std::filesystem::path(sandbox / k.folder) / "picked").string());
    }
}

TEST_F(SetupEditorTest, ALiveImportDialogComesForwardInsteadOfAFileDialog)
{
    using Kind = SetupEditor::ImportKind;
    SetupEditor& editor = shown(kvtSetup(30));
    EXPECT_FALSE(editor.raiseImportDialog(Kind::DBC));
    auto* dialog = new uw::Dialog(&editor, "DBC import");
    // Registers the dialog for its kind without showing it, so raiseImportDialog has to be what
    // makes it visible.
    editor.keepImportDialog(Kind::DBC, dialog);
    EXPECT_TRUE(editor.raiseImportDialog(Kind::DBC));
    EXPECT_TRUE(dialog->IsShown());
    // Another kind has no dialog of its own yet.
    EXPECT_FALSE(editor.raiseImportDialog(Kind::CTS));
    // Accepting ends the dialog, and after the posted work its kind is free again: the lookup
    // gives null and the next import may ask for a file.
    dialog->accept();
    runPosted();
    EXPECT_EQ(editor.importDialog(Kind::DBC), nullptr);
    EXPECT_FALSE(editor.raiseImportDialog(Kind::DBC));
}

// Says No to the standard-output question and Overwrite to every name conflict, counting those.
struct OverwriteConflicts : wxModalDialogHook
{
    // The hook sees modal dialogs from here until the destructor unregisters it, so the object has
    // to live across the accept() calls it answers.
    OverwriteConflicts() { Register(); }
    ~OverwriteConflicts() override { Unregister(); }
    // A copy would not have been registered by the constructor, yet its destructor would
    // unregister it.
    OverwriteConflicts(const OverwriteConflicts&) = delete;
    OverwriteConflicts& operator=(const OverwriteConflicts&) = delete;

    // wxWidgets takes a return value other than wxID_NONE as the result of ShowModal and does not
    // show the dialog, so nothing blocks here.
    int Enter(wxDialog* dialog) override
    {
        if (dialog->GetTitle() != "Name Conflict")
            return wxID_NO;
        ++conflicts;
        return A2LImport::OverwriteExisting;
    }
    void Exit(wxDialog*) override {}

    int conflicts = 0;
};

TEST_F(SetupEditorTest, ImportDbcOpensTheChosenFileAndASecondImportAsksAboutTheNames)
{
    SetupEditor& editor = shown(kvtSetup(28));
    const std::filesystem::path dbc = std::filesystem::path(sandbox / "dbc") / "engine.dbc";
    std::filesystem::create_directories(dbc.parent_path());
    // One frame with id 256 and 8 data bytes carries one unsigned 16-bit signal starting at bit 0.
    // Its factor is 0.25, so a raw value of 65532 reads as 16383, the stated maximum.
    std::ofstream(dbc) << "VERSION \"\"\n\nBU_: ECU\n\nBO_ 256 Engine: 8 ECU\n"
                          " SG_ RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" Vector__XXX\n";
    uw::Action& command = *editor.action("importDBC");
    ASSERT_TRUE(command.isEnabled());
    // Triggers the command as a click would and returns the open dialog, or null if there is none
    // of the right type. It uses EXPECT because a fatal assertion needs a void function; callers
    // assert on the pointer.
    const auto importOnce = [&]
    {
        FolderAnswers files(dbc);
        uw::ActionEventArgs args(command);
        command.trigger(args);
        EXPECT_EQ(files.titles, std::vector<std::string>{"Open Signal Database (DBC)"});
        auto* dialog = dynamic_cast<DbcSetupImportDialog*>(editor.importDialog(SetupEditor::ImportKind::DBC));
        EXPECT_TRUE(dialog && dialog->IsShown()) << "the dialog runs beside the editor";
        return dialog;
    };

    DbcSetupImportDialog* first = importOnce();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->models().signals.count(), 1);
    // Installed before the first import is accepted, so that the zero conflicts expected from it
    // are really counted.
    OverwriteConflicts answers;
    first->accept();
    runPosted();
    // This reference is used again after the second import, so an import has to change the setup
    // in place and not replace it.
    LoggerSetupKvt& setup = *editor.kvtSetup();
    EXPECT_TRUE(setup.findMaths("RPM"));
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(answers.conflicts, 0);
    // Taken after the first import as the baseline. Overwriting on the second import has to reuse
    // the existing entries, so the three counts may not grow.
    const std::size_t inputs = setup.inputCount();
    const std::size_t outputs = setup.outputCount();
    const std::size_t maths = setup.mathsCount();

    DbcSetupImportDialog* second = importOnce();
    ASSERT_NE(second, nullptr);
    second->accept();
    runPosted();
    EXPECT_GE(answers.conflicts, 2) << "the raw word output and the maths channel";
    EXPECT_EQ(setup.inputCount(), inputs);
    EXPECT_EQ(setup.outputCount(), outputs);
    EXPECT_EQ(setup.mathsCount(), maths);
    EXPECT_EQ(editor.importDialog(SetupEditor::ImportKind::DBC), nullptr) << "a finished import closes";
}

// As a user types the path of a DBC kept elsewhere into the toolkit's Open dialog, which starts in
// an empty DBC folder, and presses Return at once.
TEST_F(SetupEditorTest, ReturnRightAfterTypingTheDbcPathOpensItsImport)
{
    SetupEditor& editor = shown(kvtSetup(28));
    std::filesystem::create_directories(UserSettings::instance().dbcFolder().utf8_string());
    // Lies outside the DBC folder, so the import can find it only through the typed path.
    const std::filesystem::path dbc = std::filesystem::path(sandbox / "cans") / "engine.dbc";
    std::filesystem::create_directories(dbc.parent_path());
    std::ofstream(dbc) << "VERSION \"\"\n\nBU_: ECU\n\nBO_ 256 Engine: 8 ECU\n"
                          " SG_ RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" Vector__XXX\n";
    // No file dialog runner is in place here, so the toolkit's own dialog opens. The keys have to
    // be set up before importDBC and stay alive while it runs.
    const NativeFileDialogKeys keys({NativeFileDialogKeys::typedAndEntered(dbc.string())});
    editor.importDBC();
    auto* dialog = dynamic_cast<DbcSetupImportDialog*>(editor.importDialog(SetupEditor::ImportKind::DBC));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->models().signals.count(), 1);
}

// The message says which file, which line and what was expected there, and so does the log.
TEST_F(SetupEditorTest, ABrokenDbcIsNamedWithItsLineAndWhatWasExpected)
{
    SetupEditor& editor = shown(kvtSetup(28));
    const std::filesystem::path folder = std::filesystem::path(sandbox / "dbc");
    std::filesystem::create_directories(folder);
    const struct
    {
        const char* name;
        const char* text;
        std::string problem;
    } cases[] = {
        {"quote.dbc", "BO_ 1 A: 8 X\nCM_ BO_ 1 \"open;\n",
         "line 2: expected the closing quote (\") of the comment (CM_) that starts on this line, but the "
         "file "
         "ends first."},
        {"semicolon.dbc", "BO_ 1 A: 8 X\n\nCM_ BO_ 1 \"text\"\n",
         "line 3: expected \";\" at the end of the comment (CM_) that starts on this line, but the file ends "
         "first."},
        {"dlc.dbc", "VERSION \"\"\nBO_ 1 A: 99999 X\n",
         "line 2: expected a DLC from 0 to 65535, found 99999."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dbc = folder / c.name;
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the import reads it.
        std::ofstream(dbc) << c.text;
        FolderAnswers files(dbc);
        ScriptedAnswers answers({wxID_OK});
        uw::ActionEventArgs args(*editor.action("importDBC"));
        editor.action("importDBC")->trigger(args);
        // The expected text is built from the quoted full path, a comma and the problem. Comparing
        // the whole list also proves that one message was shown and no more.
        EXPECT_EQ(answers.messages, std::vector<std::string>{"There was a problem loading the DBC:\n\n\"" +
                                                             dbc.string() + "\", " + c.problem});
        EXPECT_EQ(editor.importDialog(SetupEditor::ImportKind::DBC), nullptr);
    }
    const std::filesystem::path empty = folder / "empty.dbc";
    // This text has no syntax fault to point at, so the message names the file but no line.
    std::ofstream(empty) << "VERSION \"\"\nNS_ :\n";
    FolderAnswers files(empty);
    ScriptedAnswers answers({wxID_OK});
    uw::ActionEventArgs args(*editor.action("importDBC"));
    editor.action("importDBC")->trigger(args);
    EXPECT_EQ(answers.messages,
              std::vector<std::string>{"There was a problem loading the DBC:\n\n\"" + empty.string() +
                                       "\" holds no CAN frames: no line starts with \"BO_\"."});
}

} // namespace
} // namespace ryn::testing
