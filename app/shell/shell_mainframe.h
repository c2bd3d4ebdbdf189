#pragma once
// The program's only main window: the docking area with the tabbed workspace, the menus and
// their commands, the current project and the inter-process window through which other
// programs of the user open logs in it.
#include "shell_actions.h"

#include "project_mainframeservices.h"

#include "log_events.h"
#include "log_layers.h"
#include "log_modelevents.h"
#include "setup_editorhost.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_signal.h"

#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ryn
{
class LogFile;
class SetupEditor;
} // namespace ryn

namespace ulvo
{
class ArchiveXml;
class Exception;
} // namespace ulvo

class AppDropTarget;
class AppPanel;
class AppProject;
class BackgroundPreLoader;
class LapStrip;
class MainDockPanelDocking;
class MainDocumentPanel;
class StatusBar;
class WorkPage;
class wxEventFilter;
class wxMenu;

namespace ulvo::gui::wx
{
class AuiToolBar;
class Hyperlink;
class Notification;
class MenuBar;
class MenuItem;
class MenuPopup;
class Notification;
class SplashFrame;
} // namespace ulvo::gui::wx

class wxHtmlHelpController;

namespace ryn
{
class InstanceWindow;
class LayoutSettleWatch;
class LoggerHandler;
class UserViewHandler;
} // namespace ryn

// Bits of the open-mode choice.
enum OpenModeOption : int
{
    OpenModeCloseOthersQuick = 1,
    OpenModeNewProject = 1,
    OpenModeBlankProject = 2,
    OpenModeAdd = 4,
    OpenModeCloseOthers = 8,
    OpenModeCancel = 16,
    OpenModeExistingProject = 32,
    OpenModeAll = 255,
    OpenModeInCurrent = 28,
};

// The answers of the open-mode and dropped-file choices.
enum OpenChoice : int
{
    ChoiceCloseOthers = 5034,
    ChoiceAdd = 5117,
    ChoiceNewProject = 5100,
    ChoiceBlankProject = 5103,
    ChoiceExistingProject = 5050,
    ChoiceCancel = 5101,
    DropAdd = 6000,
    DropCloseOthers = 6001,
    DropLastProject = 6002,
    DropLastProjectOnly = 6003,
    DropNewProject = 6004,
    DropExistingProject = 6005,
};

// The command of a view command action on the view that holds the focus; false when there is
// none or it did not handle the command.
bool dispatchToFocusedView(FrameAction id);

// Stand-ins for the project file dialogs, installed by tests; each answers a path or empty.
struct ProjectDialogHooks
{
    std::function<ulvo::String(const ulvo::String& folder)> openProjectPath;
    std::function<ulvo::String(const ulvo::String& folder, const ulvo::String& name)> saveProjectPath;
};

