/*
 * Turns a static table into the main frame's command objects: a row supplies an action's text,
 * shortcut, key, icon and help, and defineAction() wires its activation to the frame or to the
 * focused view. Numbered view tabs and recent files have no rows and are built separately. Row
 * order, FrameAction values and positions in m_actions have to agree, since lookups convert
 * between them by plain index. A key list serves callers that know a command only by its string.
 * The constructor defines the actions first and sets starting states afterwards.
 */
#include "shell_actions.h"

#include "shell_identity.h"
#include "shell_mainframe.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

namespace
{

using A = FrameAction;

// clang-format off
const FrameActionSpec kFrameActionSpecs[] = {
    {A::FileNew, L"&New Project...", nullptr, L"file_new_", L"project-new.png", L"Create a new (blank) project", "onMenuNewProject", false},
    {A::FileOpen, L"&Open Project...", nullptr, L"file_open_", L"project-open.png", L"Open a project file", "openProject", false},
    {A::FileOpenLogAdd, L"Open Log (&Add To Project)...", L"Ctrl-O", L"file_open_log_add_", L"open-add.png", L"Add a log file to the current project", "openLogFile", false},
    {A::FileOpenLogReplace, L"Open Log (&Replace In Project)...", L"Ctrl-L", L"file_open_log_replace_", L"open-replace.png", L"Replace log files in the current project", "openLogFileReplace", false},
    {A::FileOpenLogInBlank, L"&Open Log In Blank Project...", nullptr, L"file_open_log_in_blank_", L"open-blank.png", L"Open a log file into a blank project", "openLogFileInBlankProject", false},
    {A::FileOpenLogInNew, L"&Open Log In New Project...", nullptr, L"file_open_log_in_new_", L"open-new.png", L"Open a log file into a blank project", "openLogFileInNewProject", false},
    {A::FileSave, L"&Save Project", L"Ctrl-S", L"file_save_", L"save.png", L"Save project to disk", "saveProject", false},
    {A::FileSaveAs, L"Save Project &As...", L"Ctrl-Shift-S", L"file_save_as_", L"saveas.png", L"Save project under a new name", "saveProjectAs", false},
    {A::FileSaveNewVersion, L"Save New &Version", L"Ctrl-Alt-S", L"file_save_new_version_", L"savenew.png", L"Saves the project with an incremental version number.", "saveProjectNewVersion", false},
    {A::FileLoadTemplate, L"Load Template...", nullptr, L"file_load_template_", nullptr, L"Loads a template info the current project.", "loadProjectTemplate", false},
    {A::FileSaveTemplate, L"Save &Template...", nullptr, L"file_save_template_", nullptr, L"Saves the current project as a project template.", "saveProjectTemplate", false},
    {A::FileTrim, L"Trim Log File...", nullptr, L"file_trim_", L"trim.png", L"Trim time / prune channels from a log file.", "trimLog", false},
    {A::FileExportKml, L"Export KML...", nullptr, L"file_export_kml_", nullptr, L"Export geodesic data as KML.", "exportKmlData", false},
    {A::FileClose, L"&Close Project", nullptr, L"file_close_", nullptr, L"Close the current project.", "closeProject", false},
    {A::FileExit, L"E&xit", nullptr, L"file_exit_", nullptr, L"Exit/Quit Application", "onQuit", false},
    {A::EditSelectAll, L"Select &All", L"Ctrl-A", L"edit_select_all_", L"select-all.png", L"Select All", "onSelectAll", false},
    {A::EditSelectNone, L"Select &None", L"ESC", L"edit_select_none_", L"select-none.png", L"Select None", "onSelectNone", false},
    {A::LoggerSetupNew, L"New Logger Setup...", nullptr, L"logger_setup_new_", L"new.png", L"Create a new logger setup for upload.", "newLoggerSetup", false},
    {A::LoggerSetupOpen, L"Load Logger Setup...", nullptr, L"logger_setup_open_", L"folder-open.png", L"Load and edit an exsting logger setup.", "loadLoggerSetup", false},
    {A::LoggerSetupConvert, L"Convert Setup...", nullptr, L"logger_setup_convert_", L"convert.png", L"Convert a logger setup for use by another logger.", "convertLoggerSetup", false},
    {A::LoggerExtractSetup, L"Extract Setup From Log...", nullptr, L"logger_extract_setup_", nullptr, L"Extracts the setup from an existing log file.", "extractSetup", false},
    {A::LoggerSelectLogger, L"Select Logger...", nullptr, L"logger_select_logger_", nullptr, L"Select the logger to use for downloads etc.", "selectLogger", false},
    {A::LoggerDownloadLog, L"Download Log", nullptr, L"logger_download_log_", L"log-read.png", L"Download logged data from the logger.", "downloadLog", false},
    {A::LoggerDownloadSetup, L"Download Setup", nullptr, L"logger_download_setup_", L"download.png", L"Download setup data from the logger.", "downloadSetup", false},
    {A::LoggerUploadSetup, L"Program Setup...", nullptr, L"logger_upload_setup_", L"upload-go.png", L"Upload setup data to the logger.", "uploadSetup", false},
    {A::LoggerEraseLog, L"Erase Log", nullptr, L"logger_erase_log_", L"delete.png", L"Erase logged data from the logger.", "eraseLog", false},
    {A::LoggerEraseEnhancedEcuLogSetup, L"Erase Enhanced ECU Log Setup", nullptr, L"logger_erase_enhanced_ecu_log_setup_", nullptr, L"Erases enhanced ECU log setup from ECU loggers, returning it to the default logging mode.", "eraseEnhancedEcuLogSetup", false},
    {A::LoggerClearZeroData, L"Clear Zero Data", nullptr, L"logger_clear_zero_data_", L"zero-clear.png", L"Erase zero data from the logger.", "clearZeroData", false},
    {A::LoggerQueueAutoZero, L"Queue Zero Data", nullptr, L"logger_queue_auto_zero_", L"zero.png", L"Set zero offsets at next logger start.", "queueAutoZero", false},
    {A::LoggerUploadFirmware, L"Program Firmware...", nullptr, L"logger_upload_firmware_", L"program-firmware.png", L"Upload new firmware the logger.", "uploadFirmware", false},
    {A::LoggerEthernetDiagnostics, L"Ethernet Diagnostics...", nullptr, L"logger_ethernet_diagnostics_", nullptr, L"Ethernet diagnostics tool.", "ethernetDiagnostics", false},
    {A::LoggerEngineHistoryLog, L"Engine History Log...", nullptr, L"logger_engine_history_log_", nullptr, L"Display ECU engine history log if available.", "engineHistoryLog", false},
    {A::DataMarkers, L"Markers...", nullptr, L"data_markers_", L"marker.png", L"View/Edit Markers.", "configureMarkers", false},
    {A::DataDistanceChannel, L"&Distance Channel Setup...", nullptr, L"data_distance_channel_", L"distance.png", L"Configure distance channel", "onConfigDistanceChannel", false},
    {A::DataEditMaths, L"Edit &Maths...", nullptr, L"data_edit_maths_", L"formula.png", L"Edit the project's maths channels and lookup tables.", "editMaths", false},
    {A::DataTrackSetup, L"Track Setup...", nullptr, L"data_track_setup_", L"track.png", L"Configure the track/circuit definition.", "configureTrack", false},
    {A::DataTrackLoad, L"Load Track...", nullptr, L"data_track_load_", L"open.png", L"Load the current track definition.", "loadTrack", false},
    {A::DataTrackSave, L"Save Track...", nullptr, L"data_track_save_", L"save.png", L"Save the current track definition.", "saveTrack", false},
    {A::ViewLayers, L"&Layers", nullptr, L"view_layers_", L"layers.png", L"Display \"Layers\" panel.", "displayLayersPanel", false},
    {A::ViewProjectExplorer, L"Project &Explorer", L"Alt-F7", L"view_project_explorer_", L"project.png", L"Display \"Project Explorer\" panel.", "displayProjectExplorer", false},
    {A::PlaybackStartStop, L"Start/Stop", L"F6", L"playback_start_stop_", L"play.png", L"Starts playback of the log data.", "playbackStartStop", false},
    {A::PlaybackRewind, L"Rewind", L"Shift-F6", L"playback_rewind_", L"rewind.png", L"Rewinds playback cursor.", "playbackRewind", false},
    {A::PlaybackLoop, L"Loop", nullptr, L"playback_loop_", L"loop.png", L"Enables looping of data playback.", "setPlaybackLoop", true},
    {A::PlaybackRangeAll, L"Playback: Loop All", nullptr, L"playback_range_all_", L"log-range-all.png", L"Set playback range to the entire log.", "setPlaybackRange", true},
    {A::PlaybackRangePrimary, L"Playback: Loop Main Layer", nullptr, L"playback_range_primary_", L"primary.png", L"Set playback range to the main layer range.", "setPlaybackRange", true},
    {A::PlaybackRangeSelection, L"Playback: Loop Selection", nullptr, L"playback_range_selection_", L"log-select.png", L"Set playback range to selection.", "setPlaybackRange", true},
    {A::PlaybackRangeView, L"Playback: Loop View", nullptr, L"playback_range_view_", L"log-range-view.png", L"Set playback range to view.", "setPlaybackRange", true},
    {A::PlaybackRateCustom, L"Custom...", nullptr, L"playback_rate_custom_", nullptr, nullptr, "showPlaybackRateDialog", true},
    {A::PlaybackRate1_16, L"1/16", nullptr, L"playback_rate_1_16_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate1_8, L"1/8", nullptr, L"playback_rate_1_8_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate1_4, L"1/4", nullptr, L"playback_rate_1_4_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate1_2, L"1/2", nullptr, L"playback_rate_1_2_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate1, L"1", nullptr, L"playback_rate_1_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate2, L"2", nullptr, L"playback_rate_2_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate4, L"4", nullptr, L"playback_rate_4_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate8, L"8", nullptr, L"playback_rate_8_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate16, L"16", nullptr, L"playback_rate_16_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate32, L"32", nullptr, L"playback_rate_32_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate64, L"64", nullptr, L"playback_rate_64_", nullptr, nullptr, "setPlaybackRate", true},
    {A::PlaybackRate128, L"128", nullptr, L"playback_rate_128_", nullptr, nullptr, "setPlaybackRate", true},
    {A::ViewTimeDistance, L"Toggle Time / Distance Plot", L"F9", L"view_time_distance_", L"distance.png", L"Toggles all data views between time plot mode or distance plot mode, where applicable.", "toggleTimeDistance", true},
    {A::ViewSnap, L"Snap", nullptr, L"view_snap_enabled_", L"snap.png", L"Enable / disable snap on trace views.", "toggleSnap", true},
    {A::ViewSnapSetup, L"Snap Setup...", nullptr, L"view_snap_setup_", L"snap.png", L"Set-up snap.", "setupSnap", false},
    {A::ViewCentreCursor, L"Centre to Global Cursor", L"Alt-C", L"view_centre_global_cursor_", L"centre-horizontal.svg", L"Set the view so as it is centred around the cursor.", "centreToCursor", false},
    {A::ViewChannels, L"&Channels", nullptr, L"view_channels_", L"channels.png", L"Display \"Channels View\" as a docked panel.", "displayChannelsViewDocked", false},
    {A::ViewProperties, L"&Properties", L"Alt-Enter", L"view_properties_", L"properties.png", L"Display \"Views\" panel.", "displayProperties", false},
    {A::ViewNotes, L"&Notes", L"Ctrl-N", L"view_notes_", L"notes.png", L"Display / edit notes.", "displayNotes", false},
    {A::ViewTaskMonitor, L"&Task Monitor", L"Ctrl-T", L"view_task_monitor_", L"hourglass.png", L"Show task monitor.", "displayTaskMonitor", false},
    {A::AddChannelValues, L"&Channel List", nullptr, L"add_channel_values_", L"channels.png", L"", "addChannelValues", false},
    {A::AddHistogram, L"&Histogram", nullptr, L"add_histogram_", L"histogram.png", L"", "addHistogramView", false},
    {A::AddTrace, L"&Line Chart", nullptr, L"add_trace_", L"line-chart.png", L"", "addLogTrace", false},
    {A::AddTraceOverview, L"&Overview Chart", nullptr, L"add_trace_overview_", L"line-chart-overview.png", L"", "addLogTraceOverview", false},
    {A::AddXYPlot, L"&XY Plot", nullptr, L"add_xy_plot_", L"xy-plot.png", L"", "addXYPlotView", false},
    {A::AddChannelReport, L"&Channel Report", nullptr, L"add_channel_report_", L"channel-report.png", L"", "addChannelReportView", false},
    {A::AddTimeReport, L"&Time Report", nullptr, L"add_time_report_", L"time-report.png", L"", "addTimeReportView", false},
    {A::AddBarView, L"&Bar View", nullptr, L"add_bar_view_", L"gauge-bar.png", L"", "addBarView", false},
    {A::AddBitView, L"&Bit View", nullptr, L"add_bit_view_", L"gauge-bit.png", L"", "addBitView", false},
    {A::AddBitmapView, L"&Bitmap View", nullptr, L"add_bitmap_view_", L"gauge-image.png", L"", "addBitmapView", false},
    {A::AddNotesView, L"&Notes View", nullptr, L"add_notes_view_", L"notes.png", L"", "addNotesView", false},
    {A::AddNumberView, L"N&umber View", nullptr, L"add_number_view_", L"gauge-value.png", L"", "addNumberView", false},
    {A::AddRadarView, L"&Radar View", nullptr, L"add_radar_view_", L"gauge-radar.png", L"", "addRadarView", false},
    {A::AddStatusLight, L"&Status Light", nullptr, L"add_status_light_", L"statuslight.png", L"", "addStatusLightView", false},
    {A::AddTacho, L"&Tacho", nullptr, L"add_tacho_", L"gauge-needle.png", L"", "addTachoView", false},
    {A::AddTrack, L"&Track", nullptr, L"add_track_", L"track.png", L"", "addTrackView", false},
    {A::LayoutNewTab, L"New Tab...", L"Ctrl-B", L"layout_new_tab_", L"tab.png", L"Adds a new tab", "addTab", false},
    {A::LayoutCloseAll, L"Close All Tabs", nullptr, L"layout_close_all_", L"close.png", L"Close all of the tabs in the layout.", "resetTabs", false},
    {A::LayoutFullscreen, L"Toggle Fullscreen Mode", L"F11", L"layout_fullscreen_", L"fullscreen.png", L"Display window full screen.", "toggleFullScreen", false},
    {A::ViewReset, L"Reset Workspace Layout", nullptr, L"view_reset_", nullptr, L"Resets the layout of windows docked to the edges of the frame.", "resetWorkspace", false},
    {A::LayoutWindows, L"Tabs/Windows...", nullptr, L"layout_windows_", L"windows.png", L"Configure tabs and view windows via a dialog.", "windowsDialog", false},
    {A::LayoutPrevTabGroup, L"Previous Tab Group", nullptr, L"layout_prev_tab_group_", nullptr, L"Set the tab group to the previous group.", "prevTabGroup", false},
    {A::LayoutNextTabGroup, L"Next Tab Group", nullptr, L"layout_next_tab_group_", nullptr, L"Set the tab group to the next group.", "nextTabGroup", false},
    {A::QuickModeEnable, L"&Enable Quick Mode", nullptr, L"quick_mode_enable_", nullptr, L"Enables / Disables Quick Mode", "toggleQuickMode", true},
    {A::QuickModeDownloadReplace, L"&Log Download Closes All Files", nullptr, L"quick_mode_download_replace_logs_", nullptr, L"When log files are downloaded, all other currently open log files are closed.", "toggleQuickModeDownloadReplace", true},
    {A::QuickModeReset, L"Reset Quick Mode", nullptr, L"quick_mode_reset_", nullptr, L"Reset the Quick Mode template to default.", "resetQuickMode", false},
    {A::SettingsLayers, L"&Layer Appearance...", nullptr, L"settings_layers_", L"layers.png", L"Layer colour / line style etc.", "onConfigLayers", false},
    {A::SettingsProjectSetup, L"&Project Setup...", nullptr, L"settings_project_setup_", L"project-setup.png", L"Project setup", "onProjectSetup", false},
    {A::SettingsPreferences, L"&Preferences...", nullptr, L"settings_preferences_", L"settings.png", L"Application preferences / settings", "displayPreferences", false},
    {A::SettingsActions, L"Keyboard &Shortcuts...", nullptr, L"settings_actions_", L"keyboard.png", L"Configure keyboard shortcuts", "onActionConfig", false},
    {A::ConfigureDarkMode, L"Toggle Dark Theme", nullptr, L"configure_dark_mode_", L"theme.png", L"Enable / disable dark user interface theme", "toggleDarkTheme", false},
    {A::HelpHelp, L"&Help...", L"F1", nullptr, L"help.png", L"Help on using %1", "onHelp", false},
    {A::HelpAbout, L"&About %1...", L"Shift-F1", nullptr, L"info.png", L"About %1", "onAbout", false},
    {A::HelpStartPage, L"&Start Page...", nullptr, nullptr, nullptr, L"Display the Start Page Tab", "showStartPage", false},
    {A::HelpCheckForUpdate, L"Check for &Update", nullptr, nullptr, L"app-update.png", L"Check if an update to the application is available via the internet.", "onCheckForUpdate", false},
    {A::HelpCheckForUpdateTest, L"Check for Update (&Test)", nullptr, nullptr, L"app-update.png", L"Check if an update to the application is available via the internet using the testing URL.", "onCheckForUpdateTest", false},
    {A::NextView, L"Next View", L"Ctrl-Tab", nullptr, nullptr, L"Navigate to the next view.", "onNextView", false},
    {A::PrevView, L"Prev View", L"Ctrl-Shift-Tab", nullptr, nullptr, L"Navigate to the previous view.", "onPrevView", false},
    {A::LoggerFileNameSetup, L"Auto File Name/Folder Setup...", nullptr, L"logger_filename_setup_", L"auto-folder-name.svg", L"Set up auto file naming for downloaded logs.", "logFileNameSetup", false},
    {A::AddLabelView, L"&Label View", nullptr, nullptr, L"gauge-text.png", L"", "addLabelView", false},
    {A::AddUserConfigure, L"&Configure...", nullptr, L"add_user_configure_", L"settings.png", L"", "configureUserViews", false},
    {A::LoggerProcessRaw, L"Process Raw Log (ULVO Staff)...", nullptr, L"logger_process_raw_", nullptr, L"Process a raw log.", "processRawLog", false},
    {A::FileImport, nullptr, nullptr, L"file_import_", nullptr, nullptr, nullptr, false},
    {A::FileExport, nullptr, nullptr, L"file_export_", nullptr, nullptr, nullptr, false},
    {A::PlaybackCanTx, nullptr, nullptr, L"playback_can_tx_", nullptr, nullptr, nullptr, false},
    {A::PlaybackCanTxPlay, nullptr, nullptr, L"playback_can_tx_play_", nullptr, nullptr, nullptr, false},
    {A::AddVideoView, nullptr, nullptr, L"add_video_view_", nullptr, nullptr, nullptr, false},
    {A::AddDashboardView, nullptr, nullptr, L"add_dashboard_view_", nullptr, nullptr, nullptr, false},
    {A::ToolOpenProject, L"&Open Project...", nullptr, nullptr, L"project-open.png", L"Open project", "onOpenProjectDropDown", false},
    {A::ToolOpenLog, L"&Open Log...", nullptr, nullptr, L"open-add.png", L"Open log file", "onOpenLogDropDown", false},
    {A::ToolPlaybackRange, L"Playback Range", nullptr, nullptr, L"log-range-all.png", L"", "onPlaybackRangeToolDropDown", false},
    {A::ContextConfigure, L"Configure View", L"Ctrl-Q", L"context_configure_", L"settings.png", L"Configure the view.", "onConfigure", false},
    {A::ContextAddMarker, L"Add Marker", L"Ctrl-I", L"context_add_marker_", L"marker.png", L"Add marker at current cursor position.", "addMarker", false},
    {A::ContextEditPalette, L"Edit Colour Palette", L"Ctrl-K", L"context_edit_palette_", L"palette.png", L"Modify the colour palette used to select the colour of graphed channels.", "editColourPalette", false},
    {A::ContextZoomToSelection, L"Zoom to Selection", L"S", L"context_zoom_to_selection_", L"zoom-in.png", L"Set the view limits to the selection.", "zoomToSelection", false},
    {A::ContextZoomToMainLayer, L"Zoom to Main Layer", L"M", L"context_zoom_to_main_layer_", L"zoom-in.png", L"Set the view limits to the main layer.", "zoomToMainLayer", false},
    {A::ContextZoomToAll, L"Zoom to All", L"A", L"context_zoom_to_all_", L"zoom-out.png", L"Set the view limits to the entire log.", "zoomToAll", false},
    {A::ContextVerticalExpandAll, L"Vertical Expand All", L"V", L"context_vertical_exp_all_", L"vertical-expand.png", L"Vertical zoom all lanes to viewed channel limits.", "verticalExpandAll", false},
    {A::ContextUnexpandAll, L"Un-Expand All", L"U", L"context_vertical_unexp_all_", L"vertical-expand.png", L"Vertical zoom to maximum extents.", "unexpandAll", false},
    {A::ContextRenameView, L"Rename View", L"Ctrl-R", L"context_rename_view_", L"rename.png", L"Rename the current view.", "renameWindow", false},
    {A::ContextTakeScreenShot, L"Take Screen Shot", nullptr, L"context_take_screen_shot_", L"camera.png", L"Take a screen shot of the current view.", "takeScreenshot", false},
};
// clang-format on

static_assert(std::size(kFrameActionSpecs) == std::size_t(FrameAction::Count));

// Non-owning pointer to the published set of actions, null while there is none. The constructor
// fills it only when it is null and the destructor clears it only for the published object, so it
// does not outlive what it points to.
AppMainFrameActions* g_publishedActions = nullptr;

// Puts the display name in place of %1, as in "&About %1..." for HelpAbout; text without the
// marker comes back unchanged. It is a plain text replacement, so a row may use the marker or not.
// A null pointer, found in rows with no label or help, gives an empty string and never reaches the
// String constructor.
ulvo::String withDisplayName(const wchar_t* text)
{
    if (text == nullptr)
        return ulvo::String();
    ulvo::String replaced(text);
    replaced.Replace(L"%1", ryn::kDisplayName);
    return replaced;
}

// Rows without an image carry a null name, which yields a default-constructed icon and skips the
// lookup by name.
ulvo::gui::wx::Icon actionIcon(const wchar_t* name)
{
    return name == nullptr ? ulvo::gui::wx::Icon() : ulvo::gui::wx::ThemedPngIcon(name);
}

} // namespace

