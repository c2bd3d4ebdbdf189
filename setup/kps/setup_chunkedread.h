#pragma once
// A read of the setup tree in chunks that the caller and a thread of its own claim in turn: a
// thread that starts late, as one can in a fresh process, takes a smaller share instead of
// holding the caller up. The storage allows reads from several threads at once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace ryn::kps
{

class ChunkedRead
{
public:
    // `read(chunk)` reads one chunk on any thread; `start` runs first on the other thread alone.
    ChunkedRead(std::size_t chunks, std::function<void(std::size_t)> read, bool threaded,
                std::function<void()> start = {})
        : m_chunks(chunks), m_read(std::move(read)),
          m_states(std::make_unique<std::atomic<std::uint8_t>[]>(chunks))
    {
        if (!threaded || chunks < 2)
            return;
        try
        {
            m_thread = std::jthread(
                [this, start = std::move(start)]
                {
                    if (start)
                        start();
                    for (std::size_t chunk = claim(); chunk < m_chunks; chunk = claim())
                    {
                        std::uint8_t state = Read;
                        try
                        {
                            m_read(chunk);
                        }
                        catch (...)
                        {
                            state = Failed;
                        }
                        m_states[chunk].store(state, std::memory_order_release);
                        m_states[chunk].notify_one();
                    }
                });
        }
        catch (const std::system_error&)
        {
            // Read in finish() alone.
        }
    }
    ChunkedRead(const ChunkedRead&) = delete;
    ChunkedRead& operator=(const ChunkedRead&) = delete;

    // Once: reads the chunks not claimed yet and hands every chunk to `take` in order, each as
    // soon as it and those before it are read. A chunk the other thread failed on is read again
    // here, where the failure is thrown.
    template<class Take>
    void finish(Take&& take)
    {
        std::size_t taken = 0;
        for (std::size_t chunk = claim(); chunk < m_chunks; chunk = claim())
        {
            m_read(chunk);
            m_states[chunk].store(Read, std::memory_order_relaxed);
            for (; taken < m_chunks && m_states[taken].load(std::memory_order_acquire) == Read; ++taken)
                take(taken);
        }
        for (; taken < m_chunks; ++taken)
        {
            m_states[taken].wait(Unread, std::memory_order_acquire);
            if (m_states[taken].load(std::memory_order_acquire) == Failed)
                m_read(taken);
            take(taken);
        }
    }

private:
    enum : std::uint8_t
    {
        Unread,
        Read,
        Failed
    };

    std::size_t claim() { return m_next.fetch_add(1, std::memory_order_relaxed); }

    std::size_t m_chunks;
    std::function<void(std::size_t)> m_read;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
    std::atomic<std::size_t> m_next{0};
    // Last, so that the thread is joined before anything it reads goes.
    std::jthread m_thread;
};

} // namespace ryn::kps
