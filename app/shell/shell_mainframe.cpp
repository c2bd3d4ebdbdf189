#include "shell_mainframe.h"

#include "handler_loggerhandler.h"
#include "shell_userviewhandler.h"

#include "shell_app.h"
#include "shell_commandline.h"
#include "shell_identity.h"
#include "shell_instancewindow.h"
#include "shell_layoutsettle.h"
#include "shell_preloader.h"
#include "shell_programlog.h"
#include "shell_tempservices.h"

#include "workspace_lapstrip.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"
#include "workspace_workpage.h"

#include "dock_dockingpanel.h"
#include "project_appproject.h"
#include "project_droptarget.h"
#include "project_itemviews.h"
#include "project_quickmodeselectdialog.h"

#include "settings_usersettings.h"
#include "setup_editor.h"
#include "shortcuts_actiongroupmodel.h"

#include "ulvo_exception.h"
#include "ulvo_fs_query.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_splashframe.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_shutdowncheck.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace
{

AppMainFrame* g_mainFrame = nullptr;

// Tells the frame of the user's clicks, keys and menu choices, whichever window they reach.
class UserInputWatch : public wxEventFilter
{
public:
    explicit UserInputWatch(AppMainFrame& frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~UserInputWatch() override { wxEvtHandler::RemoveFilter(this); }
    UserInputWatch(const UserInputWatch&) = delete;
    UserInputWatch& operator=(const UserInputWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
            type == wxEVT_MOUSEWHEEL || type == wxEVT_KEY_DOWN || type == wxEVT_MENU)
            m_frame.onUserInput();
        return Event_Skip;
    }

private:
    AppMainFrame& m_frame;
};

void loadRecentListIfPresent(ulvo::RecentFileList& list)
{
    const ulvo::String path = list.filePath();
    if (ulvo::fs::exists(path))
        list.load(path);
}

void showSettingsNotices()
{
    if (UserSettings::migrated() && !UserSettings::migrationBackupPath().empty())
    {
        const ulvo::String backup = UserSettings::migrationBackupPath();
        auto notification = ulvo::gui::wx::showInfoNotification(
            L"<b>Settings Migrated</b><br/>Application settings were migrated from a different version and "
            L"some "
            L"settings may not be cross-compatible.<br/><a href=\"tq://backup\">Backup: " +
            backup + L"</a>");
        if (notification)
            notification->linkHandler = [backup](const ulvo::String&) { ulvo::fs::showInExplorer(backup); };
    }
    UserSettings& settings = UserSettings::instance();
    if (!settings.keptAsideNotice().empty())
    {
        ulvo::gui::wx::showErrorNotification(settings.keptAsideNotice());
        settings.clearKeptAsideNotice();
    }
}

} // namespace

AppMainFrame::AppMainFrame()
    : ulvo::gui::wx::Frame(nullptr, ryn::mainFrameTitle(), wxSize(500, 430), wxDEFAULT_FRAME_STYLE,
                           ryn::kProgramIdentifier)
{
    setSettingsKey(L"AppMainFrame");
    auto& notifications = ulvo::gui::wx::NotificationController::instance();
    if (!notifications.hasMainWindow())
        notifications.setMainWindow(this);
    m_actions = std::make_unique<AppMainFrameActions>(*this);
    applyUserShortcuts();
    offerHelpWhenInstalled();
    Bind(wxEVT_UPDATE_UI, &AppMainFrame::onUpdateUi, this, GetId());
    Bind(wxEVT_CLOSE_WINDOW, &AppMainFrame::onClose, this);
    wxTheApp->Bind(wxEVT_QUERY_END_SESSION, &AppMainFrame::onQueryEndSession, this);
    wxTheApp->Bind(wxEVT_END_SESSION, &AppMainFrame::onEndSession, this);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE | wxWS_EX_PROCESS_UI_UPDATES);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    g_mainFrame = this;
    AppMainFrameServices::setInstance(this);
    m_settleWatch = std::make_unique<ryn::LayoutSettleWatch>([this] { m_modifiedBlocked = false; });
    m_inputWatch = std::make_unique<UserInputWatch>(*this);
    buildWindows();
    ulvo::gui::wx::ActionHandler::instance().flushStateUpdates();
    // A file another instance hands over is the user's own request.
    const auto openHandedOver = [this](const ulvo::String& path)
    {
        onUserInput();
        AppDropTarget::handleHandedOverFile(*this, path);
    };
    m_instanceWindow = std::make_unique<ryn::InstanceWindow>(
        ulvo::ShutdownChecker::defaultLockFolder(),
        ryn::InstanceWindow::Handlers{openHandedOver, [this] { raiseFrame(); }});
}

