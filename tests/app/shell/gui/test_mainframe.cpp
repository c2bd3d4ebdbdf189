/*
 * Drives the real main frame and compares its menus, layout, action states, title and recent lists
 * with literal expectations. The tests change a project, a setting or an action through `frame`,
 * let the frame catch up with settle(), updateActionStates() or a pumped wait, and then read the
 * result back from the widgets. Menus are compared as flat lists, in which "-" is a separator, a
 * leading ">" is a submenu and the shortcut text is left out. Playback settings and recent logs
 * live in the shared UserSettings instance, so those tests set the values they depend on first.
 */
#include "shell_frame_fixture.h"

#include "workspace_lapstrip.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"
#include "workspace_workpage.h"

#include "dock_dockingpanel.h"
#include "dock_document.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_toolbarart.h"

#include <wx/menu.h>

namespace
{

using shelltest::menuItems;
using shelltest::subMenuItem;
using Items = std::vector<std::string>;
using A = FrameAction;

class MainFrameTest : public shelltest::MainFrameFixture
{
protected:
    // The index is the position in the menu bar, from 0 for File to 10 for Help. A menu inserted
    // in the middle shifts the numbers used throughout these tests.
    wxMenu* menu(int index) { return frame->menuBar()->GetMenu(index); }
    ulvo::gui::wx::Action& action(A id) { return frame->actions()[id]; }
    // Goes through the action, as a user's click would, so that the frame's own reaction is under
    // test. The menus are read only after settle().
    void setQuickMode(bool on)
    {
        action(A::QuickModeEnable).setChecked(on);
        settle();
    }
};

TEST_F(MainFrameTest, ElevenMenusInOrderAndTheLayoutFromToolBarToStatusBar)
{
    const Items titles{"&File", "&Edit",   "&Logger",     "&Data",      "&Playback", "&View",
                       "&Add",  "La&yout", "&Quick Mode", "&Configure", "&Help"};
    // An assertion that stops the test, because the loop below asks the menu bar for a label at
    // each expected position.
    ASSERT_EQ(titles.size(), frame->menuBar()->GetMenuCount());
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles[i], frame->menuBar()->GetMenuLabel(i).utf8_string());
    EXPECT_EQ(wxString("UlvoRyndesk"), frame->GetName());

    // Tool bar over lap strip over docking area, the whole width; the status bar below.
    const wxRect bar = frame->toolBar()->GetRect();
    const wxRect dock = frame->dockPanel()->GetRect();
    EXPECT_EQ(0, bar.y);
    // GetBottom() is the last row inside the rectangle: a bar 30 high at y 0 ends at 29, and the
    // dock may start at 30 or lower. The comparison is loose because the lap strip lies between
    // the two.
    EXPECT_LE(bar.GetBottom(), dock.y);
    EXPECT_EQ(frame->GetClientSize().x, dock.width);
    // The client area of a wx frame leaves out the status bar, so the dock has to fill it to the
    // last row: with a client height of 700, GetBottom() is 699.
    EXPECT_EQ(frame->GetClientSize().GetHeight(), dock.GetBottom() + 1);
    EXPECT_EQ(frame->statusBar(), frame->GetStatusBar());
    // BeforeFirst() returns the whole text when there is no dot, so both a bare "Ready" and a
    // longer message that starts with "Ready." pass.
    EXPECT_EQ(ulvo::String(L"Ready"), frame->statusBar()->message().BeforeFirst('.'));

    // The workspace is the document of the docking area and starts with one empty work page.
    MainDocumentPanel* panel = frame->documentPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel->dockDocument(), frame->dockPanel()->documentComponent());
    EXPECT_EQ(1, panel->pageCount());
    EXPECT_NE(nullptr, panel->currentWorkPage());
    EXPECT_EQ(panel->currentWorkPage(), frame->currentWorkPage());
    EXPECT_TRUE(panel->isEmptyWorkspace());
    // Fails only for a width of 0: a wxSize is fully specified when neither of its parts is -1.
    EXPECT_FALSE(panel->GetSize().IsFullySpecified() && panel->GetSize().x == 0);
}

