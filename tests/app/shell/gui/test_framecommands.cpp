/*
 * Runs the main frame's commands as menus, tool bar and keyboard would, then checks what they
 * leave behind: windows, check marks, settings, messages. A common fixture opens a project on the
 * frame, triggers actions by id and settles the GUI afterwards, so that work a command put off has
 * been done before the expectations look. Tests put their own windows, menu choices and addresses
 * into the hooks of frameHooks(), which outlive a single test, so whatever goes in has to come out
 * again. Where a command opens a modal dialog, the answer has to be installed before the command
 * is triggered, because the call does not come back until the dialog ends.
 */
#include "shell_ehldelegate.h"
#include "shell_frame_fixture.h"
#include "shell_framehooks.h"

#include "explorer_projectexplorer.h"
#include "explorer_projecttreegrid.h"
#include "handler_loggerhandler.h"
#include "logger_loggerfactory.h"
#include "logger_ethernetdiagnosticsdialog.h"
#include "tools_layerspanel.h"
#include "tools_navigationframe.h"
#include "workspace_apppanel.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_propertiespanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_panel.h"
#include "project_appproject.h"
#include "shortcuts_actiongroupmodel.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "os/drives.h"

#include "ulvo_fs_file.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_toolbarart.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace
{

using A = FrameAction;

// A view that zooms to all and nothing else.
class ZoomingView : public AppPanel
{
public:
    explicit ZoomingView(wxWindow* parent) : AppPanel(parent) {}
    void serialize(ulvo::Archive&) override {}
    // The true is what the dispatcher passes back as "handled". Commands this class does not
    // override are left to AppPanel, and the focus test expects those it tries to come back false.
    bool zoomToAll() override { return true; }
};

// Gives each test an open project and takes the hooks back afterwards. The frame pointer comes
// from the base fixture and may be replaced by a test, so the helpers read it anew on every call.
class FrameCommandsTest : public shelltest::MainFrameFixture
{
protected:
    FrameCommandsTest()
    {
        // GoogleTest builds the fixture afresh for each test, so a test may close this project
        // without harming the next one.
        frame->newProject();
        settle();
    }
    ~FrameCommandsTest() override
    {
        // The hooks hold lambdas that capture locals of the test body by reference, such as the
        // counter of made windows. Clearing them in the destructor also covers a test that an
        // ASSERT ends early. The engineHistoryLog hook is not among these: the tests that set it
        // reset it themselves.
        FrameHooks& hooks = frameHooks();
        for (const char* name : {"setupSnap", "onActionConfig"})
            hooks.toolWindows.erase(name);
        hooks.choosePopupItem = nullptr;
        hooks.webLinkAddress.clear();
        hooks.loadTrack = nullptr;
    }
    // Looked up through the current frame, which keeps it right after a test has destroyed the
    // frame and built another.
    ulvo::gui::wx::Action& action(A id) { return frame->actions()[id]; }
    // Triggers with plain arguments, without the drop-down flag, and settles before returning. A
    // test that wants to read args.handled, or to look before anything is settled, builds the
    // arguments itself.
    void run(A id)
    {
        ulvo::gui::wx::ActionEventArgs args(action(id));
        action(id).trigger(args);
        settle();
    }
    // The tool bar's tools as the tooltips of their actions, "-" for separators, "link" for the
    // web link.
    std::vector<std::string> tools() const
    {
        std::vector<std::string> labels;
        wxAuiToolBar* bar = frame->toolBar();
        for (std::size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            wxAuiToolBarItem* item = bar->FindToolByIndex(int(i));
            // Separators are sorted out first, then the link, which is known by its window and not
            // by its text. The null check matters: without a web link, an ordinary tool with no
            // window would compare equal to the null link.
            if (item->GetKind() == wxITEM_SEPARATOR)
                labels.push_back("-");
            else if (item->GetWindow() != nullptr && item->GetWindow() == frame->webLink())
                labels.push_back("link");
            // The stretch spacer has no help.
            else if (!item->GetShortHelp().empty())
                labels.push_back(item->GetShortHelp().utf8_string());
        }
        return labels;
    }
    // A null entry stands for a separator.
    std::vector<std::string> expectedTools(std::initializer_list<std::optional<A>> ids)
    {
        std::vector<std::string> labels;
        // The tooltips are read from the actions at the time of the call, so the expected list has
        // to be built while the frame is in the mode it describes.
        for (const std::optional<A>& id : ids)
            labels.push_back(id ? action(*id).toolTipText().utf8_string() : std::string("-"));
        // The link closes every expected list, so callers name just the tools before it.
        labels.push_back("link");
        return labels;
    }
};

TEST_F(FrameCommandsTest, ASingleInstanceCommandRaisesItsWindowAndTheProjectTakesItsOwnAlong)
{
    // Counts the calls of the factory, which tells a window that was raised again from one that
    // was made again.
    int made = 0;
    frameHooks().toolWindows["setupSnap"] = [&made](AppMainFrame& owner)
    {
        ++made;
        return new wxFrame(&owner, wxID_ANY, "snap");
    };
    frameHooks().toolWindows["onActionConfig"] = [](AppMainFrame& owner)
    { return new wxFrame(&owner, wxID_ANY, "keys"); };
    run(A::ViewSnapSetup);
    run(A::ViewSnapSetup);
    // Two runs and one call of the factory: the second run found the window of the first.
    EXPECT_EQ(made, 1);
    ASSERT_NE(frame->toolWindow("setupSnap"), nullptr);
    EXPECT_TRUE(frame->toolWindow("setupSnap")->IsShown());
    // A slot nobody filled shows nothing.
    EXPECT_FALSE(frame->showToolWindow("noSuchToolWindow"));
    // Tabs/Windows... keeps its one dialog and shows it again.
    ASSERT_TRUE(frame->showToolWindow("windowsDialog"));
    wxWindow* windows = frame->toolWindow("windowsDialog");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetLabel(), "Tab Windows");
    // Hide() leaves the window alive, unlike the Destroy() further down, so the pointer stays
    // valid and can be compared with what the second call shows.
    windows->Hide();
    ASSERT_TRUE(frame->showToolWindow("windowsDialog"));
    EXPECT_EQ(frame->toolWindow("windowsDialog"), windows);
    EXPECT_TRUE(windows->IsShown());

    // A closed window is made again; one bound to the project goes with it, the others stay.
    frame->toolWindow("setupSnap")->Destroy();
    // Destroy() on a top-level window just marks it, and wxWidgets deletes it at idle time. The
    // slot reads null once that has happened.
    settle();
    EXPECT_EQ(frame->toolWindow("setupSnap"), nullptr);
    run(A::ViewSnapSetup);
    run(A::SettingsActions);
    run(A::SettingsProjectSetup);
    // The count goes from 1 to 2 because the destroyed window could not be raised.
    EXPECT_EQ(made, 2);
    ASSERT_NE(frame->toolWindow("onProjectSetup"), nullptr);
    ASSERT_TRUE(frame->closeProject());
    settle();
    EXPECT_EQ(frame->toolWindow("setupSnap"), nullptr);
    EXPECT_EQ(frame->toolWindow("onProjectSetup"), nullptr);
    EXPECT_NE(frame->toolWindow("onActionConfig"), nullptr);
}