void AppMainFrame::buildWindows()
{
    m_dockPanel = new MainDockPanelDocking(this);
    m_toolBar = new ulvo::gui::wx::AuiToolBar(this);
    m_lapStrip = new LapStrip(this);
    m_userViews = std::make_unique<ryn::UserViewHandler>();
    m_userViews->changed.connect(this, [this] { rebuildUserViewMenu(); });
    buildMenuBar();
    buildToolBar();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_lapStrip, 0, wxEXPAND);
    sizer->Add(m_dockPanel.get(), 1, wxEXPAND);
    SetSizer(sizer);

    auto* statusBar = new StatusBar(this);
    SetStatusBar(statusBar);
    m_statusBar = statusBar;
    if (!m_documentPanel)
        m_documentPanel = new MainDocumentPanel(m_dockPanel.get(), m_dockPanel.get());
    m_documentPanel->ensureTab();
    setStatusText(ulvo::translate(L"Ready"));
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(800, 600)));
    SetMinSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(200, 200)));
    updateTitleDeferred();
    projectItemViews().saveLogAs = [this](ryn::LogFile& log) { saveLogFileAs(log, nullptr); };
    setupDefaultWorkspace();
    Layout();
    loadSettings();
    m_loggerHandler = std::make_unique<ryn::LoggerHandler>(*this);
    m_dropTarget = new AppDropTarget;
    SetDropTarget(m_dropTarget);
}