TEST_F(MainFrameTest, FileMenuInProjectModeAndInQuickMode)
{
    const Items project{"&New Project...",
                        ">Open",
                        "-",
                        ">Recent Projects",
                        ">Recent Log Files",
                        "-",
                        "&Save Project",
                        "Save Project &As...",
                        "Save New &Version",
                        "-",
                        "Load Template...",
                        "Save &Template...",
                        "-",
                        ">Export...",
                        "-",
                        "&Close Project",
                        "-",
                        "E&xit"};
    // Separators count as positions, which puts the add and replace commands at 2 and 3, where the
    // shortcut checks at the end of this test look for them.
    const Items open{"&Open Project...",
                     "-",
                     "Open Log (&Add To Project)...",
                     "Open Log (&Replace In Project)...",
                     "&Open Log In Blank Project...",
                     "&Open Log In New Project..."};
    EXPECT_EQ(project, menuItems(menu(0)));
    EXPECT_EQ(open, menuItems(subMenuItem(menu(0), "Open")->GetSubMenu()));
    EXPECT_EQ((Items{"Trim Log File...", "Export KML..."}),
              menuItems(subMenuItem(menu(0), "Export...")->GetSubMenu()));
    const Items configure{"&Layer Appearance...", "&Project Setup...",      "-",
                          "&Preferences...",      "Keyboard &Shortcuts...", "Toggle Dark Theme"};
    EXPECT_EQ(configure, menuItems(menu(9)));
    EXPECT_EQ((Items{"&Enable Quick Mode", "&Log Download Closes All Files"}), menuItems(menu(8)));

    // The menu bar keeps its positions in quick mode; only the contents change. The project
    // commands go, and the log commands say "Session" instead of "Project".
    setQuickMode(true);
    const Items quick{"Open Log (&Add To Session)...",
                      "Open Log (&Replace In Session)...",
                      "-",
                      ">Recent Log Files",
                      "-",
                      "Load Template...",
                      "Save &Template...",
                      "-",
                      ">Export...",
                      "-",
                      "E&xit"};
    EXPECT_EQ(quick, menuItems(menu(0)));
    EXPECT_EQ((Items{"&Layer Appearance...", "-", "&Preferences...", "Keyboard &Shortcuts...",
                     "Toggle Dark Theme"}),
              menuItems(menu(9)));
    EXPECT_EQ((Items{"&Enable Quick Mode", "&Log Download Closes All Files", "Reset Quick Mode"}),
              menuItems(menu(8)));
    // The recent projects submenu is gone in quick mode and its accessor returns null, so code
    // that uses it has to allow for that. The recent logs submenu exists in both modes.
    EXPECT_EQ(nullptr, frame->recentProjectsMenu());
    EXPECT_NE(nullptr, frame->recentLogsMenu());

    // Leaving quick mode has to restore the very list seen before, with nothing left over and
    // nothing lost.
    setQuickMode(false);
    EXPECT_EQ(project, menuItems(menu(0)));
    // The shortcuts survive both relabellings.
    wxMenu* openMenu = subMenuItem(menu(0), "Open")->GetSubMenu();
    // Read from the wx item itself, since menuItems() drops the tab and the shortcut that follow
    // the label.
    EXPECT_EQ("Open Log (&Add To Project)...\tCtrl+O",
              openMenu->FindItemByPosition(2)->GetItemLabel().utf8_string());
    EXPECT_EQ("Open Log (&Replace In Project)...\tCtrl+L",
              openMenu->FindItemByPosition(3)->GetItemLabel().utf8_string());
}

