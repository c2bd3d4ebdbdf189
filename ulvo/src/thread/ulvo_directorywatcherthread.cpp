/*
 * Watches folder trees through inotify and tells receivers that something in a tree changed. add()
 * registers an entry and its watches on the caller's thread; run() polls for inotify events and
 * for wakes, collects the entries they touch in m_changed and posts delegates that emit the
 * entries' signals. m_lock guards the entries and watches, an entry's signalLock its signal. The
 * watch table points to entries without owning them, so dropEntry() clears those pointers before
 * it releases an entry. An entry without connections is removed when the thread is next woken.
 */
#include "ulvo_directorywatcherthread.h"

#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ulvo
{

namespace
{

// IN_IGNORED, IN_Q_OVERFLOW and IN_ISDIR, which handleEvent() tests, are reported by inotify
// without being asked for.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

// The folder with every link and "." or ".." resolved; empty when it is no folder.
std::string realFolder(const String& folder)
{
    const std::string text = toUtf8(folder);
    char* resolved = ::realpath(text.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string real(resolved);
    std::free(resolved);
    struct stat facts;
    if (::stat(real.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
        return {};
    return real;
}

bool isFolder(const std::string& path)
{
    struct stat facts;
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

} // namespace

DirectoryWatcherThread::Connection::Connection(const std::shared_ptr<Entry>& entry, BasicSlot* slot)
    : m_entry(entry), m_slot(slot)
{
}

DirectoryWatcherThread::Connection& DirectoryWatcherThread::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other)
    {
        // Ends the connection held so far; on a self-move this would cut the very one being kept,
        // hence the test.
        release();
        m_entry = std::move(other.m_entry);
        m_slot = std::move(other.m_slot);
    }
    return *this;
}

void DirectoryWatcherThread::Connection::release() noexcept
{
    // The local pointer keeps the entry, and with it the lock taken below, alive to the end of the
    // scope.
    const std::shared_ptr<Entry> entry = m_entry.lock();
    m_entry.reset();
    if (entry)
    {
        // Waits for an emission on another thread; being recursive, it lets a callback release its
        // own connection.
        std::lock_guard<std::recursive_mutex> signal(entry->signalLock);
        if (BasicSlot* slot = m_slot.get())
            entry->changed.disconnect(slot);
    }
    m_slot.reset();
}

bool DirectoryWatcherThread::Connection::connected() const noexcept
{
    const std::shared_ptr<Entry> entry = m_entry.lock();
    if (!entry)
        return false;
    std::lock_guard<std::recursive_mutex> signal(entry->signalLock);
    const BasicSlot* slot = m_slot.get();
    return slot && entry->changed.isConnected(slot);
}

Signal<String>* DirectoryWatcherThread::Connection::keepForReceiver() noexcept
{
    // Only the handle is given up, the slot stays connected. The returned pointer leads into the
    // entry and lasts no longer than it.
    const std::shared_ptr<Entry> entry = m_entry.lock();
    m_entry.reset();
    m_slot.reset();
    return entry ? &entry->changed : nullptr;
}

// Both descriptors are non-blocking, so readEvents() can read until nothing is left. A failed
// inotify_init1() leaves -1, and add() then returns an empty connection.
DirectoryWatcherThread::DirectoryWatcherThread()
    : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

DirectoryWatcherThread::~DirectoryWatcherThread()
{
    // The thread must have ended before the descriptors it polls are closed.
    stop();
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
}

// Adds to the eventfd counter, which makes poll() in run() return; several wakes before it is read
// merge into one.
void DirectoryWatcherThread::onStopRequest()
{
    const std::uint64_t one = 1;
    if (m_wake >= 0) [[maybe_unused]]
        const ssize_t written = ::write(m_wake, &one, sizeof one);
}

DirectoryWatcherThread::Connection DirectoryWatcherThread::add(const String& folder,
                                                               std::function<void(const String&)> callback,
                                                               GuardedObject* receiver)
{
    // The resolved path is the key: "/a/b" and "/a/x/../b" share one entry, and its notices carry
    // the folder as first given.
    const std::string real = realFolder(folder);
    if (m_inotify < 0 || real.empty())
        return {};
    Connection connection;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const auto& e) { return e->realPath == real; });
        if (found == m_entries.end())
        {
            m_entries.push_back(std::make_shared<Entry>());
            found = std::prev(m_entries.end());
            (*found)->path = folder;
            (*found)->realPath = real;
            // The entry is listed first because the watches point to it; on failure dropEntry()
            // takes it out again.
            if (!watchTree(real, found->get()))
            {
                dropEntry(found->get());
                return {};
            }
        }
        Entry& entry = **found;
        // Connected while m_lock is still held: pruneEntries() could otherwise find the entry
        // without a connection and drop it.
        std::lock_guard<std::recursive_mutex> signal(entry.signalLock);
        const SignalConnectionTemporary made = entry.changed.connect(
            receiver, [callback = std::move(callback)](const String& path) { callback(path); });
        connection = Connection(*found, made.slot);
    }
    onStopRequest(); // wakes the thread, which prunes
    return connection;
}

