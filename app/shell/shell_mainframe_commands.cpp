/*
 * Carries out the main frame's commands by turning an action id into a call on the frame, its
 * project, a hook or a tool window. A handler name is first looked up as an id. The id then passes
 * a switch of individual cases, and what is left goes through group tests for added views,
 * playback rates, logger commands and tool windows. The playback setters store their value in the
 * user settings and then update the matching actions, with m_settingRate keeping the rate actions
 * from calling back. The other methods open recent files, logger setups and saved views.
 */
#include "shell_mainframe.h"

#include "shell_app.h"
#include "shell_dropzorazainition.h"
#include "shell_framehooks.h"
#include "shell_programlog.h"
#include "shell_startpage.h"
#include "shell_userviewhandler.h"

#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"

#include "dock_dockview.h"
#include "project_appproject.h"

#include "settings_usersettings.h"
#include "setup_editor.h"

#include "log_logfilemodel.h"
#include "setup_issuereportdialog.h"
#include "setup_loggersetupkps.h"

#include "ulvo_fs_query.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_showinfront.h"
#include "ulvo_gui_wx_toolbarart.h"

#include <algorithm>
#include <cmath>

namespace
{

using A = FrameAction;

// The playback rate of each fixed-rate action.
double fixedRate(FrameAction id)
{
    // The table must follow the order of the enumerators from PlaybackRate1_16 to PlaybackRate128,
    // because the distance from the first one is the index: distance 0 gives 0.0625 and distance 4
    // gives 1. There is no bounds check, so callers pass only ids from that range.
    static const double rates[] = {0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128};
    return rates[int(id) - int(A::PlaybackRate1_16)];
}

// These codes are stored in the user settings, so changing one changes the meaning of a saved
// setting. PlaybackRangeView has no case of its own and gets -5 through the default, as would an
// id that is not a range.
int rangeOf(FrameAction id)
{
    switch (id)
    {
    case A::PlaybackRangeAll:
        return -1;
    case A::PlaybackRangePrimary:
        return -4;
    case A::PlaybackRangeSelection:
        return -3;
    default:
        return -5;
    }
}

// Members of this group reach runLoggerCommand by handler name. An id that has its own case in
// runCommand, such as LoggerSetupNew, returns before this test and does not belong here.
bool isLoggerCommand(FrameAction id)
{
    switch (id)
    {
    case A::LoggerSelectLogger:
    case A::LoggerDownloadLog:
    case A::LoggerDownloadSetup:
    case A::LoggerEraseLog:
    case A::LoggerClearZeroData:
    case A::LoggerQueueAutoZero:
    case A::LoggerUploadSetup:
    case A::LoggerUploadFirmware:
    case A::LoggerExtractSetup:
    case A::LoggerProcessRaw:
    case A::LoggerEraseEnhancedEcuLogSetup:
        return true;
    default:
        return false;
    }
}

// These actions open a window found by handler name. LoggerEthernetDiagnostics is listed here and
// not with the logger commands, so it goes to showToolWindow.
bool isToolWindowCommand(FrameAction id)
{
    switch (id)
    {
    case A::LoggerEthernetDiagnostics:
    case A::DataMarkers:
    case A::DataDistanceChannel:
    case A::DataEditMaths:
    case A::DataTrackSetup:
    case A::ViewSnapSetup:
    case A::SettingsLayers:
    case A::SettingsProjectSetup:
    case A::SettingsActions:
    case A::SettingsPreferences:
    case A::ViewTaskMonitor:
    case A::LayoutWindows:
    case A::FileTrim:
    case A::FileExportKml:
        return true;
    default:
        return false;
    }
}

// A subset of isToolWindowCommand, asked only after that test has passed. A new tool window that
// works on project data must be added to both lists, or it will also open while m_project is null.
bool needsProject(FrameAction id)
{
    switch (id)
    {
    case A::DataMarkers:
    case A::DataEditMaths:
    case A::DataTrackSetup:
    case A::ViewSnapSetup:
    case A::SettingsLayers:
    case A::SettingsProjectSetup:
    case A::FileTrim:
    case A::FileExportKml:
        return true;
    default:
        return false;
    }
}

} // namespace

