/*
 * Builds the main frame's menu bar and keeps its menus in step with quick mode, the open project,
 * the recent lists and the user's views. buildMenuBar creates one popup per title and fills them
 * from the shared action table, and rebuildModeMenus later refills the ones that differ in quick
 * mode. Variable parts sit after a remembered anchor item, so a refresh cuts what follows it and
 * appends again. Enabled and checked states are set separately, from onUpdateUi. Submenu pointers
 * kept in members may be null, and the code that refills them tests for that.
 */
#include "shell_layoutsettle.h"
#include "shell_mainframe.h"
#include "shell_userviewhandler.h"

#include "notes_frame.h"

#include "shell_programlog.h"

#include "dock_dockview.h"
#include "project_appproject.h"
#include "workspace_addview.h"

#include "settings_usersettings.h"

#include "log_file.h"
#include "setup_editor.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_windowupdatelock.h"
#include "ulvo_stringarg.h"

#include <gtk/gtk.h>
#include <wx/app.h>

#include <cstdlib>

namespace
{

using A = FrameAction;
using ulvo::gui::wx::MenuPopup;

// The order must match MenuIndex: buildMenuBar pushes the popups in this order and then looks them
// up by index. Inserting a title here without the matching enumerator would fill the wrong menus,
// for example Layout items under Add.
const wchar_t* const kMenuTitles[] = {L"&File",       L"&Edit",      L"&Logger", L"&Data",
                                      L"&Playback",   L"&View",      L"&Add",    L"La&yout",
                                      L"&Quick Mode", L"&Configure", L"&Help"};

// Indexes into m_menus, counted from 0 in the order of kMenuTitles. HelpMenu is therefore 10, the
// last of the eleven popups.
enum MenuIndex
{
    FileMenu = 0,
    EditMenu,
    LoggerMenu,
    DataMenu,
    PlaybackMenu,
    ViewMenu,
    AddMenu,
    LayoutMenu,
    QuickModeMenu,
    ConfigureMenu,
    HelpMenu,
};

// A variable that is set but empty counts as not set, so the extra Help item needs a real value.
// buildHelpMenu reads it while filling the menu, so a later change of the environment has no
// effect on a menu already built.
bool updatesTestingAddressSet()
{
    const char* value = std::getenv("RYN_UPDATES_TESTING_URL");
    return value != nullptr && *value != 0;
}

// Returns null before the application object exists or while it has no top window, and
// MenuRebuildScope hands that result straight to its update lock.
wxWindow* topWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// Freezes the frame and its menu bar for a rebuild, under the top window's update lock.
class MenuRebuildScope
{
public:
    // Either pointer may be null, and a window already being deleted is left alone. Only windows
    // frozen here are remembered, so the destructor thaws exactly those. wxWidgets counts freezes,
    // so scopes may nest, as when rebuildModeMenus calls updateRecentMenus.
    MenuRebuildScope(wxWindow* frame, wxWindow* menuBar) : m_lock(topWindow())
    {
        for (wxWindow* window : {frame, menuBar})
            if (window != nullptr && !window->IsBeingDeleted())
            {
                window->Freeze();
                m_frozen.push_back(window);
            }
    }
    // Thaws in reverse order, the menu bar before the frame. The lock is a member and so is
    // released after this body, which keeps the top window locked until both windows are thawed.
    ~MenuRebuildScope()
    {
        for (auto it = m_frozen.rbegin(); it != m_frozen.rend(); ++it)
            (*it)->Thaw();
    }
    // A copy would thaw the same windows a second time and unbalance the freeze count.
    MenuRebuildScope(const MenuRebuildScope&) = delete;
    MenuRebuildScope& operator=(const MenuRebuildScope&) = delete;

private:
    // Declared before m_frozen so that it is taken first, ahead of the freezing in the constructor
    // body.
    ulvo::gui::wx::WindowUpdateLock m_lock;
    std::vector<wxWindow*> m_frozen;
};

AppMainFrame* frameOrNull()
{
    return AppMainFrame::instance();
}

void logMenuCommand(const char* name)
{
    ryn::logInfo(name);
}

// Every use opens another frame for the log.
struct LogMenu_ShowNotes
{
    void operator()(AppMainFrame& frame, ryn::LogFile& log) const
    {
        if (frame.project() != nullptr)
            openNotesFrame(*frame.project(), log);
    }
};

} // namespace