std::size_t DirectoryWatcherThread::entryCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

bool DirectoryWatcherThread::watchFolder(const std::string& folder, Entry* entry, bool followLink)
{
    const int wd = inotify_add_watch(m_inotify, folder.c_str(),
                                     kWatchedEvents | IN_ONLYDIR | (followLink ? 0 : IN_DONT_FOLLOW));
    if (wd < 0)
    {
        // Out of watches: what is watched stays; said once, as it would repeat for every folder.
        if (errno == ENOSPC && !m_reportedWatchLimit)
        {
            m_reportedWatchLimit = true;
            if (logging::Logger* log = logging::logger())
                log->write(logging::Level::Warning, "Folder watch: the system's inotify watches ran out at ",
                           folder);
        }
        return false;
    }
    // inotify returns the same wd for a folder already watched, so with /a and /a/b both added,
    // the watch on /a/b lists both entries.
    Watch& watched = m_watches[wd];
    watched.folder = folder;
    if (std::find(watched.entries.begin(), watched.entries.end(), entry) == watched.entries.end())
        watched.entries.push_back(entry);
    return true;
}

bool DirectoryWatcherThread::watchTree(const std::string& folder, Entry* entry)
{
    // Watched before it is listed, so a subfolder made during the walk is either listed or
    // reported by an event. Only a failure here counts; a subfolder that cannot be watched is
    // passed over.
    if (!watchFolder(folder, entry, true))
        return false;
    std::error_code error;
    // Links are not followed: a folder reached through one is someone else's.
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        // An entry that went meanwhile ends nothing but its own look.
        std::error_code gone;
        if (!it->is_symlink(gone) && it->is_directory(gone))
            watchFolder(it->path().string(), entry, false);
    }
    return true;
}

void DirectoryWatcherThread::dropEntry(Entry* entry)
{
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        std::vector<Entry*>& entries = it->second.entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
        if (entries.empty())
        {
            // The IN_IGNORED this raises finds no record any more and is passed over by
            // handleEvent().
            inotify_rm_watch(m_inotify, it->first);
            it = m_watches.erase(it);
        }
        else
            ++it;
    }
    // This may destroy the entry, so callers must not touch it afterwards.
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == entry; }),
        m_entries.end());
}

void DirectoryWatcherThread::pruneEntries()
{
    // Collected first, as dropEntry() changes m_entries and may destroy the lock held in the loop.
    std::vector<Entry*> dead;
    for (const auto& entry : m_entries)
    {
        std::lock_guard<std::recursive_mutex> signal(entry->signalLock);
        if (!entry->changed.hasConnections())
            dead.push_back(entry.get());
    }
    for (Entry* entry : dead)
        dropEntry(entry);
}

void DirectoryWatcherThread::noteChange(Entry* entry)
{
    if (std::any_of(m_changed.begin(), m_changed.end(), [&](const auto& e) { return e.get() == entry; }))
        return;
    const auto shared =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == entry; });
    // Held: a folder that went is dropped at once, yet its last notice is delivered.
    if (shared != m_entries.end())
        m_changed.push_back(*shared);
}