// The names select the view class for addDockedView. A new add-view action needs only a case here,
// since runCommand sends every id with a non-empty kind down the same path.
const wchar_t* addViewKindOf(FrameAction id)
{
    switch (id)
    {
    case A::AddChannelValues:
        return L"ChannelsView";
    case A::AddHistogram:
        return L"HistogramView";
    case A::AddTrace:
        return L"LogView";
    case A::AddTraceOverview:
        return L"LogViewOverview";
    case A::AddXYPlot:
        return L"XYPlotView";
    case A::AddChannelReport:
        return L"ChannelReportView";
    case A::AddTimeReport:
        return L"TimeReportView";
    case A::AddBarView:
        return L"BarView";
    case A::AddBitView:
        return L"BitView";
    case A::AddBitmapView:
        return L"BitmapView";
    case A::AddLabelView:
        return L"LabelView";
    case A::AddNotesView:
        return L"NotesView";
    case A::AddNumberView:
        return L"NumberView";
    case A::AddRadarView:
        return L"RadarView";
    case A::AddStatusLight:
        return L"StatusLightView";
    case A::AddTacho:
        return L"TachoView";
    case A::AddTrack:
        return L"TrackView";
    default:
        return L"";
    }
}

// Searches the actions in enumerator order and runs the first whose handler has this name, then
// stops. A name that matches none does nothing. The action runs with checked false, so a toggle
// started by name acts as if it were switched off.
void AppMainFrame::runCommand(const std::string& loggedName)
{
    for (std::size_t i = 0; i < std::size_t(FrameAction::Count); ++i)
    {
        const auto id = static_cast<FrameAction>(i);
        const char* handler = frameActionSpec(id).handler;
        // An action may have no handler; comparing a std::string with a null pointer is undefined,
        // so the pointer is tested first.
        if (handler && loggedName == handler)
        {
            runCommand(id, false);
            return;
        }
    }
}