TEST_F(MainFrameTest, TheOtherMenusFollowTheirTables)
{
    EXPECT_EQ((Items{"Select &All", "Select &None"}), menuItems(menu(1)));
    const Items logger{"New Logger Setup...",
                       "Load Logger Setup...",
                       "Convert Setup...",
                       "Extract Setup From Log...",
                       ">Recent Setup Files",
                       "-",
                       "Select Logger...",
                       "Download Log",
                       "Download Setup",
                       "Program Setup...",
                       "-",
                       "Erase Log",
                       "Erase Enhanced ECU Log Setup",
                       "-",
                       "Clear Zero Data",
                       "Queue Zero Data",
                       "-",
                       "Program Firmware...",
                       "-",
                       "Ethernet Diagnostics...",
                       "Engine History Log..."};
    EXPECT_EQ(logger, menuItems(menu(2)));
    // The list ends in a separator because the submenus of open logs are appended after it. These
    // eleven fixed items are the count the open-log test below starts from and returns to.
    const Items data{"Markers...",
                     "&Distance Channel Setup...",
                     "Edit &Maths...",
                     "-",
                     "Track Setup...",
                     "Load Track...",
                     "Save Track...",
                     "-",
                     "&Layers",
                     "Project &Explorer",
                     "-"};
    EXPECT_EQ(data, menuItems(menu(3)));
    EXPECT_EQ((Items{"Start/Stop", "Rewind", "Loop", ">Playback Range", ">Playback Rate"}),
              menuItems(menu(4)));
    // Only the number of entries is checked here; how rates map to their entries is covered by the
    // playback test.
    EXPECT_EQ(13u, subMenuItem(menu(4), "Playback Rate")->GetSubMenu()->GetMenuItemCount());
    const Items view{"Toggle Time / Distance Plot",
                     "Snap",
                     "Snap Setup...",
                     "-",
                     "Centre to Global Cursor",
                     "-",
                     "&Layers",
                     "Project &Explorer",
                     "&Channels",
                     "&Properties",
                     "&Notes",
                     "&Task Monitor"};
    EXPECT_EQ(view, menuItems(menu(5)));
    // The views, then the user-view section, empty while the collection is.
    EXPECT_EQ(20u, menu(6)->GetMenuItemCount());
    // Together with the count this pins the end of the menu: an extra or missing entry changes the
    // count, and one appended after the configure command changes the last label.
    EXPECT_EQ("&Configure...", menuItems(menu(6)).back());
    const Items layout{"New Tab...",
                       "-",
                       "Close All Tabs",
                       "-",
                       "Toggle Fullscreen Mode",
                       "-",
                       "Reset Workspace Layout",
                       "-",
                       "Tabs/Windows...",
                       "Previous Tab Group",
                       "Next Tab Group",
                       "-",
                       ">View Tab Group",
                       ">View Tab"};
    EXPECT_EQ(layout, menuItems(menu(7)));
    // Without RYN_UPDATES_TESTING_URL the test check is not offered.
    EXPECT_EQ((Items{"&Help...", "&About Ulvo Ryndesk...", "&Start Page...", "-", "Check for &Update"}),
              menuItems(menu(10)));
}