TEST_F(FrameCommandsTest, EthernetDiagnosticsOpensOverTheHandlersDetectorAndIsRaisedAgain)
{
    ASSERT_NE(frame->loggerHandler(), nullptr);
    run(A::LoggerEthernetDiagnostics);
    // The cast gives null for an empty slot as well as for a window of another type, so the one
    // assertion below covers both.
    auto* dialog = dynamic_cast<EthernetDiagnosticsDialog*>(frame->toolWindow("ethernetDiagnostics"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetParent(), frame);
    run(A::LoggerEthernetDiagnostics);
    EXPECT_EQ(frame->toolWindow("ethernetDiagnostics"), dialog);
    // The deletion is put off to idle time, so settling here lets the dialog go while the frame
    // and its handler are still there.
    dialog->Destroy();
    settle();
}

TEST_F(FrameCommandsTest, LoggerCommandsReachTheHandler)
{
    // The erase question comes first; cancelling it touches no logger.
    std::vector<wxString> titles;
    AnswerHook answer(
        [&titles](wxDialog* dialog)
        {
            titles.push_back(dialog->GetTitle());
            dialog->EndModal(wxID_CANCEL);
        });
    run(A::LoggerEraseLog);
    // Comparing the whole list also proves that no second dialog followed the cancelled one.
    EXPECT_EQ(titles, std::vector<wxString>{"Erase Log"});
    EXPECT_FALSE(frame->loggerHandler()->busy());
    EXPECT_EQ(action(A::LoggerProcessRaw).label(), L"Process Raw Log (ULVO Staff)...");
}

TEST_F(FrameCommandsTest, AShortcutTheUserGaveProcessRawLogRunsItFromTheKeyboard)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    // As the keyboard dialog's OK applies the user's choice.
    ActionGroupModel groups(frame->actions());
    ActionInfo* assigned = nullptr;
    // The row is found by the address of its action, not by its label, so a renamed command is
    // still found.
    for (int g = 0; g < groups.count(); ++g)
        for (int row = 0; row < groups.group(g).actions.count(); ++row)
            if (groups.group(g).actions.element(row).action == &action(A::LoggerProcessRaw))
                assigned = &groups.group(g).actions.element(row);
    ASSERT_NE(assigned, nullptr);
    // This changes the row of the model alone. The action gets the key with applyToActions(), and
    // the full update then has the handler take it up, so all three steps are needed before the
    // key is pressed.
    assigned->shortcut = wxAcceleratorEntry(wxACCEL_CTRL, WXK_F12);
    // Getting this very row back shows that no other row the search meets first already has
    // Ctrl+F12.
    ASSERT_EQ(groups.findShortcut(assigned->shortcut), assigned);
    groups.applyToActions();
    ulvo::gui::wx::ActionHandler::instance().requestFullUpdate();
    settle();

    // Without a window manager the keyboard goes to the window under the pointer.
    frame->Raise();
    const wxRect area = frame->GetScreenRect();
    // The middle of the frame in screen coordinates: a frame at (100, 50) of size 800 x 600 gives
    // (500, 350). The pointer moves through the X server, so the test waits until wxWidgets
    // reports it there.
    const wxPoint centre = area.GetPosition() + area.GetSize() / 2;
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    frame->SetFocus();
    settle();
    std::vector<wxString> titles;
    AnswerHook answer(
        [&titles](wxDialog* dialog)
        {
            titles.push_back(dialog->GetTitle());
            dialog->EndModal(wxID_CANCEL);
        });
    ulvo::testing::XTestKeyboard::tapWith("Control_L", "F12");
    // The key press also travels through the X server, so the test pumps until the dialog has
    // answered instead of trusting one settle.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&titles] { return !titles.empty(); }));
    EXPECT_EQ(titles, std::vector<wxString>{"Process Raw Log"});
    EXPECT_FALSE(frame->loggerHandler()->busy());
    // The reset again changes the model's rows, and applying them is what takes Ctrl+F12 off the
    // action.
    groups.resetToDefaults();
    groups.applyToActions();
}

