#pragma once
// The program-wide store of user preferences, kept in "user_settings.xml" of the per-user data
// folder. Members are public: readers use them directly; whoever changes one outside the
// property sets saves the store afterwards.
#include "settings_settingsmemento.h"

#include "theme_settings.h"

#include "ulvo_lock.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_recentfiles.h"
#include "ulvo_refcount.h"
#include "ulvo_settings.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{
class PropertyModel;
} // namespace ulvo

namespace ryn
{
class TachoStyle;
} // namespace ryn

// The 32 path slots of the store, in their fixed order. Slot 24 holds the log file name format.
enum FolderSlot : int
{
    LogRootFolderSlot = 0,
    LogFolderSlot,
    ProjectFolderSlot,
    SettingsFolderSlot,
    SetupsFolderSlot,
    TemplatesFolderSlot,
    UserViewsFolderSlot,
    IconsFolderSlot,
    KmlFolderSlot,
    CsvFolderSlot,
    MathsFolderSlot,
    TracksFolderSlot,
    TrackImportFolderSlot,
    OrtFolderSlot,
    ImageExportFolderSlot,
    LogosFolderSlot,
    XyImageFolderSlot,
    DbcFolderSlot,
    CtsFolderSlot,
    A2lFolderSlot,
    FirmwareFolderSlot,
    PaletteFolderSlot,
    ImportTemplatesFolderSlot,
    ExportTemplatesFolderSlot,
    LogFileNameFormatSlot,
    VideoOpenFolderSlot,
    VideoSaveFolderSlot,
    SetupReportFolderSlot,
    CanTransmitSetupsFolderSlot,
    CalibrationFolderSlot,
    EngineHistoryLogFolderSlot,
    ConvFolderSlot,
    FolderSlotCount
};

class UserSettings : public ulvo::Settings
{
public:
    // The names of the recent-file lists.
    static inline const wchar_t* const kRecentProjects = L"project";
    static inline const wchar_t* const kRecentLogs = L"log";
    static inline const wchar_t* const kRecentSetups = L"setup";
    static inline const wchar_t* const kRecentCanTransmit = L"can_transmit";

    // The store of the process, made on first use (never reading the file).
    static UserSettings& instance();

    // A store with every default, working on the per-user folder as it is now; the process's
    // own is instance(). Installs the user-settings path as the default settings path.
    UserSettings();
    ~UserSettings() override;

    // Points the default settings file and the recent file lists into the per-user data folder
    // as it is now, reading the lists found there; the constructor does it first.
    void placeFiles();

    // "user_settings.xml" in the per-user data folder.
    static ulvo::String userSettingsPath();
    // The per-user data folder's "backup" folder, where older files are copied before migration.
    static ulvo::String backupFolder();
    // Set once a file without the theme colours has been read in this process; never cleared.
    static bool migrated();
    // The copy made of the first migrated file of this process; empty when none was made.
    static ulvo::String migrationBackupPath();

    // Reads the user-settings file when it exists.
    void load() override;
    // Reads the file; an unreadable one is moved aside (see keptAsideNotice) and the archive's
    // error thrown, leaving every value as it was.
    void load(const ulvo::String& path) override;
    void save() override;
    // Replaces the file completely or not at all; the store stays modified when that fails.
    void save(const ulvo::String& path) override;
    void serialize(ulvo::Archive& archive) override;
    // Every recent-file list with changes, then the store.
    void saveAll();
    // Every recent-file list whose file exists, then the store.
    void loadAll();

    ulvo::RCPtr<SettingsMemento> createMemento();
    // Reads the snapshot back: the key/value store becomes the snapshot's, every member its
    // value. The modified flag is left alone.
    void restoreMemento(const SettingsMemento& memento);

    // For the user, when a file could not be read and was kept under another name; empty
    // otherwise. The shell shows it once its frame is up.
    const ulvo::String& keptAsideNotice() const { return m_keptAsideNotice; }
    void clearKeptAsideNotice() { m_keptAsideNotice.clear(); }

    // Last-used folders by key: "ort", "ehl", "conv", "palette", "setups", and the folders kept
    // by key, "loggers", "convert_descriptors", "generated_raw". Other keys throw.
    ulvo::String getLastFolder(const ulvo::String& key) override;
    void setLastFolder(const ulvo::String& key, const ulvo::String& folder) override;

