#include "shell_viewhooks.h"

#include "shell_framehooks.h"
#include "shell_mainframe.h"

#include "project_appproject.h"
#include "project_itemviews.h"
#include "views_markerlist.h"

#include "palette_dialog.h"
#include "playback_handler.h"
#include "playback_ratedialog.h"
#include "settings_usersettings.h"

#include <wx/app.h>

void registerPlaybackAndMarkerHooks()
{
    LogPlaybackHandler::madeHook() = [](LogPlaybackHandler& handler)
    {
        // The frame swaps its Start/Stop icon; it may be gone while a project outlives it.
        handler.started.connect(&handler,
                                []
                                {
                                    if (AppMainFrame* frame = AppMainFrame::instance())
                                        frame->onPlaybackStarted();
                                });
        handler.stopped.connect(&handler,
                                []
                                {
                                    if (AppMainFrame* frame = AppMainFrame::instance())
                                        frame->onPlaybackStopped();
                                });
    };
    FrameHooks& hooks = frameHooks();
    hooks.playbackRunning = [](AppProject& project) { return LogPlaybackHandler::of(project).isPlaying(); };
    hooks.runPlayback = [](AppProject& project, bool run)
    {
        LogPlaybackHandler& handler = LogPlaybackHandler::of(project);
        if (run)
            handler.start();
        else
            handler.stop();
    };
    hooks.playbackSettingsChanged = [](AppProject& project)
    { LogPlaybackHandler::of(project).applySettings(); };
    hooks.toolWindows["showPlaybackRateDialog"] = [](AppMainFrame& frame) -> wxWindow*
    {
        AppMainFrame* target = &frame;
        return new PlaybackRateDialog(&frame, UserSettings::instance().playbackRate,
                                      [target](double rate) { target->setPlaybackRate(rate); });
    };
    hooks.toolWindows["configureMarkers"] = [](AppMainFrame& frame) -> wxWindow*
    {
        AppProject* project = frame.project();
        if (!project)
            return nullptr;
        return MarkerConfigDialog::open(&frame, *project, project->getLayers().getMainLogFile());
    };
    projectItemViews().showMarkers = [](AppProject& project, ryn::LogFile& log)
    { MarkerConfigDialog::open(AppMainFrame::instance(), project, &log); };
    AppProject::hooks().createPaletteDialog = [](AppProject& project) -> wxWindow*
    { return new ryn::PaletteDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, project.palette()); };
    MarkerConfigDialog::saveLogHook() = [](ryn::LogFile& log, wxWindow* parent)
    {
        if (AppMainFrame* frame = AppMainFrame::instance())
            frame->saveLogFileAs(log, parent);
    };
}