// Needs m_actions to exist, since the builders dereference it without a test. All popups are
// appended before the first one is filled, because the builders reach them through m_menus.
void AppMainFrame::buildMenuBar()
{
    m_menuBar = new ulvo::gui::wx::MenuBar;
    for (const wchar_t* title : kMenuTitles)
    {
        auto* menu = new MenuPopup;
        m_menus.push_back(menu);
        m_menuBar->Append(menu, title);
    }
    buildFileMenu();
    buildEditMenu(*m_menus[EditMenu]);
    buildLoggerMenu();
    buildDataMenu(*m_menus[DataMenu]);
    buildPlaybackMenu(*m_menus[PlaybackMenu]);
    buildViewMenu(*m_menus[ViewMenu]);
    buildAddMenu(*m_menus[AddMenu]);
    buildLayoutMenu(*m_menus[LayoutMenu]);
    buildQuickModeMenu();
    buildConfigureMenu();
    buildHelpMenu(*m_menus[HelpMenu]);
    // The recent submenus exist only after the File and Logger builders have run. Passing false
    // skips refreshing the items one by one, as the handler's rebuild follows just below.
    updateRecentMenus(false);
    ulvo::gui::wx::ActionHandler& handler = ulvo::gui::wx::ActionHandler::instance();
    handler.registerWindow(this);
    handler.rebuild();
    // The bar is attached to the frame last, when its menus are already filled.
    SetMenuBar(m_menuBar);
}

// Accepts null, so callers can pass a submenu that the current mode does not have or that has not
// been built yet.
void AppMainFrame::forgetMenu(MenuPopup* menu)
{
    if (menu != nullptr)
        ulvo::gui::wx::ActionHandler::instance().unregisterMenu(menu);
}

// Runs at start-up and again at each mode change, so it clears the menu before filling it. In
// quick mode there is no Open submenu and no Recent Projects, and New, Save and Close are left out
// as well.
void AppMainFrame::buildFileMenu()
{
    MenuPopup& menu = *m_menus[FileMenu];
    // The handler is told while the old submenus still exist, before removeAllItems takes them out
    // of the File menu.
    forgetMenu(m_openMenu);
    forgetMenu(m_recentProjectsMenu);
    forgetMenu(m_recentLogsMenu);
    menu.removeAllItems();
    // Reset because the quick mode branch creates only the recent logs submenu. Left as they were,
    // the other two would point at removed menus, and fillRecentMenu would take them for live
    // ones.
    m_openMenu = nullptr;
    m_recentProjectsMenu = nullptr;
    m_recentLogsMenu = nullptr;
    AppMainFrameActions& actions = *m_actions;
    ulvo::gui::wx::Action& add = actions[A::FileOpenLogAdd];
    ulvo::gui::wx::Action& replace = actions[A::FileOpenLogReplace];
    // The labels change with the mode; the shortcuts stay, written as the actions define them.
    const ulvo::String addShortcut = ulvo::String(L"\t") + frameActionSpec(A::FileOpenLogAdd).shortcut;
    // In a wxWidgets menu label the text after a tab is the shortcut, so it has to be added again
    // whenever the label is replaced. A shortcut of Ctrl+L, say, would make the label end in a tab
    // and Ctrl+L.
    const ulvo::String replaceShortcut =
        ulvo::String(L"\t") + frameActionSpec(A::FileOpenLogReplace).shortcut;
    if (isQuickMode())
    {
        // The same two actions serve both modes. Here they sit directly in the File menu, while
        // the other branch puts them under Open.
        add.setLabel(ulvo::translate(L"Open Log (&Add To Session)...") + addShortcut);
        replace.setLabel(ulvo::translate(L"Open Log (&Replace In Session)...") + replaceShortcut);
        add.addToMenu(menu);
        replace.addToMenu(menu);
        menu.AppendSeparator();
        m_recentLogsMenu = menu.AppendSubMenu(ulvo::translate(L"Recent Log Files"), ulvo::gui::wx::Icon());
    }
    else
    {
        add.setLabel(ulvo::translate(L"Open Log (&Add To Project)...") + addShortcut);
        replace.setLabel(ulvo::translate(L"Open Log (&Replace In Project)...") + replaceShortcut);
        actions[A::FileNew].addToMenu(menu);
        m_openMenu = menu.AppendSubMenu(ulvo::translate(L"Open"), ulvo::gui::wx::Icon());
        actions[A::FileOpen].addToMenu(*m_openMenu);
        m_openMenu->AppendSeparator();
        add.addToMenu(*m_openMenu);
        replace.addToMenu(*m_openMenu);
        actions[A::FileOpenLogInBlank].addToMenu(*m_openMenu);
        actions[A::FileOpenLogInNew].addToMenu(*m_openMenu);
        menu.AppendSeparator();
        m_recentProjectsMenu = menu.AppendSubMenu(ulvo::translate(L"Recent Projects"), ulvo::gui::wx::Icon());
        m_recentLogsMenu = menu.AppendSubMenu(ulvo::translate(L"Recent Log Files"), ulvo::gui::wx::Icon());
        menu.AppendSeparator();
        actions[A::FileSave].addToMenu(menu);
        actions[A::FileSaveAs].addToMenu(menu);
        actions[A::FileSaveNewVersion].addToMenu(menu);
    }
    menu.AppendSeparator();
    actions[A::FileLoadTemplate].addToMenu(menu);
    actions[A::FileSaveTemplate].addToMenu(menu);
    menu.AppendSeparator();
    m_exportMenu = menu.AppendSubMenu(ulvo::translate(L"Export..."), ulvo::gui::wx::Icon());
    actions[A::FileTrim].addToMenu(*m_exportMenu);
    actions[A::FileExportKml].addToMenu(*m_exportMenu);
    menu.AppendSeparator();
    if (!isQuickMode())
    {
        actions[A::FileClose].addToMenu(menu);
        menu.AppendSeparator();
    }
    actions[A::FileExit].addToMenu(menu);
}