TEST_F(MainFrameTest, ShortcutsAndKeysOfTheActions)
{
    const auto shortcut = [&](ulvo::gui::wx::Action& a) { return a.accelerator().ToString().utf8_string(); };
    // Alt-F7 is the Project Explorer's alone, so a press never depends on the accelerator order.
    EXPECT_EQ("Alt+F7", shortcut(action(A::ViewProjectExplorer)));
    // An action without a shortcut has an accelerator that is not valid, rather than a null one.
    EXPECT_FALSE(action(A::SettingsPreferences).accelerator().IsOk());
    EXPECT_EQ(WXK_ESCAPE, action(A::EditSelectNone).accelerator().GetKeyCode());
    // Number 10 takes the 0 key, as the digits 1 to 9 cannot express it. Tabs and tab groups share
    // that key code, so the modifier flags have to be checked too: Ctrl for a tab, Ctrl+Shift for
    // a group.
    EXPECT_EQ('0', frame->actions().viewTab(10).accelerator().GetKeyCode());
    EXPECT_EQ(wxACCEL_CTRL, frame->actions().viewTab(10).accelerator().GetFlags());
    EXPECT_EQ('0', frame->actions().viewTabGroup(10).accelerator().GetKeyCode());
    EXPECT_EQ(wxACCEL_CTRL | wxACCEL_SHIFT, frame->actions().viewTabGroup(10).accelerator().GetFlags());
    EXPECT_EQ(ulvo::String(L"view_tab_10"), frame->actions().keyOf(frame->actions().viewTab(10)));
    EXPECT_EQ(ulvo::String(L"quick_mode_enable_"), frame->actions().keyOf(action(A::QuickModeEnable)));
    // Not every action has a key: for About the lookup gives an empty string, although the action
    // does have a description.
    EXPECT_EQ(ulvo::String(), frame->actions().keyOf(action(A::HelpAbout)));
    EXPECT_EQ(ulvo::String(L"About Ulvo Ryndesk"), action(A::HelpAbout).description());
    // Compares addresses: the published set must be this frame's own actions, not a copy.
    EXPECT_EQ(&frame->actions(), AppMainFrameActions::published());
}

TEST_F(MainFrameTest, EnabledStatesFollowTheProjectAndItsFile)
{
    // Leaves the frame with no project at all, which is a different state from the new, unsaved
    // project tested further down.
    frame->doCloseProject(false);
    frame->updateActionStates();
    EXPECT_FALSE(action(A::FileSave).isEnabled());
    EXPECT_FALSE(action(A::FileSaveAs).isEnabled());
    EXPECT_FALSE(action(A::FileSaveTemplate).isEnabled());
    EXPECT_FALSE(action(A::FileTrim).isEnabled());
    EXPECT_FALSE(action(A::FileExportKml).isEnabled());
    // Loading a template needs no open project, unlike saving one.
    EXPECT_TRUE(action(A::FileLoadTemplate).isEnabled());
    // No view holds the focus.
    EXPECT_FALSE(action(A::EditSelectAll).isEnabled());
    EXPECT_FALSE(action(A::EditSelectNone).isEnabled());

    frame->newProject();
    frame->updateActionStates();
    EXPECT_TRUE(action(A::FileSave).isEnabled());
    // A new project can be saved but has no path yet, and a new version needs one to start from.
    EXPECT_FALSE(action(A::FileSaveNewVersion).isEnabled());
    EXPECT_FALSE(action(A::FileTrim).isEnabled());
    // The path alone enables the command; the test writes no file there.
    frame->project()->setProjectPath(L"/data/run.rynp");
    frame->updateActionStates();
    EXPECT_TRUE(action(A::FileSaveNewVersion).isEnabled());

    setQuickMode(true);
    frame->updateActionStates();
    EXPECT_FALSE(action(A::FileOpen).isEnabled());
    EXPECT_FALSE(action(A::FileSave).isEnabled());
    // Save As stays enabled in quick mode, even though the quick mode File menu does not list it.
    EXPECT_TRUE(action(A::FileSaveAs).isEnabled());
}