// Each case returns, so only ids without a case reach the group tests below the switch. The
// checked argument matters only to toggles and to the range and rate actions.
void AppMainFrame::runCommand(FrameAction id, bool checked)
{
    const FrameActionSpec& spec = frameActionSpec(id);
    switch (id)
    {
    case A::FileNew:
        onMenuNewProject();
        return;
    case A::FileOpen:
        openProject();
        return;
    case A::FileOpenLogAdd:
        openLogFile();
        return;
    case A::FileSave:
        saveProject();
        return;
    case A::FileSaveAs:
        saveProjectAs();
        return;
    case A::FileSaveNewVersion:
        saveProjectNewVersion();
        return;
    case A::FileLoadTemplate:
        loadProjectTemplate();
        return;
    case A::FileSaveTemplate:
        saveProjectTemplate();
        return;
    case A::FileClose:
        closeProject();
        return;
    case A::FileOpenLogReplace:
        openLogFileReplace();
        return;
    case A::FileOpenLogInBlank:
        openLogFileInBlankProject();
        return;
    case A::FileOpenLogInNew:
        openLogFileInNewProject();
        return;
    case A::ViewProjectExplorer:
        ryn::logInfo(spec.handler);
        displayProjectExplorer();
        return;
    case A::ViewProperties:
        ryn::logInfo(spec.handler);
        displayProperties();
        return;
    case A::ViewChannels:
        ryn::logInfo(spec.handler);
        displayChannelsViewDocked();
        return;
    case A::ViewLayers:
        ryn::logInfo(spec.handler);
        displayLayersPanel();
        return;
    case A::FileExit:
        ryn::logInfo(spec.handler);
        // Cancelling the save question keeps the program running.
        Close();
        return;
    case A::EditSelectAll:
        if (DockView* view = focusedView())
            view->selectAll();
        return;
    case A::EditSelectNone:
        if (DockView* view = focusedView())
            view->selectNone();
        return;
    case A::PlaybackStartStop:
        playbackStartStop();
        return;
    case A::PlaybackRewind:
        playbackRewind();
        return;
    case A::PlaybackLoop:
        setPlaybackLoop(checked);
        return;
    case A::PlaybackRangeAll:
    case A::PlaybackRangePrimary:
    case A::PlaybackRangeSelection:
    case A::PlaybackRangeView:
        // Unchecking the previous range also runs here; only the newly checked one counts.
        if (checked)
            setPlaybackRange(rangeOf(id));
        return;
    case A::PlaybackRateCustom:
        // Checking it from setPlaybackRate opens nothing; only the user's choice does.
        if (!m_settingRate)
            showToolWindow(spec.handler);
        return;
    case A::QuickModeEnable:
        ryn::logInfo("toggleQuickMode: ", ulvo::String(checked ? L"1" : L"0"));
        // When the user cancels closing the project, setQuickMode unchecks this action. If that
        // runs the slot again, the nested call finds the setting already off and only refreshes
        // the status bar and title.
        setQuickMode(checked);
        return;
    case A::QuickModeDownloadReplace:
        toggleQuickModeDownloadReplace(checked);
        return;
    case A::QuickModeReset:
        resetQuickMode();
        return;
    case A::ConfigureDarkMode:
        toggleDarkTheme();
        return;
    case A::ViewReset:
        resetWorkspace();
        return;
    case A::ViewTimeDistance:
        ryn::logInfo("toggleTimeDistance: ", ulvo::String(checked ? L"1" : L"0"));
        if (m_project)
            m_project->logFileModel().setPlotMode(checked ? 1 : 0);
        return;
    case A::ViewSnap:
        ryn::logInfo("toggleSnap: ", ulvo::String(checked ? L"1" : L"0"));
        if (m_project)
            m_project->setSnapEnabled(checked);
        return;
    case A::ViewCentreCursor:
        ryn::logInfo(spec.handler);
        if (m_project)
            m_project->centreToCursor();
        return;
    case A::ViewNotes:
        displayNotes();
        return;
    case A::DataTrackLoad:
        loadTrack();
        return;
    case A::DataTrackSave:
        saveTrack();
        return;
    case A::LoggerEngineHistoryLog:
        engineHistoryLog();
        return;
    case A::LoggerSetupNew:
    case A::LoggerSetupOpen:
    case A::LoggerSetupConvert:
        ryn::logInfo(spec.handler);
        // The same hook serves loadLoggerSetupF. Here the handler name tells it which of the three
        // commands was chosen and no file is given.
        if (frameHooks().setupEditor)
            frameHooks().setupEditor(*this, spec.handler, ulvo::String());
        return;
    case A::HelpCheckForUpdate:
    case A::HelpCheckForUpdateTest:
        ryn::logInfo(spec.handler);
        // The cast yields null when there is no application object or it is of another class, and
        // the command then ends after its log entry.
        if (auto* app = dynamic_cast<ulvo::gui::wx::App*>(wxTheApp))
            id == A::HelpCheckForUpdate ? app->checkForUpdatesManual() : app->checkForUpdatesTest();
        return;
    case A::LoggerFileNameSetup:
        ryn::logInfo(spec.handler);
        return;
    case A::NextView:
    case A::PrevView:
        ryn::logInfo(spec.handler);
        ryn::logInfo("showNavigator");
        // The sign gives the direction: 1 for the next view, -1 for the previous one.
        if (frameHooks().navigator)
            frameHooks().navigator(*this, id == A::NextView ? 1 : -1);
        return;
    case A::LayoutNewTab:
        if (m_documentPanel)
            m_documentPanel->promptNewTab(true);
        return;
    case A::LayoutCloseAll:
        if (m_documentPanel)
        {
            m_documentPanel->closeAllTabs();
            // Closing all tabs comes first and ensureTab follows, so the document panel is not
            // left without a tab.
            m_documentPanel->ensureTab();
        }
        return;
    case A::HelpHelp:
        onHelp();
        return;
    case A::HelpAbout:
        onAbout();
        return;
    case A::AddUserConfigure:
        ryn::logInfo(spec.handler);
        m_userViews->showDialog(this);
        return;
    case A::HelpStartPage:
        ryn::logInfo(spec.handler);
        ryn::showStartPageFrame(this);
        return;
    case A::LayoutFullscreen:
        toggleFullScreen();
        return;
    case A::LayoutNextTabGroup:
        if (m_documentPanel)
            m_documentPanel->nextTabGroup();
        return;
    case A::LayoutPrevTabGroup:
        if (m_documentPanel)
            m_documentPanel->previousTabGroup();
        return;
    default:
        break;
    }
    // This test must stay after the switch and before the fallback log call. The project pointer
    // handed on may be null, because adding a view does not check for a project.
    if (const ulvo::String kind = addViewKindOf(id); !kind.empty())
    {
        addDockedView(kind, m_project.get());
        return;
    }
    // The comparison relies on the rate enumerators being contiguous; an unrelated id placed
    // between them would be taken for a rate and index the table in fixedRate.
    if (id >= A::PlaybackRate1_16 && id <= A::PlaybackRate128)
    {
        // Checking one rate can uncheck another, so only a checked action counts. During
        // setPlaybackRate the flag is set, and the slots it triggers end here without calling it
        // again.
        if (checked && !m_settingRate)
            setPlaybackRate(fixedRate(id));
        return;
    }
    if (isLoggerCommand(id))
    {
        runLoggerCommand(spec.handler);
        return;
    }
    if (isToolWindowCommand(id))
    {
        // Without their project these windows have nothing to show.
        if (m_project || !needsProject(id))
            showToolWindow(spec.handler);
        else
            ryn::logInfo(spec.handler);
        return;
    }
    // Whatever no case or group claimed is only logged. The null test is needed because an action
    // may lack a handler name.
    ryn::logInfo(spec.handler != nullptr ? spec.handler : "");
}

