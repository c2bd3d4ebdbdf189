#pragma once
// The worker that lists one folder per request for the file list: the newest request wins, a
// listing in progress is dropped as soon as a newer one waits, and the end of every listing is
// announced on the GUI thread with its id and whether the folder could be read completely.
#include "ulvo_fs_query.h"
#include "ulvo_icon.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace ulvo::gui::wx
{

// One listed item. The worker fills the name, the place and whether it is a folder; the file
// list model fills the rest when a view first asks.
struct FileListEntry
{
    String name;
    ShellPath shellPath;
    bool folder = false;

    String path() const { return shellPath.displayPath(); }

    Icon icon;
    String sortKey;
    fs::FileInfo facts;
    bool factsRead = false;
};

struct FileListJob
{
    ShellPath folder;
    // Wildcard patterns for files separated by ";"; empty lists every file.
    String filter;
    bool includeFolders = false;
    bool foldersOnly = false;
    int id = -1;
};

// The names the listing's other description gives the row and the request.
using FileListItem = FileListEntry;
using FileListRequest = FileListJob;

class FileListThread : public Thread
{
public:
    FileListThread();
    ~FileListThread() override;

    // Replaces the waiting request; returns its id, counting up from 1 and wrapping to 0.
    int post(FileListJob job);
    // The finished listing `id`, handed over once; false, `rows` untouched, when it was taken
    // already or the thread has moved on to another request since.
    bool takeResults(int id, std::vector<FileListEntry>& rows);
    bool take(int id, std::vector<FileListEntry>& rows) { return takeResults(id, rows); }

    // Lists one job, on the worker thread. Files and folders whose names start with a dot are
    // left out; links count as what they point to.
    void enumerate(const FileListJob& job);

    // The listing's id and whether it failed part way (or could not start); emitted on the GUI
    // thread. A listing overtaken by a newer request announces nothing.
    Signal<int, bool> finished;

protected:
    void run() override;
    void onStopRequest() override;

private:
    bool overtaken(int id);
    void announce(int id, bool failed);

    std::mutex m_lock;
    std::condition_variable m_wake;
    FileListJob m_pending;
    // Read by the listing at every item, written under the lock.
    std::atomic<int> m_pendingId{-1};
    int m_counter = 0;
    int m_currentId = -1;
    std::vector<FileListEntry> m_results;
};

} // namespace ulvo::gui::wx
