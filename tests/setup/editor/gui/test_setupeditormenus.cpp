/*
 * Checks which menus, tools and commands the setup editor offers for each mode and kind of setup,
 * and when they are enabled. Menus and toolbars are flattened into lists of strings, so one
 * comparison covers content, order and separators. The remaining tests trigger actions directly
 * and compare the result with the stored user settings or the current page.
 */
#include "setup_editor_fixture.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_menu.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using Lines = std::vector<std::string>;

// None leaves a new editor as it was built, with its start menus. That is not the same as setting
// a null setup, which removes menus and tools altogether.
enum class Kind
{
    None,
    Kvt,
    Kps
};

TEST_F(SetupEditorTest, MenusAndToolsFollowTheModeAndTheSetupKind)
{
    // In these lists "-" is a separator, a trailing ">" marks a submenu, and two leading spaces
    // mark an entry inside it.
    const Lines edit = {"Copy", "Paste", "-", "Hexadecimal CAN IDs"};
    const Lines undoEdit = {"Undo", "Redo", "Undo History", "Copy", "Paste", "-", "Hexadecimal CAN IDs"};
    const Lines standaloneStart = {"New...", "Open...", "-", "Recent Setups>", "-", "Save", "Save As..."};
    const Lines import = {"-", "Import>", "  Import DBC...", "  Import CTS...", "  Import A2L (CCP/XCP)..."};
    // Appends the parts in order. The first menu of "standalone binary" is 7 start entries, 1 for
    // the logger, 5 for import and 3 at the end, 16 lines in all.
    const auto joined = [](std::initializer_list<Lines> parts)
    {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The undo entries appear only with a kps setup and the import entries only with a kvt one. In
    // log file mode New, Open and the recent list are gone, and the extract tool shows only for
    // the kvt setup.
    const struct
    {
        const char* name;
        bool logFileMode;
        Kind kind;
        Lines titles;
        Lines first;
        Lines edit;
        Lines tools;
    } cases[] = {
        {"standalone without a setup",
         false,
         Kind::None,
         {"Setup", "Edit"},
         joined({standaloneStart, {"Make Setup From Logger..."}}),
         edit,
         {"New...", "Open...", "-", "Save", "Save As...", "-", "Hexadecimal CAN IDs", "-", "Program...", "-",
          "Test Setup"}},
        {"standalone binary",
         false,
         Kind::Kvt,
         {"Setup", "Edit", "Tools"},
         joined({standaloneStart, {"Make Setup From Logger..."}, import, {"Program...", "-", "Test Setup"}}),
         edit,
         {"New...", "Open...", "-", "Save", "Save As...", "-", "Hexadecimal CAN IDs", "-", "Program...", "-",
          "Test Setup"}},
        {"standalone schema-based",
         false,
         Kind::Kps,
         {"Setup", "Edit"},
         joined({standaloneStart,
                 {"Make Setup From Logger...", "Convert>", "  Convert Setup to Logger...",
                  "  Convert Setup Using Descriptor File..."}}),
         undoEdit,
         {"New...", "Open...", "-", "Save", "Save As...", "-", "Hexadecimal CAN IDs", "-", "Program...", "-",
          "Test Setup"}},
        {"log binary",
         true,
         Kind::Kvt,
         {"File", "Edit"},
         joined({{"Save", "Save As...", "Extract Setup to File..."}, import}),
         edit,
         {"Save", "Save As...", "Extract Setup to File...", "-", "Hexadecimal CAN IDs"}},
        {"log schema-based",
         true,
         Kind::Kps,
         {"File", "Edit"},
         {"Save", "Save As...", "Extract Setup to File..."},
         undoEdit,
         {"Save", "Save As...", "-", "Hexadecimal CAN IDs"}},
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh editor, so no menu can be left over from the case before.
        SetupEditor& editor = make(c.logFileMode);
        if (c.kind == Kind::Kvt)
            editor.setSetup(kvtSetup(30));
        else if (c.kind == Kind::Kps)
            editor.setSetup(kpsSetup());
        EXPECT_EQ(menuTitles(editor), c.titles) << c.name;
        wxMenuBar* bar = editor.GetMenuBar();
        EXPECT_EQ(menuItems(bar->GetMenu(0)), c.first) << c.name;
        EXPECT_EQ(menuItems(bar->GetMenu(1)), c.edit) << c.name;
        EXPECT_EQ(toolLabels(editor), c.tools) << c.name;
    }
}

TEST_F(SetupEditorTest, ARefusedSetupLeavesNoMenusOrTools)
{
    SetupEditor& editor = make();
    editor.setSetup(kvtSetup(30));
    // The editor had full menus a moment before, so this shows that they are taken down and not
    // just never built.
    editor.setSetup(nullptr);
    EXPECT_TRUE(menuTitles(editor).empty());
    EXPECT_TRUE(toolLabels(editor).empty());
    EXPECT_EQ(editor.GetTitle(), "Setup Editor");
}

TEST_F(SetupEditorTest, TheRecentSetupsAreNumberedEntriesOfTheList)
{
    ulvo::RecentFileList& recent = UserSettings::instance().recentSetups();
    // Added oldest first: the list puts the latest at the top, so "a.rk3", added last, becomes
    // entry 1.
    for (const char* path : {"/setups/c.rk3", "/setups/B&B.rk3", "/setups/a.rk3"})
        recent.add(path);
    SetupEditor& editor = make();
    ASSERT_NE(editor.recentMenu(), nullptr);
    EXPECT_EQ(menuItems(editor.recentMenu()),
              (Lines{"1 /setups/a.rk3", "2 /setups/B&B.rk3", "3 /setups/c.rk3"}))
        << "a path keeps its \"&\"";
    // Actions count from 0 while the labels count from 1. The "&" before the digit makes it the
    // menu's access key, and it does not show in the flattened text above.
    EXPECT_EQ(editor.recentAction(0).label(), "&1 /setups/a.rk3");
    // With three paths, index 3 is the first unused slot: its action exists but has an empty
    // label.
    EXPECT_EQ(editor.recentAction(3).label(), "");

    // A recent entry whose file has gone is reported and loads nothing.
    ScriptedAnswers answers({wxID_OK});
    ulvo::gui::wx::ActionEventArgs args(editor.recentAction(0));
    // None of these paths exists on disk, so the click ends in one message and the editor stays
    // without a setup.
    editor.recentAction(0).trigger(args);
    EXPECT_EQ(answers.titles.size(), 1u);
    EXPECT_EQ(editor.setup(), nullptr);
}

TEST_F(SetupEditorTest, HexadecimalCanIdsIsStoredAndCheckedAgainOnTheNextMenus)
{
    SetupEditor& editor = shown(kvtSetup(30));
    // The reference is used across the setSetup calls below, so the action has to outlive the
    // menus that show it.
    ulvo::gui::wx::Action& hex = *editor.action("hexCanIds");
    const auto stored = []
    { return UserSettings::instance().valueForKey(L"app/hex_can_ids", ulvo::Variant()).toBool(); };
    // Two clicks bring the check mark back to where it began, so both directions are tested
    // whatever the stored value was at the start.
    for (int click = 0; click < 2; ++click)
    {
        const bool before = hex.isChecked();
        ulvo::gui::wx::ActionEventArgs args(hex);
        hex.trigger(args);
        EXPECT_NE(hex.isChecked(), before);
        EXPECT_EQ(stored(), hex.isChecked());
    }
    for (const bool kept : {false, true})
    {
        // Changes the setting without going through the action. The check mark has to catch up
        // when the next setup rebuilds the menus.
        UserSettings::instance().setHexCanIds(kept);
        editor.setSetup(kvtSetup(30));
        EXPECT_EQ(hex.isChecked(), kept);
    }
}

TEST_F(SetupEditorTest, CopyAndPasteFollowTheCurrentPage)
{
    // The pages have to be unregistered before the editor is made, so that it opens without a
    // current page; they are registered again for the second editor.
    clearSetupPages();
    SetupEditor& empty = shown(kvtSetup(30));
    empty.UpdateWindowUI();
    EXPECT_FALSE(empty.action("copy")->isEnabled());
    EXPECT_FALSE(empty.action("paste")->isEnabled());
    EXPECT_FALSE(empty.action("undo")->isEnabled());

    registerFakePages();
    SetupEditor& editor = shown(kvtSetup(30));
    // The page's one flag decides both commands here, but the actions follow it only after
    // UpdateWindowUI has run.
    static_cast<FakePage*>(editor.currentPage())->copyable = true;
    editor.UpdateWindowUI();
    EXPECT_TRUE(editor.action("copy")->isEnabled());
    EXPECT_TRUE(editor.action("paste")->isEnabled());
}

TEST_F(SetupEditorTest, CommandsThatNeedTheLoggersStayDisabledWithoutThem)
{
    SetupEditor& editor = shown(kvtSetup(30));
    for (const char* name : {"programSetup", "makeBaseSetup", "convertSetupToLogger", "testSetup"})
        EXPECT_FALSE(editor.action(name)->isEnabled()) << name;
    // Being enabled does not depend on being in the menu: convertSetupToDescriptor is enabled here
    // although the menus of a kvt setup have no Convert entry.
    for (const char* name : {"openSetup", "saveSetup", "saveSetupAs", "extractSetup", "hexCanIds",
                             "undoHistory", "audit", "convertSetupToDescriptor", "editBrindle", "newSetup",
                             "generateBinary", "importDBC", "importCTS", "importA2L"})
        EXPECT_TRUE(editor.action(name)->isEnabled()) << name;
    // The label carries both the access key, marked by "&", and the shortcut, which follows the
    // tab character.
    EXPECT_EQ(editor.action("undo")->label(), "&Undo\tCtrl-Z");
    EXPECT_EQ(editor.action("saveSetup")->description(), "Save the setup.");
}

} // namespace
} // namespace ryn::testing