class AppMainFrame : public ulvo::gui::wx::Frame,
                     public AppMainFrameServices,
                     public ryn::SetupEditorHost,
                     public ulvo::EventHandler<ryn::events::LayersChanged>,
                     public ulvo::EventHandler<ryn::events::LogLoaded>,
                     public ulvo::EventHandler<ryn::events::LogClosed>
{
public:
    AppMainFrame();
    ~AppMainFrame() override;

    // Null while there is none.
    static AppMainFrame* instance();

    // The start-up step, once, with the arguments after the program name.
    void startup(const std::vector<ulvo::String>& arguments = {});
    bool startupFinished() const { return m_startupFinished; }
    bool filesFromCommandLine() const { return m_filesFromCommandLine; }
    // The splash handed over by the application.
    void takeSplash(ulvo::gui::wx::SplashFrame* splash);
    void onSplashDestroyed();
    void destroySplash();
    static bool isQuickMode();

    // The project.
    AppProject* project() const { return m_project.get(); }
    ulvo::Signal<AppProject*> projectChanged;
    bool newProject();
    // False when the user kept the project.
    bool newProjectInternal();
    bool doCloseProject(bool prompt);
    bool closeProject();
    bool onMenuNewProject();
    // The dialog's result; cancel (5101) in quick mode.
    int newProjectDialog();
    bool checkAndPromptSaveProject();
    bool promptSaveProject();
    bool openProject();
    bool openProjectFile(const ulvo::String& path, bool loadLogs, bool isTemplate);
    // Reads `document` when given (the file already read), else the file at `path`.
    bool openProjectInternal(const ulvo::String& path, bool loadLogs, bool isTemplate,
                             ulvo::ArchiveXml* document = nullptr);
    bool saveProject();
    bool saveProject(const ulvo::String& path);
    bool saveProjectNoLogs(const ulvo::String& path);
    bool saveProjectAs();
    bool saveProjectNewVersion();
    bool serializeProject(ulvo::Archive& archive, bool withLogs, bool isTemplate);
    void serializeWorkspace(ulvo::Archive& archive);
    // Every docked panel removed, the document panel filling the dock area.
    void clearWorkspace();
    // The default panels around the document panel, without asking.
    void doResetWorkspace();
    void setupDefaultWorkspace();
    void loadProjectTemplate();
    void saveProjectTemplate();
    bool loadProjectTemplateF(const ulvo::String& path);
    bool saveProjectTemplateF(const ulvo::String& path);
    bool openLastProject(bool openLogs);
    // The demo project named by "demoproject.txt", on the first start; false when there is none.
    bool openDemoProject();
    static ulvo::String demoProjectPath();
    void addRecentProject(const ulvo::String& path);
    static ulvo::String quickModeFilePath();
    // Closes the project (asking only when entering quick mode) and starts the mode's project.
    void setQuickMode(bool on);
    static ProjectDialogHooks& projectDialogs();
    void loadSettings();
    void saveSettings();
    // After the user settings changed: the actions' states go out again and the project's logs
    // take the settings that concern them.
    void onUserSettingsChanged();
    void addRecentLogFile(const ulvo::String& path);

    // Opening log files.
    bool openLogFile(const ulvo::String& path) override;
    bool openLogFileReplace(const ulvo::String& path) override { return openLogFileReplaceF(path); }
    void openLogFileAsked(const ulvo::String& path) override { chooseOpenMode(path, OpenModeAll, ulvo::String()); }
    bool openLogFiles(const std::vector<ulvo::String>& paths);
    void openLogFile();
    void openLogFileReplace();
    void openLogFileInNewProject();
    void openLogFileInBlankProject();
    void openLogIntoNewProject();
    bool openLogFileReplaceF(const ulvo::String& path);
    void chooseOpenMode(const ulvo::String& path, int options, const ulvo::String& heading);
    void browseLogFiles(const ulvo::String& title, std::vector<ulvo::String>& paths);
    void setPrimaryViewDeferred(const ulvo::String& path);
    void closeAllProjectLogs();
    // The "Save Log File" dialog; false when cancelled or the save failed.
    bool saveLogFileAs(ryn::LogFile& log, wxWindow* parent);

    // Title and modified state.
    bool isModified() const { return m_modified; }
    void markModified();
    // Lifts the block on the modified flag: from the user's first input on, changes are the user's.
    void onUserInput();
    // +1 or -1; answers the new count.
    int suspendModified(bool on);
    void updateTitleDeferred();
    void updateTitle();
    ulvo::String titleText() const;

    // Menus.
    AppMainFrameActions& actions() { return *m_actions; }
    ulvo::gui::wx::MenuBar* menuBar() const { return m_menuBar; }
    ulvo::gui::wx::MenuPopup* topMenu(int index) const { return m_menus[index]; }
    ulvo::gui::wx::MenuPopup* recentLogsMenu() const { return m_recentLogsMenu; }
    ulvo::gui::wx::MenuPopup* recentProjectsMenu() const { return m_recentProjectsMenu; }
    ulvo::gui::wx::MenuPopup* recentSetupsMenu() const { return m_recentSetupsMenu; }
    void buildMenuBar();
    void buildFileMenu();
    void buildLoggerMenu();
    void buildConfigureMenu();
    void buildQuickModeMenu();
    void rebuildModeMenus();
    void updateActionStates();
    void updateViewModeActions();
    void updateLogFileMenus();
    void updateRecentMenus(bool refreshNow);

    // Commands bound to the actions.
    void runCommand(FrameAction id, bool checked);
    void runCommand(const std::string& loggedName) override;
    void onViewTabN(int n);
    void onViewTabGroupN(int n);
    void onRecent(RecentList list, int index);
    void setPlaybackRate(double rate);
    void setPlaybackRange(int range);
    void setPlaybackLoop(bool loop);
    void playbackStartStop();
    void playbackRewind();
    // Called by the playback clock.
    void onPlaybackStarted();
    void onPlaybackStopped();
    void toggleQuickModeDownloadReplace(bool on);
    void resetWorkspace();
    void resetQuickMode();
    void toggleDarkTheme();
    void engineHistoryLog();
    void saveTrack();
    void loadTrack();
    void displayNotes();
    void onRecentSetup(const ulvo::String& path);
    // Shows the command's single-instance window, raising the one still open; false when no
    // window is there to show.
    bool showToolWindow(const std::string& name);
    wxWindow* toolWindow(const std::string& name) const;
    void runLoggerCommand(const std::string& name);
    // Null before the constructor made it and after tearDown.
    ryn::LoggerHandler* loggerHandler() const { return m_loggerHandler.get(); }
    // The "No log data loaded" note while the project has no log, checked once the queue runs.
    void checkNoLogNotificationDeferred();
    const std::shared_ptr<ulvo::gui::wx::Notification>& noLogNotification() const
    {
        return m_noLogNotification;
    }

    // Setup editors. A new editor is unshown, its parent the frame unless one is given; the frame
    // asks each before it closes.
    ryn::SetupEditor* createLoggerSetupEditor(wxWindow* parent = nullptr, bool logFileMode = false);
    // The live editors the frame made, oldest first.
    std::vector<ryn::SetupEditor*> setupEditors() const;
    // The setup stored in the project's log at the path, in a shown editor whose saves of the log
    // replace it in the project.
    void editLogSetup(AppProject& project, const ulvo::String& logPath);
    void extractLogSetup(ryn::LogFile& log);

    // ryn::SetupEditorHost.
    bool addRecentSetup(const ulvo::String& path) override;
    bool programSetup(const ulvo::String& file, const ulvo::String& setupPath) override;
    void makeBaseSetupFromLogger(BaseSetupCompletion completion) override;
    bool handlesLoggers() override { return m_loggerHandler != nullptr; }
    std::vector<ulvo::RCPtr<const ryn::LoggerFactory>> newSetupLoggers(bool schemaBased) override;
    bool isPathFreeOfLogs(const ulvo::String& path) override;
    bool closeLogAtPath(const ulvo::String& path) override;
    bool reopenLogAtPath(const ulvo::String& path) override;
    // The project's log read from the file at the path, if any.
    ryn::LogFile* logAtPath(const ulvo::String& path) const;

    // The tool bar.
    void buildToolBar();
    void onToolDropDown(FrameAction id, ulvo::gui::wx::ActionEventArgs& args);
    void onOpenProjectDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args);
    void onOpenLogDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args);
    void onPlaybackRangeToolDropDown(bool arrow, ulvo::gui::wx::ActionEventArgs& args);
    // The Open Log tool stands for the action from now on, also after a restart.
    void chooseOpenLogTool(FrameAction id);
    ulvo::gui::wx::Hyperlink* webLink() const { return m_webLink; }

    // Help, full screen and the about box.
    // False, after telling the user, when the help book is missing or unreadable.
    bool createHelp();
    // Whether the help book is in the program folder; without it the Help command is offered
    // disabled, its help text saying why.
    static bool helpInstalled();
    static ulvo::String helpMissingText();
    bool onHelp();
    bool showHelpContext(int context);
    bool hasHelpController() const { return m_help != nullptr; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!IsFullScreen()); }
    const std::shared_ptr<ulvo::gui::wx::Notification>& fullScreenNotification() const
    {
        return m_fullScreenNotification;
    }
    void onAbout();

    // The frame's parts.
    MainDockPanelDocking* dockPanel() const { return m_dockPanel.get(); }
    MainDocumentPanel* documentPanel() const { return m_documentPanel.get(); }
    StatusBar* statusBar() const { return m_statusBar.get(); }
    LapStrip* lapStrip() const { return m_lapStrip; }
    ulvo::gui::wx::AuiToolBar* toolBar() const { return m_toolBar; }
    WorkPage* currentWorkPage() const;
    ryn::InstanceWindow* instanceWindow() const { return m_instanceWindow.get(); }
    ryn::UserViewHandler* userViewHandler() const { return m_userViews.get(); }
    // Places a view archived as a user view in the current work page.
    void addUserView(const ulvo::String& configuration);
    // Brings the frame to the front, also from another program's request.
    void raiseFrame();

    // AppMainFrameServices.
    wxWindow* frameWindow() override { return this; }
    wxWindow* currentWorkPageWindow() override;
    void setModified(bool modified) override;
    void forceModified() override { markModified(); }
    void markRequestedChange() override;
    void postLogHintUpdate() override {}
    void updateLogCommands() override { updateLogFileMenus(); }
    void updateToggles() override { updateViewModeActions(); }
    void setStatusText(const ulvo::String& text) override;
    int windowProcDepth() override { return m_windowProcDepth; }
    void loadDroppedLogFile(const ulvo::String& path) override;
    void loadDroppedLogFiles(const std::vector<ulvo::String>& paths) override;
    void loadLoggerSetupF(const ulvo::String& path) override;
    void openSetupDescriptor(const ulvo::String& path) override;
    void loadProjectFile(const ulvo::String& path, bool withLogs, bool layoutOnly) override;
    bool openZorAzainitionFile(const ulvo::String& path) override;
    AppProject* currentProject() override { return project(); }
    void openLogFilesInto(wxWindow*) override { openLogFile(); }
    void showMainLayerNotes() override;
    // The project explorer and the properties panel, docked beside the workspace on first use.
    void displayProjectExplorer();
    void displayProperties();
    void displayChannelsViewDocked();
    void displayLayersPanel();
    int suppressModified(bool on) override { return suspendModified(on); }

    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::LogLoaded& event) override;
    void handleEvent(const ryn::events::LogClosed& event) override;