void AppMainFrame::onViewTabN(int n)
{
    ryn::logInfo("onViewTabN: ", ulvo::String::number(n));
    // n counts from 1; Ctrl-0 is the tenth tab.
    if (m_documentPanel && n >= 1 && n <= 10)
        m_documentPanel->selectTab(n - 1);
}

void AppMainFrame::onViewTabGroupN(int n)
{
    ryn::logInfo("onViewTabGroupN: ", ulvo::String::number(n));
    // Groups are numbered like the tabs: 1 selects index 0 and 10 selects index 9, while 0 or 11
    // is logged and otherwise ignored.
    if (m_documentPanel && n >= 1 && n <= 10)
        m_documentPanel->selectTabGroup(n - 1);
}

// Projects and logs are handled here, and any other list value is treated as a recent setup. The
// index is a position in the stored list at the moment of the call.
void AppMainFrame::onRecent(RecentList list, int index)
{
    UserSettings& settings = UserSettings::instance();
    if (list == RecentList::Projects)
    {
        ryn::logInfo("onRecentFile");
        const ulvo::String path = settings.recentProjects().fileAt(std::size_t(index));
        // Quick mode works on its own project file, so a recent project is not opened over it.
        if (!path.empty() && !isQuickMode())
            openProjectFile(path, true, false);
        return;
    }
    if (list != RecentList::Logs)
    {
        onRecentSetup(settings.recentSetups().fileAt(std::size_t(index)));
        return;
    }
    ryn::logInfo("onRecentLogFile");
    const ulvo::String path = settings.recentLogs().fileAt(std::size_t(index));
    if (path.empty())
        return;
    // The choice of how to open is skipped in one case only: quick mode with no log loaded yet.
    // With one log already loaded in quick mode, or outside quick mode, chooseOpenMode decides.
    if (!isQuickMode() || (m_project && m_project->logFileCount() > 0))
        chooseOpenMode(path, OpenModeAll, ulvo::String());
    else
        openLogFile(path);
}

void AppMainFrame::setPlaybackRate(double rate)
{
    // A NaN would be stored and saved on every call, and a rate of 0 or less freezes playback.
    if (!std::isfinite(rate) || rate <= 0)
        return;
    ryn::logInfo("setPlaybackRate: ", ulvo::String(ulvo::String::Format(L"%g", rate)));
    // The log entry above shows the requested rate, while the stored one is limited: 1000 becomes
    // 512 and 0.001 becomes 1/512, which is 0.001953125.
    rate = std::clamp(rate, 1.0 / 512, 512.0);
    UserSettings& settings = UserSettings::instance();
    // Writing the settings only on a change avoids a save each time the same rate is chosen. The
    // check marks are still brought up to date below.
    if (settings.playbackRate != rate)
    {
        settings.playbackRate = rate;
        settings.save();
    }
    // The checks below run the actions' slots again; they must not set the rate once more.
    const bool nested = m_settingRate;
    m_settingRate = true;
    bool fixed = false;
    for (int id = int(A::PlaybackRate1_16); id <= int(A::PlaybackRate128); ++id)
    {
        // Exact comparison works because the table holds powers of two, which a double represents
        // exactly. A rate of 2 checks one fixed action; 3 or 512 matches none, so the custom
        // action is checked instead.
        const bool match = fixedRate(A(id)) == rate;
        fixed = fixed || match;
        (*m_actions)[A(id)].setChecked(match);
    }
    (*m_actions)[A::PlaybackRateCustom].setChecked(!fixed);
    // Restoring the earlier value, not plain false, keeps the guard up for an outer call when this
    // one was made inside it.
    m_settingRate = nested;
    playbackSettingsChanged();
}

