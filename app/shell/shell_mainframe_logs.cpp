/*
 * Opens, replaces, reloads and saves log files for the main frame and reacts when logs load, close
 * or change layers. The menu commands, the choice dialog and dropped files differ in what they
 * first do to the project; after that they meet in openLogFile(path), which makes a project if
 * there is none. How a load ended arrives separately as a LogLoaded event, and its handler updates
 * the recent files, first views, menus and title. Choices made in dialogs travel as button ids,
 * which the code then switches on.
 */
#include "shell_mainframe.h"

#include "shell_programlog.h"

#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "logwindow_view.h"

#include "browse_logfiledialog.h"
#include "project_appproject.h"

#include "settings_usersettings.h"

#include "log_file.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/utils.h>

namespace
{

using ulvo::gui::wx::TaskDialogButton;

// Builds one command row of a choice dialog. A null note or icon leaves that part of the button
// unset.
TaskDialogButton choiceButton(int id, const wchar_t* label, const wchar_t* note, const wchar_t* icon)
{
    TaskDialogButton button;
    button.id = id;
    button.text = ulvo::translate(label);
    if (note != nullptr)
        button.note = ulvo::translate(note);
    if (icon != nullptr)
        button.icon = ulvo::gui::wx::ThemedPngIcon(icon);
    return button;
}

// The default flag is optional because a dialog may already have a default among its command rows:
// chooseOpenMode() marks its first row and passes false, while the dialog for dropped files passes
// true.
TaskDialogButton cancelButton(bool isDefault)
{
    TaskDialogButton button;
    button.id = ChoiceCancel;
    button.text = ulvo::translate(L"&Cancel");
    if (isDefault)
        button.flags = TaskDialogButton::Default;
    return button;
}

// Returns the id of the button that closed the dialog. Callers must treat an id they don't know as
// a cancel, as their default branches do.
int showChoice(wxWindow* parent, ulvo::gui::wx::TaskDialogInfo& info)
{
    ulvo::gui::wx::TaskDialog dialog(parent, info);
    return dialog.ShowModal();
}

} // namespace

// True means that the project accepted the file; whether its data could be read is told later by
// the LogLoaded event. The project is tested again after newProject() in case none came of it.
bool AppMainFrame::openLogFile(const ulvo::String& path)
{
    ryn::logInfo("openLogFile: ", path);
    if (!m_project)
        newProject();
    return m_project && m_project->openLogFile(path);
}

// Stops at the first file that is refused; those before it stay open and those after it are not
// tried. An empty list counts as success.
bool AppMainFrame::openLogFiles(const std::vector<ulvo::String>& paths)
{
    ryn::logInfo("openLogFiles");
    for (const ulvo::String& path : paths)
        if (!openLogFile(path))
            return false;
    return true;
}

void AppMainFrame::openLogFile()
{
    ryn::logInfo("openLogFile");
    std::vector<ulvo::String> paths;
    browseLogFiles(ulvo::translate(L"Open Log Files (Add)"), paths);
    if (!paths.empty())
        openLogFiles(paths);
}

void AppMainFrame::closeAllProjectLogs()
{
    // The model stops every loader before the entries close.
    if (m_project)
        m_project->closeAllLogFiles();
}

void AppMainFrame::openLogFileReplace()
{
    ryn::logInfo("openLogFileReplace");
    std::vector<ulvo::String> paths;
    browseLogFiles(ulvo::translate(L"Open Logs (Replace)"), paths);
    // The files are chosen before anything is closed, so cancelling the dialog leaves the current
    // logs open.
    if (paths.empty())
        return;
    if (m_project)
        closeAllProjectLogs();
    else
        newProject();
    openLogFiles(paths);
}

void AppMainFrame::openLogFileInNewProject()
{
    ryn::logInfo("openLogFileInNewProject");
    if (isQuickMode())
        return;
    std::vector<ulvo::String> paths;
    browseLogFiles(ulvo::translate(L"Open Logs In New Project"), paths);
    // The new project is asked for only once files are chosen, and they are opened only if it was
    // really made. Giving up at either step therefore keeps the logs out of the current project.
    if (!paths.empty() && onMenuNewProject())
        openLogFiles(paths);
}