void AppMainFrame::buildEditMenu(MenuPopup& menu)
{
    (*m_actions)[A::EditSelectAll].addToMenu(menu);
    (*m_actions)[A::EditSelectNone].addToMenu(menu);
}

// Creates a new, empty Recent Setup Files submenu on each call, so updateRecentMenus has to run
// afterwards to fill it.
void AppMainFrame::buildLoggerMenu()
{
    MenuPopup& menu = *m_menus[LoggerMenu];
    forgetMenu(m_recentSetupsMenu);
    menu.removeAllItems();
    AppMainFrameActions& actions = *m_actions;
    for (A id : {A::LoggerSetupNew, A::LoggerSetupOpen, A::LoggerSetupConvert, A::LoggerExtractSetup})
        actions[id].addToMenu(menu);
    m_recentSetupsMenu = menu.AppendSubMenu(ulvo::translate(L"Recent Setup Files"), ulvo::gui::wx::Icon());
    menu.AppendSeparator();
    for (A id : {A::LoggerSelectLogger, A::LoggerDownloadLog, A::LoggerDownloadSetup, A::LoggerUploadSetup})
        actions[id].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LoggerEraseLog].addToMenu(menu);
    actions[A::LoggerEraseEnhancedEcuLogSetup].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LoggerClearZeroData].addToMenu(menu);
    actions[A::LoggerQueueAutoZero].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LoggerUploadFirmware].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LoggerEthernetDiagnostics].addToMenu(menu);
    actions[A::LoggerEngineHistoryLog].addToMenu(menu);
}

void AppMainFrame::buildDataMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    actions[A::DataMarkers].addToMenu(menu);
    actions[A::DataDistanceChannel].addToMenu(menu);
    actions[A::DataEditMaths].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::DataTrackSetup].addToMenu(menu);
    actions[A::DataTrackLoad].addToMenu(menu);
    actions[A::DataTrackSave].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::ViewLayers].addToMenu(menu);
    actions[A::ViewProjectExplorer].addToMenu(menu);
    // The separator marks the end of the fixed items. updateLogFileMenus removes whatever follows
    // it, so a fixed item added below this line would vanish at the next refresh.
    m_dataAnchor = menu.AppendSeparator();
}

