#include "shell_mainframe.h"

#include "shell_app.h"
#include "shell_programlog.h"

#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"

#include "dock_dockview.h"
#include "project_appproject.h"

#include "settings_usersettings.h"

#include "ulvo_fs_query.h"

#include <algorithm>
#include <cmath>

namespace
{

using A = FrameAction;

// The playback rate of each fixed-rate action.
double fixedRate(FrameAction id)
{
    static const double rates[] = {0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128};
    return rates[int(id) - int(A::PlaybackRate1_16)];
}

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

} // namespace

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
    case A::FileExit:
        ryn::logInfo(spec.handler);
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
    case A::PlaybackLoop:
        UserSettings::instance().playbackLoop = checked;
        return;
    case A::PlaybackRangeAll:
    case A::PlaybackRangePrimary:
    case A::PlaybackRangeSelection:
    case A::PlaybackRangeView:
        // Unchecking the previous range also runs here; only the newly checked one counts.
        if (checked)
            setPlaybackRange(rangeOf(id));
        return;
    case A::QuickModeEnable:
        ryn::logInfo("toggleQuickMode: ", ulvo::String(checked ? L"1" : L"0"));
        setQuickMode(checked);
        return;
    case A::QuickModeDownloadReplace:
        UserSettings::instance().downloadReplace = checked;
        return;
    case A::LayoutNewTab:
        if (m_documentPanel)
            m_documentPanel->promptNewTab(true);
        return;
    case A::LayoutCloseAll:
        if (m_documentPanel)
        {
            m_documentPanel->closeAllTabs();
            m_documentPanel->ensureTab();
        }
        return;
    case A::HelpHelp:
        onHelp();
        return;
    case A::HelpAbout:
        onAbout();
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
    if (const ulvo::String kind = addViewKindOf(id); !kind.empty())
    {
        addDockedView(kind, m_project.get());
        return;
    }
    if (id >= A::PlaybackRate1_16 && id <= A::PlaybackRate128)
    {
        if (checked)
            setPlaybackRate(fixedRate(id));
        return;
    }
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
    if (m_documentPanel && n >= 1 && n <= 10)
        m_documentPanel->selectTabGroup(n - 1);
}

void AppMainFrame::onRecent(RecentList list, int index)
{
    UserSettings& settings = UserSettings::instance();
    if (list == RecentList::Projects)
    {
        ryn::logInfo("onRecentFile");
        const ulvo::String path = settings.recentProjects().fileAt(std::size_t(index));
        if (!path.empty() && !isQuickMode())
            openProjectFile(path, true, false);
        return;
    }
    if (list != RecentList::Logs)
    {
        ryn::logInfo("onRecentSetup");
        return;
    }
    ryn::logInfo("onRecentLogFile");
    const ulvo::String path = settings.recentLogs().fileAt(std::size_t(index));
    if (path.empty())
        return;
    if (m_project && m_project->logFileCount() > 0)
        chooseOpenMode(path, OpenModeAll, ulvo::String());
    else
        openLogFile(path);
}

void AppMainFrame::setPlaybackRate(double rate)
{
    // A NaN would be stored and saved on every call, and a rate of 0 or less freezes playback.
    if (!std::isfinite(rate) || rate <= 0)
        return;
    rate = std::clamp(rate, 1.0 / 512, 512.0);
    UserSettings::instance().playbackRate = rate;
    bool fixed = false;
    for (int id = int(A::PlaybackRate1_16); id <= int(A::PlaybackRate128); ++id)
    {
        const bool match = fixedRate(A(id)) == rate;
        fixed = fixed || match;
        (*m_actions)[A(id)].setChecked(match);
    }
    (*m_actions)[A::PlaybackRateCustom].setChecked(!fixed);
}

void AppMainFrame::setPlaybackRange(int range)
{
    UserSettings::instance().playbackRange = range;
}

void AppMainFrame::loadLoggerSetupF(const ulvo::String& path)
{
    ryn::logInfo("loadLoggerSetupF: ", path);
}

void AppMainFrame::openSetupDescriptor(const ulvo::String& path)
{
    ryn::logInfo("openSetupDescriptor: ", path);
}

void AppMainFrame::loadProjectFile(const ulvo::String& path, bool withLogs, bool layoutOnly)
{
    ryn::logInfo("loadProjectFile: ", path);
    openProjectFile(path, withLogs, layoutOnly);
}

bool AppMainFrame::openZorAzainitionFile(const ulvo::String& path)
{
    ryn::logInfo("openZorAzainitionFile: ", path);
    return false;
}