void AppMainFrame::openLogFileInBlankProject()
{
    ryn::logInfo("openLogFileInBlankProject");
    if (isQuickMode())
        return;
    std::vector<ulvo::String> paths;
    browseLogFiles(ulvo::translate(L"Open Logs In Blank Project"), paths);
    // Closing the current project can be refused; the chosen files are then dropped and the
    // project stays.
    if (paths.empty() || !doCloseProject(true))
        return;
    newProject();
    openLogFiles(paths);
}

// Here the project comes first and browsing second, the reverse of openLogFileInNewProject().
// Cancelling the file dialog thus leaves the new project open without added logs.
void AppMainFrame::openLogIntoNewProject()
{
    ryn::logInfo("openLogIntoNewProject");
    onMenuNewProject();
    openLogFile();
}

bool AppMainFrame::openLogFileReplaceF(const ulvo::String& path)
{
    ryn::logInfo("openLogFileReplaceF: ", path);
    if (m_project)
        closeAllProjectLogs();
    else
        newProject();
    return openLogFile(path);
}

// Empties paths before asking, so an empty list afterwards tells the callers that nothing was
// chosen. The folder is remembered only after a confirmed choice.
void AppMainFrame::browseLogFiles(const ulvo::String& title, std::vector<ulvo::String>& paths)
{
    paths.clear();
    UserSettings& settings = UserSettings::instance();
    BrowseLogFileDialog dialog(this, title, BrowseLogFileDialog::Mode::OpenMany);
    dialog.setPath(settings.logFolder() + L"/");
    if (dialog.ShowModal() != BrowseLogFileDialog::kOk)
        return;
    settings.setLogFolder(dialog.currentFolder());
    settings.save();
    for (const wxString& path : dialog.resultPaths())
        paths.emplace_back(path);
}

// Hands the path to the project at once, and does nothing without a project. Callers do this
// before opening the file, so the path need not belong to an open log yet.
void AppMainFrame::setPrimaryViewDeferred(const ulvo::String& path)
{
    ryn::logInfo("setPrimaryViewDeferred: ", path);
    if (m_project)
        m_project->setPrimaryLogFile(path);
}

// Asks how to open one log and carries out the answer. The options are bits that name the rows a
// caller allows; the current mode then narrows them further. After an existing project is opened,
// the method may call itself to ask about that project's logs.
void AppMainFrame::chooseOpenMode(const ulvo::String& path, int options, const ulvo::String& heading)
{
    const bool quick = isQuickMode();
    ulvo::gui::wx::TaskDialogInfo info;
    // One possible command: the option bit that allows it, whether it applies in Quick Mode and in
    // an ordinary project, and the button to show.
    struct Row
    {
        int bit;
        bool quickRow;
        bool projectRow;
        TaskDialogButton button;
    };
    // The order here is the order on screen. Two rows share ChoiceNewProject, which works because
    // one is for Quick Mode and the other for ordinary projects, so they are not shown together.
    const Row rows[] = {
        {OpenModeCloseOthersQuick, true, false,
         choiceButton(ChoiceNewProject, L"Close Other Logs", L"All currently open log files will be closed.",
                      L"open-replace.png")},
        {OpenModeCloseOthers, false, true,
         choiceButton(ChoiceCloseOthers, L"Open in Current Project, Close Other Logs",
                      L"Close all currently open log files and then open the log.", L"open-replace.png")},
        {OpenModeAdd, true, true,
         choiceButton(ChoiceAdd, quick ? L"Keep Other Logs Open" : L"Add to Current Project",
                      L"Add the log file to the list of log files already open.", L"open-add.png")},
        {OpenModeNewProject, false, true,
         choiceButton(ChoiceNewProject, L"New Project...",
                      L"Start a new project from a template and then open the log.", L"open-new.png")},
        {OpenModeBlankProject, false, true,
         choiceButton(ChoiceBlankProject, L"Blank Project", L"Start a blank project and then open the log.",
                      L"open-new.png")},
        {OpenModeExistingProject, false, true,
         choiceButton(ChoiceExistingProject, L"Existing Project...",
                      L"Open an existing project and then open the log.", L"project-open.png")},
    };
    for (const Row& row : rows)
    {
        // A row needs both its bit and the right mode. With OpenModeCloseOthersQuick and
        // OpenModeAdd set, Quick Mode shows two rows, while an ordinary project shows just the one
        // for adding.
        if ((options & row.bit) == 0 || (quick ? !row.quickRow : !row.projectRow))
            continue;
        TaskDialogButton button = row.button;
        // The first row that passes the filter becomes the default, whichever it is, since the
        // options decide which rows are left.
        if (info.commandButtons.empty())
            button.flags = TaskDialogButton::Default;
        info.commandButtons.push_back(button);
    }
    if ((options & OpenModeCancel) != 0)
        info.buttons.push_back(cancelButton(false));
    info.caption = ulvo::translate(L"Open Log File");
    info.instruction = heading.empty() ? ulvo::translate(L"Open Log File") : heading;
    info.content = ulvo::translate(L"Choose how the log file should be opened.");
    info.icon = ulvo::gui::wx::ThemedPngIcon(L"folder-open.48x48.png");
    switch (showChoice(this, info))
    {
    // Closing the others differs from adding only by this first step, so it falls through to the
    // same opening code.
    case ChoiceCloseOthers:
        closeAllProjectLogs();
        [[fallthrough]];
    case ChoiceAdd:
        setPrimaryViewDeferred(path);
        openLogFile(path);
        break;
    case ChoiceNewProject:
        // If the user backs out of the new project, the log is not opened at all rather than added
        // to the old one.
        if (onMenuNewProject())
            openLogFile(path);
        break;
    case ChoiceBlankProject:
        newProject();
        openLogFile(path);
        break;
    case ChoiceExistingProject:
        if (!openProject())
            break;
        // The project just opened may bring logs of its own. The question is then put again with
        // the OpenModeInCurrent choices; a project without logs simply takes the file.
        if (m_project && m_project->logFileCount() > 0)
            chooseOpenMode(path, OpenModeInCurrent, heading);
        else
        {
            setPrimaryViewDeferred(path);
            openLogFile(path);
        }
        break;
    default:
        break;
    }
}