void AppMainFrame::buildPlaybackMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    actions[A::PlaybackStartStop].addToMenu(menu);
    actions[A::PlaybackRewind].addToMenu(menu);
    actions[A::PlaybackLoop].addToMenu(menu);
    MenuPopup* range = menu.AppendSubMenu(ulvo::translate(L"Playback Range"),
                                          ulvo::gui::wx::ThemedPngIcon(L"log-range-all.png"));
    for (A id :
         {A::PlaybackRangeAll, A::PlaybackRangePrimary, A::PlaybackRangeSelection, A::PlaybackRangeView})
        actions[id].addToMenu(*range);
    MenuPopup* rate = menu.AppendSubMenu(ulvo::translate(L"Playback Rate"),
                                         ulvo::gui::wx::ThemedPngIcon(L"fastforward.png"));
    // Walks the enumerators by value, so the rates must stay contiguous in FrameAction, from
    // PlaybackRateCustom to PlaybackRate128. Anything inserted between them appears in this
    // submenu.
    for (int id = int(A::PlaybackRateCustom); id <= int(A::PlaybackRate128); ++id)
        actions[A(id)].addToMenu(*rate);
}

void AppMainFrame::buildViewMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    actions[A::ViewTimeDistance].addToMenu(menu);
    actions[A::ViewSnap].addToMenu(menu);
    actions[A::ViewSnapSetup].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::ViewCentreCursor].addToMenu(menu);
    menu.AppendSeparator();
    // ViewLayers and ViewProjectExplorer are also in the Data menu. Both entries belong to one
    // action, so a state set on the action covers both places.
    for (A id : {A::ViewLayers, A::ViewProjectExplorer, A::ViewChannels, A::ViewProperties, A::ViewNotes,
                 A::ViewTaskMonitor})
        actions[id].addToMenu(menu);
}

void AppMainFrame::buildAddMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    // Relies on the Add actions being contiguous from AddChannelValues to AddTrack.
    // updateActionStates walks the same range, so a new kind placed inside it gets both its menu
    // item and its enabled state.
    for (int id = int(A::AddChannelValues); id <= int(A::AddTrack); ++id)
    {
        // Starts a new group before these two kinds, so the range shows as three blocks.
        if (A(id) == A::AddChannelReport || A(id) == A::AddBarView)
            menu.AppendSeparator();
        actions[A(id)].addToMenu(menu);
    }
    menu.AppendSeparator();
    // Both members must be set before rebuildUserViewMenu runs, as it returns at once while either
    // is null. The Configure item serves as the anchor, and the user's own views are listed after
    // it.
    m_userViewMenu = &menu;
    m_userViewAnchor = actions[A::AddUserConfigure].addToMenu(menu);
    rebuildUserViewMenu();
}

// Can be called again whenever the user's views change. Removing the old entries first keeps them
// from being listed twice, and the items up to the anchor are not touched.
void AppMainFrame::rebuildUserViewMenu()
{
    if (!m_userViews || m_userViewMenu == nullptr || m_userViewAnchor == nullptr)
        return;
    MenuRebuildScope scope(this, m_menuBar);
    m_userViewMenu->removeItemsAfter(m_userViewAnchor);
    m_userViews->buildMenu(*m_userViewMenu,
                           [this](const ulvo::String& configuration) { addUserView(configuration); });
}

void AppMainFrame::buildLayoutMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    actions[A::LayoutNewTab].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LayoutCloseAll].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LayoutFullscreen].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::ViewReset].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::LayoutWindows].addToMenu(menu);
    actions[A::LayoutPrevTabGroup].addToMenu(menu);
    actions[A::LayoutNextTabGroup].addToMenu(menu);
    menu.AppendSeparator();
    MenuPopup* groups = menu.AppendSubMenu(ulvo::translate(L"View Tab Group"), ulvo::gui::wx::Icon());
    // Groups and tabs are numbered from 1, so the bound is inclusive and both submenus hold
    // kViewTabCount entries.
    for (int n = 1; n <= AppMainFrameActions::kViewTabCount; ++n)
        actions.viewTabGroup(n).addToMenu(*groups);
    MenuPopup* tabs = menu.AppendSubMenu(ulvo::translate(L"View Tab"), ulvo::gui::wx::Icon());
    for (int n = 1; n <= AppMainFrameActions::kViewTabCount; ++n)
        actions.viewTab(n).addToMenu(*tabs);
}

