/*
 * Carries the main frame through a project's life: installing it, closing it, and keeping the
 * modified mark and window title right in between. The frame owns the project through m_project
 * and gives plain pointers to the lap strip, status bar and listeners, so dropProject must
 * withdraw these before the project is destroyed. Changes that loading causes must not count as
 * edits, so a suspend counter and a block hold back setModified until things settle or the user
 * acts. Title changes are gathered into one deferred update.
 */
#include "shell_layoutsettle.h"
#include "shell_mainframe.h"

#include "shell_identity.h"
#include "shell_programlog.h"

#include "workspace_lapstrip.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"

#include "project_appproject.h"

#include "settings_usersettings.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_stringarg.h"

#include "ulvo_fs_query.h"

#include <wx/display.h>
#include <wx/utils.h>

namespace
{

// Geometry only when it lies on a display; otherwise the frame keeps its default place.
bool geometryOnScreen(int x, int y, int width, int height)
{
    // Tests the centre, not the corners. A frame at x = -700 with width 800 has its centre at
    // -300, so with a single display starting at 0 it is rejected, although 100 pixels would show.
    return width > 0 && height > 0 &&
           wxDisplay::GetFromPoint(wxPoint(x + width / 2, y + height / 2)) != wxNOT_FOUND;
}

} // namespace

// The pointer must not be null, and an earlier project should already have been closed through
// doCloseProject.
void AppMainFrame::installProject(std::unique_ptr<AppProject> project)
{
    m_project = std::move(project);
    m_project->addEventHandler(this);
    if (m_lapStrip != nullptr)
        m_lapStrip->setProject(m_project.get());
    if (StatusBar* bar = m_statusBar.get())
    {
        bar->setProject(m_project.get());
        bar->update();
    }
    if (m_documentPanel)
        m_documentPanel->ensureTab();
    // Cleared before the listeners are told, so they see the new project as unmodified.
    m_modified = false;
    projectChanged(m_project.get());
    AppMainFrameServices::projectChanged()(m_project.get());
    updateLogFileMenus();
    updateViewModeActions();
    updateTitleDeferred();
}

// Safe to call with no project. The plain pointers in the lap strip and the status bar are
// withdrawn first, because they would dangle once the project is destroyed.
void AppMainFrame::dropProject()
{
    if (!m_project)
        return;
    if (m_lapStrip != nullptr)
        m_lapStrip->setProject(nullptr);
    if (StatusBar* bar = m_statusBar.get())
        bar->setProject(nullptr);
    // Moving it out makes m_project null while the listeners are told, yet the object lives on
    // until the reset at the end. Anything they still hold can be released against a live project.
    std::unique_ptr<AppProject> project = std::move(m_project);
    m_loadingLogs.clear();
    project->logFileModel().stopThreads();
    projectChanged(nullptr);
    AppMainFrameServices::projectChanged()(nullptr);
    project.reset();
}

bool AppMainFrame::newProject()
{
    ryn::logInfo("newProject");
    if (!newProjectInternal())
        return false;
    if (m_documentPanel)
        m_documentPanel->ensureTab();
    return true;
}

bool AppMainFrame::newProjectInternal()
{
    ryn::logInfo("newProject_i");
    wxBusyCursor busy;
    // The user may cancel at the save prompt. The old project then stays open and nothing is
    // replaced.
    if (!doCloseProject(true))
        return false;
    installProject(std::make_unique<AppProject>());
    // In quick mode doCloseProject writes this same file, so the session is picked up again. The
    // test covers a start without such a file.
    if (isQuickMode() && ulvo::fs::isRegularFile(quickModeFilePath()))
        openProjectInternal(quickModeFilePath(), false, false);
    updateLogFileMenus();
    checkNoLogNotificationDeferred();
    return true;
}

// Returns false only when the prompt to save is refused. Quick mode saves to its own file without
// asking, so closing cannot be refused there.
bool AppMainFrame::doCloseProject(bool prompt)
{
    ryn::logInfo("doCloseProject");
    if (!m_project)
        return true;
    wxBusyCursor busy;
    if (isQuickMode())
        saveProjectNoLogs(quickModeFilePath());
    else if (prompt && !checkAndPromptSaveProject())
        return false;
    ryn::logInfo("doCloseProject (1)");
    // The log threads stop first, then tabs and tool windows go, and only then the project they
    // work on.
    m_project->logFileModel().stopThreads();
    if (m_documentPanel)
        m_documentPanel->closeAllTabs();
    destroyProjectWindows();
    ryn::logInfo("doCloseProject (2)");
    ryn::logInfo("doCloseProject (3)");
    dropProject();
    m_modified = false;
    updateLogFileMenus();
    updateTitleDeferred();
    ryn::logInfo("doCloseProject (4)");
    return true;
}

// The tool windows that show the project's own things go with it.
void AppMainFrame::destroyProjectWindows()
{
    for (const char* name :
         {"onConfigLayers", "onConfigDistanceChannel", "setupSnap", "showPlaybackRateDialog", "exportKmlData",
          "trimLog", "onProjectSetup", "configureMarkers", "configureTrack"})
    {
        const auto open = m_toolWindows.find(name);
        if (open == m_toolWindows.end())
            continue;
        // The entry can outlast its window, so the pointer may be null. The entry is erased either
        // way.
        if (wxWindow* window = open->second.get())
            window->Destroy();
        m_toolWindows.erase(open);
    }
}

bool AppMainFrame::onMenuNewProject()
{
    ryn::logInfo("onMenuNewProject");
    if (isQuickMode())
    {
        // The result can be ignored, since in quick mode doCloseProject does not ask and so cannot
        // be refused.
        newProjectInternal();
        return true;
    }
    return newProjectDialog() == wxID_OK;
}

