/*
 * Holds settings in a map and turns bursts of changes into single background saves. A change goes
 * through markModified to postCommit, which queues commit on the GUI thread; commit queues the
 * broadcast, snapshots the values as XML for the writer and emits changed(). load and save are the
 * direct paths and flush the writer first, so file operations keep their order. m_modified,
 * m_commitPosted and m_saveFailed together decide whether a change needs a new commit, and the
 * writer's thread touches only the two atomic ones. The store also owns the named recent-file
 * lists, each with its own file and writer.
 */
#include "ulvo_settings.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_query.h"
#include "ulvo_guiqueue.h"
#include "ulvo_jsonvariant.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"

#include <exception>
#include <mutex>
#include <string>

namespace ulvo
{

namespace
{

void writeLog(logging::Level level, const String& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(level, text);
}

void logSettingsSaveFailure(const String& path, const String& message)
{
    writeLog(logging::Level::Error, "Settings: could not save \"" + path + "\": " + message);
}

// Null and Empty both mean "no value": setting one removes the key.
bool isNoValue(const Variant& value)
{
    return value.kind() == Variant::Kind::Null || value.kind() == Variant::Kind::Empty;
}

// Member by member, so that one value without a JSON form (a pointer, a bitmap) costs only
// itself and not the whole file.
String valuesToJson(const VariantMap& values)
{
    std::wstring out = L"{";
    for (const auto& [key, value] : values)
    {
        bool ok = false;
        const String json = value.toJson(&ok);
        if (!ok)
        {
            writeLog(logging::Level::Warning, "Settings: the value of \"" + key + "\" cannot be saved");
            continue;
        }
        // Tests the text rather than a position: a skipped first value leaves only "{", so the
        // next member gets no leading comma.
        if (out.size() > 1)
            out += L',';
        out += L'"';
        out += escapeJsonText(key).wc_str();
        out += L"\":";
        out += json.wc_str();
    }
    out += L'}';
    return String(out);
}

struct DefaultPath
{
    std::mutex mutex;
    String path;
};

DefaultPath& defaultPathSlot()
{
    // Built on first use, so the path can be set even while other static objects are being
    // initialized.
    static DefaultPath slot;
    return slot;
}

} // namespace

VariantMap jsonObjectToMap(const String& text, bool* ok)
{
    VariantMap map;
    parseJsonMap(text, map, ok);
    return map;
}

Settings::Settings()
{
    connectCommit();
}

Settings::Settings(const String& path) : m_fileName(path)
{
    connectCommit();
    // During construction the virtual calls inside load reach this class's own versions, not those
    // of a derived store.
    if (fs::exists(path))
        load(path);
}

Settings::~Settings() = default;

void Settings::connectCommit()
{
    // The store as receiver: a commit still queued when the store dies finds no one to call.
    m_commit.connect(this, [this] { commit(); });
}

void Settings::load(const String& path)
{
    // Lets waiting saves end first; one that failed later would mark the freshly loaded store
    // modified.
    flush();
    m_unreadable = false;
    try
    {
        ArchiveXml archive(path, Archive::kLoading);
        serialize(archive);
    }
    catch (const ArchiveCorruptedException&)
    {
        keepAside(path);
        throw;
    }
    // The XML was sound but its JSON was not. serialize has emptied the values by then, and the
    // load still completes normally with an empty store.
    if (m_unreadable)
        keepAside(path);
    m_modified = false;
    m_saveFailed = false;
    // Assigned last, so a load that throws leaves the store on its former file.
    m_fileName = path;
}

void Settings::keepAside(const String& path)
{
    const String kept = keepCorruptFile(path);
    if (!kept.empty())
        m_keptAside(path, kept);
}

void Settings::load()
{
    const String path = m_fileName.empty() ? defaultPath() : m_fileName;
    if (fs::exists(path))
        load(path);
}

void Settings::commit()
{
    // Cleared first, so that a change made while this commit runs, for instance by a listener of
    // changed(), can queue the next one.
    m_commitPosted = false;
    // A direct save between the posting and this call leaves nothing to do.
    if (!m_modified)
        return;
    gui::wx::SettingsChangedEvent::broadcastDeferred();
    const String path = m_fileName.empty() ? defaultPath() : m_fileName;
    try
    {
        saveInBackground(path);
    }
    catch (const std::exception& error)
    {
        logSettingsSaveFailure(path, String(error.what()));
    }
    m_changed();
}

void Settings::flush()
{
    if (m_writer)
        m_writer->flush();
}

void Settings::setWriteFunction(BackgroundFileWriter::WriteFunction write)
{
    flush();
    m_writer.reset();
    m_write = std::move(write);
}

void Settings::saveInBackground(const String& path)
{
    if (!m_savingEnabled)
        return;
    ArchiveXml archive(Archive::kSaving);
    archive.setIndentedOutput(m_indentedOutput);
    serialize(archive);
    // Both marks are cleared before the write starts, because the failure callback can set them
    // from the writer's thread at any moment after it.
    m_modified = false;
    m_saveFailed = false;
    m_fileName = path;
    writer().write(path, archive.fileBytes());
}

BackgroundFileWriter& Settings::writer()
{
    if (!m_writer)
        m_writer = std::make_unique<BackgroundFileWriter>(
            [this](const String& path, const String& message)
            {
                // The order matters: markModified reads m_modified first and m_saveFailed second.
                // Seeing the modified mark set here, it must also find the failure mark, or the
                // next change would queue no commit.
                m_saveFailed = true;
                m_modified = true;
                logSettingsSaveFailure(path, message);
            },
            m_write);
    return *m_writer;
}

void Settings::save(const String& path)
{
    if (!m_savingEnabled)
        return;
    flush();
    try
    {
        ArchiveXml archive(path, Archive::kSaving);
        archive.setIndentedOutput(m_indentedOutput);
        serialize(archive);
        archive.commit();
    }
    catch (...)
    {
        // m_modified is left alone; this mark alone makes the next change queue a commit.
        m_saveFailed = true;
        throw;
    }
    m_modified = false;
    m_saveFailed = false;
    m_fileName = path;
}

void Settings::save()
{
    save(m_fileName.empty() ? defaultPath() : m_fileName);
}

void Settings::serialize(Archive& archive)
{
    Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"settings"))
        return;
    if (archive.isLoading())
    {
        // serializeValues inserts without overwriting, so values left from before would win over
        // those in the file.
        m_values.clear();
        m_changes.clear();
    }
    serializeValues(archive);
}