void AppMainFrame::loadDroppedLogFile(const ulvo::String& path)
{
    loadDroppedLogFiles({path});
}

// Works in three stages: decide whether to ask, prepare the project as answered, then open or
// reload the files. Before start-up has finished the choices concern the last project, afterwards
// the current one.
void AppMainFrame::loadDroppedLogFiles(const std::vector<ulvo::String>& paths)
{
    ryn::logInfo("loadDroppedLogFile");
    if (paths.empty())
        return;
    // Before start-up has finished the choice is about the last project; without one there is
    // nothing to choose and the log opens into the new project.
    const bool noLastProject = !m_startupFinished && UserSettings::instance().recentProjects().count() == 0;
    // There is no question in Quick Mode, without a last project at start-up, or when the running
    // project has no logs. With one log already open after start-up, the user is asked.
    const bool ask = !isQuickMode() && !noLastProject &&
                     !(m_startupFinished && m_project && m_project->logFileCount() == 0);
    // Stands as the answer when no question is asked: the files are added and nothing is closed.
    int answer = DropAdd;
    if (ask)
    {
        ulvo::gui::wx::TaskDialogInfo info;
        if (m_startupFinished)
        {
            info.commandButtons.push_back(
                choiceButton(DropAdd, L"Add to Current Project",
                             L"Add the log file to the list of log files already open.", L"open-add.png"));
            info.commandButtons.push_back(choiceButton(
                DropCloseOthers, L"Into current project, close other logs", nullptr, L"open-replace.png"));
        }
        else
        {
            info.commandButtons.push_back(
                choiceButton(DropLastProject, L"Into last project",
                             L"Open the last project and add the log file to the list of "
                             L"log files.",
                             L"open-add.png"));
            info.commandButtons.push_back(
                choiceButton(DropLastProjectOnly, L"Into last project, close other logs",
                             L"Open the last project, and only open this file(s).", L"open-replace.png"));
        }
        info.commandButtons.push_back(choiceButton(DropNewProject, L"Into new project",
                                                   L"Start a blank project and then open the log.",
                                                   L"open-new.png"));
        info.commandButtons.push_back(choiceButton(DropExistingProject, L"Into existing project",
                                                   L"Open an existing project and then open the log.",
                                                   L"project-open.png"));
        info.buttons.push_back(cancelButton(true));
        info.caption = ulvo::translate(L"Open log file - ") + GetTitle();
        info.instruction = ulvo::translate(L"Choose how the log file should be opened.");
        // Lists the files one to a line; the first gets no line break before it, so a.log and
        // b.log give two lines without a blank one.
        for (const ulvo::String& path : paths)
            info.content += (info.content.empty() ? L"" : L"\n") + path;
        info.wrapWidth = int(ulvo::gui::wx::ScaleForDpi(this, 380));
        info.icon = ulvo::gui::wx::ThemedPngIcon(L"folder-open.48x48.png");
        // The splash window has to go before the modal dialog, which it could otherwise cover.
        destroySplash();
        answer = showChoice(this, info);
    }
    switch (answer)
    {
    case DropAdd:
        break;
    case DropCloseOthers:
        closeAllProjectLogs();
        break;
    // This choice and the next both open the last project; the argument is true when its logs
    // should stay and false when just the dropped files are wanted.
    case DropLastProject:
        openLastProject(true);
        break;
    case DropLastProjectOnly:
        openLastProject(false);
        break;
    case DropNewProject:
        onMenuNewProject();
        break;
    case DropExistingProject:
        // This branch does its own opening and returns, so it skips the reload check and the
        // handling of the modified mark further down.
        if (!openProject())
            return;
        if (m_project && m_project->logFileCount() > 0)
        {
            // The question is put once for each file, so dropping three files on a project with
            // logs brings up three dialogs.
            for (const ulvo::String& path : paths)
                chooseOpenMode(path, OpenModeInCurrent, ulvo::translate(L"Open log file - ") + GetTitle());
            return;
        }
        setPrimaryViewDeferred(paths.front());
        openLogFiles(paths);
        return;
    default:
        return;
    }
    // Files named to start with do not make a new project one to save; into the last or an
    // existing project they are a change like any other.
    const bool holdMark = !m_startupFinished && (!ask || answer == DropNewProject);
    // Both calls test the same constant, so a suspension begun here is ended after the loop.
    if (holdMark)
        suspendModified(true);
    // Of several files the first becomes the primary one, and it is named before the loop opens
    // it.
    setPrimaryViewDeferred(paths.front());
    for (const ulvo::String& path : paths)
        openOrReloadDroppedLog(path);
    if (holdMark)
        suspendModified(false);
}

