#pragma once
// Key/value settings of Variants. A store keeps them in memory, saves them shortly after each
// change (one save per burst of changes, started on the GUI thread, written on a thread of its
// own) and tells the program they changed.
#include "ulvo_backgroundfilewriter.h"
#include "ulvo_guarded.h"
#include "ulvo_recentfiles.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>

namespace ulvo
{

class Archive;

// The members of a JSON object text; empty, with false in `ok`, for any other text.
VariantMap jsonObjectToMap(const String& text, bool* ok = nullptr);

// Settings by key. Keys are opaque texts: a slash in a key is only a naming habit of callers.
class ISettings
{
public:
    // True when the stored value changed; a null (or empty) value removes the key.
    virtual bool setValueForKey(const String& key, const Variant& value) = 0;
    // The stored value, or a copy of `defaultValue` when the key is absent.
    virtual Variant valueForKey(const String& key, const Variant& defaultValue) = 0;
    virtual void clearValueForKey(const String& key) = 0;

protected:
    // Never destroyed through the interface.
    ~ISettings() = default;
};

class Settings : public GuardedObject, public ISettings
{
public:
    // Works on the default file.
    Settings();
    // Works on `path`, read at once when it exists; throws as load(path) does.
    explicit Settings(const String& path);
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads the file; the store is then unmodified and works on `path`. Throws the archive's
    // exceptions; a file that is not XML, or whose settings are not a JSON object, is first
    // moved aside so that the next save does not overwrite it.
    virtual void load(const String& path);
    // Reads the store's file (or the default file) when it exists.
    virtual void load();
    // Runs on the GUI thread after a burst of changes: broadcasts the change, hands the file's
    // content to the store's writer, emits changed(). The caller never waits on the disk; each
    // save still replaces the file completely or not at all, in the order of the commits (see
    // flush). A failed save is logged; the store is then modified again and the next change
    // saves again.
    virtual void commit();
    // A commit whose file is written when it returns.
    void saveIfModified()
    {
        commit();
        flush();
    }
    // Returns once every save that commit started has ended.
    void flush();
    // Writes the file when saving is enabled, after the saves commit started; the store is then
    // unmodified and works on `path`. Throws when the file cannot be written, leaving the old
    // file and the modified mark as they were.
    virtual void save(const String& path);
    // Saves to the store's file, or the default file.
    virtual void save();
    // The file content: "settings" holding "kvp", whose CDATA is the JSON object of all values.
    virtual void serialize(Archive& archive);
    // Only derived stores keep last folders; these throw.
    virtual String getLastFolder(const String& key);
    virtual void setLastFolder(const String& key, const String& folder);

    bool setValueForKey(const String& key, const Variant& value) override;
    Variant valueForKey(const String& key, const Variant& defaultValue) override;
    void clearValueForKey(const String& key) override;
    bool hasValue(const String& key) const;

    // Marks the store modified; the first mark since the last commit posts one commit to the
    // GUI thread.
    void markModified();
    bool isModified() const { return m_modified.load(); }
    bool savingEnabled() const { return m_savingEnabled; }
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    // Empty for the default file.
    const String& fileName() const { return m_fileName; }
    const VariantMap& values() const { return m_values; }
    // Every key changed since the last load, a removed one with a null value.
    const VariantMap& changes() const { return m_changes; }
    // Emitted after each commit.
    Signal0& changed() { return m_changed; }
    // Emitted with the file and its new name when load(path) moved an unreadable file aside.
    Signal<String, String>& keptAside() { return m_keptAside; }
    // Line breaks and indentation in the saved file.
    void setIndentedOutput(bool indented) { m_indentedOutput = indented; }
    // How the saves commit starts reach the disk; fs::writeFile unless set.
    void setWriteFunction(BackgroundFileWriter::WriteFunction write);

    // The named list, or null.
    RecentFiles* recentFiles(const String& name);
    // Empty when the list or the index does not exist.
    String recentFile(const String& name, std::size_t index);
    // Finds or makes the named list, sets its file and reads it when it exists. A file that
    // cannot be read is logged and leaves the list empty.
    RecentFiles& addRecentFilesList(const String& name, const String& path);

    // The file of stores without one: "user_settings.xml" in the per-user folder unless the
    // program installs another.
    static String defaultPath();
    static void setDefaultPath(const String& path);

protected:
    // The "kvp" child of the current element, in either direction. Loading inserts the members
    // of its JSON object (keys present keep their values; nulls are skipped, since a null is no
    // setting); a text that is no JSON object makes load(path) keep the file aside. Values
    // without a JSON form are logged and left out of the file.
    void serializeValues(Archive& archive);
    VariantMap& mutableValues() { return m_values; }
    VariantMap& mutableChanges() { return m_changes; }

private:
    void connectCommit();
    void postCommit();
    void keepAside(const String& path);
    void saveInBackground(const String& path);
    BackgroundFileWriter& writer();

    String m_fileName;
    // Also set again by the writer's thread when a save fails.
    std::atomic<bool> m_modified{false};
    bool m_savingEnabled = true;
    bool m_indentedOutput = false;
    VariantMap m_values;
    VariantMap m_changes;
    Signal0 m_commit;
    Signal0 m_changed;
    Signal<String, String> m_keptAside;
    std::map<String, RecentFiles, Utf16Less> m_recentFiles;
    // A commit is queued and has not run yet.
    bool m_commitPosted = false;
    // The last save failed, so the next change posts a commit although the store is modified.
    std::atomic<bool> m_saveFailed{false};
    // Set by serialize when the stored text was no JSON object.
    bool m_unreadable = false;
    BackgroundFileWriter::WriteFunction m_write;
    // Last: it ends, writing what waits, before the rest goes.
    std::unique_ptr<BackgroundFileWriter> m_writer;
};

} // namespace ulvo

namespace ulvo::gui::wx
{

// The settings-changed broadcast. Windows are not built at this layer yet, so the broadcast is
// one process-wide signal, emitted on the GUI thread.
class SettingsChangedEvent
{
public:
    // Queues one emission of broadcast() through the message-delegate server; returns at once.
    static void broadcastDeferred();
    static Signal0& broadcast();
};

} // namespace ulvo::gui::wx
