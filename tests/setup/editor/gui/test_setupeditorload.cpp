/*
 * Covers how the setup editor loads, attaches and saves setups, and above all what it keeps when
 * that does not go through. Most tests note the setup pointer, title or page count first, run the
 * operation, and compare afterwards. Setups are saved to the sandbox and then cut, altered or
 * protected to reach each failure. Message boxes are held back and dialogs are answered by scoped
 * objects set up before the call that needs them.
 */
#include "setup_editor_fixture.h"

#include "../../../fixtures/fixture_folder.h"

#include "log_setupacl.h"
#include "setup_passworddialog.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace msgbox = ulvo::gui::wx::msgbox;

TEST_F(SetupEditorTest, LoadingAFileTellsTheHostOnlyOutsideLogFileMode)
{
    const ulvo::String path = pathText(sandbox / "saved.rk3");
    ASSERT_TRUE(kvtSetup(30)->save(path));
    SetupEditor& standalone = make(false, path);
    ASSERT_NE(standalone.kvtSetup(), nullptr);
    EXPECT_EQ(standalone.GetTitle(), "Setup Editor - saved.rk3");
    // Comparing the whole list shows that the path was reported once, not merely that it is
    // present.
    EXPECT_EQ(host.recent, std::vector<ulvo::String>{path});
    EXPECT_EQ(UserSettings::instance().lastSetup, path);

    // Both editors report to the same host, so the entry left by the standalone one has to go
    // before the log editor is checked for silence.
    host.recent.clear();
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(logs.generate("basic", {}, "make_vmf.py"));
    const ulvo::String logPath = pathText(logs.path("basic.vmf"));
    SetupEditor& log = make(true, logPath);
    ASSERT_NE(log.kvtSetup(), nullptr);
    // This type comes from the setup inside the generated log, so it differs from the 30 saved
    // above.
    EXPECT_EQ(log.loggerType(), 25);
    EXPECT_EQ(log.path(), logPath);
    EXPECT_TRUE(host.recent.empty());
    EXPECT_EQ(menuTitles(log).front(), "File");
}

TEST_F(SetupEditorTest, AFailedLoadKeepsTheSetupItsTitleAndItsPages)
{
    SetupEditor& editor = shown(kvtSetup(30));
    // Gives the title its " *", so a load that reset the modified state before failing would show.
    editor.setModified(true);
    LoggerSetup* before = editor.setup();
    const std::size_t pages = editor.pages().size();
    const std::string garbage = sandbox / "garbage.rk3";
    std::ofstream(garbage) << "not a setup";
    // Has to be in place before the load: the box is not shown, and its text can be read from
    // pendingMessage.
    msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(editor.loadSetup(pathText(garbage)));
    EXPECT_EQ(msgbox::pendingMessage(),
              ulvo::String("Failed to load setup: '") + pathText(garbage) + "'\n\nIt is not a setup file.");
    EXPECT_EQ(editor.setup(), before);
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled *");
    EXPECT_EQ(editor.pages().size(), pages);
    EXPECT_TRUE(host.recent.empty());
}

// A damaged file says what is wrong with it after the path.
TEST_F(SetupEditorTest, ADamagedSetupSaysWhatIsWrongWithIt)
{
    const std::string good = sandbox / "good.kvt";
    ASSERT_TRUE(kvtSetup(30)->save(pathText(good)));
    // Read in binary so that the length and the cut positions below match the bytes in the file.
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Makes sure that the cuts at 10 bytes, at half the length and near the end are valid and fall
    // in different places.
    ASSERT_GT(bytes.size(), 200u);
    std::string randomBytes(600, '\0');
    // A fixed formula gives the same bytes on each run: index 0 gives 13, and index 1 gives 7932 %
    // 251 = 151.
    for (std::size_t i = 0; i < randomBytes.size(); ++i)
        randomBytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    std::string otherVersion = bytes;
    // The replacement has the same length, so nothing after it moves. If the text were not found,
    // replace would throw and end the test here. The checksum is left as it was, and the version
    // is still what has to be reported.
    otherVersion.replace(otherVersion.find("v1.00"), 5, "v2.00");
    std::string badChecksum = bytes;
    // XOR with a nonzero value changes the byte whatever it was, so the stored checksum can no
    // longer match.
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x5A);
    const struct
    {
        const char* name;
        // No value means that the file is not created, while an empty string creates a file of
        // zero bytes; the two have different messages.
        std::optional<std::string> contents;
        std::string fault;
    } cases[] = {
        {"random.kvt", randomBytes, "It is not a setup file."},
        {"few.kvt", std::string("abc"), "It is not a setup file."},
        {"empty.kvt", std::string(), "The file is empty."},
        {"short.kvt", bytes.substr(0, bytes.size() / 2),
         "It is cut short at byte " + std::to_string(bytes.size() / 2) + "."},
        {"header.kvt", bytes.substr(0, 10), "It is cut short at byte 10."},
        // Into the checksum that closes the file, down to its last byte.
        {"last.kvt", bytes.substr(0, bytes.size() - 1),
         "It is cut short at byte " + std::to_string(bytes.size() - 1) + "."},
        {"checksum8.kvt", bytes.substr(0, bytes.size() - 8),
         "It is cut short at byte " + std::to_string(bytes.size() - 8) + "."},
        {"checksum9.kvt", bytes.substr(0, bytes.size() - 9),
         "It is cut short at byte " + std::to_string(bytes.size() - 9) + "."},
        {"checksum.kvt", badChecksum, "Its checksum does not match its contents: the file is damaged."},
        {"version.kvt", otherVersion,
         "It was written in format version 2.00, which this program does not read."},
        {"missing.kvt", std::nullopt, "It cannot be read: No such file or directory."},
    };
    // One editor goes through all the cases, so each failed load has to leave it able to try the
    // next file.
    SetupEditor& editor = shown(kvtSetup(30));
    for (const auto& c : cases)
    {
        const std::string path = sandbox / c.name;
        if (c.contents)
            std::ofstream(path, std::ios::binary) << *c.contents;
        msgbox::SuppressMessageBoxes quiet;
        EXPECT_FALSE(editor.loadSetup(pathText(path))) << c.name;
        EXPECT_EQ(msgbox::pendingMessage().utf8_string(),
                  "Failed to load setup: '" + path + "'\n\n" + c.fault);
    }
}

