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
#include <vector>

namespace ulvo
{

class DirectoryWatcherThread : public Thread
{
public:
    struct Entry
    {
        String path;
        std::atomic<bool> noticePending{false};
        // Guards `changed`: the watcher reads its connections, the GUI thread emits it.
        std::mutex signalLock;
        Signal<String> changed;
    };

    DirectoryWatcherThread();
    ~DirectoryWatcherThread() override;

    // The callback runs on the GUI thread after changes, while `receiver` lives. Null when the
    // folder cannot be watched. A folder given again shares its entry.
    Entry* add(const String& folder, std::function<void(const String&)> callback, GuardedObject* receiver);
    std::size_t entryCount();

protected:
    void run() override;
    void onStopRequest() override;

private:
    // Under the lock: watches the folder and its subfolders for the entry.
    void watchTree(const std::string& folder, Entry* entry);
    void dropEntry(Entry* entry);
    void pruneEntries();
    void readEvents();
    void postNotice(Entry* entry);

    std::mutex m_lock;
    int m_inotify = -1;
    int m_wake = -1;
    // Shared with the notices under way, so that an entry dropped meanwhile outlives its emission.
    std::vector<std::shared_ptr<Entry>> m_entries;
    // inotify watch descriptor -> entry and the folder it watches.
    std::map<int, std::pair<Entry*, std::string>> m_watches;
};

// Makes and starts the watcher on first use.
Signal<String>* watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                      std::function<void(const String&)> callback, GuardedObject* receiver);
void releaseWatcher(std::unique_ptr<DirectoryWatcherThread>& watcher);

} // namespace ulvo
