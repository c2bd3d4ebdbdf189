/*
 * Builds the process's preferences store with its defaults, reads and writes it as XML, takes and
 * restores snapshots of it, and gives other threads a locked copy of the temporary folder. File
 * and snapshot both go through serialize(), so one layout serves both. While reading, serialize()
 * may raise a process-wide migration flag, which load() tests afterwards to copy the file aside.
 * That record has a mutex of its own, while the temporary folder is guarded by a lock in each
 * store.
 */
#include "settings_usersettings.h"

#include "gaugestyle_tachostyle.h"

#include "ulvo_archivexml.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_logging.h"
#include "ulvo_predefinedgradients.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <mutex>

namespace
{

// Where a migrated file of this process was copied, and whether one was read at all.
struct MigrationRecord
{
    // Guards both fields below. The record belongs to the process, so all stores share one flag
    // and one backup.
    std::mutex mutex;
    bool migrated = false;
    ulvo::String backupPath;
};

MigrationRecord& migrationRecord()
{
    static MigrationRecord record;
    return record;
}

// Null until a check is installed; setTempFolderAndCheck then skips the call.
UserSettings::TempFolderCheck g_tempFolderCheck = nullptr;

} // namespace

void UserSettings::writeInfo(const ulvo::String& text, const ulvo::String& detail)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, text, detail);
}

UserSettings& UserSettings::instance()
{
    // Never destroyed: commits and broadcasts still queued at exit may name it.
    static UserSettings* const store = new UserSettings;
    return *store;
}

UserSettings::UserSettings()
{
    setIndentedOutput(true);
    keptAside().connect(this, [this](const ulvo::String& path, const ulvo::String& kept)
                        { onKeptAside(path, kept); });
    // The system's folder stands until a file with "tmp_dir" is read. It is copied at once so that
    // tempFolder() has an answer before any load.
    tmpDir = ulvo::fs::systemTempFolder();
    copyTempFolderUnderLock();
    ulvo::String::split(scriptIncludeFolders, ulvo::fs::userFolderPath("script", true), L';');
    placeFiles();
    buildThemes();
    // The factory style has no parent and must exist first, because the user's style is given its
    // plain address. Being declared in this order, the two are destroyed the other way round,
    // child before parent.
    m_factoryTacho = std::make_unique<ryn::TachoStyle>(nullptr);
    m_gaugeTacho = std::make_unique<ryn::TachoStyle>(m_factoryTacho.get());
}

// The caller owns the new style, but its parent stays owned by this store.
std::unique_ptr<ryn::TachoStyle> UserSettings::tachoStyleForRenderer()
{
    return std::make_unique<ryn::TachoStyle>(m_gaugeTacho.get());
}

UserSettings::~UserSettings()
{
    // Another store may have installed its own themes since; destroying this one must not
    // uninstall those.
    if (ryn::installedThemes() == themes.data())
        ryn::setInstalledThemes(nullptr);
}

void UserSettings::buildThemes()
{
    // The tree's gradients follow these; a second registration is refused.
    ulvo::gui::wx::registerPredefinedGradients();
    ryn::constructThemes(themes);
    ryn::setInstalledThemes(themes.data());
    ryn::ThemeColourSettings::active(themes.data())
        .bindCodeScheme(ulvo::gui::wx::CodeEditor::sharedColourSchemes().light);
}

// The default path is set for the whole process, not for this store alone. A second call renews
// all four list pointers, so a reference taken earlier from recentProjects() and its like should
// be fetched again.
void UserSettings::placeFiles()
{
    ulvo::Settings::setDefaultPath(userSettingsPath());
    m_recentProjects = &addRecentFilesList(kRecentProjects, ulvo::fs::userDataPath("recent_files.xml"));
    m_recentLogs = &addRecentFilesList(kRecentLogs, ulvo::fs::userDataPath("recent_log_files.xml"));
    m_recentSetups = &addRecentFilesList(kRecentSetups, ulvo::fs::userDataPath("recent_setup_files.xml"));
    m_recentCanTransmit =
        &addRecentFilesList(kRecentCanTransmit, ulvo::fs::userDataPath("recent_can_transmit_files.xml"));
}

ulvo::String UserSettings::userSettingsPath()
{
    return ulvo::fs::userDataPath("user_settings.xml");
}

ulvo::String UserSettings::backupFolder()
{
    return ulvo::fs::userDataPath("backup");
}

bool UserSettings::migrated()
{
    MigrationRecord& record = migrationRecord();
    std::lock_guard lock(record.mutex);
    return record.migrated;
}

// The result is copied before the lock is released, so the caller never shares the guarded string.
ulvo::String UserSettings::migrationBackupPath()
{
    MigrationRecord& record = migrationRecord();
    std::lock_guard lock(record.mutex);
    return record.backupPath;
}

// A missing file is no error: the store keeps the values it has, as on a first start.
void UserSettings::load()
{
    writeInfo("UserSettings::load", ulvo::String());
    const ulvo::String path = userSettingsPath();
    if (ulvo::fs::exists(path))
        load(path);
}

void UserSettings::load(const ulvo::String& path)
{
    writeInfo("UserSettings::load", path);
    // Reading comes first because it is what raises the flag. The file on disk still has its old
    // content here, so the copy made next is of the unmigrated file. If reading throws, no copy is
    // made.
    ulvo::Settings::load(path);
    if (migrated())
        backUpMigratedFile(path);
}