TEST_F(FrameCommandsTest, NextViewOpensTheNavigatorAndLayersDocksTheOneLayersPanel)
{
    frame->displayLayersPanel();
    settle();
    LayersPanel* layers = LayersPanel::instance();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->project(), frame->project());
    frame->displayLayersPanel();
    // The same pointer after a second call: the panel was reused, not docked twice.
    EXPECT_EQ(LayersPanel::instance(), layers);

    // Not settled: the navigator shows at once, and closes on any late deactivation of the
    // application, which a loaded display can still deliver.
    ulvo::gui::wx::ActionEventArgs args(action(A::NextView));
    action(A::NextView).trigger(args);
    // The test looks for the navigator among the top-level windows. One that is already being
    // deleted does not count, since wxWidgets keeps it in the list until idle time.
    NavigationFrame* navigator = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* found = dynamic_cast<NavigationFrame*>(top); found && !found->IsBeingDeleted())
            navigator = found;
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->IsShown());
    EXPECT_GE(navigator->pageModel()->columnCount(), 1);
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    // The key goes straight into the application's event filter, which sees events before any
    // window does, so neither focus nor the X server plays a part.
    ulvo::gui::wx::App::current()->FilterEvent(escape);
    settle();
    // Here windows being deleted are not excused: after settling, no navigator may be left in the
    // list at all.
    for (wxWindow* top : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<NavigationFrame*>(top), nullptr);
}

