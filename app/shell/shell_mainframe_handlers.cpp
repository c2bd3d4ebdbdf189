/*
 * Carries out main frame commands: tool windows, playback, stored settings, workspace and theme,
 * track files, notes, and the notice that no log is loaded. Much of the work is handed to
 * callbacks in frameHooks(), which are tested before use because a hook may be unset. The
 * playback, track and notes commands need m_project and do nothing without one. Changed
 * preferences go into the shared UserSettings instance and reach storage through the save() that
 * follows. Open tool windows are tracked by name in m_toolWindows, so a later command can find or
 * replace them.
 */
#include "shell_mainframe.h"

#include "handler_loggerhandler.h"

#include "shell_framehooks.h"
#include "shell_identity.h"
#include "shell_programlog.h"

#include "workspace_apppanel.h"

#include "project_appproject.h"
#include "project_itemlog.h"
#include "project_model.h"

#include "settings_usersettings.h"

#include "log_file.h"
#include "log_layer.h"
#include "log_logfilemodel.h"
#include "log_track.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

namespace
{

using A = FrameAction;

// The answer of the Engine History Log dialog is compared with these ids, so they must differ from
// each other and from ChoiceCancel.
constexpr int kEhlDownload = 5121;
constexpr int kEhlOpenFile = 5000;

// The text before the bar is shown to the user, the part after it is the pattern. The whole string
// goes through translate(), so a translation has to keep the bar and the pattern.
const wchar_t* const kTrackFilter = L"Track Files (*.ryntrk)|*.ryntrk";

// The box answers the button's id (wxID_YES), not the style flag wxYES.
bool askedYes(const ulvo::String& question, wxWindow* parent)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(question, ryn::kDisplayName, wxYES_NO | wxICON_QUESTION,
                                                parent) == wxID_YES;
}

} // namespace

// Gives the command to the view that holds the focus and returns that view's own answer. False
// therefore has three causes: no view has the focus, the id is no view command, or the view itself
// answered false.
bool dispatchToFocusedView(FrameAction id)
{
    AppPanel* view = AppPanel::fromFocus();
    if (view == nullptr)
        return false;
    switch (id)
    {
    case A::ContextConfigure:
        return view->onConfigure();
    case A::ContextAddMarker:
        return view->addMarker();
    case A::ContextEditPalette:
        return view->editPalette();
    case A::ContextZoomToSelection:
        return view->zoomToSelection();
    case A::ContextZoomToMainLayer:
        return view->zoomToMainLayer();
    case A::ContextZoomToAll:
        return view->zoomToAll();
    case A::ContextVerticalExpandAll:
        return view->verticalExpandAll();
    case A::ContextUnexpandAll:
        return view->unexpandAll();
    case A::ContextRenameView:
        return view->renameWindow();
    case A::ContextTakeScreenShot:
        return view->takeScreenshot();
    default:
        return false;
    }
}

// Raises the window already open under this name, or builds one with the factory registered in the
// hooks. False means that no window could be shown.
bool AppMainFrame::showToolWindow(const std::string& name)
{
    ryn::logInfo(name);
    // operator[] adds an empty entry for a new name, even if no factory turns up below.
    // toolWindow() answers null for such an entry just as for a missing one.
    if (wxWindow* open = m_toolWindows[name].get())
    {
        open->Show();
        open->Raise();
        return true;
    }
    const auto factory = frameHooks().toolWindows.find(name);
    // A name registered with an empty factory is treated like an unknown name, since calling it
    // would fail.
    if (factory == frameHooks().toolWindows.end() || !factory->second)
        return false;
    wxWindow* made = factory->second(*this);
    if (made == nullptr)
        return false;
    // Stored before Show(), so code that runs while the window appears can already find it through
    // toolWindow().
    m_toolWindows[name] = made;
    made->Show();
    made->Raise();
    return true;
}

// Looks up with find() rather than operator[], so asking for an unknown name adds no entry.
wxWindow* AppMainFrame::toolWindow(const std::string& name) const
{
    const auto found = m_toolWindows.find(name);
    return found == m_toolWindows.end() ? nullptr : found->second.get();
}

void AppMainFrame::runLoggerCommand(const std::string& name)
{
    ryn::logInfo(name);
    if (m_loggerHandler)
        m_loggerHandler->runCommand(name);
}

// One command toggles both ways: the hook is told the opposite of the current state. The button's
// icon is not touched here; it follows onPlaybackStarted() and onPlaybackStopped().
void AppMainFrame::playbackStartStop()
{
    ryn::logInfo("playbackStartStop");
    FrameHooks& hooks = frameHooks();
    if (!m_project || !hooks.runPlayback)
        return;
    // Without a playbackRunning hook playback counts as stopped, so the command then asks for a
    // start.
    const bool running = hooks.playbackRunning && hooks.playbackRunning(*m_project);
    hooks.runPlayback(*m_project, !running);
}