// Uses the enum value as the row index, so the rows must stand in the order of the FrameAction
// enumerators. The static_assert compares only the number of rows with FrameAction::Count; the
// order has to be kept by hand, and a new enumerator needs its row at the same position.
// FrameAction::Count itself is one past the last row and must not be passed in, which matters when
// the id comes from findByKey().
const FrameActionSpec& frameActionSpec(FrameAction id)
{
    return kFrameActionSpecs[std::size_t(id)];
}

// The order of steps matters: the defaults at the end reach their actions through operator[], so
// the table loop has to run before them. The frame is handed on to handlers that hold it by
// reference, and it must therefore be alive whenever one of these actions fires.
AppMainFrameActions::AppMainFrameActions(AppMainFrame& frame)
{
    // Walking the rows in table order is what puts an action into m_actions at the index of its
    // FrameAction value.
    for (const FrameActionSpec& spec : kFrameActionSpecs)
        defineAction(frame, spec);
    defineViewTabs(frame);
    defineRecent(frame);
    // The first instance wins: while one is published, a second set of actions serves its own
    // frame but is not returned by published(). Publishing after the define steps means that
    // whoever fetches the pointer finds the actions and the key list already filled.
    if (g_publishedActions == nullptr)
        g_publishedActions = this;

    // These ids are looked up among the actions just defined. Snap starts out checked whatever the
    // user settings hold, unlike the two quick mode marks set further down.
    for (FrameAction id : {A::PlaybackLoop, A::PlaybackRangeAll, A::PlaybackRangePrimary,
                           A::PlaybackRangeSelection, A::PlaybackRangeView})
        (*this)[id].setCheckable();
    (*this)[A::ViewSnap].setChecked(true);
    // Gives the two drop-down tools their starting face. The log tool takes over the icon and
    // label of FileOpenLogAdd in place of its own row's "&Open Log...", and the range tool those
    // of PlaybackRangeAll. The tool rows stand near the end of the table, so this cannot be done
    // while the loop is still running.
    setOpenLogTool(A::FileOpenLogAdd);
    setPlaybackRangeTool(A::PlaybackRangeAll);
    // The quick mode marks are read from the user settings once, as they stand at construction;
    // nothing in this constructor subscribes to later changes.
    const UserSettings& settings = UserSettings::instance();
    (*this)[A::QuickModeEnable].setChecked(settings.quickModeEnabled);
    (*this)[A::QuickModeDownloadReplace].setChecked(settings.downloadReplace);
}

