#include "process_spillwriters.h"

#include <algorithm>

#include <unistd.h>

namespace ryn::logger
{

namespace
{

constexpr std::size_t kMaxSpillWriters = 4;

} // namespace

SpillWriters& SpillWriters::shared()
{
    // Never destroyed: its threads wait for work until the process ends. A forked child has
    // none of the parent's threads, so it starts writers of its own.
    static std::mutex guard;
    static SpillWriters* writers = nullptr;
    static pid_t owner = 0;
    std::lock_guard lock(guard);
    if (!writers || owner != ::getpid())
    {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        writers = new SpillWriters(std::clamp<std::size_t>(cores / 2, 1, kMaxSpillWriters));
        owner = ::getpid();
    }
    return *writers;
}

SpillWriters::SpillWriters(std::size_t threads)
{
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); }).detach();
}

void SpillWriters::post(std::function<void()> job)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // A writer awake takes the job once done with the one it has: a sleeping one is woken
        // only for more jobs than there are writers awake.
        wake = m_asleep > 0 && m_jobs.size() > m_threads.size() - m_asleep;
    }
    if (wake)
        m_posted.notify_one();
}

void SpillWriters::waitIdle()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        if (!m_jobs.empty())
            runOne(lock);
        else if (m_running == 0)
            return;
        else
            m_idle.wait(lock);
    }
}

void SpillWriters::runOne(std::unique_lock<std::mutex>& lock)
{
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    ++m_running;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    if (--m_running == 0 && m_jobs.empty())
        m_idle.notify_all();
}

void SpillWriters::work()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        if (m_jobs.empty())
        {
            ++m_asleep;
            m_posted.wait(lock, [this] { return !m_jobs.empty(); });
            --m_asleep;
        }
        runOne(lock);
    }
}

} // namespace ryn::logger
