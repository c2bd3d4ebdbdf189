#pragma once
// Helper threads that share out the tasks of pieces of work, pieces queued one after the other:
// the thread that posts them goes on while the tasks run, and waits only when it needs what they
// wrote or when too many pieces are still going, taking tasks on itself meanwhile.
#include "ulvo_lookbeforesleep.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn::logger
{

class PartWorkers
{
public:
    // Pieces posted and not yet done, at most: enough that the poster goes on through a stretch
    // where the tasks are slower (fresh memory, a burst of spills).
    static constexpr std::size_t kDepth = 8;

    // One thread for each list of tasks, numbered from 0; every task is in one list, and each
    // thread takes those of its own list first, in their order.
    explicit PartWorkers(std::vector<std::vector<std::uint32_t>> lists);
    // Waits for the pieces posted, then ends the threads.
    ~PartWorkers();
    PartWorkers(const PartWorkers&) = delete;
    PartWorkers& operator=(const PartWorkers&) = delete;

    std::size_t parts() const { return m_threads.size(); }
    // Queues work(task) for every task. A task runs once the same task of the pieces before is
    // done; a thread done with its own list takes the other lists' tasks, and so does the poster
    // while it waits. Waits first while kDepth pieces are still going. Once a task failed, the
    // tasks not yet begun are left out until settle.
    void post(std::function<void(std::size_t)> work);
    // Returns once every piece posted is done, taking tasks on meanwhile; throws what the first
    // task to fail threw.
    void settle();
    // Pieces posted so far, and those of them done.
    std::uint64_t posted() const { return m_posted.load(std::memory_order_acquire); }
    std::uint64_t done() const { return m_done.load(std::memory_order_acquire); }

private:
    struct Slot
    {
        std::function<void(std::size_t)> work;
        // For each list: the low half of the piece's number above the place of its next task,
        // so that a thread still looking at an older piece in the slot takes nothing.
        std::unique_ptr<std::atomic<std::uint64_t>[]> next;
        std::atomic<std::uint32_t> left{0};
    };

    Slot& slotOf(std::uint64_t piece) { return m_slots[piece % kDepth]; }
    void serve(std::size_t part);
    bool takeFrom(std::uint64_t piece, std::size_t list, std::uint32_t& task);
    bool runOneOf(std::uint64_t piece, std::size_t firstList);
    void run(std::uint64_t piece, std::uint32_t task);
    void waitUntilDone(std::uint64_t pieces);

    std::vector<std::vector<std::uint32_t>> m_lists;
    std::uint32_t m_tasks = 0;
    std::array<Slot, kDepth> m_slots;
    // Pieces done of each task, the low half of their count.
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_taskDone;
    std::atomic<std::uint64_t> m_posted{0};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_failed{false};
    // Threads asleep until a piece comes, and the poster asleep until one is done.
    std::atomic<std::size_t> m_sleepers{0};
    std::atomic<bool> m_posterAsleep{false};
    ulvo::LookBeforeSleep m_posterLooking;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace ryn::logger