AppMainFrame::~AppMainFrame()
{
    ryn::logInfo("~AppMainFrame");
    m_inputWatch.reset();
    m_settleWatch.reset();
    if (wxTheApp != nullptr)
    {
        wxTheApp->Unbind(wxEVT_QUERY_END_SESSION, &AppMainFrame::onQueryEndSession, this);
        wxTheApp->Unbind(wxEVT_END_SESSION, &AppMainFrame::onEndSession, this);
    }
    projectItemViews().saveLogAs = nullptr;
    destroySplash();
    m_loggerHandler.reset();
    m_instanceWindow.reset();
    m_preLoader.reset();
    if (m_userViews)
        m_userViews->changed.disconnectReceiver(this);
    tearDown();
    ryn::deleteTempFiles();
    try
    {
        ulvo::ShutdownChecker::process().SetShutdownOK(true);
        ryn::logInfo("~AppMainFrame: SetShutdownOK");
    }
    catch (const std::exception& error)
    {
        // Only a frame made without the application has no checker file.
        ryn::logError(std::string("~AppMainFrame: ") + error.what());
    }
    if (AppMainFrameServices::instance() == this)
        AppMainFrameServices::setInstance(nullptr);
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

AppMainFrame* AppMainFrame::instance()
{
    return g_mainFrame;
}

bool AppMainFrame::isQuickMode()
{
    return UserSettings::instance().quickModeEnabled;
}

void AppMainFrame::takeSplash(ulvo::gui::wx::SplashFrame* splash)
{
    m_splash = splash;
    if (splash != nullptr)
        splash->closed.connect(this, [this] { onSplashDestroyed(); });
}

void AppMainFrame::onSplashDestroyed()
{
    ryn::logInfo("onSplashDestroyed");
    if (m_filesFromCommandLine || !UserSettings::instance().showStartPage)
        return;
    if (!m_startupFinished)
        m_startPagePending = true;
    else if (!isQuickMode())
        runCommand(FrameAction::HelpStartPage, false);
}

void AppMainFrame::destroySplash()
{
    ryn::logInfo("destroySplash");
    if (ryn::App* app = ryn::App::instance())
        app->closeSplash();
    if (ulvo::gui::wx::SplashFrame* splash = m_splash.get())
        splash->close();
    m_splash.reset();
}

void AppMainFrame::startup(const std::vector<ulvo::String>& arguments)
{
    ryn::logInfo("startup");
    // A plain yield: the splash takes no input, and making it insensitive and back (what a safe
    // yield does) restyles it and runs the toolkit's state transitions for a fifth of a second.
    wxTheApp->Yield();
    ryn::logInfo("startup (2)");
    UserSettings& settings = UserSettings::instance();
    if (settings.showModeSelectionDialog)
    {
        destroySplash();
        QuickModeSelectDialog question(this, [this](bool quick) { setQuickMode(quick); });
        question.ShowModal();
    }
    if (m_documentPanel)
        m_documentPanel->ensureTab();
    (*m_actions)[FrameAction::QuickModeEnable].setChecked(settings.quickModeEnabled);
    (*m_actions)[FrameAction::QuickModeDownloadReplace].setChecked(settings.downloadReplace);
    {
        wxBusyCursor busy;
        try
        {
            startupBody(arguments);
        }
        catch (const ulvo::Exception& error)
        {
            reportStartupError(error);
        }
    }
    if (!m_project)
        newProject();
    m_startupFinished = true;
    if (m_startPagePending && settings.showStartPage && !m_filesFromCommandLine && !isQuickMode())
        runCommand(FrameAction::HelpStartPage, false);
    // Nothing here loads a library by name: the system's own loader needs no warming.
    m_preLoader = std::make_unique<BackgroundPreLoader>(std::vector<ulvo::String>{});
    m_preLoader->start();
    showSettingsNotices();
}

void AppMainFrame::reportStartupError(const ulvo::Exception& error)
{
    const ulvo::String message = ulvo::String(ulvo::translate(L"An error occured during startup:\n%1"))
                                     .arg(error.message())
                                     .toString();
    ryn::logError(message);
    ulvo::gui::wx::msgbox::AppWarningBox(message, wxOK | wxICON_WARNING, this);
}

void AppMainFrame::applyUserShortcuts()
{
    try
    {
        applyStoredShortcuts(*m_actions);
    }
    catch (const ulvo::Exception& error)
    {
        reportStartupError(error);
    }
}

void AppMainFrame::startupBody(const std::vector<ulvo::String>& arguments)
{
    UserSettings& settings = UserSettings::instance();
    setPlaybackRate(settings.playbackRate);
    loadRecentListIfPresent(settings.recentProjects());
    loadRecentListIfPresent(settings.recentLogs());
    updateRecentMenus(false);
    openCommandLineFiles(arguments);
    const bool nothingToReload = isQuickMode() ? !ulvo::fs::isRegularFile(quickModeFilePath())
                                               : settings.recentProjects().count() == 0;
    ulvo::ShutdownChecker& checker = ulvo::ShutdownChecker::process();
    if (!checker.wasShutdownOK() && settings.openLastFileAtStartup)
    {
        destroySplash();
        const ulvo::String question =
            ulvo::String(
                ulvo::translate(L"It looks like %0 may have crashed the last time you were using it.\n"
                                L"Attempt to load last project/template?"))
                .arg(ryn::kAbbreviation)
                .toString();
        if (ulvo::gui::wx::msgbox::AppMessageBox(question, ryn::kDisplayName, wxYES_NO | wxICON_QUESTION,
                                                 this) != wxID_YES)
            return;
    }
    if (nothingToReload && openDemoProject())
        return;
    if (!m_project && settings.openLastFileAtStartup)
        openLastProject(true);
}

void AppMainFrame::openCommandLineFiles(const std::vector<ulvo::String>& arguments)
{
    const ryn::CommandLine commandLine = ryn::parseCommandLine(arguments, wxGetCwd());
    if (commandLine.files.empty())
        return;
    wxArrayString files;
    for (const ulvo::String& file : commandLine.files)
    {
        ryn::logInfo("File from command line: ", file);
        files.Add(file);
    }
    m_filesFromCommandLine = true;
    AppDropTarget::handleCommandLineFiles(*this, files);
}

void AppMainFrame::raiseFrame()
{
    if (IsIconized())
        Iconize(false);
    Show();
    Raise();
}

void AppMainFrame::onClose(wxCloseEvent& event)
{
    ryn::logInfo("onClose");
    if (!m_tornDown && m_project)
    {
        // A close that cannot be refused still asks, so the changes can at least be saved.
        if (isQuickMode())
            saveProjectNoLogs(quickModeFilePath());
        else if (!checkAndPromptSaveProject() && event.CanVeto())
        {
            event.Veto();
            return;
        }
    }
    if (!m_tornDown && !closeSetupEditors(event.CanVeto()))
    {
        event.Veto();
        return;
    }
    event.Skip();
    wxBusyCursor busy;
    tearDown();
}

// The session's end closes the frame the way its close box does.
void AppMainFrame::onQueryEndSession(wxCloseEvent& event)
{
    ryn::logInfo("onQueryEndSession");
    if (!Close(!event.CanVeto()) && event.CanVeto())
        event.Veto();
}

void AppMainFrame::onEndSession(wxCloseEvent&)
{
    ryn::logInfo("onEndSession");
    if (!m_tornDown)
        Close(true);
}

void AppMainFrame::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_project)
        m_project->logFileModel().stopThreads();
    saveSettings();
    ulvo::gui::wx::ActionHandler& handler = ulvo::gui::wx::ActionHandler::instance();
    if (m_toolBar != nullptr)
        handler.unregisterToolBar(m_toolBar);
    for (ulvo::gui::wx::MenuPopup* menu : m_menus)
        handler.unregisterMenu(menu);
    handler.unregisterWindow(this);
    ryn::logInfo("onClose DestroyChildren");
    SetDropTarget(nullptr);
    m_dropTarget = nullptr;
    // The frame's bars are its children too; detached first so that the frame forgets them.
    if (wxStatusBar* bar = GetStatusBar())
    {
        SetStatusBar(nullptr);
        bar->Destroy();
    }
    SetMenuBar(nullptr);
    delete m_menuBar;
    m_menuBar = nullptr;
    m_menus.clear();
    m_documentPanel.reset();
    // Editors made for another parent would outlive the host they call.
    for (ryn::SetupEditor* editor : setupEditors())
        editor->Destroy();
    m_setupEditors.clear();
    DestroyChildren();
    m_toolBar = nullptr;
    m_lapStrip = nullptr;
    dropProject();
    m_actions.reset();
}

WorkPage* AppMainFrame::currentWorkPage() const
{
    return m_documentPanel ? m_documentPanel->currentWorkPage() : nullptr;
}

wxWindow* AppMainFrame::currentWorkPageWindow()
{
    return currentWorkPage();
}

void AppMainFrame::setStatusText(const ulvo::String& text)
{
    if (StatusBar* bar = m_statusBar.get())
        bar->setMessage(text);
}