// Reloading means closing the log and opening its path afresh. A path the project doesn't know, or
// a drop without a project, goes straight to openLogFile().
void AppMainFrame::openOrReloadDroppedLog(const ulvo::String& path)
{
    if (m_project)
        if (ryn::LogFile* existing = m_project->findLogFile(path))
        {
            // A loaded log is reloaded; one still loading (or failed) is left alone.
            if (existing->getDataSource() && existing->isLoaded())
            {
                // After this call the code goes on with path and no longer touches existing, since
                // closing may end that log object.
                m_project->closeLogFile(existing);
                openLogFile(path);
            }
            return;
        }
    openLogFile(path);
}

// Takes the log off the loading list whether it loaded or failed, then lets onLogLoaded() do the
// visible work. The check for the notice is deferred, so several loads can share one.
void AppMainFrame::handleEvent(const ryn::events::LogLoaded& event)
{
    // The block ends at the next idle, after the views have followed the load.
    std::erase_if(m_loadingLogs, [&](const ulvo::GuardedPtr<ryn::LogFile>& log)
                  { return log.get() == event.logFile.get(); });
    onLogLoaded(event);
    checkNoLogNotificationDeferred();
}

void AppMainFrame::onLogLoaded(const ryn::events::LogLoaded& event)
{
    ryn::logInfo(ulvo::String(L"on(LogLoaded): ") + (event.success ? L"1" : L"0") + L", error: " +
                 event.message);
    // Can be null, so both branches test it before asking for the file name.
    ryn::LogFile* log = event.logFile.get();
    if (event.success)
    {
        if (m_project && log != nullptr)
            addRecentLogFile(log->getFileName());
        if (m_project)
            addFirstViews();
        // Told once, after the views have the log: what was read of a damaged one.
        if (!event.warning.empty())
            ulvo::gui::wx::msgbox::AppWarningBox(event.warning, wxOK, this);
    }
    else
    {
        const ulvo::String path = log != nullptr ? log->getFileName() : ulvo::String();
        // Falls back to the translated word "log" when there is no path or it has no file name; a
        // path ending in run1.log gives run1.log.
        const ulvo::String name = path.empty() || ulvo::fs::fileName(path).empty() ? ulvo::translate(L"log")
                                                                                   : ulvo::fs::fileName(path);
        // The loader's message is appended after the name is filled in, so a %0 inside it stays as
        // it is.
        const ulvo::String message =
            ulvo::String(ulvo::translate(L"Failed to load %0:\n\n")).arg(name).toString() + event.message;
        if (!path.empty())
            ulvo::gui::wx::msgbox::AppDetailedMessageBox(message, path, wxOK | wxICON_ERROR,
                                                         ulvo::gui::wx::oneTaskDialogButton(wxID_OK), true);
        else
            ulvo::gui::wx::msgbox::AppMessageBox(message, GetTitle(), wxOK | wxICON_ERROR, this);
    }
    updateLogFileMenus();
    updateTitleDeferred();
}

