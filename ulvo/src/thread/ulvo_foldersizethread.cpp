#include "ulvo_foldersizethread.h"

#include "ulvo_fs_query.h"
#include "ulvo_fs_scan.h"

#include <chrono>
#include <vector>

namespace ulvo
{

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
            m_pending = false;
            folder = m_requested;
        }
        measure(folder);
    }
}

bool FolderSizeThread::measure(const String& folder)
{
    std::vector<String> files;
    fs::scanFolder(folder, L"*", files, true, &runningFlag());
    if (!isRunning())
        return false;
    FolderSizeInfo info;
    info.path = folder;
    auto period = std::chrono::steady_clock::now();
    for (const String& file : files)
    {
        fs::FileInfo facts;
        if (fs::getFileInfo(file, facts))
            info.totalBytes += facts.size;
        if (!isRunning())
            return false;
        ++info.fileCount;
        const auto now = std::chrono::steady_clock::now();
        if (now - period > std::chrono::microseconds(kReportMicroseconds))
        {
            m_result(info);
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_pending)
                return false;
            period = now;
        }
    }
    m_result(info);
    return true;
}

} // namespace ulvo