private:
    void offerHelpWhenInstalled();
    // Shows the view's pane, or docks the view in a new pane beside the workspace.
    // Shows the view's pane, or docks the view at the position of the target (the whole dock area
    // when there is none), 150 pixels wide or, with `ownWidth`, as wide as the view asks when wider.
    void showToolView(AppPanel* view, const ulvo::String& title, const wchar_t* icon, int position,
                      wxWindow* beside, bool ownWidth = false);
    void playbackSettingsChanged();
    bool chooseTrackFile(bool save, ulvo::String& path);
    void checkNoLogNotification();
    int popUpToolMenu(wxMenu& menu, ulvo::gui::wx::ActionEventArgs& args);
    void applyStoredOpenLogTool();
    void buildWindows();
    void buildEditMenu(ulvo::gui::wx::MenuPopup& menu);
    void buildDataMenu(ulvo::gui::wx::MenuPopup& menu);
    void buildPlaybackMenu(ulvo::gui::wx::MenuPopup& menu);
    void buildViewMenu(ulvo::gui::wx::MenuPopup& menu);
    void buildAddMenu(ulvo::gui::wx::MenuPopup& menu);
    // The user views after the Add menu's anchor, built again at every change of the collection.
    void rebuildUserViewMenu();
    void buildLayoutMenu(ulvo::gui::wx::MenuPopup& menu);
    void buildHelpMenu(ulvo::gui::wx::MenuPopup& menu);
    void forgetMenu(ulvo::gui::wx::MenuPopup* menu);
    void appendLogFileMenu(ulvo::gui::wx::MenuPopup& data, const ulvo::String& path);
    void fillRecentMenu(ulvo::gui::wx::MenuPopup* menu, RecentList list, bool refreshNow);
    void startupBody(const std::vector<ulvo::String>& arguments);
    // The shortcuts the user stored, before any menu is built from the actions.
    void applyUserShortcuts();
    void reportStartupError(const ulvo::Exception& error);
    void openCommandLineFiles(const std::vector<ulvo::String>& arguments);
    void onClose(wxCloseEvent& event);
    void onQueryEndSession(wxCloseEvent& event);
    void onEndSession(wxCloseEvent& event);
    void onUpdateUi(wxUpdateUIEvent& event);
    void onLogLoaded(const ryn::events::LogLoaded& event);
    // A workspace that shows no view yet gets a channel list at the right and a trace view.
    void addFirstViews();
    void installProject(std::unique_ptr<AppProject> project);
    // The logs a project read started: what their loading changes is still the read's doing.
    void awaitProjectLogs();
    bool projectLogsLoading();
    // Changes are not marked from here until the load has settled or the user acts.
    void blockModified();
    void openModeTarget(const ulvo::String& target, bool quick);
    bool writeProjectDocument(const ulvo::String& path, bool withLogs, bool isTemplate);
    ulvo::String browseProjectFile(const ulvo::String& title, const ulvo::String& folder,
                                   const ulvo::String& name, bool save);
    void dropProject();
    bool documentDocked() const;
    void destroyProjectWindows();
    // Opens a dropped log, or reloads it when the project holds it loaded already.
    void openOrReloadDroppedLog(const ulvo::String& path);
    // False when an editor refused to close.
    bool closeSetupEditors(bool canVeto);
    void redockDocument();
    void tearDown();

    std::unique_ptr<AppProject> m_project;
    ulvo::GuardedPtr<MainDocumentPanel> m_documentPanel;
    ulvo::GuardedPtr<MainDockPanelDocking> m_dockPanel;
    ulvo::GuardedPtr<StatusBar> m_statusBar;
    std::unique_ptr<AppMainFrameActions> m_actions;
    std::unique_ptr<ryn::LoggerHandler> m_loggerHandler;
    ulvo::gui::wx::AuiToolBar* m_toolBar = nullptr;
    LapStrip* m_lapStrip = nullptr;
    AppDropTarget* m_dropTarget = nullptr;
    ulvo::GuardedPtr<ulvo::gui::wx::SplashFrame> m_splash;
    std::unique_ptr<ryn::InstanceWindow> m_instanceWindow;
    std::unique_ptr<wxHtmlHelpController> m_help;
    std::shared_ptr<ulvo::gui::wx::Notification> m_fullScreenNotification;
    std::unique_ptr<BackgroundPreLoader> m_preLoader;

    ulvo::gui::wx::MenuBar* m_menuBar = nullptr;
    std::vector<ulvo::gui::wx::MenuPopup*> m_menus;
    ulvo::gui::wx::MenuPopup* m_openMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_recentProjectsMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_recentLogsMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_exportMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_recentSetupsMenu = nullptr;
    ulvo::gui::wx::MenuItem* m_dataAnchor = nullptr;
    std::unique_ptr<ryn::UserViewHandler> m_userViews;
    ulvo::gui::wx::MenuPopup* m_userViewMenu = nullptr;
    ulvo::gui::wx::MenuItem* m_userViewAnchor = nullptr;

    std::map<std::string, wxWeakRef<wxWindow>> m_toolWindows;
    std::vector<ulvo::GuardedPtr<ryn::SetupEditor>> m_setupEditors;
    std::shared_ptr<ulvo::gui::wx::Notification> m_noLogNotification;
    bool m_noLogCheckQueued = false;
    bool m_settingRate = false;
    ulvo::gui::wx::Hyperlink* m_webLink = nullptr;
    bool m_modified = false;
    bool m_titlePending = false;
    int m_modifiedSuspend = 0;
    bool m_modifiedBlocked = false;
    std::vector<ulvo::GuardedPtr<ryn::LogFile>> m_loadingLogs;
    std::unique_ptr<wxEventFilter> m_inputWatch;
    std::unique_ptr<ryn::LayoutSettleWatch> m_settleWatch;
    bool m_startupFinished = false;
    bool m_startPagePending = false;
    bool m_filesFromCommandLine = false;
    bool m_tornDown = false;
    int m_windowProcDepth = 0;
};