// A schema-based setup file that only the password of "Crew" may edit.
ulvo::String saveProtectedSetup(const std::string& path)
{
    std::unique_ptr<LoggerSetup> setup = kpsSetup();
    // The reference cast throws if kpsSetup() ever returns another type, so the items cannot be
    // written to the wrong kind of setup.
    auto& kps = dynamic_cast<LoggerSetupKps&>(*setup);
    const BL5_Item acl = Brindle5::Item::appendItem(BL5_getRoot(kps.setupFile()->session().handle()), 254);
    const std::uint16_t format = 0;
    BL5_setValue(acl, 8032, &format, sizeof format);
    const BL5_Item group = Brindle5::Item::appendItem(acl, 110);
    BL5_setUtf8(group, 1002, "Crew");
    BL5_setUtf8(group, 2012, makePasswordRecord("0", "editor-crew", "crew secret").c_str());
    const BL5_Item right = Brindle5::Item::appendItem(group, 255);
    BL5_setUtf8(right, 1002, "edit_setup");
    const std::uint8_t allowed = 1;
    BL5_setValue(right, 1097, &allowed, 1);
    const ulvo::String text = pathText(path);
    // A fatal assertion cannot be used in a function that returns a value; a failed save is
    // recorded and the caller goes on.
    EXPECT_TRUE(setup->save(text));
    return text;
}

// Cancelling the password prompt of the file being opened leaves what the editor showed.
TEST_F(SetupEditorTest, ACancelledPasswordPromptKeepsTheSetupItsTitleAndItsPages)
{
    const ulvo::String path = saveProtectedSetup(sandbox / "protected.kps");
    SetupEditor& editor = shown(kvtSetup(30));
    editor.setModified(true);
    LoggerSetup* before = editor.setup();
    const std::size_t pages = editor.pages().size();
    const std::vector<std::string> menus = menuTitles(editor);
    ScriptedAnswers cancel({wxID_CANCEL});
    // True even though nothing was loaded: a cancelled prompt is not reported as a failure, unlike
    // an unreadable file. Callers cannot take true to mean that the setup has changed.
    EXPECT_TRUE(editor.loadSetup(path));
    // The editor has unsaved changes, yet the password prompt is the only dialog, so loadSetup
    // does not ask about saving by itself.
    ASSERT_EQ(cancel.titles.size(), 1u) << "one prompt";
    EXPECT_EQ(editor.setup(), before);
    EXPECT_EQ(editor.kvtSetup(), before);
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled *");
    EXPECT_EQ(editor.pages().size(), pages);
    EXPECT_EQ(menuTitles(editor), menus);
    EXPECT_NE(editor.headerLabel()->GetLabel(), "No Logger");
    EXPECT_TRUE(editor.path().empty());
    EXPECT_TRUE(host.recent.empty()) << "a refused file is no recent setup";
}

