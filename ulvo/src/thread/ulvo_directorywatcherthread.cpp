#include "ulvo_directorywatcherthread.h"

#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace ulvo
{

namespace
{

constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

// Letter case matters on Linux file systems: two spellings are two folders.
bool sameFolder(const String& a, const String& b)
{
    return a == b;
}

} // namespace

DirectoryWatcherThread::DirectoryWatcherThread()
    : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

DirectoryWatcherThread::~DirectoryWatcherThread()
{
    stop();
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
}

void DirectoryWatcherThread::onStopRequest()
{
    const std::uint64_t one = 1;
    if (m_wake >= 0) [[maybe_unused]]
        const ssize_t written = ::write(m_wake, &one, sizeof one);
}

DirectoryWatcherThread::Entry* DirectoryWatcherThread::add(const String& folder,
                                                           std::function<void(const String&)> callback,
                                                           GuardedObject* receiver)
{
    Entry* entry = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const auto& e) { return sameFolder(e->path, folder); });
        if (found != m_entries.end())
            entry = found->get();
        else
        {
            std::error_code error;
            if (m_inotify < 0 || !std::filesystem::is_directory(folder.utf8_string(), error))
                return nullptr;
            m_entries.push_back(std::make_shared<Entry>());
            entry = m_entries.back().get();
            entry->path = folder;
            watchTree(folder.utf8_string(), entry);
        }
        entry->changed.connect(receiver,
                               [callback = std::move(callback)](const String& path) { callback(path); });
    }
    onStopRequest(); // wakes the thread, which prunes
    return entry;
}

std::size_t DirectoryWatcherThread::entryCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void DirectoryWatcherThread::watchTree(const std::string& folder, Entry* entry)
{
    const int wd = inotify_add_watch(m_inotify, folder.c_str(), kWatchedEvents | IN_ONLYDIR);
    if (wd >= 0)
        m_watches[wd] = {entry, folder};
    std::error_code error;
    // Links are not followed: a folder reached through one is someone else's.
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_directory(error) && !it->is_symlink(error))
        {
            const int sub = inotify_add_watch(m_inotify, it->path().c_str(), kWatchedEvents | IN_ONLYDIR);
            if (sub >= 0)
                m_watches[sub] = {entry, it->path().string()};
        }
    }
}

void DirectoryWatcherThread::dropEntry(Entry* entry)
{
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        if (it->second.first == entry)
        {
            inotify_rm_watch(m_inotify, it->first);
            it = m_watches.erase(it);
        }
        else
            ++it;
    }
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == entry; }),
        m_entries.end());
}

void DirectoryWatcherThread::pruneEntries()
{
    std::vector<Entry*> dead;
    for (const auto& entry : m_entries)
    {
        std::lock_guard<std::mutex> signal(entry->signalLock);
        if (!entry->changed.hasConnections())
            dead.push_back(entry.get());
    }
    for (Entry* entry : dead)
        dropEntry(entry);
}

void DirectoryWatcherThread::postNotice(Entry* entry)
{
    if (entry->noticePending.exchange(true))
        return;
    const auto shared =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == entry; });
    if (shared == m_entries.end())
        return;
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [weak = std::weak_ptr<Entry>(*shared)]
        {
            const std::shared_ptr<Entry> alive = weak.lock();
            if (!alive)
                return;
            alive->noticePending = false;
            const String path = alive->path;
            std::lock_guard<std::mutex> signal(alive->signalLock);
            alive->changed(path);
        }));
}

void DirectoryWatcherThread::readEvents()
{
    alignas(inotify_event) char buffer[8192];
    for (;;)
    {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const auto watched = m_watches.find(event->wd);
            if (watched == m_watches.end())
                continue;
            Entry* entry = watched->second.first;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0)
                watchTree(watched->second.second + "/" + event->name, entry);
            if (event->mask & IN_IGNORED)
            {
                m_watches.erase(watched);
                continue;
            }
            postNotice(entry);
            // The watched folder itself went: notice given, watch no more.
            std::error_code error;
            if (!std::filesystem::is_directory(entry->path.utf8_string(), error))
                dropEntry(entry);
        }
    }
}

void DirectoryWatcherThread::run()
{
    while (isRunning())
    {
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents & POLLIN)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
            std::lock_guard<std::mutex> guard(m_lock);
            pruneEntries();
        }
        if (fds[1].revents & POLLIN)
            readEvents();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& watched : m_watches)
        inotify_rm_watch(m_inotify, watched.first);
    m_watches.clear();
    m_entries.clear();
}

Signal<String>* watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                      std::function<void(const String&)> callback, GuardedObject* receiver)
{
    if (!watcher)
    {
        watcher = std::make_unique<DirectoryWatcherThread>();
        watcher->start();
    }
    DirectoryWatcherThread::Entry* entry = watcher->add(folder, std::move(callback), receiver);
    return entry != nullptr ? &entry->changed : nullptr;
}

void releaseWatcher(std::unique_ptr<DirectoryWatcherThread>& watcher)
{
    watcher.reset();
}

} // namespace ulvo
