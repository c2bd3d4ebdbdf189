#pragma once
// Watches folders, with everything under them, and tells the GUI thread when something in one
// changed: one notice at a time per folder, the next only after the last was delivered. One
// thread serves every folder of its owner, sleeping in one poll on inotify and a wake-up eventfd.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct inotify_event;

namespace ulvo
{

class DirectoryWatcherThread : public Thread
{
public:
    struct Entry
    {
        // The folder as first given, which the notices carry, and its real path, which
        // identifies it.
        String path;
        std::string realPath;
        std::atomic<bool> noticePending{false};
        // Guards `changed`: the watcher reads its connections, the GUI thread emits it and drops
        // connections, possibly from inside an emission.
        std::recursive_mutex signalLock;
        Signal<String> changed;
    };

    // One callback's hold on its folder: releasing it, or its end, drops the callback. Safe to
    // outlive the watcher.
    class Connection
    {
    public:
        Connection() noexcept = default;
        Connection(Connection&& other) noexcept = default;
        Connection& operator=(Connection&& other) noexcept;
        ~Connection() { release(); }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        void release() noexcept;
        bool connected() const noexcept;
        explicit operator bool() const noexcept { return connected(); }
        // Leaves the callback connected for as long as its receiver lives; the entry's signal.
        Signal<String>* keepForReceiver() noexcept;

    private:
        friend class DirectoryWatcherThread;
        Connection(const std::shared_ptr<Entry>& entry, BasicSlot* slot);

        std::weak_ptr<Entry> m_entry;
        GuardedPtr<BasicSlot> m_slot;
    };

    DirectoryWatcherThread();
    ~DirectoryWatcherThread() override;

    // The callback runs on the GUI thread after changes, while the connection and `receiver`
    // live. Empty when the folder cannot be watched. A folder given again, under any spelling of
    // the same real path, shares its entry.
    Connection add(const String& folder, std::function<void(const String&)> callback,
                   GuardedObject* receiver);
    std::size_t entryCount();

protected:
    void run() override;
    void onStopRequest() override;
    // Handles the events of one read from inotify, `length` bytes.
    void processEvents(const char* events, std::size_t length);

private:
    // One inotify watch; folders inside two watched trees serve both entries.
    struct Watch
    {
        std::string folder;
        std::vector<Entry*> entries;
    };

    // Under the lock: watches the folder and its subfolders for the entry; false when the folder
    // itself cannot be watched.
    bool watchTree(const std::string& folder, Entry* entry);
    bool watchFolder(const std::string& folder, Entry* entry, bool followLink);
    void dropEntry(Entry* entry);
    void pruneEntries();
    void readEvents();
    void handleEvent(const ::inotify_event& event, const char* name);
    void handleOverflow();
    // Notes the entry changed in the read at hand; one notice each when the read is handled,
    // however many of its events touched the entry.
    void noteChange(Entry* entry);
    void postNotices();

    std::mutex m_lock;
    int m_inotify = -1;
    int m_wake = -1;
    bool m_reportedWatchLimit = false;
    // Shared with the notices under way and with connections, so that an entry dropped
    // meanwhile outlives them.
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::map<int, Watch> m_watches;
    std::vector<std::shared_ptr<Entry>> m_changed;
};

using DirectoryWatchConnection = DirectoryWatcherThread::Connection;

// Makes and starts the watcher on first use; the callback lives as long as the connection.
DirectoryWatchConnection watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                               std::function<void(const String&)> callback, GuardedObject& receiver);
// The earlier form: the callback lives as long as `receiver`; null when the folder cannot be
// watched.
Signal<String>* watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                      std::function<void(const String&)> callback, GuardedObject* receiver);
void releaseWatcher(std::unique_ptr<DirectoryWatcherThread>& watcher);

} // namespace ulvo