    // Folder getters fill an empty slot with its folder in the user's documents (made), which
    // marks the store modified; setters assign and mark modified.
    ulvo::String logRootFolder();
    void setLogRootFolder(const ulvo::String& folder);
    ulvo::String logFolder();
    void setLogFolder(const ulvo::String& folder);
    ulvo::String projectFolder();
    void setProjectFolder(const ulvo::String& folder);
    ulvo::String setupsFolder();
    void setSetupsFolder(const ulvo::String& folder);
    ulvo::String templatesFolder();
    void setTemplatesFolder(const ulvo::String& folder);
    ulvo::String userViewsFolder();
    void setUserViewsFolder(const ulvo::String& folder);
    ulvo::String iconsFolder();
    void setIconsFolder(const ulvo::String& folder);
    ulvo::String kmlFolder();
    void setKmlFolder(const ulvo::String& folder);
    ulvo::String csvFolder();
    void setCsvFolder(const ulvo::String& folder);
    ulvo::String mathsFolder();
    void setMathsFolder(const ulvo::String& folder);
    ulvo::String tracksFolder();
    void setTracksFolder(const ulvo::String& folder);
    ulvo::String trackImportFolder();
    void setTrackImportFolder(const ulvo::String& folder);
    ulvo::String xyImageFolder();
    void setXyImageFolder(const ulvo::String& folder);
    ulvo::String dbcFolder();
    void setDbcFolder(const ulvo::String& folder);
    ulvo::String ctsFolder();
    void setCtsFolder(const ulvo::String& folder);
    ulvo::String a2lFolder();
    void setA2lFolder(const ulvo::String& folder);
    ulvo::String firmwareFolder();
    void setFirmwareFolder(const ulvo::String& folder);
    ulvo::String calibrationFolder();
    void setCalibrationFolder(const ulvo::String& folder);
    // The slot's element under "folders", empty for the slots that are not saved.
    static const wchar_t* folderElement(FolderSlot slot);

    // The base folder of temporary files; any thread.
    ulvo::String tempFolder();
    // GUI thread: sets the folder, marks the store modified and broadcasts the change.
    void setTempFolder(const ulvo::String& folder);
    // As setTempFolder, re-enabling the temporary-folder warnings and running the check the
    // program installed (setTempFolderCheck).
    void setTempFolderAndCheck(const ulvo::String& folder);
    // The interactive check of a new temporary folder; the shell installs it.
    using TempFolderCheck = void (*)(const ulvo::String& folder);
    static void setTempFolderCheck(TempFolderCheck check);

    // The recent-file lists.
    ulvo::RecentFileList& recentProjects() { return *m_recentProjects; }
    ulvo::RecentFileList& recentLogs() { return *m_recentLogs; }
    ulvo::RecentFileList& recentSetups() { return *m_recentSetups; }
    ulvo::RecentFileList& recentCanTransmit() { return *m_recentCanTransmit; }

    // Bit 0 cleared, bit 1 set for decimal identifiers, bits 2 to 7 kept. Stores
    // "app/hex_can_ids" true when it is absent.
    void getCanIdFormat(std::uint8_t& flags);
    void setHexCanIds(bool hex);

    bool peakDataEnabled();
    void setPeakDataEnabled(bool enabled);
    bool firewallNotificationEnabled();
    void setFirewallNotificationEnabled(bool enabled);
    // The largest log a logger link downloads before it refuses, in MiB.
    int loggerMaxDownloadMb();

    // The preferences dialog's General and Folders pages, added at the model's root in page
    // order. Members change without the modified mark (the dialog saves); the properties expire
    // with the store.
    void defineGeneralProperties(ulvo::PropertyModel& model);
    void defineFolderProperties(ulvo::PropertyModel& model);

    // The colour-file export and import: "user_colours" holding the three themes. Neither saves
    // the store.
    void saveColours(const ulvo::String& path);
    void loadColours(const ulvo::String& path);

    // "theme.xml" in the per-user data folder, holding "theme/dark".
    static ulvo::String themeFilePath();
    static void setDarkThemePreference(bool dark);
    // The program runs the dark theme.
    static bool isDarkTheme();
    // Sets up the predefined gradients and, in the dark theme, the dark system colours; called
    // once the theme mode is set, before the first window.
    static void applyDarkThemeColours();

    // The main window block.
    int frameWidth = -1;
    int frameHeight = -1;
    int frameX = 0;
    int frameY = 0;
    bool frameMaximized = true;
    int displayIndex = 0;