TEST_F(MainFrameTest, RangeActionsActOnlyWhenTheyBecomeChecked)
{
    UserSettings& settings = UserSettings::instance();
    // Written straight into the settings, so the check marks know nothing of it until
    // updateActionStates() runs.
    settings.playbackRange = -3;
    frame->updateActionStates();
    EXPECT_TRUE(action(A::PlaybackRangeSelection).isChecked());
    // Checking another range unchecks the previous one, whose run must not undo the choice.
    action(A::PlaybackRangePrimary).setChecked(true);
    // Read without settle(): the action has to store its range within the setChecked() call.
    EXPECT_EQ(-4, settings.playbackRange);
    frame->updateActionStates();
    EXPECT_FALSE(action(A::PlaybackRangeSelection).isChecked());
    // Checked again because the refresh also sets check marks. An action that answered to being
    // unchecked could put its own -3 back here.
    EXPECT_EQ(-4, settings.playbackRange);

    // A rate that has an entry of its own checks that entry, and any other falls to the custom
    // one: 4 checks PlaybackRate4, 3 checks the custom entry, and 0.0625, which is 1/16, checks
    // PlaybackRate1_16.
    frame->setPlaybackRate(4);
    EXPECT_TRUE(action(A::PlaybackRate4).isChecked());
    EXPECT_FALSE(action(A::PlaybackRate1).isChecked());
    EXPECT_FALSE(action(A::PlaybackRateCustom).isChecked());
    frame->setPlaybackRate(3);
    EXPECT_TRUE(action(A::PlaybackRateCustom).isChecked());
    EXPECT_FALSE(action(A::PlaybackRate4).isChecked());
    frame->setPlaybackRate(0.0625);
    EXPECT_TRUE(action(A::PlaybackRate1_16).isChecked());
    EXPECT_FALSE(action(A::PlaybackRateCustom).isChecked());

    // Rates that would stop or poison playback are refused; others are held to a sane span.
    for (double refused : {0.0, -2.0, std::nan(""), HUGE_VAL})
    {
        // A refused rate leaves the last accepted one in place, the 0.0625 set above. This loop
        // therefore has to run before the clamping checks, which change the stored rate.
        frame->setPlaybackRate(refused);
        EXPECT_EQ(UserSettings::instance().playbackRate, 0.0625) << refused;
    }
    // Finite positive rates are clamped, not refused: 1e6 becomes 512 and 1e-6 becomes 1/512. Both
    // limits are powers of two, which a double holds exactly, so plain equality works.
    frame->setPlaybackRate(1e6);
    EXPECT_EQ(UserSettings::instance().playbackRate, 512.0);
    frame->setPlaybackRate(1e-6);
    EXPECT_EQ(UserSettings::instance().playbackRate, 1.0 / 512);
}

TEST_F(MainFrameTest, TitleShowsTheProjectAndItsModifiedMark)
{
    // With no project the title is just the program name and version. titleText() gives the text
    // the frame would show now, while GetTitle() reads the window and is checked after settle().
    EXPECT_EQ(ulvo::String(L"Ulvo Ryndesk 4.2.38"), frame->titleText());
    frame->newProject();
    settle();
    EXPECT_EQ(wxString("Untitled - Ulvo Ryndesk 4.2.38"), frame->GetTitle());
    frame->setModified(true);
    settle();
    EXPECT_EQ(wxString("*Untitled [Modified] - Ulvo Ryndesk 4.2.38"), frame->GetTitle());
    frame->setModified(false);
    // While a load suspends the modified mark, a change shows nothing.
    frame->suspendModified(true);
    frame->setModified(true);
    frame->suspendModified(false);
    frame->setModified(true);
    settle();
    EXPECT_EQ(wxString("Untitled - Ulvo Ryndesk 4.2.38"), frame->titleText());
    // The title takes the last part of the path and keeps its extension, so "/data/Run 3.rynp"
    // shows as "Run 3.rynp".
    frame->project()->setProjectPath(L"/data/Run 3.rynp");
    frame->setModified(true);
    EXPECT_EQ(ulvo::String(L"*Run 3.rynp [Modified] - Ulvo Ryndesk 4.2.38"), frame->titleText());
    frame->doCloseProject(false);
    EXPECT_EQ(ulvo::String(L"Ulvo Ryndesk 4.2.38"), frame->titleText());
}

// A list file holding `paths`, most recent first, written by a list of its own.
std::string recentListFile(const std::string& name, const std::vector<std::wstring>& paths)
{
    const std::string file = (std::filesystem::temp_directory_path() / name).string();
    ulvo::RecentFileList list;
    // Set before the first add(), because no call here saves the list explicitly: the file is
    // written as entries are added.
    list.setFilePath(ulvo::fromUtf8(file.c_str()));
    // Each added entry goes to the top, so the paths are added from last to first. For {a, b}, b
    // goes in first and a then lands above it.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        list.add(*it);
    return file;
}

