#include "ulvo_gui_wx_filelistthread.h"

#include "ulvo_fs_path.h"
#include "ulvo_messagedelegate.h"

#include <climits>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace ulvo::gui::wx
{
namespace
{

std::vector<std::string> filterPatterns(const String& filter)
{
    std::vector<String> parts;
    String::split(parts, filter, L';', false);
    std::vector<std::string> out;
    for (const String& part : parts)
        if (!part.empty())
            out.push_back(toUtf8(part));
    return out;
}

bool matchesAny(const std::vector<std::string>& patterns, const char* name)
{
    for (const std::string& pattern : patterns)
        if (::fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0)
            return true;
    return false;
}

// Read from the directory entry where it can; a link is followed for its type only, and one
// that leads nowhere (or round in a loop) is no folder.
bool isFolderEntry(DIR* dir, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat st;
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

FileListThread::FileListThread() = default;

FileListThread::~FileListThread()
{
    stop();
}

int FileListThread::post(FileListJob job)
{
    std::lock_guard lock(m_lock);
    m_counter = m_counter == INT_MAX ? 0 : m_counter + 1;
    job.id = m_counter;
    m_pending = std::move(job);
    m_pendingId = m_counter;
    m_wake.notify_one();
    return m_counter;
}

bool FileListThread::takeResults(int id, std::vector<FileListEntry>& rows)
{
    std::lock_guard lock(m_lock);
    if (id != m_currentId)
        return false;
    // Handed over whole: copying a large listing, and freeing the rows it replaces, would hold up
    // the GUI thread. The old rows go back to the worker, which frees them with the next request.
    rows.swap(m_results);
    m_currentId = -1;
    return true;
}

void FileListThread::run()
{
    // Named from inside: naming is for the calling thread.
    setName(L"FileListThread");
    while (isRunning())
    {
        FileListJob job;
        std::vector<FileListEntry> stale;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_pendingId != -1 || !isRunning(); });
            if (!isRunning())
                return;
            job = m_pending;
            stale.swap(m_results);
            m_currentId = m_pendingId;
            m_pendingId = -1;
        }
        enumerate(job);
        // Freed once the listing is announced, while the GUI thread takes it.
        stale.clear();
    }
}

void FileListThread::onStopRequest()
{
    std::lock_guard lock(m_lock);
    m_pendingId = -1;
    m_wake.notify_all();
}

bool FileListThread::overtaken(int id)
{
    if (!isRunning())
        return true;
    const int pending = m_pendingId.load();
    return pending != -1 && pending != id;
}

void FileListThread::announce(int id, bool failed)
{
    emitLater(finished, id, failed);
}

void FileListThread::enumerate(const FileListJob& job)
{
    const std::vector<std::string> patterns = filterPatterns(job.filter);
    const bool withFolders = job.includeFolders || job.foldersOnly;
    const ShellNode& folder = job.folder.node();
    if (folder.isDesktop())
    {
        // The computer holds folders only.
        for (const ShellNode& entry : ShellNode::topEntries())
        {
            if (!withFolders)
                break;
            if (overtaken(job.id))
                return;
            FileListEntry row;
            row.name = entry.normalName();
            row.shellPath = ShellPath::fromNode(entry);
            row.folder = true;
            std::lock_guard lock(m_lock);
            m_results.push_back(std::move(row));
        }
        announce(job.id, false);
        return;
    }
    const std::unique_ptr<DIR, DirCloser> dir(
        folder.isEmpty() ? nullptr : ::opendir(fs::native(folder.displayPath()).c_str()));
    if (!dir)
    {
        announce(job.id, true);
        return;
    }
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (overtaken(job.id))
            return;
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        const bool isFolder = isFolderEntry(dir.get(), *entry);
        if (isFolder ? !withFolders : job.foldersOnly)
            continue;
        if (!isFolder && !patterns.empty() && !matchesAny(patterns, name))
            continue;
        FileListEntry row;
        row.name = fs::fromNative(name);
        row.shellPath = ShellPath::fromNode(ShellNode::listedChild(folder, row.name));
        row.folder = isFolder;
        std::lock_guard lock(m_lock);
        m_results.push_back(std::move(row));
    }
    // The end of the folder leaves errno alone; a failed read sets it.
    announce(job.id, errno != 0);
}

} // namespace ulvo::gui::wx