void AppMainFrame::buildQuickModeMenu()
{
    MenuPopup& menu = *m_menus[QuickModeMenu];
    menu.removeAllItems();
    AppMainFrameActions& actions = *m_actions;
    // Made once and shared by the two toggles below. The checked icon is set on each action before
    // it is added to the menu.
    const ulvo::gui::wx::Icon tick =
        ulvo::gui::wx::checkedIconOnBackground(ulvo::gui::wx::ThemedPngIcon(L"tick.png"));
    for (A id : {A::QuickModeEnable, A::QuickModeDownloadReplace})
    {
        actions[id].setCheckedIcon(tick);
        actions[id].addToMenu(menu);
    }
    // Reset is offered only while quick mode is on, so this menu too depends on the mode and is
    // rebuilt with the others.
    if (isQuickMode())
        actions[A::QuickModeReset].addToMenu(menu);
}

void AppMainFrame::buildConfigureMenu()
{
    MenuPopup& menu = *m_menus[ConfigureMenu];
    menu.removeAllItems();
    AppMainFrameActions& actions = *m_actions;
    actions[A::SettingsLayers].addToMenu(menu);
    // Project setup is left out in quick mode, which is why this menu is part of rebuildModeMenus.
    if (!isQuickMode())
        actions[A::SettingsProjectSetup].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::SettingsPreferences].addToMenu(menu);
    actions[A::SettingsActions].addToMenu(menu);
    actions[A::ConfigureDarkMode].addToMenu(menu);
}

void AppMainFrame::buildHelpMenu(MenuPopup& menu)
{
    AppMainFrameActions& actions = *m_actions;
    ulvo::gui::wx::MenuItem* help = actions[A::HelpHelp].addToMenu(menu);
    // GTK shows no status text for a disabled item: its tool tip says why it is disabled.
    if (!helpInstalled() && help->GetMenuItem() != nullptr)
        gtk_widget_set_tooltip_text(help->GetMenuItem(), helpMissingText().utf8_str());
    actions[A::HelpAbout].addToMenu(menu);
    actions[A::HelpStartPage].addToMenu(menu);
    menu.AppendSeparator();
    actions[A::HelpCheckForUpdate].addToMenu(menu);
    // The test entry is added only when the environment variable is set. Otherwise the item does
    // not exist at all, rather than being shown disabled.
    if (updatesTestingAddressSet())
        actions[A::HelpCheckForUpdateTest].addToMenu(menu);
}

// Call this after the mode has changed, since the builders ask isQuickMode themselves. Data, Add
// and the other menus are not rebuilt, so the anchors kept in them stay valid.
void AppMainFrame::rebuildModeMenus()
{
    MenuRebuildScope scope(this, m_menuBar);
    buildFileMenu();
    buildLoggerMenu();
    buildConfigureMenu();
    // Has to follow the File and Logger builders, which have just replaced the recent submenus
    // with empty ones.
    updateRecentMenus(true);
    buildQuickModeMenu();
    buildToolBar();
    // Comes last, once the menus and the tool bar hold their new items.
    ulvo::gui::wx::ActionHandler::instance().rebuild();
}

// Called for UI update events, so it runs very often and should stay cheap and free of side
// effects beyond the action states. It works without a project: the file actions that need one are
// then disabled.
void AppMainFrame::updateActionStates()
{
    if (!m_actions)
        return;
    AppMainFrameActions& actions = *m_actions;
    const bool p = m_project != nullptr;
    // Each flag includes the one for the project, so no test below touches a null project. A new
    // project without logs or a path, outside quick mode, gets Save and Save As but not Save New
    // Version, Trim or the KML export.
    const bool l = p && m_project->logFileCount() > 0;
    const bool f = p && !m_project->projectPath().empty();
    const bool q = isQuickMode();
    actions[A::FileOpen].setEnabled(!q);
    actions[A::FileSave].setEnabled(p && !q);
    actions[A::FileSaveAs].setEnabled(p);
    actions[A::FileSaveNewVersion].setEnabled(f && !q);
    actions[A::FileSaveTemplate].setEnabled(p);
    actions[A::FileExportKml].setEnabled(l);
    actions[A::FileTrim].setEnabled(l);
    // May be null when no view has the focus, and both selection commands are then disabled.
    DockView* view = focusedView();
    actions[A::EditSelectAll].setEnabled(view != nullptr && view->canSelectAll());
    actions[A::EditSelectNone].setEnabled(view != nullptr && view->canSelectNone());
    const UserSettings& settings = UserSettings::instance();
    actions[A::PlaybackLoop].setChecked(settings.playbackLoop);
    // The four tests compare one setting with different values, so at most one range is checked. A
    // stored -3 checks Selection alone, and a value not listed here leaves all four unchecked.
    actions[A::PlaybackRangeAll].setChecked(settings.playbackRange == -1);
    actions[A::PlaybackRangePrimary].setChecked(settings.playbackRange == -4);
    actions[A::PlaybackRangeSelection].setChecked(settings.playbackRange == -3);
    actions[A::PlaybackRangeView].setChecked(settings.playbackRange == -5);
    // Kinds whose views are not built yet stay disabled.
    for (int id = int(A::AddChannelValues); id <= int(A::AddTrack); ++id)
    {
        // The entry can be missing, or be present without a build function. Either case disables
        // the action.
        const AddViewEntry* entry = findAddView(addViewKindOf(FrameAction(id)));
        actions[FrameAction(id)].setEnabled(entry != nullptr && static_cast<bool>(entry->build));
    }
    // Passes on the changes made above in one go, after the last of them.
    ulvo::gui::wx::ActionHandler::instance().flushStateUpdates();
}