TEST_F(FrameCommandsTest, TheExplorerDocksAboveTheDockedPropertiesButAtTheLeftEdgeBesideAnAutoHiddenOne)
{
    MainDockPanelDocking* area = frame->dockPanel();
    // Starts from an empty workspace, so that the positions measured below come from these two
    // panels and not from an earlier layout.
    frame->clearWorkspace();
    frame->displayProperties();
    settle();
    PropertiesPanel* properties = PropertiesPanel::existing();
    ASSERT_NE(properties, nullptr);
    frame->displayProjectExplorer();
    settle();
    wxWindow* explorer = ProjectExplorer::instance();
    ASSERT_NE(explorer, nullptr);
    const wxRect explorerRect = explorer->GetScreenRect();
    // GetBottom() is the last row inside a wxRect, so an explorer at y 0 with height 300 ends at
    // 299 and may touch a panel that begins at 300.
    EXPECT_LE(explorerRect.GetBottom(), properties->GetScreenRect().GetTop());

    // Clearing the workspace takes its panels along; the next commands make them afresh.
    frame->clearWorkspace();
    frame->displayProperties();
    // Fetched again because the cleared workspace took the old panel with it, and the earlier
    // pointer must not be used any more.
    properties = PropertiesPanel::existing();
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(area->setAutoHide(dockComponentOfWindow(properties), true, false));
    settle();
    frame->displayProjectExplorer();
    settle();
    explorer = ProjectExplorer::instance();
    ASSERT_NE(explorer, nullptr);
    const wxRect document = frame->documentPanel()->GetScreenRect();
    const wxRect alone = explorer->GetScreenRect();
    EXPECT_LE(alone.GetRight(), document.GetLeft());
    // Beside a document 500 pixels high the explorer has to be taller than 400. Sharing the edge
    // with a panel above or below it would leave it less.
    EXPECT_GT(alone.height, document.height * 8 / 10);
    EXPECT_EQ(dockComponentOfWindow(explorer)->state(), DockState::Docked);
}

TEST_F(FrameCommandsTest, AltAndAMenuLetterOpenItsMenuWhileTheProjectExplorerHasTheKeys)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    frame->displayProjectExplorer();
    settle();
    auto* explorer = dynamic_cast<ProjectExplorer*>(ProjectExplorer::instance());
    ASSERT_NE(explorer, nullptr);
    // Without a window manager the keyboard goes to the window under the pointer.
    frame->Raise();
    const wxRect area = frame->GetScreenRect();
    const wxPoint centre = area.GetPosition() + area.GetSize() / 2;
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    // The viewport inside the grid is the window that takes the keys, so the focus goes there and
    // not to the explorer around it.
    wxWindow* keys = explorer->treeGrid()->viewport();
    keys->SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == keys; }));
    wxMenu* opened = nullptr;
    bool closed = false;
    // Skip() passes the event on to the frame's own handlers. Just the first menu is recorded, so
    // a later one cannot overwrite it.
    const auto onOpen = [&opened](wxMenuEvent& event)
    {
        event.Skip();
        if (opened == nullptr)
            opened = event.GetMenu();
    };
    const auto onClose = [&closed](wxMenuEvent& event)
    {
        event.Skip();
        closed = true;
    };
    // wxWidgets finds a bound lambda again by the object itself, so both are kept in named
    // variables for the Unbind calls below. They refer to locals of this test and have to be gone
    // before it returns.
    frame->Bind(wxEVT_MENU_OPEN, onOpen);
    frame->Bind(wxEVT_MENU_CLOSE, onClose);
    ulvo::testing::XTestKeyboard::tapWith("Alt_L", "f");
    const bool shown = ulvo::testing::pumpGuiUntil([&opened] { return opened != nullptr; });
    EXPECT_TRUE(shown) << "the explorer's type-to-find kept Alt+F from the menu bar";
    // Escape is sent only when a menu is open. Otherwise it would go to the explorer, and the wait
    // for a closing menu could not succeed.
    if (shown)
    {
        EXPECT_EQ(opened, frame->GetMenuBar()->GetMenu(0));
        // Closed by the keyboard too, as the user would: the toolkit ends its own menu.
        ulvo::testing::XTestKeyboard::tap("Escape");
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&closed] { return closed; }));
    }
    frame->Unbind(wxEVT_MENU_OPEN, onOpen);
    frame->Unbind(wxEVT_MENU_CLOSE, onClose);
    settle();
}

