/*
 * Measures out and clears the cache of peak data. Clearing first lists files and direct
 * subfolders, then deletes the old files, then the subfolders that are empty by then, checking a
 * running flag between items. ClearCacheThread does this on a worker thread and sends progress and
 * completion through the message delegate server. Posted calls hold guarded pointers, because the
 * worker may be deleted before they arrive.
 */
#include "shell_peakcache.h"

#include "log_limitscache.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <filesystem>
#include <vector>

namespace ryn
{

namespace
{

namespace stdfs = std::filesystem;

// The root must already be canonical, as clearCacheFolder passes it. With root /c, the path /c/x/f
// gives "x/f" and passes; /d/f gives "../d/f" and fails, and the root itself gives "." and fails.
// A path that cannot be resolved counts as outside.
bool liesUnder(const stdfs::path& root, const stdfs::path& path)
{
    std::error_code error;
    const stdfs::path real = stdfs::canonical(path, error);
    if (error)
        return false;
    const stdfs::path relative = real.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool isPlainKind(const stdfs::directory_entry& entry, stdfs::file_type kind)
{
    std::error_code error;
    // symlink_status describes the link, not its target, so a link matches neither the file nor
    // the directory kind.
    return entry.symlink_status(error).type() == kind && !error;
}

} // namespace

ulvo::String peakDataCacheFolder()
{
    return ulvo::fs::parentPath(LimitsCacheFile::folderFor(L"/"));
}

ulvo::String cacheSizeText(std::uint64_t bytes, std::uint64_t files)
{
    double x = double(bytes);
    const wchar_t* unit = L"%0 B";
    // 2,500,000 bytes become 2500 KB, then 2.5 MB, and read "2.50 MB". Exactly 1000 stays in its
    // unit, and sizes beyond GB keep GB because the list ends there.
    for (const wchar_t* next : {L"%0 KB", L"%0 MB", L"%0 GB"})
    {
        if (x <= 1000)
            break;
        unit = next;
        x /= 1000;
    }
    return ulvo::String(unit).arg(ulvo::String::Format(L"%.2f", x)).toString() +
           ulvo::String(L" in %0 files.").arg(static_cast<unsigned long long>(files)).toString();
}

std::int64_t cacheAgeTicks(unsigned choice)
{
    // 86,400 seconds of 10,000,000 ticks each, a tick being 100 ns.
    constexpr std::int64_t day = 864000000000LL;
    switch (choice)
    {
    case 0:
        return 0;
    case 1:
        return day;
    case 2:
        return 7 * day;
    case 3:
        return 30 * day;
    case 4:
        return 365 * day;
    default:
        return -1;
    }
}

bool clearCacheFolder(const ulvo::String& folder, std::uint64_t cutoff, const std::atomic<bool>& running,
                      const std::function<void(double)>& progress)
{
    std::error_code error;
    const stdfs::path root = stdfs::canonical(stdfs::path(folder.utf8_string()), error);
    // A folder that does not exist has nothing to clear, which counts as a run that went through.
    if (error || !stdfs::is_directory(root, error))
    {
        progress(1.0);
        return true;
    }
    // Only direct subfolders are gathered, so empty folders deeper down stay, and with them the
    // folders that hold them.
    std::vector<stdfs::path> folders;
    for (const stdfs::directory_entry& entry : stdfs::directory_iterator(root, error))
    {
        if (!running)
            return false;
        if (isPlainKind(entry, stdfs::file_type::directory))
            folders.push_back(entry.path());
    }
    // The iterator does not descend through links to folders; links to files are left alone.
    std::vector<stdfs::path> files;
    // The list is complete before the first deletion, so removing files cannot disturb the
    // iteration. An error while walking ends the listing, and what was found so far is still
    // handled.
    for (auto it = stdfs::recursive_directory_iterator(root, stdfs::directory_options::skip_permission_denied,
                                                       error);
         it != stdfs::recursive_directory_iterator(); it.increment(error))
    {
        if (!running)
            return false;
        if (isPlainKind(*it, stdfs::file_type::regular))
            files.push_back(it->path());
        if (error)
            break;
    }
    // Three files and one folder report 0.25, 0.5, 0.75 and 1.0. When both lists are empty the
    // loops do not run, so nothing is divided by zero.
    const double total = double(folders.size() + files.size());
    double done = 0;
    for (const stdfs::path& file : files)
    {
        if (!running)
            return false;
        ulvo::fs::FileInfo info;
        const ulvo::String name = ulvo::fromUtf8(file.c_str());
        // A file written exactly at the cut-off is kept. The location is resolved again here
        // because the listing may be out of date by now; a failed removal still counts as
        // progress.
        if (ulvo::fs::getFileInfo(name, info) && info.lastWriteTime < cutoff && liesUnder(root, file))
            stdfs::remove(file, error);
        progress(++done / total);
    }
    for (const stdfs::path& sub : folders)
    {
        if (!running)
            return false;
        // Removed for good: the cache is no one's document.
        if (stdfs::is_empty(sub, error) && !error && liesUnder(root, sub))
            stdfs::remove(sub, error);
        progress(++done / total);
    }
    progress(1.0);
    return true;
}

ClearCacheThread::ClearCacheThread(std::uint64_t cutoff, ulvo::String folder)
    : m_cutoff(cutoff), m_folder(std::move(folder))
{
    // The handler below stays bound to the frame and can outlive the worker, so it holds a guarded
    // pointer instead of this.
    const ulvo::GuardedPtr<ClearCacheThread> self(this);
    // Closing the main frame ends a clearing under way before the frame goes.
    if (wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr)
        top->Bind(wxEVT_CLOSE_WINDOW,
                  [self](wxCloseEvent& event)
                  {
                      complete(self);
                      event.Skip();
                  });
}

ClearCacheThread::~ClearCacheThread()
{
    // The worker uses m_folder and m_cutoff, so it has to stop here, before the members are
    // destroyed.
    stop();
}

// Must not run on the worker's own thread, which would then wait for itself; run() therefore posts
// the call. A second call finds the pointer empty and returns.
void ClearCacheThread::complete(const ulvo::GuardedPtr<ClearCacheThread>& worker)
{
    ClearCacheThread* thread = worker.get();
    if (thread == nullptr)
        return;
    wxBusyCursor busy;
    thread->stop();
    delete thread;
}

void ClearCacheThread::post(std::function<void()> call)
{
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(std::move(call)));
}

void ClearCacheThread::run()
{
    const ulvo::GuardedPtr<ClearCacheThread> self(this);
    const bool through = clearCacheFolder(m_folder, m_cutoff, runningFlag(),
                                          [this, self](double fraction)
                                          {
                                              post(
                                                  [self, fraction]
                                                  {
                                                      if (self)
                                                          self->progress(fraction);
                                                  });
                                          });
    // A run that was stopped posts nothing here: whoever stopped it is responsible for deleting
    // the worker.
    if (through)
        post(
            [self]
            {
                // Receivers hear finished while the worker still exists; complete() deletes it
                // right afterwards.
                if (self)
                    self->finished();
                complete(self);
            });
}

} // namespace ryn