AppMainFrameActions::~AppMainFrameActions()
{
    // The test matters when two instances overlap: destroying the unpublished one must leave the
    // pointer to the other in place. When the published one goes, a surviving instance does not
    // take its place, and the pointer stays null until another is constructed.
    if (g_publishedActions == this)
        g_publishedActions = nullptr;
}

// Gives access to the commands without a reference to the frame. The result is null before the
// first construction and again after the published instance is destroyed, so callers have to test
// it and must not keep it beyond that object's life.
AppMainFrameActions* AppMainFrameActions::published()
{
    return g_publishedActions;
}

// Creates the action for one row and appends it to m_actions. A null field means that part is left
// out. FileImport, for instance, has a key but no label and no handler, so it can be found by its
// key while activating it reaches nothing connected here. The handler name is only tested for
// null; runCommand() is told what to do by the id.
void AppMainFrameActions::defineAction(AppMainFrame& frame, const FrameActionSpec& spec)
{
    // Fresh ids only: on GTK a stock id (wxID_OPEN, wxID_EXIT...) brings its stock shortcut to every
    // menu item without one of its own, beside the program's shortcuts for other commands.
    auto action = std::make_unique<ulvo::gui::wx::Action>();
    ulvo::String label = withDisplayName(spec.label);
    // A wxWidgets menu label carries its shortcut after a tab character, so FileSave becomes
    // "&Save Project", a tab and "Ctrl-S". The tab is added only together with a shortcut, because
    // a label without one must not end in an empty accelerator part.
    if (spec.shortcut != nullptr)
        label += ulvo::String(L"\t") + spec.shortcut;
    const ulvo::String help = withDisplayName(spec.help);
    action->define(&frame, label, help, actionIcon(spec.icon));
    action->setMenuHelp(help);
    if (spec.key != nullptr)
    {
        // Views outside the shell find their commands by key, and scheme files name them by it.
        action->setName(spec.key);
        // The key list holds the bare address, while ownership goes to m_actions at the end of
        // this method. Moving the unique_ptr does not move the Action, and neither does growth of
        // the vector, so the address stays valid for as long as the action is kept.
        m_keys.emplace_back(action.get(), ulvo::String(spec.key));
    }
    if (spec.checkable)
        action->setCheckable();
    const FrameAction id = spec.id;
    // The routes are tested from special to general, because tool and context rows have handler
    // names too and would otherwise end up in the last branch. Tools pass their event arguments to
    // the frame. Context commands go to the focused view, whose answer becomes args.handled. That
    // test is a range, so a new context command belongs between ContextConfigure and
    // ContextTakeScreenShot, and no other command may be placed there. Remaining rows with a
    // handler name go to runCommand() with the checked state.
    if (id == A::ToolOpenProject || id == A::ToolOpenLog || id == A::ToolPlaybackRange)
    {
        action->setDropDown();
        // The id is captured by value because the local ends with this call, long before the
        // action can fire.
        action->activated.connect(&frame, [&frame, id](bool, ulvo::gui::wx::ActionEventArgs& args)
                                  { frame.onToolDropDown(id, args); });
    }
    else if (id >= A::ContextConfigure && id <= A::ContextTakeScreenShot)
        action->activated.connect(&frame, [id](bool, ulvo::gui::wx::ActionEventArgs& args)
                                  { args.handled = dispatchToFocusedView(id); });
    else if (spec.handler != nullptr)
        action->activated.connect(&frame, [&frame, id](bool checked) { frame.runCommand(id, checked); });
    // This has to happen for rows with nothing connected as well: findByKey() reads the position
    // back as a FrameAction, so leaving one row out would shift the ids of the rows after it.
    m_actions.push_back(std::move(action));
}