// Does nothing until both the actions and a project exist. The checks therefore keep their last
// state while no project is open, and installProject sets them again for the next one.
void AppMainFrame::updateViewModeActions()
{
    if (!m_actions || !m_project)
        return;
    (*m_actions)[A::ViewTimeDistance].setChecked(!m_project->isTimeMode());
    (*m_actions)[A::ViewSnap].setChecked(m_project->snap().enabled);
}

void AppMainFrame::onUpdateUi(wxUpdateUIEvent& event)
{
    // Skipping lets other handlers of the event run as well.
    event.Skip();
    // The block ends once the load's logs are in and the toolkit has laid out what they changed.
    if (m_modifiedBlocked && m_settleWatch && !m_settleWatch->waiting() && !projectLogsLoading())
        m_settleWatch->start(*this);
    updateActionStates();
}

void AppMainFrame::appendLogFileMenu(MenuPopup& data, const ulvo::String& path)
{
    using ulvo::gui::wx::ThemedPngIcon;
    ulvo::gui::wx::MenuItem* item = nullptr;
    // Escaping keeps an ampersand in a file name visible, where it would otherwise be taken as the
    // mark of a mnemonic. A name such as a&b.log would lose its ampersand.
    MenuPopup* menu = data.AppendSubMenu(ulvo::gui::wx::escapeMnemonics(ulvo::fs::fileName(path)),
                                         ulvo::gui::wx::Icon(), &item);
    // The label holds only the file name, so the full path goes into the help text, which tells
    // apart logs of the same name from different folders.
    if (item != nullptr)
        item->SetHelp(path);
    // The closures find the log again by path, so a menu never keeps one alive.
    const auto withLog = [path](auto act)
    {
        return [path, act]
        {
            AppMainFrame* frame = frameOrNull();
            if (frame == nullptr || frame->project() == nullptr)
                return;
            if (ryn::LogFile* log = frame->project()->findLogFile(path))
                act(*frame, *log);
        };
    };
    menu->Append(ulvo::translate(L"Log Markers"), ulvo::translate(L"Configure markers for this log file."),
                 ThemedPngIcon(L"marker.png"),
                 withLog([](AppMainFrame&, ryn::LogFile&) { logMenuCommand("LogMenu_ConfigureMarkers"); }));
    menu->Append(ulvo::translate(L"Log Notes"), ulvo::translate(L"View / Edit Notes."),
                 ThemedPngIcon(L"notes.png"), withLog(LogMenu_ShowNotes{}));
    menu->AppendSeparator();
    // Hands the path to the project instead of going through withLog, so it needs an open project
    // but does not first look for the log in it.
    menu->Append(ulvo::translate(L"Reload"), ulvo::translate(L"Re-loads the file."),
                 ThemedPngIcon(L"refresh.png"),
                 [path]
                 {
                     AppMainFrame* frame = frameOrNull();
                     if (frame != nullptr && frame->project() != nullptr)
                         frame->project()->openLogFile(path);
                 });
    // Also works from the path alone. The command is logged before the project is tested, whereas
    // Extract Setup logs only once its log has been found.
    menu->Append(ulvo::translate(L"Edit Setup"), ulvo::translate(L"Edit Setup."),
                 ThemedPngIcon(L"logger-setup.png"),
                 [path]
                 {
                     logMenuCommand("LogMenu_EditSetup");
                     AppMainFrame* frame = frameOrNull();
                     if (frame != nullptr && frame->project() != nullptr)
                         frame->editLogSetup(*frame->project(), path);
                 });
    menu->Append(ulvo::translate(L"Extract Setup to File..."), ulvo::translate(L"Extract Setup to File."),
                 ThemedPngIcon(L"logger-setup-extract.png"),
                 withLog(
                     [](AppMainFrame& frame, ryn::LogFile& log)
                     {
                         logMenuCommand("LogMenu_ExtractSetup");
                         frame.extractLogSetup(log);
                     }));
    menu->Append(ulvo::translate(L"Save Log As..."), ulvo::translate(L"Save log file specific changes."),
                 ThemedPngIcon(L"saveas.png"),
                 withLog([](AppMainFrame& frame, ryn::LogFile& log) { frame.saveLogFileAs(log, nullptr); }));
    // Needs neither frame nor project, only the captured path.
    menu->Append(ulvo::translate(L"Explore..."), ulvo::translate(L"Show the file in the file manager."),
                 ThemedPngIcon(L"folder-open.png"), [path] { ulvo::fs::showInExplorer(path); });
    menu->Append(ulvo::translate(L"Clear all offsets"), ulvo::translate(L"Clear any log file offsets."),
                 ThemedPngIcon(L"zero-clear.png"),
                 withLog([](AppMainFrame&, ryn::LogFile&) { logMenuCommand("LogMenu_ClearOffsets"); }));
}