void Settings::serializeValues(Archive& archive)
{
    String text;
    if (!archive.isLoading())
        text = valuesToJson(m_values);
    // Saving passes the JSON in through text; loading gets it back through the same variable.
    const bool present = archive.serializeNamedCData(L"kvp", text);
    if (!archive.isLoading())
        return;
    m_changes.clear();
    // The empty object every project without settings holds needs no parser.
    if (!present || text.empty() || text == L"{}")
        return;
    bool ok = false;
    VariantMap read = jsonObjectToMap(text, &ok);
    if (!ok)
    {
        // Only noted, not thrown, so the archive is read to its end and load moves the file aside
        // afterwards.
        m_unreadable = true;
        return;
    }
    for (auto& [key, value] : read)
    {
        if (!isNoValue(value))
            m_values.emplace(key, std::move(value));
    }
}

String Settings::getLastFolder(const String&)
{
    throw Exception(translate("Settings::getLastFolder not implemented"));
}

void Settings::setLastFolder(const String&, const String&)
{
    throw Exception(translate("Settings::setLastFolder not implemented"));
}

bool Settings::setValueForKey(const String& key, const Variant& value)
{
    if (isNoValue(value))
    {
        // Asked before the removal, since afterwards the key is gone in either case.
        const bool existed = hasValue(key);
        clearValueForKey(key);
        return existed;
    }
    const auto found = m_values.find(key);
    // An equal value records no change and starts no save.
    if (found != m_values.end() && found->second == value)
        return false;
    m_values[key] = value;
    m_changes[key] = value;
    markModified();
    return true;
}

Variant Settings::valueForKey(const String& key, const Variant& defaultValue)
{
    const auto found = m_values.find(key);
    return found != m_values.end() ? found->second : defaultValue;
}

void Settings::clearValueForKey(const String& key)
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return;
    m_values.erase(found);
    Variant removed;
    removed.setNull();
    m_changes[key] = removed;
    markModified();
}

bool Settings::hasValue(const String& key) const
{
    return m_values.find(key) != m_values.end();
}

void Settings::markModified()
{
    // Of three changes in a row, the first finds the store unmodified and posts; the other two
    // find it modified and post nothing. After a failed save the store is already modified, so the
    // failure mark has to open the way instead.
    const bool post = !m_modified || m_saveFailed;
    m_modified = true;
    if (post && !m_commitPosted)
        postCommit();
}

void Settings::postCommit()
{
    MessageDelegateServer::instance();
    // Set before posting, so the reset in commit cannot be overwritten from here.
    m_commitPosted = true;
    gui::wx::GuiThreadQueue::post(m_commit);
}

// The pointer stays valid when other lists are added, as std::map does not move its elements.
RecentFiles* Settings::recentFiles(const String& name)
{
    const auto found = m_recentFiles.find(name);
    return found != m_recentFiles.end() ? &found->second : nullptr;
}

String Settings::recentFile(const String& name, std::size_t index)
{
    const RecentFiles* list = recentFiles(name);
    return list ? list->fileAt(index) : String();
}

RecentFiles& Settings::addRecentFilesList(const String& name, const String& path)
{
    // Builds the list inside the map, since its atomic member rules out copying or moving it. A
    // name already known gives the existing list, now pointed at the new path.
    RecentFiles& list = m_recentFiles.try_emplace(name).first->second;
    list.setFilePath(path);
    if (!fs::exists(path))
        return list;
    try
    {
        list.load(path);
    }
    catch (const std::exception& error)
    {
        // Logged and not passed on, so a damaged list does not keep the caller from starting. The
        // next add writes a new file.
        writeLog(logging::Level::Error,
                 "Could not read the recent files \"" + path + "\": " + String(error.what()));
    }
    return list;
}

String Settings::defaultPath()
{
    DefaultPath& slot = defaultPathSlot();
    std::lock_guard lock(slot.mutex);
    // The result is copied while the lock is still held, so no reference to the shared path leaves
    // this function.
    return slot.path.empty() ? fs::userDataPath("user_settings.xml") : slot.path;
}

void Settings::setDefaultPath(const String& path)
{
    DefaultPath& slot = defaultPathSlot();
    std::lock_guard lock(slot.mutex);
    slot.path = path;
}

} // namespace ulvo

namespace ulvo::gui::wx
{

void SettingsChangedEvent::broadcastDeferred()
{
    MessageDelegateServer::instance().post(new MessageDelegate0(SignalProxy(broadcast())));
}

Signal0& SettingsChangedEvent::broadcast()
{
    static Signal0 signal;
    return signal;
}

} // namespace ulvo::gui::wx