void DirectoryWatcherThread::postNotices()
{
    for (const std::shared_ptr<Entry>& entry : m_changed)
    {
        // A notice not yet delivered covers this change too: a hundred events before delivery lead
        // to one emission.
        if (entry->noticePending.exchange(true))
            continue;
        MessageDelegateServer::instance().post(new MessageDelegate0(
            [alive = entry]
            {
                // Cleared before the callbacks run, so a change they miss posts a fresh notice.
                alive->noticePending = false;
                const String path = alive->path;
                std::lock_guard<std::recursive_mutex> signal(alive->signalLock);
                alive->changed(path);
            }));
    }
    m_changed.clear();
}

void DirectoryWatcherThread::handleOverflow()
{
    // Events were lost: every folder may have changed, and subfolders made meanwhile are
    // unwatched until the trees are walked again.
    std::vector<Entry*> entries;
    for (const auto& entry : m_entries)
        entries.push_back(entry.get());
    for (Entry* entry : entries)
    {
        // Noted before a possible drop, as noteChange() finds the owning pointer in m_entries.
        noteChange(entry);
        if (isFolder(entry->realPath))
            watchTree(entry->realPath, entry);
        else
            dropEntry(entry);
    }
}

void DirectoryWatcherThread::handleEvent(const inotify_event& event, const char* name)
{
    // Tested first, since an overflow event carries wd -1 and belongs to no watch.
    if (event.mask & IN_Q_OVERFLOW)
    {
        handleOverflow();
        return;
    }
    const auto watched = m_watches.find(event.wd);
    if (watched == m_watches.end())
        return;
    // The kernel has already removed this watch, so only the record goes.
    if (event.mask & IN_IGNORED)
    {
        m_watches.erase(watched);
        return;
    }
    // Copied: dropping an entry below may erase the watch.
    const std::vector<Entry*> entries = watched->second.entries;
    const std::string folder = watched->second.folder;
    for (Entry* entry : entries)
    {
        // A new folder may already have content: after "mkdir -p a/b" perhaps only a raises an
        // event, and the walk finds b.
        if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) && event.len > 0)
            watchTree(folder + "/" + name, entry);
        noteChange(entry);
        // The watched folder itself went: notice given, watch no more.
        if (!isFolder(entry->realPath))
            dropEntry(entry);
    }
}

void DirectoryWatcherThread::processEvents(const char* events, std::size_t length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t at = 0; at + sizeof(inotify_event) <= length;)
    {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        const char* name = events + at + sizeof event;
        // A record is the 16-byte header plus len bytes of padded name: with len 16 the next one
        // starts 32 bytes on.
        at += sizeof event + event.len;
        if (at > length)
            break;
        handleEvent(event, event.len > 0 ? name : "");
    }
    postNotices();
}

void DirectoryWatcherThread::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;)
    {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        processEvents(buffer, static_cast<std::size_t>(length));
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
            // Resets the counter, without which poll() would keep returning at once.
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
            std::lock_guard<std::mutex> guard(m_lock);
            pruneEntries();
        }
        if (fds[1].revents & POLLIN)
            readEvents();
    }
    // Once the list is cleared, remaining Connection objects find no entry and do nothing, unless
    // a queued notice still holds it.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& watched : m_watches)
        inotify_rm_watch(m_inotify, watched.first);
    m_watches.clear();
    m_entries.clear();
}

namespace
{

// Creates without a lock, so calls for the same watcher must not overlap.
DirectoryWatcherThread& startedWatcher(std::unique_ptr<DirectoryWatcherThread>& watcher)
{
    if (!watcher)
    {
        watcher = std::make_unique<DirectoryWatcherThread>();
        watcher->start();
    }
    return *watcher;
}

} // namespace

DirectoryWatchConnection watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                               std::function<void(const String&)> callback, GuardedObject& receiver)
{
    return startedWatcher(watcher).add(folder, std::move(callback), &receiver);
}

// Answers the entry's signal, or null when the folder could not be watched.
Signal<String>* watch(std::unique_ptr<DirectoryWatcherThread>& watcher, const String& folder,
                      std::function<void(const String&)> callback, GuardedObject* receiver)
{
    return startedWatcher(watcher).add(folder, std::move(callback), receiver).keepForReceiver();
}

// Joins the thread through the destructor; a later watch() starts a new one.
void releaseWatcher(std::unique_ptr<DirectoryWatcherThread>& watcher)
{
    watcher.reset();
}

} // namespace ulvo
