/*
 * Runs one background thread that has the system fill pages before the reader writes to them. The
 * first start() creates the thread and the last stop() ends it; in between, ask() queues ranges in
 * a ring of 64 entries that run() empties. The mutex guards the shared state, but system calls and
 * the join happen outside it.
 */
#include "a2l_page_filling.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <thread>

namespace A2L
{
namespace
{

// The thread that fills pages for the PageFilling objects alive, and the ranges asked for.
class A2lPageFiller
{
public:
    void start()
    {
        std::lock_guard lock(m_mutex);
        if (m_users++ > 0)
            return;
        // Ranges left over from an earlier filling are dropped, as their memory may be gone.
        m_count = 0;
        try
        {
            // The round is passed by value, so an old thread still ends when a new filling starts
            // before it has been joined.
            m_thread = std::thread([this, round = m_round] { run(round); });
        }
        catch (...)
        {
            // Without the thread pages are filled where they are first touched, as always.
        }
    }

    void stop()
    {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            if (--m_users > 0)
                return;
            // Changed under the lock, so run() cannot miss it between its test and its wait.
            ++m_round;
            // Joined outside the lock, because run() needs the mutex to finish.
            thread = std::move(m_thread);
        }
        m_wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void ask(const void* first, std::size_t bytes) noexcept
    {
        {
            std::lock_guard lock(m_mutex);
            // A full ring drops the request; the pages are then filled on first touch.
            if (!m_thread.joinable() || m_count == m_ranges.size())
                return;
            // Rounds down to a 4 KiB border: 100 bytes at 5000 become 1004 bytes at 4096.
            const auto begin = reinterpret_cast<std::uintptr_t>(first) & ~std::uintptr_t(4095);
            m_ranges[(m_first + m_count++) % m_ranges.size()] = {
                begin, reinterpret_cast<std::uintptr_t>(first) + bytes - begin};
        }
        m_wake.notify_one();
    }

private:
    struct Range
    {
        std::uintptr_t first;
        std::size_t bytes;
    };

    // Until the filling of its round ends.
    void run(std::uint64_t round)
    {
        std::unique_lock lock(m_mutex);
        while (m_round == round)
        {
            if (m_count == 0)
            {
                // A wake-up without cause does no harm, as the loop tests round and count again.
                m_wake.wait(lock);
                continue;
            }
            const Range range = m_ranges[m_first];
            m_first = (m_first + 1) % m_ranges.size();
            --m_count;
            // Released so that ask() does not wait for the system call.
            lock.unlock();
            // Fails harmlessly on systems without it.
            ::madvise(reinterpret_cast<void*>(range.first), range.bytes, MADV_POPULATE_WRITE);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_users = 0;
    std::uint64_t m_round = 0;
    std::array<Range, 64> m_ranges{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

A2lPageFiller& a2lPageFiller()
{
    // Not deleted, so it stays usable while static objects are destroyed.
    static auto* filler = new A2lPageFiller();
    return *filler;
}

} // namespace

PageFilling::PageFilling()
{
    a2lPageFiller().start();
}

PageFilling::~PageFilling()
{
    a2lPageFiller().stop();
}

void PageFilling::fillAhead(const void* first, std::size_t bytes) noexcept
{
    a2lPageFiller().ask(first, bytes);
}

} // namespace A2L