void UserSettings::backUpMigratedFile(const ulvo::String& path)
{
    MigrationRecord& record = migrationRecord();
    {
        // The mutex is not recursive, so migrated() and migrationBackupPath() must not be called
        // inside this block. As the flag stays set, later loads come here too and leave at the
        // test below.
        std::lock_guard lock(record.mutex);
        if (!record.backupPath.empty())
            return;
        const ulvo::String folder = backupFolder();
        ulvo::fs::createDirectories(folder);
        // A unique name keeps backups of earlier runs from being overwritten.
        record.backupPath = ulvo::fs::uniqueFileName(ulvo::fs::join(folder, ulvo::fs::fileName(path)));
        // A copy that fails costs only the backup.
        ulvo::fs::copyFile(path, record.backupPath, true);
    }
    ulvo::DeleteFilesOlderThanDays(backupFolder(), "*.xml");
}

void UserSettings::onKeptAside(const ulvo::String& path, const ulvo::String& kept)
{
    // A second unreadable file replaces the notice of the first, if that has not been shown yet.
    m_keptAsideNotice = ulvo::translate("The settings file \"%1\" could not be read. It was kept as \"%2\"; "
                                        "the settings start from their defaults.")
                            .arg(path)
                            .arg(kept);
}

void UserSettings::save()
{
    writeInfo("UserSettings::save", ulvo::String());
    save(userSettingsPath());
}

void UserSettings::save(const ulvo::String& path)
{
    writeInfo("UserSettings::save", path);
    ulvo::Settings::save(path);
}

void UserSettings::saveAll()
{
    for (ulvo::RecentFileList* list : {m_recentProjects, m_recentLogs, m_recentSetups, m_recentCanTransmit})
        list->save(list->filePath());
    save();
}

void UserSettings::loadAll()
{
    // A list without a file keeps its entries; load() makes the same test for the store itself.
    for (ulvo::RecentFileList* list : {m_recentProjects, m_recentLogs, m_recentSetups, m_recentCanTransmit})
    {
        if (ulvo::fs::exists(list->filePath()))
            list->load(list->filePath());
    }
    load();
}

// Holds just what serialize() writes: logFileOption, for one, is not in the snapshot and so is not
// restored by Cancel.
ulvo::RCPtr<SettingsMemento> UserSettings::createMemento()
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    serialize(archive);
    ulvo::String text;
    archive.toString(text, false);
    return ulvo::RCPtr<SettingsMemento>(new SettingsMemento(text));
}

void UserSettings::restoreMemento(const SettingsMemento& memento)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    // Parsed before anything is cleared, so that an exception here leaves the current values
    // standing.
    archive.fromString(memento.document());
    // The snapshot's keys are the store's keys: one added since then goes again.
    mutableValues().clear();
    serialize(archive);
    // serialize() broadcasts too, but not when the root element is absent; this one goes out
    // either way, after the values were cleared.
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void UserSettings::markMigrated()
{
    MigrationRecord& record = migrationRecord();
    std::lock_guard lock(record.mutex);
    record.migrated = true;
}

void UserSettings::getCanIdFormat(std::uint8_t& flags)
{
    bool hex = true;
    if (!hasValue("app/hex_can_ids"))
        setValueForKey("app/hex_can_ids", ulvo::Variant(true));
    else
        hex = valueForKey("app/hex_can_ids", ulvo::Variant(true)).toBool();
    // 0xFC drops bits 0 and 1 before the choice is put in. Flags of 0x07 become 0x04 for
    // hexadecimal and 0x06 for decimal.
    flags = static_cast<std::uint8_t>((flags & 0xFC) | (hex ? 0 : 0x02));
}

void UserSettings::setHexCanIds(bool hex)
{
    setValueForKey("app/hex_can_ids", ulvo::Variant(hex));
}

// serializeMisc reads the value through here when it writes "enable_peak_data", so the key and
// that element agree in a saved file.
bool UserSettings::peakDataEnabled()
{
    return valueForKey("Logs/enablePeakData", ulvo::Variant(true)).toBool();
}

void UserSettings::setPeakDataEnabled(bool enabled)
{
    setValueForKey("Logs/enablePeakData", ulvo::Variant(enabled));
}

bool UserSettings::firewallNotificationEnabled()
{
    return valueForKey("ShowFirewallNotification", ulvo::Variant(true)).toBool();
}

void UserSettings::setFirewallNotificationEnabled(bool enabled)
{
    setValueForKey("ShowFirewallNotification", ulvo::Variant(enabled));
}

int UserSettings::loggerMaxDownloadMb()
{
    return valueForKey("logger_max_download_mb", ulvo::Variant(512)).toInt();
}

ulvo::String UserSettings::tempFolder()
{
    ulvo::RecursiveLock::ScopedLock lock(m_tempLock);
    return m_lockedTempFolder;
}

// Worker threads read the copy, not tmpDir, so a change of tmpDir does not reach them until this
// has run. The lock covers the copy alone; tmpDir itself is read here without protection from
// other writers.
void UserSettings::copyTempFolderUnderLock()
{
    ulvo::RecursiveLock::ScopedLock lock(m_tempLock);
    m_lockedTempFolder = tmpDir;
}

void UserSettings::setTempFolder(const ulvo::String& folder)
{
    tmpDir = folder;
    copyTempFolderUnderLock();
    markModified();
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void UserSettings::setTempFolderAndCheck(const ulvo::String& folder)
{
    tmpDir = folder;
    copyTempFolderUnderLock();
    // Reset before the check runs, so that a check which turns the warnings off again is not
    // overruled. The locked copy is already new by then, so the check sees the same folder through
    // tempFolder().
    dontShowTempDirProblems = false;
    if (g_tempFolderCheck)
        g_tempFolderCheck(folder);
    markModified();
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void UserSettings::setTempFolderCheck(TempFolderCheck check)
{
    g_tempFolderCheck = check;
}