// Gives an empty workspace a channel list beside a log view. Workspaces that already have content
// are left alone, so loading a further log doesn't disturb the user's layout. The caller has to
// make sure that m_project exists.
void AppMainFrame::addFirstViews()
{
    MainDocumentPanel* document = documentPanel();
    if (document == nullptr || !document->isEmptyWorkspace())
        return;
    // The views need a page to dock into, so one is made and selected if the document has none.
    if (document->pageCount() == 0)
        document->selectPage(document->newUntitledTab());
    WorkPage* page = document->currentWorkPage();
    if (page == nullptr)
        return;
    // The program's own layout is no change of the user's to save.
    suspendModified(true);
    // An exception has to be caught here, or suspendModified(false) below would be skipped and
    // later changes by the user would not mark the project.
    try
    {
        DockedWindow* list = dockIntoWorkPage(page, buildDockedView(L"ChannelsView", m_project.get(), page));
        AppPanel* view = nullptr;
        DockedWindow* trace =
            dockIntoWorkPage(page, buildDockedView(L"LogView", m_project.get(), page, {}, &view));
        // Placing needs both windows; if just one could be docked, it stays where it is.
        if (list != nullptr && trace != nullptr)
            page->placeSideBySide(*trace, *list);
        // The cast gives null when no view was built or it is of another type, and then no lanes
        // are made.
        if (auto* logView = dynamic_cast<LogView*>(view))
            logView->buildDefaultLanes();
    }
    catch (const std::exception& error)
    {
        ryn::logError(std::string("addFirstViews: ") + error.what());
    }
    suspendModified(false);
}

// A replace closes the old logs and opens the new ones in one go. Because the check is deferred,
// it runs after both, and no notice flashes up in between.
void AppMainFrame::handleEvent(const ryn::events::LogClosed&)
{
    ryn::logInfo("on(LogClosed)");
    updateLogFileMenus();
    updateTitleDeferred();
    checkNoLogNotificationDeferred();
}

void AppMainFrame::handleEvent(const ryn::events::LayersChanged& event)
{
    if (event.mainLayerChanged)
        updateTitleDeferred();
}

// False stands for a cancelled dialog as well as a failed save; only the failure has shown an
// error box.
bool AppMainFrame::saveLogFileAs(ryn::LogFile& log, wxWindow* parent)
{
    const ulvo::String current = log.getFileName();
    // Used twice in the file filter below. An extension of .abc gives *.abc as the pattern, and a
    // log that isn't loaded gives a bare *, which matches everything.
    const ulvo::String extension = log.isLoaded() ? log.getFileExtension() : ulvo::String();
    ulvo::gui::wx::FileDialog dialog(
        parent != nullptr ? parent : this, ulvo::translate(L"Save Log File"), ulvo::fs::parentPath(current),
        current, ulvo::String(ulvo::translate(L"Log File (*%0)|*%0")).arg(extension).toString(),
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The busy cursor lasts until the method returns, so it is created after the file dialog has
    // closed.
    wxBusyCursor busy;
    ulvo::String error;
    if (log.saveAs(&error, dialog.GetPath()))
        return true;
    ulvo::gui::wx::msgbox::AppErrorBox(error, this);
    return false;
}