TEST_F(MainFrameTest, RecentLabelsNumberTheEntriesKeepAmpersandsAndDropStaleOnes)
{
    ulvo::RecentFileList& logs = UserSettings::instance().recentLogs();
    // A single ampersand in a menu label marks the mnemonic, so the one in the file name has to be
    // doubled: "b & c" becomes "b && c".
    logs.load(ulvo::fromUtf8(recentListFile("two.xml", {L"/data/a.wnlog", L"/data/b & c.wnlog"}).c_str()));
    frame->updateRecentMenus(true);
    EXPECT_EQ((Items{"&1 /data/a.wnlog", "&2 /data/b && c.wnlog"}), menuItems(frame->recentLogsMenu()));

    std::vector<std::wstring> ten;
    for (int i = 1; i <= 10; ++i)
        ten.push_back(L"/data/" + std::to_wstring(i) + L".wnlog");
    // Ten entries check that the numbering goes on into two digits and that the last label is
    // still built from its own path.
    logs.load(ulvo::fromUtf8(recentListFile("ten.xml", ten).c_str()));
    frame->updateRecentMenus(true);
    EXPECT_EQ(10u, menuItems(frame->recentLogsMenu()).size());
    EXPECT_EQ("&10 /data/10.wnlog", menuItems(frame->recentLogsMenu()).back());

    // A shorter list leaves no label of the longer one behind.
    logs.load(ulvo::fromUtf8(recentListFile("one.xml", {L"/data/only.wnlog"}).c_str()));
    frame->updateRecentMenus(true);
    EXPECT_EQ((Items{"&1 /data/only.wnlog"}), menuItems(frame->recentLogsMenu()));
    // Slots count from 0, so slot 1 is the second entry. It held "/data/2.wnlog" a moment ago and
    // must now be blank, not merely missing from the menu.
    EXPECT_TRUE(frame->actions().recent(RecentList::Logs, 1).label().empty());
}

TEST_F(MainFrameTest, EachOpenLogGetsItsSubMenuAfterTheDataMenusFixedItems)
{
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(logs.generate("sized", {"400", "1000"}, "make_wnlog.py"));
    const ulvo::String path = ulvo::fromUtf8(logs.path("sized.wnlog").c_str());
    ASSERT_TRUE(frame->openLogFile(path));
    // This pointer is used both after the log opens and after it closes, so the test relies on the
    // frame editing the Data menu in place rather than replacing it.
    wxMenu* data = menu(3);
    // Eleven fixed items plus one submenu make 12. The wait pumps events because the submenu need
    // not be there as soon as openLogFile() returns.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return data->GetMenuItemCount() == 12; }));
    wxMenuItem* logItem = data->FindItemByPosition(11);
    ASSERT_TRUE(logItem->IsSubMenu());
    // The label shows only the file name, while the help text carries the full path, which can
    // tell apart logs of the same name.
    EXPECT_EQ(wxString("sized.wnlog"), logItem->GetItemLabel());
    EXPECT_EQ(wxString(path), logItem->GetHelp());
    const Items items{"Log Markers",    "Log Notes",  "-",
                      "Reload",         "Edit Setup", "Extract Setup to File...",
                      "Save Log As...", "Explore...", "Clear all offsets"};
    EXPECT_EQ(items, menuItems(logItem->GetSubMenu()));
    EXPECT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return frame->titleText().StartsWith(L"[sized.wnlog] - "); }));
    // Entry 0 is the most recent, so the log just opened has to be at the top of the list.
    EXPECT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return UserSettings::instance().recentLogs().fileAt(0) == path; }));

    // Closing the logs removes the submenu and brings the count back to 11, with the trailing
    // separator kept. The item pointer taken above must not be used after this.
    frame->project()->closeAllLogFiles();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return data->GetMenuItemCount() == 11; }));
}

} // namespace