// Builds two actions per number, one for a tab and one for a tab group. They are owned by
// m_viewTabs and m_viewTabGroups instead of m_actions and have no FrameAction value. Their keys
// still go into m_keys, so actionByKey() and keyOf() know them, while findByKey() answers A::Count
// for them.
void AppMainFrameActions::defineViewTabs(AppMainFrame& frame)
{
    for (int n = 1; n <= kViewTabCount; ++n)
    {
        // Gives the character code of a digit key, with % binding before +. For n = 3 this is '3';
        // for n = 10 it would be '0' + 0, so a tenth tab lands on the 0 key instead of running
        // past '9'.
        const int digit = '0' + n % 10;
        auto tab = std::make_unique<ulvo::gui::wx::Action>();
        tab->define(&frame, ulvo::String(L"View Tab %0").arg(n).toString());
        tab->setAccelerator(wxACCEL_CTRL, digit);
        // The number is captured by value, since the loop variable has moved on by the time the
        // action fires. The frame receives it counted from one.
        tab->activated.connect(&frame, [&frame, n] { frame.onViewTabN(n); });
        // Tab 3 is listed as view_tab_3 and its group as layout_view_tabgroup_3. Keys and labels
        // count from one but the arrays from zero, hence the n - 1 when storing.
        m_keys.emplace_back(tab.get(), ulvo::String(L"view_tab_%0").arg(n).toString());
        m_viewTabs[n - 1] = std::move(tab);

        auto group = std::make_unique<ulvo::gui::wx::Action>();
        group->define(&frame, ulvo::String(L"View Tab Group %0").arg(n).toString());
        // Shift is what separates the group from the tab of the same number, as both use the same
        // digit.
        group->setAccelerator(wxACCEL_CTRL | wxACCEL_SHIFT, digit);
        group->activated.connect(&frame, [&frame, n] { frame.onViewTabGroupN(n); });
        m_keys.emplace_back(group.get(), ulvo::String(L"layout_view_tabgroup_%0").arg(n).toString());
        m_viewTabGroups[n - 1] = std::move(group);
    }
}

