/*
 * Opens and tracks the frame's setup editors, hands setup work to the logger handler and looks up
 * the project's logs by path. New editors go into m_setupEditors as guarded pointers, so an editor
 * that closes itself leaves an empty entry, not a dangling one. Closing editors works from the
 * live list drawn from those entries. Without a project the path lookup answers null, and without
 * a handler the logger requests do nothing.
 */
#include "shell_mainframe.h"

#include "handler_loggerhandler.h"
#include "logger_findloggers.h"
#include "shell_programlog.h"
#include "shell_setuphooks.h"

#include "project_appproject.h"

#include "log_file.h"
#include "settings_usersettings.h"
#include "setup_editor.h"

#include "ulvo_gui_wx_showinfront.h"

#include <wx/app.h>

#include <algorithm>

ryn::SetupEditor* AppMainFrame::createLoggerSetupEditor(wxWindow* parent, bool logFileMode)
{
    ryn::logInfo("createLoggerSetupEditor");
    auto* editor = new ryn::SetupEditor(parent != nullptr ? parent : this, this, ulvo::String(), logFileMode);
    // Entries of editors already gone are pruned at each creation, which keeps the list from
    // growing over a long run.
    std::erase_if(m_setupEditors, [](const ulvo::GuardedPtr<ryn::SetupEditor>& open) { return !open; });
    m_setupEditors.emplace_back(editor);
    return editor;
}

std::vector<ryn::SetupEditor*> AppMainFrame::setupEditors() const
{
    std::vector<ryn::SetupEditor*> live;
    // wxWidgets deletes a destroyed top-level window later, so the guarded pointer can still be
    // set for an editor on its way out; IsBeingDeleted filters that one.
    for (const ulvo::GuardedPtr<ryn::SetupEditor>& editor : m_setupEditors)
        if (editor && !editor->IsBeingDeleted())
            live.push_back(editor.get());
    return live;
}

bool AppMainFrame::closeSetupEditors(bool canVeto)
{
    for (ryn::SetupEditor* editor : setupEditors())
    {
        editor->SetFocus();
        // With canVeto the first editor to refuse ends the loop with false, and those before it
        // stay closed. Without it Close is forced and its answer ignored.
        if (!editor->Close(!canVeto) && canVeto)
            return false;
    }
    return true;
}

void AppMainFrame::editLogSetup(AppProject& project, const ulvo::String& logPath)
{
    ryn::logInfo("editLogSetup: ", logPath);
    ryn::SetupEditor* editor = createLoggerSetupEditor(wxTheApp->GetTopWindow(), true);
    if (!editor->loadSetup(logPath))
    {
        editor->Destroy();
        return;
    }
    editor->setupSaved().connect(&project,
                                 [&project](const ulvo::String& newPath, const ulvo::String& oldPath)
                                 { project.replaceLogFile(newPath, oldPath); });
    ulvo::gui::wx::showInFront(editor);
}

void AppMainFrame::extractLogSetup(ryn::LogFile& log)
{
    ryn::logInfo("extractLogSetup: ", log.getFileName());
    const std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    // The editor's service opens the extracted setup in an editor of its own, which the frame
    // asks before it closes as it asks its other editors.
    ryn::SetupEditor* service = createLoggerSetupEditor(wxTheApp->GetTopWindow());
    service->extractSetupFromLog(log);
    // Setup editors missing from the earlier snapshot are the ones the extraction opened. The
    // service is excluded because createLoggerSetupEditor has already listed it.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<ryn::SetupEditor*>(window);
            editor != nullptr && editor != service &&
            std::find(before.begin(), before.end(), window) == before.end())
            m_setupEditors.emplace_back(editor);
    service->Destroy();
}

bool AppMainFrame::addRecentSetup(const ulvo::String& path)
{
    ryn::logInfo("addRecentSetup: ", path);
    UserSettings::instance().recentSetups().add(path);
    updateRecentMenus(true);
    return true;
}

bool AppMainFrame::programSetup(const ulvo::String& file, const ulvo::String& setupPath)
{
    ryn::logInfo("programSetupFile", file + L" (" + setupPath + L")");
    // The handler takes the setup path first, the reverse of this method's parameters.
    return m_loggerHandler && m_loggerHandler->programSetupFile(setupPath, file);
}

void AppMainFrame::makeBaseSetupFromLogger(BaseSetupCompletion completion)
{
    ryn::logInfo("makeBaseSetupFromLogger");
    if (m_loggerHandler)
        m_loggerHandler->makeBaseSetupFromLogger(std::move(completion));
}

ryn::LogFile* AppMainFrame::logAtPath(const ulvo::String& path) const
{
    if (!m_project || path.empty())
        return nullptr;
    // Global layers are passed over even when their file name matches; the first match in project
    // order wins.
    const auto count = unsigned(m_project->logFileCount());
    for (unsigned i = 0; i < count; ++i)
    {
        ryn::LogFile* log = m_project->logFileAt(i);
        if (log != nullptr && !log->isGlobalLayer() && pathsNameOneFile(log->getFileName(), path))
            return log;
    }
    return nullptr;
}

std::vector<ulvo::RCPtr<const ryn::LoggerFactory>> AppMainFrame::newSetupLoggers(bool schemaBased)
{
    ryn::LoggerFactoryList found;
    if (!m_loggerHandler)
        return found;
    if (schemaBased)
        ryn::findLoggers(found, true);
    else
        ryn::addEthernetFactory(found, false);
    return found;
}

bool AppMainFrame::isPathFreeOfLogs(const ulvo::String& path)
{
    ryn::LogFile* log = logAtPath(path);
    // A log that is open but not streamed does not occupy its path.
    return log == nullptr || !log->isStreamed();
}

bool AppMainFrame::closeLogAtPath(const ulvo::String& path)
{
    ryn::logInfo("closeLogAtPath: ", path);
    // A hit implies that m_project is set, because logAtPath answers null without one. A path with
    // no open log also counts as closed, hence the true below.
    if (ryn::LogFile* log = logAtPath(path))
        m_project->closeLogFile(log);
    return true;
}

bool AppMainFrame::reopenLogAtPath(const ulvo::String& path)
{
    ryn::logInfo("reopenLogAtPath: ", path);
    return m_project && m_project->openLogFile(path);
}