void AppMainFrame::loadSettings()
{
    const UserSettings& settings = UserSettings::instance();
    // The normal size is set before maximizing, so that restoring the frame later returns to it.
    if (geometryOnScreen(settings.frameX, settings.frameY, settings.frameWidth, settings.frameHeight))
        SetSize(settings.frameX, settings.frameY, settings.frameWidth, settings.frameHeight);
    if (settings.frameMaximized)
        Maximize();
    applyStoredOpenLogTool();
}

void AppMainFrame::onUserSettingsChanged()
{
    ulvo::gui::wx::ActionHandler::instance().requestStateUpdate();
    if (m_project)
        m_project->applyUserSettingsToLogs();
}

void AppMainFrame::saveSettings()
{
    UserSettings& settings = UserSettings::instance();
    settings.frameMaximized = IsMaximized();
    // A maximized or minimized frame has no useful rectangle, so the last normal one is kept in
    // the settings.
    if (!IsMaximized() && !IsIconized())
    {
        const wxRect rect = GetRect();
        settings.frameX = rect.x;
        settings.frameY = rect.y;
        settings.frameWidth = rect.width;
        settings.frameHeight = rect.height;
    }
    try
    {
        settings.saveAll();
    }
    catch (const std::exception& error)
    {
        // A failed save is only logged, so it does not stop the caller.
        ryn::logError(std::string("saveSettings: ") + error.what());
    }
}

void AppMainFrame::addRecentLogFile(const ulvo::String& path)
{
    UserSettings::instance().recentLogs().add(path);
    updateRecentMenus(true);
}

// Suspension and block hold back only the change to modified; clearing the mark always goes
// through.
void AppMainFrame::setModified(bool modified)
{
    if (modified == m_modified || (modified && (m_modifiedSuspend > 0 || m_modifiedBlocked)))
        return;
    m_modified = modified;
    updateTitleDeferred();
}

// Skips the suspend and block tests that setModified makes.
void AppMainFrame::markModified()
{
    if (m_modified)
        return;
    m_modified = true;
    updateTitleDeferred();
}

// Gets past the block but not a suspension, so a change asked for during the settling time still
// counts.
void AppMainFrame::markRequestedChange()
{
    if (m_modifiedSuspend == 0)
        markModified();
}

void AppMainFrame::awaitProjectLogs()
{
    m_loadingLogs.clear();
    if (!m_project)
        return;
    // A log that failed with an error text is left out, since waiting for it would keep the block
    // in place.
    for (unsigned i = 0; i < m_project->logFileCount(); ++i)
        if (ryn::LogFile* log = m_project->logFileAt(i);
            log != nullptr && !log->isLoaded() && log->getErrorText().empty())
            m_loadingLogs.emplace_back(log);
}

// Drops logs that are gone or closed before answering, so they do not prolong the wait.
bool AppMainFrame::projectLogsLoading()
{
    std::erase_if(m_loadingLogs,
                  [](const ulvo::GuardedPtr<ryn::LogFile>& log) { return !log || log->isClosed(); });
    return !m_loadingLogs.empty();
}

// Ends the block early, so that what the user does from now on is counted as an edit.
void AppMainFrame::onUserInput()
{
    if (!m_modifiedBlocked)
        return;
    m_loadingLogs.clear();
    if (m_settleWatch)
        m_settleWatch->cancel();
    m_modifiedBlocked = false;
}

void AppMainFrame::blockModified()
{
    m_modifiedBlocked = true;
    if (m_settleWatch)
        m_settleWatch->cancel();
}

// Calls nest: on, on, off, off returns 1, 2, 1, 0, and only the last starts the block that covers
// late layout changes. A surplus off at 0 changes nothing.
int AppMainFrame::suspendModified(bool on)
{
    if (on)
        return ++m_modifiedSuspend;
    if (m_modifiedSuspend > 0 && --m_modifiedSuspend == 0)
        blockModified();
    return m_modifiedSuspend;
}

// Several changes in one event handler lead to a single update, made when the event loop next
// runs.
void AppMainFrame::updateTitleDeferred()
{
    if (m_titlePending)
        return;
    m_titlePending = true;
    CallAfter([this] { updateTitle(); });
}

// Prefers the main layer's log and falls back to the first one. With log a, project p and unsaved
// changes the result is "[a] - *p [Modified] - " and the program title; quick mode gives "a - "
// and the title.
ulvo::String AppMainFrame::titleText() const
{
    const ulvo::String program = ryn::mainFrameTitle();
    if (!m_project)
        return program;
    ulvo::String mainLog;
    if (ryn::Layer* layer = m_project->logFileModel().getMainLayer();
        layer != nullptr && layer->getLogFile() != nullptr)
        mainLog = ulvo::fs::fileName(layer->getLogFile()->getFileName());
    if (mainLog.empty() && m_project->logFileCount() > 0)
        if (ryn::LogFile* first = m_project->logFileAt(0))
            mainLog = ulvo::fs::fileName(first->getFileName());
    if (isQuickMode())
        return mainLog.empty() ? program : mainLog + L" - " + program;
    ulvo::String title = mainLog.empty() ? ulvo::String() : L"[" + mainLog + L"] - ";
    ulvo::String name = m_project->projectPath().empty() ? ulvo::translate(L"Untitled")
                                                         : ulvo::fs::fileName(m_project->projectPath());
    if (m_modified)
        name = L"*" + name + L" [Modified]";
    return title + name + L" - " + program;
}

void AppMainFrame::updateTitle()
{
    // Cleared first, so a request arriving from here on is queued again.
    m_titlePending = false;
    const ulvo::String title = titleText();
    if (GetTitle() != title)
        SetTitle(title);
}
