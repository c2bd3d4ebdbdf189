/*
 * A worker sleeps until requestSize() leaves a folder, then adds up the files below it and emits
 * running totals and a final one. There is one request slot, so a newer request replaces one not
 * yet taken up. The walk notices a new request after a periodic report and a stop at the entries
 * it counts; either makes it give up without a final result. The lock guards the slot and its flag
 * and is not held while the signal is emitted.
 */
#include "ulvo_foldersizethread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulvo
{

// One measurement: folders are walked by path, one open at a time, so that depth costs no
// descriptors; entries are looked at relative to their folder.
class FolderSizeThread::Walk
{
public:
    Walk(FolderSizeThread& owner, const String& folder) : m_owner(owner)
    {
        m_info.path = folder;
        m_period = std::chrono::steady_clock::now();
    }

    // False when abandoned.
    bool run(const std::string& root)
    {
        std::vector<std::string> folders{root};
        while (!folders.empty())
        {
            // Taken out before listing, because listFolder() appends the subfolders to this same
            // vector.
            const std::string folder = std::move(folders.back());
            folders.pop_back();
            if (!listFolder(folder, folders))
                return false;
        }
        return true;
    }

    const FolderSizeInfo& info() const { return m_info; }

private:
    bool listFolder(const std::string& folder, std::vector<std::string>& folders)
    {
        // The root may be reached through a link; nothing below it is.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (m_first ? 0 : O_NOFOLLOW);
        m_first = false;
        const int fd = ::open(folder.c_str(), flags);
        // A folder that cannot be opened adds nothing and the walk goes on, unless a stop was
        // asked for.
        if (fd < 0)
            return m_owner.isRunning();
        // On success the stream owns the descriptor and closedir() closes it; on failure it is
        // still ours to close.
        DIR* dir = ::fdopendir(fd);
        if (!dir)
        {
            ::close(fd);
            return m_owner.isRunning();
        }
        bool going = true;
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (entry->d_type == DT_DIR)
                folders.push_back(folder + "/" + entry->d_name);
            else if (!count(::dirfd(dir), entry, folder, folders))
            {
                going = false;
                break;
            }
        }
        ::closedir(dir);
        return going;
    }

    // Counts one entry that is no folder by its type; false when abandoned.
    bool count(int dirFd, const dirent* entry, const std::string& folder, std::vector<std::string>& folders)
    {
        struct stat facts;
        // Some file systems give no type in the listing, so a folder may turn up only here. An
        // entry whose facts cannot be read still counts as a file, with no bytes.
        if (::fstatat(dirFd, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0)
        {
            if (S_ISDIR(facts.st_mode))
            {
                folders.push_back(folder + "/" + entry->d_name);
                return true;
            }
            // Inode numbers are unique only within a device, hence the pair. A 100-byte file with
            // two names below the root adds 100 bytes and one file; its second name adds neither.
            if (facts.st_nlink > 1 && !m_linked.emplace(facts.st_dev, facts.st_ino).second)
                return m_owner.isRunning();
            m_info.totalBytes += static_cast<std::uint64_t>(facts.st_size);
        }
        if (!m_owner.isRunning())
            return false;
        ++m_info.fileCount;
        return reportWhenDue();
    }

    bool reportWhenDue()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_period <= std::chrono::microseconds(kReportMicroseconds))
            return true;
        // Emitted before the lock is taken, so a receiver may call requestSize() from its slot
        // without deadlock.
        m_owner.m_result(m_info);
        std::lock_guard<std::mutex> guard(m_owner.m_lock);
        if (m_owner.m_pending)
            return false;
        m_period = now;
        return true;
    }

    FolderSizeThread& m_owner;
    FolderSizeInfo m_info;
    std::chrono::steady_clock::time_point m_period;
    // Files with more than one name, counted at the first.
    std::set<std::pair<dev_t, ino_t>> m_linked;
    bool m_first = true;
};

FolderSizeThread::FolderSizeThread() = default;

FolderSizeThread::~FolderSizeThread()
{
    // The base joins without waking a worker that waits for a request.
    stop();
}

void FolderSizeThread::requestSize(const String& folder)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requested = folder;
        m_pending = true;
    }
    m_wake.notify_all();
}

void FolderSizeThread::onStopRequest()
{
    // With the lock held, the wake-up cannot fall between the worker's check and its sleep, where
    // it would be lost.
    std::lock_guard<std::mutex> guard(m_lock);
    m_wake.notify_all();
}

void FolderSizeThread::run()
{
    while (isRunning())
    {
        String folder;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_pending || !isRunning(); });
            if (!m_pending)
                continue;
            // Cleared before measuring, so that a flag found set during the walk means a newer
            // request.
            m_pending = false;
            folder = m_requested;
        }
        measure(folder);
    }
}

bool FolderSizeThread::measure(const String& folder)
{
    Walk walk(*this, folder);
    // Stop is checked once more because a tree without files can be walked to its end without
    // noticing one.
    if (!walk.run(toUtf8(folder)) || !isRunning())
        return false;
    m_result(walk.info());
    return true;
}

} // namespace ulvo
