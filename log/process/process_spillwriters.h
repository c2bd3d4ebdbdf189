#pragma once
// The threads that write the pieces of spilling sample stores to their files, shared by every
// store of the process, so that a decoder goes on filling memory while the system copies the
// pieces before into the files, and several channels' pieces are written at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn::logger
{

class SpillWriters
{
public:
    // The process's writers, started at the first call (again in a forked child).
    static SpillWriters& shared();

    // Runs `job` on one of the writers; jobs run in no set order, several at once.
    void post(std::function<void()> job);
    // Returns once every job posted before has run, running jobs still waiting meanwhile.
    void waitIdle();

private:
    explicit SpillWriters(std::size_t threads);
    void work();
    void runOne(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    std::size_t m_asleep = 0;
    std::vector<std::thread> m_threads;
};

} // namespace ryn::logger
