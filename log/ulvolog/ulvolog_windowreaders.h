#pragma once
// Helper threads that fill the read-ahead windows of several streams side by side, for a reader
// of many channels whose windows run out together: the storage reads (and the first read's
// integrity check of each stream's data) then overlap instead of queueing on one thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

class UlvoLogWindowReaders
{
public:
    explicit UlvoLogWindowReaders(std::size_t helpers);
    ~UlvoLogWindowReaders();
    UlvoLogWindowReaders(const UlvoLogWindowReaders&) = delete;
    UlvoLogWindowReaders& operator=(const UlvoLogWindowReaders&) = delete;

    // Runs task(0) to task(count - 1), on the helpers and the calling thread, and returns once all
    // have ended. Tasks must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    void serve();
    // Runs tasks of the current round until none is left; called with the lock held.
    void takeTasks(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_running = 0;
    std::uint64_t m_round = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace ryn
