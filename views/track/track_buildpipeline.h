#pragma once
// A long track build split over threads: blocks of work handed in order from a producing thread
// to the building one, and the pages of the kept points faulted in ahead of their writer.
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

// A few blocks in flight between one producer, run on a thread of its own, and one consumer, so
// that each side's work overlaps the other's. Destroying the ring stops and joins the producer.
template<class Block>
class BlockRing
{
public:
    explicit BlockRing(std::size_t slots) : m_blocks(slots) {}
    ~BlockRing()
    {
        stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;

    // Runs `produce` on the producer's thread; what it throws reaches the consumer's take().
    void start(std::function<void(BlockRing&)> produce)
    {
        m_thread = std::thread(
            [this, produce = std::move(produce)]
            {
                std::exception_ptr failure;
                try
                {
                    produce(*this);
                }
                catch (...)
                {
                    failure = std::current_exception();
                }
                close(failure);
            });
    }

    // Producer: the next block to fill, null once the consumer has stopped.
    Block* acquire()
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_stopped || m_filled < m_blocks.size(); });
        return m_stopped ? nullptr : &m_blocks[m_write];
    }
    // Producer: the block acquire() gave is filled.
    void publish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_write = (m_write + 1) % m_blocks.size();
            ++m_filled;
        }
        m_ready.notify_one();
    }

    // Consumer: the oldest filled block, null after the last one; rethrows the producer's failure.
    Block* take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_filled > 0 || m_closed; });
        if (m_filled > 0)
            return &m_blocks[m_read];
        if (m_failure)
            std::rethrow_exception(m_failure);
        return nullptr;
    }
    // Consumer: done with the block take() gave.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_read = (m_read + 1) % m_blocks.size();
            --m_filled;
        }
        m_room.notify_one();
    }
    // Consumer: no more blocks wanted.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_room.notify_one();
    }

private:
    void close(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_failure = failure;
        }
        m_ready.notify_one();
    }

    std::vector<Block> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::size_t m_write = 0;
    std::size_t m_read = 0;
    std::size_t m_filled = 0;
    bool m_stopped = false;
    bool m_closed = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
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
