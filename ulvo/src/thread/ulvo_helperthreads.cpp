#include "ulvo_helperthreads.h"

namespace ulvo
{

HelperThreads::HelperThreads(std::size_t helpers)
{
    for (std::size_t k = 0; k < helpers; ++k)
        m_threads.emplace_back([this, k] { serve(k + 1); });
}

HelperThreads::~HelperThreads()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_started.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void HelperThreads::run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    runOnThreads(count, [&task](std::size_t k, std::size_t) { task(k); });
}

void HelperThreads::runOnThreads(std::size_t count,
                                 const std::function<void(std::size_t task, std::size_t thread)>& task)
{
    std::unique_lock lock(m_mutex);
    m_task = &task;
    m_count = count;
    m_next = 0;
    ++m_round;
    m_started.notify_all();
    takeTasks(lock, 0);
    m_finished.wait(lock, [this] { return m_running == 0; });
    m_task = nullptr;
    m_count = 0;
}

void HelperThreads::takeTasks(std::unique_lock<std::mutex>& lock, std::size_t thread)
{
    while (m_task && m_next < m_count)
    {
        const std::size_t k = m_next++;
        const std::function<void(std::size_t, std::size_t)>& task = *m_task;
        ++m_running;
        lock.unlock();
        task(k, thread);
        lock.lock();
        if (--m_running == 0 && m_next >= m_count)
            m_finished.notify_all();
    }
}

void HelperThreads::serve(std::size_t thread)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_started.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop)
            return;
        seen = m_round;
        takeTasks(lock, thread);
    }
}

} // namespace ulvo
