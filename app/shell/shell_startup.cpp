#include "shell_startup.h"

#include "shell_ecudefinitions.h"
#include "shell_eculogconversion.h"
#include "shell_ehldelegate.h"
#include "shell_framehooks.h"
#include "shell_mainframe.h"
#include "shell_preferencesdialog.h"

#include "browse_services.h"
#include "channels_view.h"
#include "dialogs_taskprogress.h"
#include "dock_autohidegeometry.h"
#include "dock_component.h"
#include "explorer_projectexplorer.h"
#include "gauges_registration.h"
#include "gps_distancechannelconfigdialog.h"
#include "gps_kmlexportdialog.h"
#include "gps_trimlogdialog.h"
#include "graphs_registration.h"
#include "handler_loggerhandler.h"
#include "kvt_channelpages.h"
#include "kvt_inputmathspages.h"
#include "kvt_loggerpages.h"
#include "logger_ethernetdiagnosticsdialog.h"
#include "logger_mediatorwindows.h"
#include "logwindow_snapsetupdialog.h"
#include "logwindow_view.h"
#include "maths_registration.h"
#include "notes_frame.h"
#include "notes_view.h"
#include "palette_layerconfigdialog.h"
#include "project_appproject.h"
#include "project_items.h"
#include "project_projectsetupdialog.h"
#include "reports_registration.h"
#include "shell_setuphooks.h"
#include "shell_viewhooks.h"
#include "shortcuts_actionconfigdialog.h"
#include "tableedit_registration.h"
#include "tools_icondialog.h"
#include "tools_layeroffsetdialog.h"
#include "tools_navigationframe.h"
#include "tools_registration.h"
#include "tools_windowslistdialog.h"
#include "track_creation.h"
#include "trackmap_trackeditor.h"
#include "trackmap_view.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_toolpanels.h"
#include "workspace_windowtypes.h"

#include "canpages_registration.h"
#include "setuptest_dialog.h"
#include "kpspages_registration.h"
#include "live_channeldataserver.h"
#include "log_layericondrawing.h"
#include "log_limitsqueue.h"
#include "log_palette.h"
#include "log_storagekeys.h"
#include "maths_mathlexer.h"
#include "plot_settings.h"
#include "px10_legacysetup.h"
#include "px10pages_registration.h"
#include "settings_usersettings.h"
#include "setup_passworddialog.h"
#include "theme_palettedefaults.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_calibration.h"
#include "ulvocom_ecufirmwaresettings.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ulvocomms.h"
#include "vmf_kvt_opener.h"

#include "ulvo_gui_app.h"

#include "ulvo_gui_colours.h"
#include "ulvo_logging.h"
#include "ulvo_predefinedgradients.h"

#include <wx/dcscreen.h>
#include <wx/font.h>

