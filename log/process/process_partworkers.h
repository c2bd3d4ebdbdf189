#pragma once
// Helper threads that each take one part of a piece of work, pieces queued one after the other:
// the thread that posts them goes on while the parts run, and waits only when it needs what
// they wrote or when too many pieces are still going.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn::logger
{

class PartWorkers
{
public:
    // Pieces posted and not yet done in every part, at most: enough that the poster goes on
    // through a stretch where the parts are slower (fresh memory, a burst of spills).
    static constexpr std::size_t kDepth = 8;

    // One thread for each part.
    explicit PartWorkers(std::size_t parts);
    // Waits for the pieces posted, then ends the threads.
    ~PartWorkers();
    PartWorkers(const PartWorkers&) = delete;
    PartWorkers& operator=(const PartWorkers&) = delete;

    std::size_t parts() const { return m_threads.size(); }
    // Queues work(part) for every part, run on the part's thread after the pieces posted before.
    // Waits first while kDepth pieces are still going. Once a part failed, later pieces are
    // left out until settle.
    void post(std::function<void(std::size_t)> work);
    // Returns once every piece posted is done in every part; throws what the first part to fail
    // threw.
    void settle();

private:
    void serve(std::size_t part);
    // Pieces done in every part; under the lock.
    std::uint64_t doneEverywhere() const;
    void waitUntilDone(std::unique_lock<std::mutex>& lock, std::uint64_t pieces);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_done;
    std::array<std::function<void(std::size_t)>, kDepth> m_work;
    std::uint64_t m_pieces = 0;
    std::vector<std::uint64_t> m_partDone;
    std::size_t m_waiters = 0;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace ryn::logger
