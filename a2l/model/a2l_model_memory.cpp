/*
 * Serves node memory from one reserved address range and can have its pages filled ahead by a
 * background thread. ModelMemory is a thin front for two process-wide objects made on first use:
 * the range, which moves a pointer forward and keeps released blocks by size, and the page filler.
 * When the range is missing or full, blocks come from the heap, and release tells the two apart by
 * address. Filling objects share one filler thread, and fillAhead has an effect only while it
 * runs.
 */
#include "a2l_model_memory.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace A2L
{
namespace
{

// Links reach 16 GiB either way: the whole range.
constexpr std::size_t kModelRangeBytes = std::size_t(16) << 30;

class ModelRange
{
public:
    ModelRange()
    {
        // Takes address space only; memory is used page by page as it is touched. If the mapping
        // fails, m_first stays null and requests go to the heap.
        void* range = ::mmap(nullptr, kModelRangeBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return;
        m_first = static_cast<char*>(range);
        m_next = m_first;
        m_end = m_first + kModelRangeBytes;
    }

    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        {
            std::lock_guard lock(m_mutex);
            // Spare blocks are found by their exact size, so release must be given the same byte
            // count as allocate. The newest block with a fitting address is reused first.
            auto& spare = m_spare[bytes];
            for (std::size_t i = spare.size(); i-- > 0;)
                if (reinterpret_cast<std::uintptr_t>(spare[i]) % alignment == 0)
                {
                    void* block = spare[i];
                    spare.erase(spare.begin() + static_cast<std::ptrdiff_t>(i));
                    return block;
                }
            const auto next = reinterpret_cast<std::uintptr_t>(m_next);
            // Rounds up to the alignment: from 0x1008 with alignment 16 the step is 8, giving
            // 0x1010. The outer remainder turns a full step into 0 when the address already fits.
            char* block = m_next + ((alignment - next % alignment) % alignment);
            if (m_first && static_cast<std::size_t>(m_end - block) >= bytes)
            {
                m_next = block + bytes;
                return block;
            }
        }
        void* block = std::aligned_alloc(alignment, bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }

    void release(void* block, std::size_t bytes) noexcept
    {
        auto* first = static_cast<char*>(block);
        // A null block also ends up here, and free ignores it.
        if (!m_first || first < m_first || first >= m_end)
        {
            std::free(block);
            return;
        }
        // The pages go back to the system and come back zeroed.
        ::madvise(block, bytes, MADV_DONTNEED);
        // The block is listed only after its pages were dropped; the other way round, another
        // thread could take it and lose what it had written.
        std::lock_guard lock(m_mutex);
        try
        {
            m_spare[bytes].push_back(block);
        }
        catch (...)
        {
            // Without room to note it the block stays unused.
        }
    }

private:
    std::mutex m_mutex;
    char* m_first = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::map<std::size_t, std::vector<void*>> m_spare;
};

// The thread that fills pages for the Filling objects alive, and the ranges asked for.
class ModelPageFiller
{
public:
    void start()
    {
        // Only the first user starts a thread, and requests left from an earlier round are
        // forgotten. The thread gets its round by value, so an older one still finishing sees a
        // different m_round and ends even if a new round has begun.
        std::lock_guard lock(m_mutex);
        if (m_users++ > 0)
            return;
        m_count = 0;
        try
        {
            m_thread = std::thread([this, round = m_round] { run(round); });
        }
        catch (...)
        {
            // Without the thread pages are filled where they are first touched, as always.
        }
    }

    void stop()
    {
        // The thread is moved out and joined with the mutex free, since run needs the mutex to
        // notice that its round is over. Joining under the lock would hang.
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            if (--m_users > 0)
                return;
            ++m_round;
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
            // A request is dropped when no thread runs or all 64 slots are taken. That costs
            // speed, not correctness, as the pages are then filled on first touch.
            if (!m_thread.joinable() || m_count == m_ranges.size())
                return;
            // madvise wants a page-aligned start, so the range is widened downwards: 0x100 bytes
            // at 0x12345 become 0x445 bytes at 0x12000.
            const auto begin = reinterpret_cast<std::uintptr_t>(first) & ~std::uintptr_t(4095);
            // The slots form a ring: with m_first 62 and m_count 5 the request goes to slot 67 %
            // 64 = 3.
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
                // May wake without a request, so the loop checks the round and the count again.
                m_wake.wait(lock);
                continue;
            }
            // Copied out because ask may reuse the slot once the lock is dropped; filling without
            // the lock keeps ask from waiting.
            const Range range = m_ranges[m_first];
            m_first = (m_first + 1) % m_ranges.size();
            --m_count;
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

ModelPageFiller& modelPageFiller()
{
    static auto* filler = new ModelPageFiller();
    return *filler;
}

// Never destroyed: nodes of static objects may go after every other static.
ModelRange& modelRange()
{
    static auto* range = new ModelRange();
    return *range;
}

} // namespace

void* ModelMemory::allocate(std::size_t bytes, std::size_t alignment)
{
    return modelRange().allocate(bytes, alignment);
}

void ModelMemory::release(void* block, std::size_t bytes) noexcept
{
    modelRange().release(block, bytes);
}

ModelMemory::Filling::Filling()
{
    modelPageFiller().start();
}

ModelMemory::Filling::~Filling()
{
    modelPageFiller().stop();
}

void ModelMemory::fillAhead(const void* first, std::size_t bytes) noexcept
{
    modelPageFiller().ask(first, bytes);
}

} // namespace A2L