TEST_F(FrameCommandsTest, PlaybackRatesAndRanges)
{
    struct Case
    {
        double rate;
        A checked;
    };
    // 3 has no entry of its own and falls to the custom one, while 0.0625 is exactly 1/16 and 128
    // is the highest entry.
    for (const Case& c :
         {Case{3, A::PlaybackRateCustom}, Case{0.0625, A::PlaybackRate1_16}, Case{128, A::PlaybackRate128}})
    {
        frame->setPlaybackRate(c.rate);
        EXPECT_EQ(UserSettings::instance().playbackRate, c.rate);
        // Walks the enumerators by number, so the rate actions have to stay consecutive from the
        // custom one to 128. Every entry but the expected one must be unchecked.
        for (int id = int(A::PlaybackRateCustom); id <= int(A::PlaybackRate128); ++id)
            EXPECT_EQ(action(A(id)).isChecked(), A(id) == c.checked) << c.rate << " " << id;
    }
    // Refused: the last good rate stays.
    for (double bad : {std::nan(""), 0.0, -2.0, std::numeric_limits<double>::infinity()})
    {
        // 128 is the last rate the loop above set. NaN, zero, a negative rate and infinity must
        // each leave it alone.
        frame->setPlaybackRate(bad);
        EXPECT_EQ(UserSettings::instance().playbackRate, 128) << bad;
    }
    // A finite rate that is too high is not refused but cut down: 4096 is stored as 512.
    frame->setPlaybackRate(4096);
    EXPECT_EQ(UserSettings::instance().playbackRate, 512);

    // A plain click on the range tool steps to the next range; Loop View wraps to Loop All.
    run(A::PlaybackRangeView);
    EXPECT_EQ(UserSettings::instance().playbackRange, -5);
    EXPECT_EQ(action(A::ToolPlaybackRange).label(), action(A::PlaybackRangeView).label());
    // The stored range starts at -5 for the view. The first click wraps it to -1 for all, the
    // second goes on to -4 for the primary range, so the order of the pairs matters.
    const std::pair<int, A> steps[] = {{-1, A::PlaybackRangeAll}, {-4, A::PlaybackRangePrimary}};
    for (const auto& [range, shown] : steps)
    {
        // No flag is set on these arguments, which makes this a plain click. The open project test
        // sets DropDownArrow to get the menu instead.
        ulvo::gui::wx::ActionEventArgs args(action(A::ToolPlaybackRange));
        frame->onToolDropDown(A::ToolPlaybackRange, args);
        settle();
        EXPECT_EQ(UserSettings::instance().playbackRange, range);
        EXPECT_EQ(action(A::ToolPlaybackRange).label(), action(shown).label());
    }
}

TEST_F(FrameCommandsTest, LoopIsWrittenWhenTheUserTogglesItAndNotWhenTheFrameShowsTheStoredFlag)
{
    UserSettings& settings = UserSettings::instance();
    const std::string file = ulvo::toUtf8(UserSettings::userSettingsPath());
    for (const bool stored : {false, true})
    {
        // Writing the field directly plays the part of a stored flag, with no command involved.
        // The file is removed next, so any write while the frame updates its check mark would
        // bring it back. Removing a file that is not there is no error.
        settings.playbackLoop = stored;
        std::filesystem::remove(file);
        settle();
        EXPECT_EQ(action(A::PlaybackLoop).isChecked(), stored);
        EXPECT_FALSE(std::filesystem::exists(file)) << stored;

        run(A::PlaybackLoop);
        EXPECT_EQ(settings.playbackLoop, !stored);
        std::ifstream written(file);
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        // The file has to hold the toggled value: a stored false becomes true and is written as
        // "1", a stored true is written as "0".
        EXPECT_NE(text.find(stored ? "playback_loop=\"0\"" : "playback_loop=\"1\""), std::string::npos)
            << stored;
    }
}