// Stores the range code, announces the change and then points the toolbar at the matching action.
// A code other than -1, -3, -4 or -5 is stored too but leaves the toolbar's range action as it
// was.
void AppMainFrame::setPlaybackRange(int range)
{
    UserSettings& settings = UserSettings::instance();
    if (settings.playbackRange != range)
    {
        settings.playbackRange = range;
        settings.save();
    }
    playbackSettingsChanged();
    for (FrameAction id :
         {A::PlaybackRangeAll, A::PlaybackRangePrimary, A::PlaybackRangeSelection, A::PlaybackRangeView})
        if (rangeOf(id) == range)
            m_actions->setPlaybackRangeTool(id);
    if (m_toolBar != nullptr)
        m_toolBar->Refresh();
}

void AppMainFrame::loadLoggerSetupF(const ulvo::String& path)
{
    ryn::logInfo("loadLoggerSetupF: ", path);
    if (frameHooks().setupEditor)
        frameHooks().setupEditor(*this, "loadLoggerSetupF", path);
}

void AppMainFrame::openSetupDescriptor(const ulvo::String& path)
{
    ryn::logInfo("openSetupDescriptor: ", path);
    // The unique_ptr owns the setup until the editor takes it, so each early return below also
    // frees it.
    auto setup = std::make_unique<ryn::LoggerSetupKps>();
    ryn::kps::IssueList issues;
    try
    {
        // Loading and preparing share one try block: an ulvo::Exception from either is logged and
        // shown, and no editor is created. Other exception types pass through to the caller.
        setup->loadDescriptorFile(path);
        setup->setupFile()->prepareForLogger(issues);
    }
    catch (const ulvo::Exception& error)
    {
        ryn::logError(error.message());
        ulvo::gui::wx::msgbox::AppErrorBox(error.message(), this);
        return;
    }
    // The report is built and shown only when there is something to report. With 0 errors and 2
    // warnings it appears, and OK continues; any other answer drops the setup. OK also continues
    // when there are errors.
    if (issues.errorCount() + issues.warningCount() > 0 &&
        ryn::kps::makeBaseSetupReport(this, issues, L"DescriptorIssueReport/makeBaseSetup")->ShowModal() !=
            wxID_OK)
        return;
    ryn::logInfo("openSetupDescriptor: base setup made for ", setup->displayName());
    ryn::SetupEditor* editor = createLoggerSetupEditor();
    // Ownership of the setup moves to this call, so it must not be used afterwards. A refused
    // setup means the new editor is never brought to the front and is removed with Destroy, the
    // wxWidgets way to delete a top-level window.
    if (editor->setSetup(std::move(setup)))
        ulvo::gui::wx::showInFront(editor);
    else
        editor->Destroy();
}

void AppMainFrame::loadProjectFile(const ulvo::String& path, bool withLogs, bool layoutOnly)
{
    ryn::logInfo("loadProjectFile: ", path);
    openProjectFile(path, withLogs, layoutOnly);
}

bool AppMainFrame::openZorAzainitionFile(const ulvo::String& path)
{
    ryn::logInfo("openZorAzainitionFile: ", path);
    return tqcore::HandleDropZorAzainition(*this, path);
}

void AppMainFrame::addUserView(const ulvo::String& configuration)
{
    ryn::logInfo("addUserView");
    if (configuration.empty())
        return;
    // A saved view needs a page to live on; without a current one the request ends after its log
    // entry. The project pointer may be null here.
    if (WorkPage* page = ::currentWorkPage())
        restoreSavedView(m_project.get(), page, configuration);
}