// Creates a fixed grid of three lists with kRecentCount slots each, unlabelled until
// updateRecentLabels() fills them in. A handler passes on its list and slot, not a file name, so
// new labels need no new connection. These actions go into neither m_actions nor m_keys and cannot
// be looked up by key.
void AppMainFrameActions::defineRecent(AppMainFrame& frame)
{
    for (int list = 0; list < 3; ++list)
        for (int i = 0; i < kRecentCount; ++i)
        {
            auto action = std::make_unique<ulvo::gui::wx::Action>();
            action->define(&frame, ulvo::String());
            // The cast relies on the RecentList values 0, 1 and 2 meaning projects, logs and
            // setups, the order in which updateRecentLabels() fills the same grid.
            const RecentList which = RecentList(list);
            action->activated.connect(&frame, [&frame, which, i] { frame.onRecent(which, i); });
            m_recent[list][i] = std::move(action);
        }
}

// Makes the log tool look like the given open command and records that command in m_openLogTool.
// Only the icon and label are replaced: activating the tool still calls onToolDropDown() with
// ToolOpenLog, not the command it shows. The id is used as an index, so it must name a defined
// action and not A::Count.
void AppMainFrameActions::setOpenLogTool(FrameAction id)
{
    ulvo::gui::wx::Action& tool = (*this)[A::ToolOpenLog];
    tool.setIcon((*this)[id].icon());
    tool.setLabel((*this)[id].label());
    m_openLogTool = id;
}