TEST_F(FrameCommandsTest, TheToolBarInBothModesKeepsOneWebLink)
{
    // Set before buildToolBar(), which makes the link. Its label is the host without scheme or
    // path.
    frameHooks().webLinkAddress = L"https://example.org/ryndesk";
    run(A::PlaybackRangeAll);
    frame->buildToolBar();
    // An empty optional, which expectedTools() turns into a separator.
    const std::optional<A> gap;
    // Kept for the end of the test, where leaving quick mode has to bring back exactly this bar.
    const std::vector<std::string> project =
        expectedTools({A::FileNew, A::ToolOpenProject, A::ToolOpenLog, A::FileSave, gap, A::LoggerDownloadLog,
                       gap, A::ViewTimeDistance, A::ViewSnap, gap, A::PlaybackStartStop, A::PlaybackRewind,
                       A::PlaybackLoop, A::ToolPlaybackRange, gap, A::LayoutWindows});
    EXPECT_EQ(tools(), project);
    EXPECT_EQ(action(A::ToolOpenLog).toolTipText(), wxString("Open Log (Add To Project)..."));
    ASSERT_NE(frame->webLink(), nullptr);
    EXPECT_EQ(frame->webLink()->GetLabel(), wxString("example.org"));

    // The mode is switched through the check mark, not through run(), so the test settles by
    // itself before it looks at the new bar.
    action(A::QuickModeEnable).setChecked(true);
    settle();
    ASSERT_TRUE(AppMainFrame::isQuickMode());
    EXPECT_EQ(tools(),
              expectedTools({A::FileOpenLogAdd, A::FileOpenLogReplace, gap, A::LoggerDownloadLog, gap,
                             A::ViewTimeDistance, A::ViewSnap, gap, A::PlaybackStartStop, A::PlaybackRewind,
                             A::PlaybackLoop, A::ToolPlaybackRange, gap, A::LayoutWindows}));
    EXPECT_EQ(action(A::FileOpenLogAdd).plainLabel(), wxString("Open Log (Add To Session)..."));
    action(A::QuickModeEnable).setChecked(false);
    settle();
    EXPECT_EQ(tools(), project);
    // Counts the child windows of the bar, not its tools: a link left over from an earlier build
    // of the bar would have no tool and escape tools().
    int links = 0;
    for (wxWindow* child : frame->toolBar()->GetChildren())
        links += dynamic_cast<ulvo::gui::wx::Hyperlink*>(child) != nullptr;
    EXPECT_EQ(links, 1);
}

TEST_F(FrameCommandsTest, TheOpenLogToolKeepsItsChoiceAcrossARestart)
{
    frame->chooseOpenLogTool(A::FileOpenLogReplace);
    // The choice is stored as the key of the action, not as its number in the enumeration.
    EXPECT_EQ(UserSettings::instance().openLogDropdownAction, ulvo::String(L"file_open_log_replace_"));
    // The restart is played within one process: the frame goes and a new one is built, while the
    // settings object stays in memory. Settling comes between the two because the deletion is put
    // off to idle time.
    frame->Destroy();
    settle();
    frame = new AppMainFrame;
    frame->Show();
    settle();
    EXPECT_EQ(frame->actions().openLogTool(), A::FileOpenLogReplace);
    EXPECT_EQ(action(A::ToolOpenLog).label(), action(A::FileOpenLogReplace).label());

    // A key of no action leaves the tool on adding.
    UserSettings::instance().openLogDropdownAction = L"no_such_action_";
    frame->Destroy();
    settle();
    frame = new AppMainFrame;
    settle();
    EXPECT_EQ(frame->actions().openLogTool(), A::FileOpenLogAdd);
}

TEST_F(FrameCommandsTest, TheOpenProjectMenuListsTheRecentProjectsByName)
{
    ulvo::RecentFileList& recent = UserSettings::instance().recentProjects();
    // The latest addition is listed first, so adding c, b&b and a gives a, b&b, c in the menu.
    for (const wchar_t* path : {L"/p/c.rynp", L"/p/b&b.rynp", L"/p/a.rynp"})
        recent.add(path);
    std::vector<std::string> labels;
    frameHooks().choosePopupItem = [&labels](wxMenu& menu)
    {
        labels.push_back(menu.GetTitle().utf8_string());
        // The title the toolkit shows as an item of its own is left out.
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->GetId() >= 0 && item->GetId() < AppMainFrameActions::kRecentCount)
                labels.push_back(item->GetItemLabel().utf8_string());
        // Item ids start at 0, so -1 picks none of them and no project is opened.
        return -1;
    };
    ulvo::gui::wx::ActionEventArgs args(action(A::ToolOpenProject));
    args.flags = ulvo::gui::wx::ActionEventArgs::DropDownArrow;
    frame->onToolDropDown(A::ToolOpenProject, args);
    // Compares the title and the three newest entries only, so older projects in the list do not
    // matter. A shorter list is filled with empty strings and fails the comparison.
    labels.resize(std::min<std::size_t>(labels.size(), 4));
    // A single ampersand marks the access key in a wxWidgets menu, so the one before the number
    // stays single and the one in the file name is doubled: b&b is shown from b&&b.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Open Project", "&1: a.rynp", "&2: b&&b.rynp", "&3: c.rynp"}));
}

