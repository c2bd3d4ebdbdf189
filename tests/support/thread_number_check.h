#pragma once
// Checks the thread numbers a pool of helper threads tells its tasks: a number always names the
// same thread, the caller's is 0, and two tasks told the same number never run at once.
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class ThreadNumberCheck
{
public:
    explicit ThreadNumberCheck(std::size_t helpers)
        : m_helpers(helpers), m_busy(helpers + 1), m_caller(std::this_thread::get_id())
    {
    }

    // Marks `thread` busy while `work` runs, from inside a task.
    template<typename Work>
    void during(std::size_t thread, Work&& work)
    {
        if (thread > m_helpers || m_busy[thread].exchange(true))
        {
            std::lock_guard lock(m_mutex);
            m_overlapped = true;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            const auto [known, added] = m_idOf.emplace(thread, std::this_thread::get_id());
            m_misnamed |= known->second != std::this_thread::get_id() ||
                          (thread == 0) != (std::this_thread::get_id() == m_caller);
        }
        work();
        m_busy[thread] = false;
    }

    bool overlapped() const { return m_overlapped; }
    bool misnamed() const { return m_misnamed; }

private:
    const std::size_t m_helpers;
    std::vector<std::atomic<bool>> m_busy;
    const std::thread::id m_caller;
    std::mutex m_mutex;
    std::map<std::size_t, std::thread::id> m_idOf;
    bool m_overlapped = false;
    bool m_misnamed = false;
};
