#pragma once
// A few helper threads kept for one thread's many short rounds of independent tasks (the windows
// of several streams read side by side, the statistics of several channels' blocks): a round
// runs its tasks on the helpers and the calling thread and ends when all have ended, without a
// thread started for it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ulvo
{

class HelperThreads
{
public:
    explicit HelperThreads(std::size_t helpers);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Runs task(0) to task(count - 1), on the helpers and the calling thread, and returns once all
    // have ended. Tasks must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);
    // As run, each task also told the thread it runs on: 0 for the calling thread, 1 to
    // helpers() for the helpers. A thread runs one task at a time, so what a task keeps for its
    // thread is never used by two at once.
    void runOnThreads(std::size_t count,
                      const std::function<void(std::size_t task, std::size_t thread)>& task);
    std::size_t helpers() const { return m_threads.size(); }

private:
    void serve(std::size_t thread);
    // Runs tasks of the current round until none is left; called with the lock held.
    void takeTasks(std::unique_lock<std::mutex>& lock, std::size_t thread);

    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    const std::function<void(std::size_t, std::size_t)>* m_task = nullptr;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_running = 0;
    std::uint64_t m_round = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace ulvo