// Call this after logs are added or removed or the project changes. It rebuilds the whole list
// instead of working out the difference.
void AppMainFrame::updateLogFileMenus()
{
    // Covers calls made before the menu bar is built, when there is no anchor and m_menus is too
    // short to index.
    if (m_dataAnchor == nullptr || m_menus.size() <= DataMenu)
        return;
    MenuRebuildScope scope(this, m_menuBar);
    MenuPopup& data = *m_menus[DataMenu];
    // Done before the project test, so closing a project also clears its logs from the menu.
    data.removeItemsAfter(m_dataAnchor);
    if (!m_project)
        return;
    const auto count = unsigned(m_project->logFileCount());
    for (unsigned i = 0; i < count; ++i)
    {
        ryn::LogFile* log = m_project->logFileAt(i);
        // The global layer is not listed as a file. With three logs of which the second is global,
        // the menu gets two submenus.
        if (log == nullptr || log->isGlobalLayer())
            continue;
        appendLogFileMenu(data, log->getFileName());
    }
}

// A null menu is normal: quick mode has no Recent Projects submenu. With refreshNow each new item
// is brought up to date at once, for callers that do not rebuild the handler afterwards.
void AppMainFrame::fillRecentMenu(MenuPopup* menu, RecentList list, bool refreshNow)
{
    if (menu == nullptr)
        return;
    menu->removeAllItems();
    for (int i = 0; i < AppMainFrameActions::kRecentCount; ++i)
    {
        ulvo::gui::wx::Action& action = m_actions->recent(list, i);
        // An empty label means the slot is unused. With 3 files in the list the loop still visits
        // kRecentCount slots but adds only 3 items.
        if (action.label().empty())
            continue;
        ulvo::gui::wx::MenuItem* item = action.addToMenu(*menu);
        if (refreshNow && item != nullptr)
            action.updateMenuItem(*item);
    }
}

void AppMainFrame::updateRecentMenus(bool refreshNow)
{
    if (!m_actions)
        return;
    MenuRebuildScope scope(this, m_menuBar);
    // The labels must be renewed before the menus are filled, because fillRecentMenu decides by
    // the label whether a slot gets an item.
    m_actions->updateRecentLabels();
    fillRecentMenu(m_recentProjectsMenu, RecentList::Projects, refreshNow);
    fillRecentMenu(m_recentLogsMenu, RecentList::Logs, refreshNow);
    fillRecentMenu(m_recentSetupsMenu, RecentList::Setups, refreshNow);
    // Open setup editors have a recent menu of their own, which would otherwise keep showing the
    // old list.
    for (ryn::SetupEditor* editor : setupEditors())
        editor->updateRecentSetupMenu();
}
