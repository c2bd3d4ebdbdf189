#include "process_partworkers.h"

namespace ryn::logger
{

PartWorkers::PartWorkers(std::size_t helpers) : m_errors(helpers + 1)
{
    for (std::size_t part = 1; part <= helpers; ++part)
        m_threads.emplace_back([this, part] { serve(part); });
}

PartWorkers::~PartWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_started.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void PartWorkers::run(const std::function<void(std::size_t)>& work)
{
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_pending = m_threads.size();
        ++m_round;
    }
    m_started.notify_all();
    try
    {
        work(0);
    }
    catch (...)
    {
        m_errors[0] = std::current_exception();
    }
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_pending == 0; });
    m_work = nullptr;
    for (std::exception_ptr& error : m_errors)
        if (error)
        {
            std::exception_ptr first = error;
            for (std::exception_ptr& other : m_errors)
                other = nullptr;
            std::rethrow_exception(first);
        }
}

void PartWorkers::serve(std::size_t part)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_started.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop)
            return;
        seen = m_round;
        const std::function<void(std::size_t)>& work = *m_work;
        lock.unlock();
        try
        {
            work(part);
        }
        catch (...)
        {
            m_errors[part] = std::current_exception();
        }
        lock.lock();
        if (--m_pending == 0)
            m_finished.notify_one();
    }
}

} // namespace ryn::logger