// Does for the range tool what setOpenLogTool() does for the log tool. It changes the tool's face
// and m_playbackRangeTool only; it neither checks the matching range action nor calls the frame to
// apply the range.
void AppMainFrameActions::setPlaybackRangeTool(FrameAction id)
{
    ulvo::gui::wx::Action& tool = (*this)[A::ToolPlaybackRange];
    tool.setIcon((*this)[id].icon());
    tool.setLabel((*this)[id].label());
    m_playbackRangeTool = id;
}

// Goes from the key to an address in m_keys, then from the address to its position in m_actions,
// which is the FrameAction value. The key "file_save_" leads to position 6, the seventh row, and
// so to FileSave. A view tab's key matches in the first step but not in the second, so the search
// runs on to the end. A::Count means not found, and callers have to test for it before indexing
// with the result.
FrameAction AppMainFrameActions::findByKey(const ulvo::String& key) const
{
    for (const auto& [action, name] : m_keys)
    {
        if (name != key)
            continue;
        for (std::size_t i = 0; i < m_actions.size(); ++i)
            if (m_actions[i].get() == action)
                return FrameAction(i);
    }
    return A::Count;
}

// Covers the numbered tabs and groups too, which findByKey() cannot express as a FrameAction. The
// scan stops at the first match, so if a key were listed twice the earlier entry would win. The
// action remains owned by this object, and null means the key is unknown.
ulvo::gui::wx::Action* AppMainFrameActions::actionByKey(const ulvo::String& key)
{
    for (const auto& [action, name] : m_keys)
        if (name == key)
            return action;
    return nullptr;
}