void AppMainFrame::playbackRewind()
{
    ryn::logInfo("playbackRewind");
    if (!m_project)
        return;
    // Just timeLeads and flags are filled in; the rest of the cursor keeps its defaults. The two
    // must agree: time mode gives true and 1, otherwise false and 2.
    ryn::LogCursor start;
    start.timeLeads = m_project->isTimeMode();
    start.flags = start.timeLeads ? 1u : 2u;
    m_project->logFileModel().setCursorWithFlag(start);
}

void AppMainFrame::playbackSettingsChanged()
{
    if (m_project && frameHooks().playbackSettingsChanged)
        frameHooks().playbackSettingsChanged(*m_project);
}

void AppMainFrame::setPlaybackLoop(bool loop)
{
    ryn::logInfo("setPlaybackLoop: ", ulvo::String(loop ? L"1" : L"0"));
    UserSettings& settings = UserSettings::instance();
    // The action is checked from the stored flag at every state update; only a change is written.
    if (settings.playbackLoop != loop)
    {
        settings.playbackLoop = loop;
        settings.save();
    }
    // Called even when the flag was already stored, so the hook hears of a repeated setting too.
    playbackSettingsChanged();
}

void AppMainFrame::onPlaybackStarted()
{
    ryn::logInfo("onPlaybackStarted");
    (*m_actions)[A::PlaybackStartStop].setIcon(ulvo::gui::wx::ThemedPngIcon(L"stop.png"));
}

void AppMainFrame::onPlaybackStopped()
{
    ryn::logInfo("onPlaybackStopped");
    (*m_actions)[A::PlaybackStartStop].setIcon(ulvo::gui::wx::ThemedPngIcon(L"play.png"));
}

void AppMainFrame::toggleQuickModeDownloadReplace(bool on)
{
    ryn::logInfo("toggleQuickModeDownloadReplace: ", ulvo::String(on ? L"1" : L"0"));
    UserSettings& settings = UserSettings::instance();
    if (settings.downloadReplace == on)
        return;
    settings.downloadReplace = on;
    settings.save();
}

void AppMainFrame::resetWorkspace()
{
    ryn::logInfo("resetWorkspace");
    if (askedYes(ulvo::translate(L"Are you sure you wish to reset the workspace?"), this))
        doResetWorkspace();
}

// After a yes the steps run in a fixed order: the open project is closed, the file at
// quickModeFilePath() is deleted, and newProject() starts once that file is out of the way.
void AppMainFrame::resetQuickMode()
{
    ryn::logInfo("resetQuickMode");
    if (!askedYes(ulvo::translate(L"Replace the current Quick Mode configuration with a blank template?\n\n"
                                  L"This is an irreversible action."),
                  this))
        return;
    doCloseProject(false);
    ulvo::fs::deleteFile(quickModeFilePath());
    newProject();
}

void AppMainFrame::toggleDarkTheme()
{
    ryn::logInfo("toggleDarkTheme");
    if (!askedYes(ulvo::translate(L"Changing the theme will restart %0\n\nContinue?").arg(ryn::kDisplayName),
                  this))
        return;
    // A theme kind of 1 turns the dark preference off, any other kind turns it on.
    UserSettings::setDarkThemePreference(ulvo::gui::wx::App::themeKind() != 1);
    // Saved before the restart, because the restarted program can learn of the new theme only from
    // what was stored.
    UserSettings::instance().save();
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
        app->restartApplication();
}

void AppMainFrame::engineHistoryLog()
{
    ryn::logInfo("engineHistoryLog");
    // Unlike showToolWindow(), which reuses an open window, this command replaces it. The old one
    // goes before the question is asked, so it is gone even if the user cancels.
    if (wxWindow* previous = m_toolWindows["engineHistoryLog"].get())
        previous->Destroy();
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(L"Engine History Log");
    info.instruction = ulvo::translate(L"Download or Open Existing File");
    const auto button = [](int id, const wchar_t* text, const wchar_t* note, const wchar_t* icon, int flags)
    {
        ulvo::gui::wx::TaskDialogButton made;
        made.id = id;
        made.text = ulvo::translate(text);
        made.note = ulvo::translate(note);
        made.icon = ulvo::gui::wx::ThemedPngIcon(icon);
        made.flags = flags;
        return made;
    };
    info.commandButtons = {
        button(kEhlDownload, L"Download", L"Download EHL from ECU.", L"download.png",
               ulvo::gui::wx::TaskDialogButton::Default),
        button(kEhlOpenFile, L"Open File", L"Open an exsiting Engine History Log file from disk.",
               L"folder-open.png", 0),
    };
    ulvo::gui::wx::TaskDialogButton cancel;
    cancel.id = ChoiceCancel;
    cancel.text = ulvo::translate(L"Cancel");
    info.buttons = {cancel};
    ulvo::gui::wx::TaskDialog dialog(this, info);
    const int answer = dialog.ShowModal();
    // Cancel and closing the dialog both end here.
    if (answer != kEhlDownload && answer != kEhlOpenFile)
        return;
    // The hook receives true for a download and false for opening a file. Its window is stored
    // under the same name that showToolWindow() and toolWindow() look up.
    if (frameHooks().engineHistoryLog)
        m_toolWindows["engineHistoryLog"] = frameHooks().engineHistoryLog(*this, answer == kEhlDownload);
}