namespace ryn
{

namespace
{

StartupRecord g_startupRecord;

constexpr std::uint64_t kDefaultMaxTransferBytes = std::uint64_t(4) << 30;

} // namespace

std::uint64_t maxTransferBytesSetting(ulvo::ISettings& settings)
{
    const std::int64_t bytes = settings.valueForKey("ecu/max_transfer_bytes", ulvo::Variant()).toInt64();
    return bytes > 0 ? std::uint64_t(bytes) : kDefaultMaxTransferBytes;
}

void registerProgramServices()
{
    registerEcuLogConversion();
    frameHooks().engineHistoryLog = openEngineHistoryLog;
    registerEcuDefinitionServices();
    registerDockComponentTypes();
    g_startupRecord.dockComponentTypes = true;
    // Before any maths script panel asks for its colouring.
    registerMathLexer();
    installLayerIconDrawing();
    g_startupRecord.layerIconDrawing = true;
    // A second registration of the group is refused, so the theme's own call is harmless.
    ulvo::gui::wx::registerPredefinedGradients();
    g_startupRecord.predefinedGradients = true;
    ulvo::gui::wx::installToolkitSystemColours();
    g_startupRecord.toolkitSystemColours = true;
    registerProjectItemClasses();
    g_startupRecord.projectItemClasses = true;
    registerWorkspaceWindowTypes();
    registerToolPanelWindowTypes();
    registerTableEditorServices();
    registerExplorerWindowTypes();
    registerChannelListTypes();
    registerLogViewWindowTypes();
    frameHooks().toolWindows["setupSnap"] = [](AppMainFrame& frame) -> wxWindow*
    { return frame.project() != nullptr ? new SnapSetupDialog(&frame, frame.project()) : nullptr; };
    frameHooks().toolWindows["trimLog"] = [](AppMainFrame& frame) -> wxWindow*
    { return frame.project() != nullptr ? new TrimLogDialog(&frame, frame.project()) : nullptr; };
    frameHooks().toolWindows["exportKmlData"] = [](AppMainFrame& frame) -> wxWindow*
    { return frame.project() != nullptr ? KmlExportDialog::open(&frame, frame.project()) : nullptr; };
    frameHooks().toolWindows["onConfigDistanceChannel"] = [](AppMainFrame& frame) -> wxWindow* {
        return frame.project() != nullptr ? new DistanceChannelConfigDialog(&frame, frame.project())
                                          : nullptr;
    };
    registerLayerOffsetDialog();
    registerWorkspaceToolTypes();
    frameHooks().navigator = [](AppMainFrame& frame, int step)
    { NavigationFrame::show(&frame, frame.documentPanel(), frame.dockPanel(), step); };
    frameHooks().toolWindows["windowsDialog"] = [](AppMainFrame& frame) -> wxWindow*
    {
        return frame.documentPanel() != nullptr ? new WindowsListDialog(&frame, *frame.documentPanel())
                                                : nullptr;
    };
    registerBrowseDialogs();
    registerNotesTypes();
    registerNotesWindow();
    registerGaugeTypes();
    registerGaugeViewTypes();
    // The display logger's legends are laid out in its own font, as the screen measures it.
    ryn::LegacySetup::setTextMeasure(
        [](const ulvo::String& text)
        {
            wxScreenDC dc;
            dc.SetFont(
                wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
            return dc.GetTextExtent(text).GetWidth();
        });
    // The track map: its view, the track worker's computation, and track files.
    ryn::registerTrackMapTypes();
    AppProject::hooks().trackComputation = &ryn::buildTrack;
    frameHooks().saveTrack = [](const ryn::Track& track, const ulvo::String& path)
    { return ryn::Track(track).saveToFile(path); };
    frameHooks().loadTrack = [](ryn::Track& track, const ulvo::String& path)
    { return track.loadFromFile(path); };
    frameHooks().toolWindows["configureTrack"] = [](AppMainFrame& frame) -> wxWindow*
    {
        if (frame.project() == nullptr)
            return nullptr;
        auto* editor = new ryn::TrackEditor(&frame);
        editor->setProject(frame.project());
        return editor;
    };
    registerReportViewTypes();
    ryn::registerPlotViewTypes();
    // Every project serves its cursor values to the user's other programs.
    AppProject::hooks().startChannelDataServer = [](AppProject& project)
    {
        auto server = std::make_shared<ChannelDataServer>(project);
        project.adoptChannelDataServer(server);
        server->openPipeAcceptor();
    };
    registerPlaybackAndMarkerHooks();
    registerSetupEditorHooks();
    ryn::registerKvtChannelPages();
    ryn::registerKvtLoggerPages();
    ryn::registerInputAndMathsPages();
    ryn::registerCanSetupPages();
    ryn::registerKpsSetupPages();
    ryn::registerPx10SetupPages();
    ryn::registerSetupTestDialog();
    MainDocumentPanel::setIconChooser(&ryn::chooseTabIcon);
    g_startupRecord.workspaceWindowTypes = true;
    frameHooks().toolWindows["onProjectSetup"] = [](AppMainFrame& frame) -> wxWindow*
    { return frame.project() != nullptr ? new ProjectSetupDialog(&frame, frame.project()) : nullptr; };
    frameHooks().toolWindows["displayPreferences"] = [](AppMainFrame& frame) -> wxWindow*
    { return new ryn::PreferencesDialog(&frame, ulvo::translate(L"Preferences")); };
    frameHooks().toolWindows["ethernetDiagnostics"] = [](AppMainFrame& frame) -> wxWindow*
    {
        ryn::LoggerHandler* handler = frame.loggerHandler();
        return handler != nullptr ? new EthernetDiagnosticsDialog(&frame, handler->detector()) : nullptr;
    };
    frameHooks().toolWindows["displayTaskMonitor"] = [](AppMainFrame& frame) -> wxWindow*
    { return new ryn::TaskProgressDialog(&frame); };
    frameHooks().toolWindows["onConfigLayers"] = [](AppMainFrame& frame) -> wxWindow*
    {
        return frame.project() != nullptr ? new ryn::LayerConfigDialog(&frame, frame.project()->getLayers())
                                          : nullptr;
    };
    frameHooks().toolWindows["onActionConfig"] = [](AppMainFrame& frame) -> wxWindow*
    { return new ActionConfigDialog(&frame, frame.actions()); };
    // The maths manager: its window, a view's maths channel edit and new units.
    registerMathsManager();
    frameHooks().toolWindows["editMaths"] = [](AppMainFrame&) -> wxWindow* { return showMathsManager(); };
    // The user settings set the number when they are read; this makes it hold without them too.
    setAutoHideFrames(autoHideFrames());
    g_startupRecord.autoHideFrames = true;
    paletteFileExtension = L"rynpal";
    setPaletteDefaults([] { return defaultPaletteColours(ulvo::gui::wx::App::themeKind() == 1); });
    setPlotUserSettings(&UserSettings::instance());
    // The VMF texts may be set by the user; they are read once, on first use.
    vmf::setKeySettings(&UserSettings::instance());
    // Definition-file signatures are checked with the key of "ecu/ort_signature_key".
    ulvocom::setOrtKeySettings(&UserSettings::instance());
    // Signed definition archives load under the keys of "ecu/archive_public_keys" and the key folders;
    // the ECU code asks the store whether a definition is installed.
    ulvocom::setArchiveKeySettings(&UserSettings::instance());
    ulvocom::EcuInstall::registerInstalledPathTest();
    // A start answer announcing more than this is refused before anything is allocated.
    ulvocom::comms::setMaxTransferBytes(maxTransferBytesSetting(UserSettings::instance()));
    // Codes the ECU firmware checks (ISP enable, bootloader entry, test output) are settings.
    ulvocom::setEcuFirmwareSettingsSource(&UserSettings::instance());
    // Calibration files of every creator brand open.
    ulvocom::Calibration::setAcceptedBrands({L"*"});
    // Protected documents ask for their password through one prompt; setups of both generations open.
    ryn::installAccessPrompt();
    ryn::registerSetupOpeners();
    // ECU connections ask for a port and a reset through the program's windows.
    static ryn::MediatorWindows mediatorWindows;
    ryn::setMediatorUi(&mediatorWindows);
    g_startupRecord.paletteAndPlotSettings = true;
    // Without it no channel of the program gets limits or peak data.
    LimitsQueue::instance().start();
    g_startupRecord.limitsQueue = true;
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(
            ulvo::logging::Level::Info,
            "Registered: dock components, layer icons, predefined gradients, system colours, project "
            "items, auto-hide frames, palette defaults, plot settings; limits queue started");
}

void stopProgramServices()
{
    // An ECU link closed on the way out is joined here, not by a GUI pass that no longer comes.
    ulvocom::comms::UlvoComms::joinAllWorkers();
    LimitsQueue::instance().shutdown();
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, "Limits queue stopped");
    g_startupRecord.limitsQueue = false;
}

const StartupRecord& startupRecord()
{
    return g_startupRecord;
}

} // namespace ryn