    // Options.
    bool balloonTipsEnabled = true;
    bool loadingLayerEnabled = true;
    bool showStartPage = true;
    bool openLastFileAtStartup = true;
    bool lazyTabLoading = true;
    bool logFilePromptAfterDownload = true;
    bool autoZoomToMainLayer = true;
    bool bitmaskAutoScale = true;
    bool logRunsErase = false;
    double playbackRate = 1.0;
    bool playbackLoop = true;
    // -1 whole log, -3 selection, -4 main layer range, -5 view range.
    int playbackRange = -3;
    int logFileCounter = 0;
    int objectSelectionSort = 0;
    // Handed to every log file with enableFileActivation; not saved.
    bool logFileOption = true;
    bool enableFileActivation = true;
    bool dontShowTempDirProblems = false;
    EraseLogMode eraseLogMode = EraseLogAlwaysAsk;
    double lapBeaconRangeM = 50.0;
    double lapBeaconTimeWindowS = 10.0;
    // 0.1 to 1.0.
    double gridSelectionOpacity = 0.75;
    ColourMode gridColourMode = ColourModeGradient;
    bool autoTextContrast = true;
    ulvo::YesNoDefault autoSizeGrids = ulvo::YesNoDefaultYes;
    ulvo::YesNoDefault autoStretchGridAxes = ulvo::YesNoDefaultYes;
    RangeMode rangeMode = RangeModeDefault;
    bool linkSelection = true;
    EthernetToasterMode ethernetToasterMode = EthernetToasterLinkLocalOnly;
    bool smoothVideoPlayback = false;
    bool quickModeEnabled = false;
    bool downloadReplace = true;
    bool showModeSelectionDialog = true;

    // The path slots; see FolderSlot.
    std::array<ulvo::String, FolderSlotCount> folders;
    ulvo::String& logFileNameFormat() { return folders[LogFileNameFormatSlot]; }
    std::vector<ulvo::String> scriptIncludeFolders;

    ulvo::String lastSetup;
    ulvo::String openLogDropdownAction;
    ulvo::String importLogOptions;
    ulvo::String exportLogOptions;

    bool canIds1632 = true;
    bool canIdsDecimal = false;

    // System, Dark and Print, built with the store and installed for the windows while it lives.
    ryn::ThemeArray themes;

    // The tacho style of the program's defaults, and the user's tacho defaults that follow it and
    // that every tacho gauge's style follows ("gauge_tacho" in the file).
    ryn::TachoStyle& factoryTacho() { return *m_factoryTacho; }
    ryn::TachoStyle& gaugeTacho() { return *m_gaugeTacho; }
    // A gauge's own style, following the user's tacho defaults.
    std::unique_ptr<ryn::TachoStyle> tachoStyleForRenderer();

    // "tmp_dir"; worker threads read tempFolder() instead.
    ulvo::String tmpDir;

private:
    // An Info record of the text directly followed by the detail.
    static void writeInfo(const ulvo::String& text, const ulvo::String& detail);
    static void markMigrated();
    ulvo::String defaultedFolder(FolderSlot slot, const wchar_t* subFolder);
    void assignFolder(FolderSlot slot, const ulvo::String& folder);
    void copyTempFolderUnderLock();
    void buildThemes();
    void serializeFrame(ulvo::Archive& archive);
    void serializeOptions(ulvo::Archive& archive);
    void serializeTheme(ulvo::Archive& archive);
    void serializeFolders(ulvo::Archive& archive);
    void serializeScript(ulvo::Archive& archive);
    void serializeTacho(ulvo::Archive& archive);
    void serializeGroups(ulvo::Archive& archive);
    void serializeMisc(ulvo::Archive& archive);
    void backUpMigratedFile(const ulvo::String& path);
    void onKeptAside(const ulvo::String& path, const ulvo::String& kept);

    ulvo::RecursiveLock m_tempLock;
    ulvo::String m_lockedTempFolder;
    ulvo::String m_keptAsideNotice;
    ulvo::RecentFileList* m_recentProjects = nullptr;
    ulvo::RecentFileList* m_recentLogs = nullptr;
    ulvo::RecentFileList* m_recentSetups = nullptr;
    ulvo::RecentFileList* m_recentCanTransmit = nullptr;
    // Built after the themes, whose preference colours they name, and gone before them.
    std::unique_ptr<ryn::TachoStyle> m_factoryTacho;
    std::unique_ptr<ryn::TachoStyle> m_gaugeTacho;
};
