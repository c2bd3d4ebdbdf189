/*
 * Queues whole-file contents and writes them one after another on a worker thread that the first
 * write() starts. The queue and the two flags are shared under m_mutex, and one condition variable
 * tells the worker of new work or the end and tells flush() of finished writes.
 */
#include "ulvo_backgroundfilewriter.h"

#include "ulvo_fs_file.h"
#include "ulvo_thread.h"

#include <algorithm>
#include <exception>

namespace ulvo
{

BackgroundFileWriter::BackgroundFileWriter(FailureFunction onFailure, WriteFunction write)
    : m_onFailure(std::move(onFailure)), m_write(std::move(write))
{
    if (!m_write)
        m_write = [](const String& path, const std::string& bytes)
        { fs::writeFile(path, bytes.data(), bytes.size()); };
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFileWriter::write(const String& path, std::string bytes)
{
    {
        std::lock_guard lock(m_mutex);
        // A replaced entry keeps its place: a=1, b=2, a=3 leaves a=3, b=2. Content already being
        // written has left the list, so newer content for that path queues again.
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const auto& waiting) { return waiting.first == path; });
        if (same != m_waiting.end())
            same->second = std::move(bytes);
        else
            m_waiting.emplace_back(path, std::move(bytes));
        // Started with the first write: most lists never change in a session.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
    }
    m_changed.notify_all();
}

void BackgroundFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // Both tests are needed, since the file being written is no longer in m_waiting.
    m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
}

void BackgroundFileWriter::serve()
{
    setCurrentThreadName(L"FileWriter");
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        // Empty here only when m_stop ended the wait, so the destructor's join lasts until the
        // list is drained.
        if (m_waiting.empty())
            return;
        auto [path, bytes] = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        m_writing = true;
        // Unlocked for the disk work, so that write() does not wait for it.
        lock.unlock();
        writeOne(path, bytes);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

void BackgroundFileWriter::writeOne(const String& path, const std::string& bytes)
{
    try
    {
        m_write(path, bytes);
    }
    catch (const std::exception& error)
    {
        if (m_onFailure)
            m_onFailure(path, String(error.what()));
    }
}

} // namespace ulvo