// The reverse of actionByKey(). It compares addresses, so it recognises only the very objects held
// here. An action that was given no key, such as HelpAbout or a recent file entry, yields an empty
// string.
ulvo::String AppMainFrameActions::keyOf(const ulvo::gui::wx::Action& action) const
{
    for (const auto& [candidate, key] : m_keys)
        if (candidate == &action)
            return key;
    return ulvo::String();
}

// Rewrites the label of every slot in the three lists from the user settings. It has to run again
// after a list changes for the menus to follow; the handlers stay as defineRecent() connected
// them.
void AppMainFrameActions::updateRecentLabels()
{
    UserSettings& settings = UserSettings::instance();
    // The position in this array is also the first index of m_recent, so the order must stay in
    // step with RecentList.
    ulvo::RecentFileList* lists[3] = {&settings.recentProjects(), &settings.recentLogs(),
                                      &settings.recentSetups()};
    for (int list = 0; list < 3; ++list)
    {
        // A list may be longer or shorter than its slots. Entries beyond kRecentCount are not
        // shown, and with two files only slots 0 and 1 get text.
        const int count = std::min<int>(kRecentCount, int(lists[list]->count()));
        for (int i = 0; i < kRecentCount; ++i)
        {
            // The bound is tested first, so fileAt() is not called for a slot past the end. A
            // filled slot 2 holding race.log is labelled "&3 race.log", with 3 as its mnemonic.
            // Only the path is escaped, which keeps an ampersand in a file name from acting as a
            // mnemonic while the one before the number still does. The path is also inserted last,
            // so no later argument can land on a percent sign inside it.
            const ulvo::String entry = i < count ? lists[list]->fileAt(std::size_t(i)) : ulvo::String();
            // Labels past the list's end are cleared, so a shorter list shows no stale entry.
            m_recent[list][i]->setLabel(entry.empty() ? ulvo::String()
                                                      : ulvo::String(L"&%1 %2")
                                                            .arg(i + 1)
                                                            .arg(ulvo::gui::wx::escapeMnemonics(entry))
                                                            .toString());
        }
    }
}
