#pragma once
// A long track build split over threads: blocks of work read in order, worked on by helpers and
// handed in order to the building thread, and the pages of the kept points faulted in ahead of
// their writer.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

// Blocks filled in order by one producer, worked on by helper threads in any order and taken
// in order by one consumer, so that the three kinds of work overlap. Destroying the pipeline
// stops and joins its threads.
template<class Block>
class BlockPipeline
{
public:
    BlockPipeline(std::size_t slots, std::size_t helpers)
        : m_blocks(slots), m_states(slots, State::Free), m_helpers(helpers)
    {
    }
    ~BlockPipeline()
    {
        stop();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // Runs `produce` on a thread of its own and `work` on each filled block on the helpers';
    // what either throws reaches the consumer's take().
    void start(std::function<void(BlockPipeline&)> produce, std::function<void(Block&)> work)
    {
        m_work = std::move(work);
        m_threads.reserve(m_helpers + 1);
        m_threads.emplace_back(
            [this, produce = std::move(produce)]
            {
                guarded([&] { produce(*this); });
                std::lock_guard lock(m_mutex);
                m_closed = true;
                m_filled.notify_all();
                m_done.notify_one();
            });
        for (std::size_t i = 0; i < m_helpers; ++i)
            m_threads.emplace_back([this] { help(); });
    }

    // Producer: the next block to fill, null once the consumer has stopped.
    Block* acquire()
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_stopped || m_states[m_write] == State::Free; });
        return m_stopped ? nullptr : &m_blocks[m_write];
    }
    // Producer: the block acquire() gave is filled.
    void publish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_states[m_write] = State::Filled;
            m_write = (m_write + 1) % m_blocks.size();
        }
        m_filled.notify_one();
        m_done.notify_one();
    }

    // Consumer: the oldest block once worked on, null after the last one; rethrows a failure. A
    // block no helper has started is worked on here, so that busy helpers hold nothing up.
    Block* take()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock,
                    [this]
                    {
                        const State state = m_states[m_read];
                        return m_failure || state == State::Done || state == State::Filled ||
                               (m_closed && state == State::Free);
                    });
        if (!m_failure && m_states[m_read] == State::Filled)
        {
            m_states[m_read] = State::Working;
            lock.unlock();
            m_work(m_blocks[m_read]);
            lock.lock();
            m_states[m_read] = State::Done;
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_states[m_read] == State::Done ? &m_blocks[m_read] : nullptr;
    }
    // Consumer: done with the block take() gave.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_states[m_read] = State::Free;
            m_read = (m_read + 1) % m_blocks.size();
        }
        m_room.notify_one();
    }
    // Consumer: no more blocks wanted.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_one();
        m_filled.notify_all();
    }

private:
    enum class State
    {
        Free,
        Filled,
        Working,
        Done
    };

    template<class Run>
    void guarded(Run run)
    {
        try
        {
            run();
        }
        catch (...)
        {
            std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stopped = true;
            m_room.notify_one();
            m_filled.notify_all();
            m_done.notify_one();
        }
    }

    // The oldest filled block, from the consumer's on.
    std::size_t oldestFilled() const
    {
        for (std::size_t i = 0, slot = m_read; i < m_blocks.size(); ++i, slot = (slot + 1) % m_blocks.size())
            if (m_states[slot] == State::Filled)
                return slot;
        return m_blocks.size();
    }

    void help()
    {
        std::unique_lock lock(m_mutex);
        for (;;)
        {
            std::size_t slot = m_blocks.size();
            m_filled.wait(lock,
                          [&]
                          {
                              slot = oldestFilled();
                              return m_stopped || slot < m_blocks.size() || m_closed;
                          });
            if (m_stopped || slot == m_blocks.size())
                return;
            m_states[slot] = State::Working;
            lock.unlock();
            guarded([&] { m_work(m_blocks[slot]); });
            lock.lock();
            m_states[slot] = State::Done;
            if (slot == m_read)
                m_done.notify_one();
        }
    }

    std::vector<Block> m_blocks;
    std::vector<State> m_states;
    const std::size_t m_helpers;
    std::function<void(Block&)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_filled;
    std::condition_variable m_done;
    std::size_t m_write = 0;
    std::size_t m_read = 0;
    bool m_stopped = false;
    bool m_closed = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

// Faults in, on a thread of its own, the pages of a reserved range a little ahead of a writer
// that fills it from its start, so that the writer does not wait for the kernel to clear them.
class PageFaulter
{
public:
    PageFaulter(void* begin, std::size_t bytes);
    // Stops without giving anything back.
    ~PageFaulter();
    PageFaulter(const PageFaulter&) = delete;
    PageFaulter& operator=(const PageFaulter&) = delete;

    // The writer has filled this many bytes from the start.
    void written(std::size_t bytes) { m_written.store(bytes, std::memory_order_relaxed); }
    // Stops and gives back the whole large pages faulted in past `bytes`, so that memory follows
    // what was written.
    void finish(std::size_t bytes);

private:
    void run();
    void join();

    char* const m_begin;
    const std::size_t m_bytes;
    std::atomic<std::size_t> m_written{0};
    std::atomic<bool> m_done{false};
    // Offset from m_begin up to which pages are faulted in; the thread's until it is joined.
    std::size_t m_faulted = 0;
    std::thread m_thread;
};

} // namespace ryn
