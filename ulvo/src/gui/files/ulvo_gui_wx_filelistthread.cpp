#include "ulvo_gui_wx_filelistthread.h"

#include "ulvo_messagedelegate.h"

#include <climits>
#include <filesystem>

#include <fnmatch.h>

namespace ulvo::gui::wx
{
namespace
{

namespace stdfs = std::filesystem;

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

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& pattern : patterns)
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

// Read from the directory entry where it can; a link is followed for its type only, and one
// that leads nowhere (or round in a loop) is no folder.
bool isFolderEntry(const stdfs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

} // namespace

FileListThread::FileListThread()
{
    setName(L"FileListThread");
}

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
    rows = m_results;
    return true;
}

void FileListThread::run()
{
    while (isRunning())
    {
        FileListJob job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_pendingId != -1 || !isRunning(); });
            if (!isRunning())
                return;
            job = m_pending;
            m_results.clear();
            m_currentId = m_pendingId;
            m_pendingId = -1;
        }
        enumerate(job);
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
    std::lock_guard lock(m_lock);
    return m_pendingId != -1 && m_pendingId != id;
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
            FileListEntry row{entry.normalName(), ShellPath::fromNode(entry), entry.displayPath(), true};
            std::lock_guard lock(m_lock);
            m_results.push_back(std::move(row));
        }
        announce(job.id, false);
        return;
    }
    std::error_code error;
    stdfs::directory_iterator it;
    if (!folder.isEmpty())
        it = stdfs::directory_iterator(toUtf8(folder.displayPath()), error);
    if (folder.isEmpty() || error)
    {
        announce(job.id, true);
        return;
    }
    for (const stdfs::directory_iterator end; it != end; it.increment(error))
    {
        if (overtaken(job.id))
            return;
        const std::string name = it->path().filename().string();
        if (name.starts_with('.'))
            continue;
        const bool isFolder = isFolderEntry(*it);
        if (isFolder ? !withFolders : job.foldersOnly)
            continue;
        if (!isFolder && !patterns.empty() && !matchesAny(patterns, name))
            continue;
        FileListEntry row;
        row.name = fromUtf8(name.c_str());
        row.shellPath = ShellPath::fromNode(ShellNode::listedChild(folder, row.name));
        row.path = row.shellPath.displayPath();
        row.folder = isFolder;
        std::lock_guard lock(m_lock);
        m_results.push_back(std::move(row));
    }
    announce(job.id, static_cast<bool>(error));
}

} // namespace ulvo::gui::wx
