#include "process_partworkers.h"

#include <algorithm>
#include <utility>

namespace ryn::logger
{

PartWorkers::PartWorkers(std::size_t parts) : m_partDone(parts, 0)
{
    for (std::size_t part = 0; part < parts; ++part)
        m_threads.emplace_back([this, part] { serve(part); });
}

PartWorkers::~PartWorkers()
{
    {
        std::unique_lock lock(m_mutex);
        waitUntilDone(lock, m_pieces);
        m_stop = true;
    }
    m_posted.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::uint64_t PartWorkers::doneEverywhere() const
{
    return m_partDone.empty() ? m_pieces : *std::min_element(m_partDone.begin(), m_partDone.end());
}

void PartWorkers::waitUntilDone(std::unique_lock<std::mutex>& lock, std::uint64_t pieces)
{
    ++m_waiters;
    m_done.wait(lock, [&] { return doneEverywhere() >= pieces; });
    --m_waiters;
}

void PartWorkers::post(std::function<void(std::size_t)> work)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_pieces >= kDepth)
            waitUntilDone(lock, m_pieces - kDepth + 1);
        m_work[m_pieces % kDepth] = std::move(work);
        ++m_pieces;
    }
    m_posted.notify_all();
}

void PartWorkers::settle()
{
    std::unique_lock lock(m_mutex);
    waitUntilDone(lock, m_pieces);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void PartWorkers::serve(std::size_t part)
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_posted.wait(lock, [&] { return m_stop || m_partDone[part] < m_pieces; });
        if (m_partDone[part] == m_pieces)
            return;
        // The slot stays until every part is done with it.
        const std::function<void(std::size_t)>& work = m_work[m_partDone[part] % kDepth];
        const bool failed = m_error != nullptr;
        lock.unlock();
        std::exception_ptr error;
        if (!failed)
            try
            {
                work(part);
            }
            catch (...)
            {
                error = std::current_exception();
            }
        lock.lock();
        if (error && !m_error)
            m_error = error;
        ++m_partDone[part];
        if (m_waiters > 0)
            m_done.notify_all();
    }
}

} // namespace ryn::logger