void AppMainFrame::saveTrack()
{
    ryn::logInfo("saveTrack");
    ulvo::String path;
    // The project is tested first, so without one the user is not asked for a file.
    if (!m_project || !chooseTrackFile(true, path))
        return;
    const ryn::TrackPtr track = m_project->logFileModel().getTrack();
    if (!track)
        return;
    // A missing hook counts as a failed save, so the user gets the warning instead of silence.
    if (!frameHooks().saveTrack || !frameHooks().saveTrack(*track, path))
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Failed to save track."));
}

void AppMainFrame::loadTrack()
{
    ryn::logInfo("loadTrack");
    ulvo::String path;
    if (!m_project || !chooseTrackFile(false, path))
        return;
    // Read into a local track first, so a failed load leaves the project's current track as it
    // was.
    ryn::Track track;
    if (!frameHooks().loadTrack || !frameHooks().loadTrack(track, path))
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Failed to load track."));
        return;
    }
    m_project->logFileModel().setTrack(track);
}

// Asks for a track file and writes path after a confirmed choice. False covers both a cancelled
// dialog and an empty path, and the callers then stop without a message.
bool AppMainFrame::chooseTrackFile(bool save, ulvo::String& path)
{
    UserSettings& settings = UserSettings::instance();
    ulvo::gui::wx::FileDialogSettings dialog;
    dialog.message = ulvo::translate(save ? L"Save track definition" : L"Load track definition");
    dialog.directory = settings.tracksFolder();
    dialog.wildcard = ulvo::translate(kTrackFilter);
    dialog.style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(this))
        return false;
    // The settings struct also carries values back from show(), so the folder is read from it
    // again and becomes the starting point of the next track dialog, for saving and loading alike.
    settings.setTracksFolder(dialog.directory);
    settings.save();
    path = dialog.path;
    return !path.empty();
}

void AppMainFrame::displayNotes()
{
    ryn::logInfo("displayNotes");
    if (!m_project)
        return;
    // The main layer's own file: the global layer above every log is no item of the tree.
    ryn::Layer* layer = m_project->logFileModel().getMainLayer();
    if (ryn::LogFile* main = layer != nullptr ? layer->getLogFile() : nullptr)
        if (ProjectItemLog* item = m_project->projectModel().itemOfLogFile(main))
            item->showNotes();
}

void AppMainFrame::onRecentSetup(const ulvo::String& path)
{
    ryn::logInfo("onRecentSetup");
    if (path.empty())
        return;
    // An entry in a list of recent files can outlive its file, so its existence is tested before
    // loading.
    if (!ulvo::fs::exists(path))
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"'%0'\n\nDoes not exist.").arg(path));
        return;
    }
    loadLoggerSetupF(path);
}

// Merges requests into one check that runs from the event loop. Three logs closed in a row queue a
// single check, made after the third has gone.
void AppMainFrame::checkNoLogNotificationDeferred()
{
    if (m_noLogCheckQueued)
        return;
    m_noLogCheckQueued = true;
    CallAfter(
        [this]
        {
            // Cleared before the check, so a request raised during it can queue another.
            m_noLogCheckQueued = false;
            checkNoLogNotification();
        });
}

// Brings the notice in line with the project: closed and released once a log is present, shown
// when there is none. Having no project counts as having no log.
void AppMainFrame::checkNoLogNotification()
{
    const bool shown = m_noLogNotification && m_noLogNotification->isShown();
    if (m_project && m_project->logFileCount() > 0)
    {
        if (shown)
            m_noLogNotification->close();
        m_noLogNotification.reset();
        return;
    }
    // A notice already on screen is kept rather than doubled, and none is raised once the frame is
    // torn down.
    if (shown || m_tornDown)
        return;
    ulvo::gui::wx::NotificationActions actions{
        {ulvo::translate(L"Open log file"), [this] { openLogFile(); }},
        {ulvo::translate(L"Download log"), [this] { runLoggerCommand("downloadLog"); }},
    };
    m_noLogNotification =
        ulvo::gui::wx::showInfoNotification(ulvo::translate(L"No log data loaded"), actions);
}
