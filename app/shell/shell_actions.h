#pragma once
// The main frame's action set: one action per menu, tool and view command, each with its key,
// label, shortcut, help text and icon, bound to one command of the frame.
#include "shortcuts_appactions.h"

#include "ulvo_gui_wx_action.h"

#include <array>
#include <memory>
#include <vector>

class AppMainFrame;

// The commands, in the order the set defines them.
enum class FrameAction : int
{
    FileNew,
    FileOpen,
    FileOpenLogAdd,
    FileOpenLogReplace,
    FileOpenLogInBlank,
    FileOpenLogInNew,
    FileSave,
    FileSaveAs,
    FileSaveNewVersion,
    FileLoadTemplate,
    FileSaveTemplate,
    FileTrim,
    FileExportKml,
    FileClose,
    FileExit,
    EditSelectAll,
    EditSelectNone,
    LoggerSetupNew,
    LoggerSetupOpen,
    LoggerSetupConvert,
    LoggerExtractSetup,
    LoggerSelectLogger,
    LoggerDownloadLog,
    LoggerDownloadSetup,
    LoggerUploadSetup,
    LoggerEraseLog,
    LoggerEraseEnhancedEcuLogSetup,
    LoggerClearZeroData,
    LoggerQueueAutoZero,
    LoggerUploadFirmware,
    LoggerEthernetDiagnostics,
    LoggerEngineHistoryLog,
    DataMarkers,
    DataDistanceChannel,
    DataEditMaths,
    DataTrackSetup,
    DataTrackLoad,
    DataTrackSave,
    ViewLayers,
    ViewProjectExplorer,
    PlaybackStartStop,
    PlaybackRewind,
    PlaybackLoop,
    PlaybackRangeAll,
    PlaybackRangePrimary,
    PlaybackRangeSelection,
    PlaybackRangeView,
    PlaybackRateCustom,
    PlaybackRate1_16,
    PlaybackRate1_8,
    PlaybackRate1_4,
    PlaybackRate1_2,
    PlaybackRate1,
    PlaybackRate2,
    PlaybackRate4,
    PlaybackRate8,
    PlaybackRate16,
    PlaybackRate32,
    PlaybackRate64,
    PlaybackRate128,
    ViewTimeDistance,
    ViewSnap,
    ViewSnapSetup,
    ViewCentreCursor,
    ViewChannels,
    ViewProperties,
    ViewNotes,
    ViewTaskMonitor,
    AddChannelValues,
    AddHistogram,
    AddTrace,
    AddTraceOverview,
    AddXYPlot,
    AddChannelReport,
    AddTimeReport,
    AddBarView,
    AddBitView,
    AddBitmapView,
    AddNotesView,
    AddNumberView,
    AddRadarView,
    AddStatusLight,
    AddTacho,
    AddTrack,
    LayoutNewTab,
    LayoutCloseAll,
    LayoutFullscreen,
    ViewReset,
    LayoutWindows,
    LayoutPrevTabGroup,
    LayoutNextTabGroup,
    QuickModeEnable,
    QuickModeDownloadReplace,
    QuickModeReset,
    SettingsLayers,
    SettingsProjectSetup,
    SettingsPreferences,
    SettingsActions,
    ConfigureDarkMode,
    HelpHelp,
    HelpAbout,
    HelpStartPage,
    HelpCheckForUpdate,
    HelpCheckForUpdateTest,
    NextView,
    PrevView,
    LoggerFileNameSetup,
    AddLabelView,
    AddUserConfigure,
    LoggerProcessRaw,
    FileImport,
    FileExport,
    PlaybackCanTx,
    PlaybackCanTxPlay,
    AddVideoView,
    AddDashboardView,
    ToolOpenProject,
    ToolOpenLog,
    ToolPlaybackRange,
    ContextConfigure,
    ContextAddMarker,
    ContextEditPalette,
    ContextZoomToSelection,
    ContextZoomToMainLayer,
    ContextZoomToAll,
    ContextVerticalExpandAll,
    ContextUnexpandAll,
    ContextRenameView,
    ContextTakeScreenShot,
    Count
};

// The three recent-file lists.
enum class RecentList : int
{
    Projects = 0,
    Logs = 1,
    Setups = 2,
};

// What the set knows of a command.
struct FrameActionSpec
{
    FrameAction id;
    const wchar_t* label;
    // In the toolkit's notation, such as "Ctrl-O"; null for none.
    const wchar_t* shortcut;
    const wchar_t* key;
    const wchar_t* icon;
    const wchar_t* help;
    // The frame's command, written to the program log when it runs.
    const char* handler;
    bool checkable;
};

const FrameActionSpec& frameActionSpec(FrameAction id);

// The add-view table's kind for each Add command; empty for other commands.
const wchar_t* addViewKindOf(FrameAction id);

class AppMainFrameActions : public AppActions
{
public:
    static constexpr int kRecentCount = 10;
    static constexpr int kViewTabCount = 10;

    explicit AppMainFrameActions(AppMainFrame& frame);
    ~AppMainFrameActions() override;
    AppMainFrameActions(const AppMainFrameActions&) = delete;
    AppMainFrameActions& operator=(const AppMainFrameActions&) = delete;

    // The first set made; views build their context menus from it.
    static AppMainFrameActions* published();

    ulvo::gui::wx::Action& operator[](FrameAction id) { return *m_actions[std::size_t(id)]; }
    ulvo::gui::wx::Action& recent(RecentList list, int index) { return *m_recent[int(list)][index]; }
    // n from 1 to 10.
    ulvo::gui::wx::Action& viewTab(int n) { return *m_viewTabs[n - 1]; }
    ulvo::gui::wx::Action& viewTabGroup(int n) { return *m_viewTabGroups[n - 1]; }
    // The key of an action; empty for those without one.
    ulvo::String keyOf(const ulvo::gui::wx::Action& action) const;

    // The open-log or range action a drop-down tool stands for; its icon and label go to the tool.
    void setOpenLogTool(FrameAction id);
    void setPlaybackRangeTool(FrameAction id);
    FrameAction openLogTool() const { return m_openLogTool; }
    FrameAction playbackRangeTool() const { return m_playbackRangeTool; }
    // The action whose key this is; Count for none.
    FrameAction findByKey(const ulvo::String& key) const;

    // "&1 path" for each entry of the three lists; actions past a list's end are cleared.
    void updateRecentLabels();

    ulvo::gui::wx::Action* actionByKey(const ulvo::String& key) override;
    const ulvo::String& schemeName() const override { return m_schemeName; }
    void setSchemeName(const ulvo::String& name) override { m_schemeName = name; }

private:
    void defineAction(AppMainFrame& frame, const FrameActionSpec& spec);
    void defineViewTabs(AppMainFrame& frame);
    void defineRecent(AppMainFrame& frame);

    std::vector<std::unique_ptr<ulvo::gui::wx::Action>> m_actions;
    std::array<std::array<std::unique_ptr<ulvo::gui::wx::Action>, kRecentCount>, 3> m_recent;
    std::array<std::unique_ptr<ulvo::gui::wx::Action>, kViewTabCount> m_viewTabs;
    std::array<std::unique_ptr<ulvo::gui::wx::Action>, kViewTabCount> m_viewTabGroups;
    std::vector<std::pair<ulvo::gui::wx::Action*, ulvo::String>> m_keys;
    ulvo::String m_schemeName;
    FrameAction m_openLogTool = FrameAction::FileOpenLogAdd;
    FrameAction m_playbackRangeTool = FrameAction::PlaybackRangeAll;
};