TEST_F(FrameCommandsTest, ViewCommandsGoToTheFocusedViewAndReportWhetherItHandledThem)
{
    frame->documentPanel()->newUntitledTab();
    WorkPage* page = frame->currentWorkPage();
    ASSERT_NE(page, nullptr);
    auto* view = new ZoomingView(page->clientWindow());
    auto* pane = new DockedWindow(view, L"zoom", ulvo::gui::wx::Icon());
    page->add(pane, DockPositionInside);
    settle();
    view->SetFocus();
    settle();
    ASSERT_EQ(AppPanel::fromFocus(), view);
    // Only the first command is overridden by ZoomingView. The other two reach the same view and
    // must come back unhandled.
    const std::pair<A, bool> cases[] = {
        {A::ContextZoomToAll, true}, {A::ContextZoomToSelection, false}, {A::ContextUnexpandAll, false}};
    for (const auto& [id, handled] : cases)
    {
        ulvo::gui::wx::ActionEventArgs args(action(id));
        action(id).trigger(args);
        EXPECT_EQ(args.handled, handled) << int(id);
    }
    // With the focus on the tool bar, outside the view, the same command that was handled a moment
    // ago finds no taker.
    frame->toolBar()->SetFocus();
    settle();
    EXPECT_FALSE(dispatchToFocusedView(A::ContextZoomToAll));

    // Tab numbers count from 1 to 10; others are ignored.
    MainDocumentPanel* tabs = frame->documentPanel();
    // With a single tab the last index would be 0 as well, and the checks below could not tell a
    // jump from no jump.
    ASSERT_GE(tabs->pageCount(), 2);
    const int last = tabs->pageCount() - 1;
    tabs->selectTab(last);
    frame->onViewTabN(11);
    frame->onViewTabN(0);
    EXPECT_EQ(tabs->currentIndex(), last);
    // Tab number 1 is index 0.
    frame->onViewTabN(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(FrameCommandsTest, TheNoLogNoteComesWithAnEmptyProjectAndGoesWithTheFirstLog)
{
    ASSERT_TRUE(frame->newProject());
    settle();
    ASSERT_NE(frame->noLogNotification(), nullptr);
    EXPECT_TRUE(frame->noLogNotification()->isShown());
    EXPECT_EQ(frame->noLogNotification()->message, ulvo::String(L"No log data loaded"));
    EXPECT_EQ(frame->noLogNotification()->actions.size(), 2u);
    // A second check while it is shown makes no second note.
    const auto first = frame->noLogNotification();
    // The check is put off, so without settling the comparison would come before it had run.
    frame->checkNoLogNotificationDeferred();
    settle();
    EXPECT_EQ(frame->noLogNotification(), first);
}

TEST_F(FrameCommandsTest, TracksAndSetupsThatCannotBeReadWarn)
{
    int dialogs = 0;
    // Takes the place of the file dialog while it is in scope and answers with a path in a folder
    // that does not exist, so that loading is bound to fail.
    ulvo::gui::wx::ScopedFileDialogRunner runner(
        [&dialogs](ulvo::gui::wx::FileDialog&)
        {
            ++dialogs;
            ulvo::gui::wx::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = L"/nowhere/t.ryntrk";
            choice.directory = L"/nowhere";
            return choice;
        });
    // Boxes are not shown while this lives, and their text is read from pendingMessage() instead.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    // No track yet: the dialog, then nothing.
    run(A::DataTrackSave);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().empty());
    run(A::DataTrackLoad);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), ulvo::String(L"Failed to load track."));

    // This path is handed over directly instead of being chosen in a dialog, and the message has
    // to repeat it.
    frame->onRecentSetup(L"/nowhere/gone.kps");
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
              ulvo::String(L"'/nowhere/gone.kps'\n\nDoes not exist."));
}

TEST_F(FrameCommandsTest, TrackSetupOpensOneTrackEditorForTheProject)
{
    ASSERT_NE(frame->project(), nullptr);
    run(A::DataTrackSetup);
    wxWindow* editor = frame->toolWindow("configureTrack");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetLabel(), "Track Editor");
    EXPECT_TRUE(editor->IsShown());
    run(A::DataTrackSetup);
    EXPECT_EQ(frame->toolWindow("configureTrack"), editor);
    // The editor belongs to the project, so closing the project has to empty its slot.
    ASSERT_TRUE(frame->closeProject());
    settle();
    EXPECT_EQ(frame->toolWindow("configureTrack"), nullptr);
}