TEST_F(SetupEditorTest, TheSaveQuestionComesOnlyWithChanges)
{
    SetupEditor& editor = shown(kvtSetup(30));
    {
        // Cancel is scripted although no question is expected: if one came, askSaveChanges would
        // return false and the title would be recorded. The block ends this script before the next
        // one starts.
        ScriptedAnswers answers({wxID_CANCEL});
        EXPECT_TRUE(editor.askSaveChanges());
        EXPECT_TRUE(answers.titles.empty());
    }
    editor.setModified(true);
    // No goes on without saving and Cancel stops. Yes stops too, because the Save As it leads to
    // is cancelled and going on would lose the changes.
    const struct
    {
        int answer;
        bool goOn;
    } cases[] = {{wxID_NO, true}, {wxID_CANCEL, false}, {wxID_YES, false}};
    for (const auto& c : cases)
    {
        // Yes runs Save As, which the user cancels here.
        ulvo::gui::wx::ScopedFileDialogRunner cancel([](ulvo::gui::wx::FileDialog&)
                                                     { return ulvo::gui::wx::FileDialogChoice{}; });
        ScriptedAnswers answers({c.answer});
        EXPECT_EQ(editor.askSaveChanges(), c.goOn) << c.answer;
        ASSERT_FALSE(answers.titles.empty());
        EXPECT_EQ(answers.titles.front(), editor.GetTitle().utf8_string()) << c.answer;
        // No answer clears the modified state, so the next case again starts with something to
        // save.
        EXPECT_TRUE(editor.isModified());
    }
    // A vetoed close keeps the window.
    ScriptedAnswers cancel({wxID_CANCEL});
    // Passing false allows the close to be vetoed. The posted work is then run, so that a deletion
    // queued by mistake would show in the next check.
    EXPECT_FALSE(editor.Close(false));
    runPosted();
    EXPECT_TRUE(editors.back());
}

TEST_F(SetupEditorTest, AttachingTheSameSetupAgainKeepsItsHistory)
{
    SetupEditor& editor = shown(kpsSetup());
    LoggerSetupKps* setup = editor.kpsSetup();
    // beginAdjust and endAdjust bracket the edit, which reaches the history as one command once
    // the posted work has run.
    setup->beginAdjust();
    BL5_setValue(setup->loggerItem(), 1002, "x", 1);
    setup->endAdjust();
    runPosted();
    ASSERT_EQ(editor.commandHistory().count(), 1);
    // Attaching the pointer that is already shown succeeds but may not start a new history, or the
    // user could no longer undo the edit above.
    EXPECT_TRUE(editor.attachSetup(setup));
    EXPECT_EQ(editor.commandHistory().count(), 1);
    EXPECT_EQ(treeLines(editor), (std::vector<std::string>{"Logger", "Channels", "Notes"}));
}

// Pages hold no pointer of their own: a setup the editor does not own may die while shown.
TEST_F(SetupEditorTest, PagesFindNoSetupOnceTheAttachedOneHasDied)
{
    auto setup = kvtSetup(30);
    SetupEditor& editor = make();
    // The test keeps ownership and lends the raw pointer, whereas setSetup takes the setup over.
    ASSERT_TRUE(editor.attachSetup(setup.get()));
    // The cast is unchecked and relies on the fixture having registered FakePage as the page type.
    auto* page = static_cast<FakePage*>(editor.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->setup(), setup.get());
    setup.reset();
    // The page looks its setup up on each call, so it gives null at once, without having been
    // told.
    EXPECT_EQ(page->setup(), nullptr);
    EXPECT_EQ(editor.kvtSetup(), nullptr);
    EXPECT_EQ(editor.loggerType(), 0);
    // Both refreshes run with no setup attached, so the update code has to cope with null; the
    // status text ends up empty.
    editor.UpdateWindowUI();
    editor.updateStatusText();
    EXPECT_EQ(editor.GetStatusBar()->GetStatusText(0), "");
}

TEST_F(SetupEditorTest, TheOpenDialogStartsInTheSetupsFolderAndLoadsTheChoice)
{
    const ulvo::String path = pathText(sandbox / "chosen.rk3");
    ASSERT_TRUE(kvtSetup(28)->save(path));
    ulvo::String title;
    ulvo::String folder;
    // The handler refers to path, title and folder by reference, so they are declared before the
    // runner and outlive it.
    ulvo::gui::wx::ScopedFileDialogRunner choose(
        [&](ulvo::gui::wx::FileDialog& dialog)
        {
            title = dialog.GetMessage();
            folder = dialog.GetDirectory();
            ulvo::gui::wx::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = path;
            return choice;
        });
    SetupEditor& editor = make();
    EXPECT_TRUE(editor.openSetupDialog());
    EXPECT_EQ(title, "Open Setup File");
    EXPECT_EQ(folder, UserSettings::instance().setupsFolder());
    ASSERT_NE(editor.kvtSetup(), nullptr);
    EXPECT_EQ(editor.loggerType(), 28);
}

} // namespace
} // namespace ryn::testing