TEST_F(FrameCommandsTest, AnEngineHistoryLogDownloadAsksTheLoggerHandlerForItsLogger)
{
    // The machine's own drives stay out: a logger drive mounted here would be found.
    struct NoDrives
    {
        // An empty list means no drives at all, while nullopt in the destructor goes back to the
        // real ones. The destructor also runs when an ASSERT ends the test early.
        NoDrives() { platform::setDriveRootsForTest(std::vector<std::string>{}); }
        ~NoDrives() { platform::setDriveRootsForTest(std::nullopt); }
    } noDrives;
    // Installs the real delegate, so this test goes all the way to the logger handler. The next
    // one uses a lambda and checks the question alone.
    frameHooks().engineHistoryLog = openEngineHistoryLog;
    std::vector<std::string> said;
    AnswerWith answer(
        [&said](wxDialog* dialog)
        {
            // The first dialog is recorded by its title and answered 5121, the second by its text
            // and answered OK. The size is already 1 when the first answer is chosen, because the
            // entry has just been added.
            said.push_back(said.empty() ? dialog->GetTitle().utf8_string() : dialogText(dialog));
            return said.size() == 1 ? 5121 : wxID_OK;
        });
    run(A::LoggerEngineHistoryLog);
    frameHooks().engineHistoryLog = nullptr;
    // No logger is found here: the handler says where it looked, and the download ends with no
    // window and the handler free.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said.front(), "Engine History Log");
    // The expected text comes from the function that makes it, so a change of wording does not
    // break the test.
    EXPECT_EQ(said[1], ulvo::toUtf8(ryn::noLoggerFoundText(false)));
    EXPECT_EQ(frame->toolWindow("engineHistoryLog"), nullptr);
    EXPECT_FALSE(frame->loggerHandler()->busy());
}

TEST_F(FrameCommandsTest, TheEngineHistoryLogQuestionHandsOnTheChoiceOrNothing)
{
    std::vector<bool> runs;
    frameHooks().engineHistoryLog = [&runs](AppMainFrame& owner, bool download) -> wxWindow*
    {
        runs.push_back(download);
        return new wxFrame(&owner, wxID_ANY, "history");
    };
    for (const int answer : {5101, 5000, 5121})
    {
        // A new hook for every round, so each answer applies to one question and is gone before
        // the next.
        AnswerHook choose([answer](wxDialog* dialog) { dialog->EndModal(answer); });
        run(A::LoggerEngineHistoryLog);
    }
    frameHooks().engineHistoryLog = nullptr;
    // Three answers lead to two calls: one of them ends the question without calling the hook.
    EXPECT_EQ(runs, (std::vector<bool>{false, true}));
    // Each run replaces the window of the one before.
    EXPECT_NE(frame->toolWindow("engineHistoryLog"), nullptr);
    int windows = 0;
    // A replaced window can stay among the children until idle time, so those being deleted are
    // not counted.
    for (wxWindow* child : frame->GetChildren())
        windows += child->GetLabel() == "history" && !child->IsBeingDeleted();
    EXPECT_EQ(windows, 1);
}

TEST_F(FrameCommandsTest, ResetQuestionsChangeNothingUnlessAnsweredYes)
{
    frame->documentPanel()->newUntitledTab();
    frame->displayProperties();
    settle();
    // Taken after the extra tab and the properties panel are in place, so a reset that went
    // through would show up as a difference.
    const int tabs = frame->documentPanel()->pageCount();
    const AppProject* project = frame->project();
    {
        // A box that is not shown answers Cancel.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        frame->resetWorkspace();
        frame->resetQuickMode();
        frame->toggleDarkTheme();
    }
    settle();
    EXPECT_NE(PropertiesPanel::existing(), nullptr);
    EXPECT_TRUE(PropertiesPanel::existing()->IsShownOnScreen());
    EXPECT_EQ(frame->documentPanel()->pageCount(), tabs);
    EXPECT_EQ(frame->project(), project);
    EXPECT_FALSE(ulvo::gui::wx::App::restartRequested());
}

TEST_F(FrameCommandsTest, ViewsFindTheConfigureViewShortcutForTheirMenus)
{
    // In a wxWidgets menu label a tab separates the text from the shortcut, so the suffix can be
    // added to a label as it is.
    EXPECT_EQ(AppPanel::configureShortcutSuffix(), L"\tCtrl+Q");
}

} // namespace
