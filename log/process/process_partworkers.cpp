#include "process_partworkers.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace ryn::logger
{

namespace
{

// How long a thread with nothing to do looks for work before it sleeps: a piece comes about this
// often while pieces flow, and waking a sleeper costs both sides more than looking.
constexpr auto kLookBeforeSleep = std::chrono::microseconds(20);

void pauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until `ready()` or the time is up; true when ready.
template<class Ready>
bool lookFor(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (ready())
                return true;
            pauseBriefly();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
    }
}

std::uint64_t pieceTag(std::uint64_t piece)
{
    return (piece & 0xFFFFFFFFu) << 32;
}

} // namespace

PartWorkers::PartWorkers(std::vector<std::vector<std::uint32_t>> lists) : m_lists(std::move(lists))
{
    for (const std::vector<std::uint32_t>& list : m_lists)
        for (const std::uint32_t task : list)
            m_tasks = std::max(m_tasks, task + 1);
    m_taskDone = std::make_unique<std::atomic<std::uint32_t>[]>(m_tasks);
    for (Slot& slot : m_slots)
    {
        slot.next = std::make_unique<std::atomic<std::uint64_t>[]>(m_lists.size());
        // No piece yet: the tag of one that never comes before the slot is filled.
        for (std::size_t list = 0; list < m_lists.size(); ++list)
            slot.next[list].store(UINT64_MAX, std::memory_order_relaxed);
    }
    for (std::size_t part = 0; part < m_lists.size(); ++part)
        m_threads.emplace_back([this, part] { serve(part); });
}

PartWorkers::~PartWorkers()
{
    waitUntilDone(m_posted.load(std::memory_order_relaxed));
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void PartWorkers::post(std::function<void(std::size_t)> work)
{
    const std::uint64_t piece = m_posted.load(std::memory_order_relaxed);
    if (m_tasks == 0)
    {
        m_posted.store(piece + 1, std::memory_order_relaxed);
        m_done.store(piece + 1, std::memory_order_relaxed);
        return;
    }
    if (piece >= kDepth)
        waitUntilDone(piece - kDepth + 1);
    Slot& slot = slotOf(piece);
    slot.work = std::move(work);
    slot.left.store(m_tasks, std::memory_order_relaxed);
    for (std::size_t list = 0; list < m_lists.size(); ++list)
        slot.next[list].store(pieceTag(piece), std::memory_order_relaxed);
    m_posted.store(piece + 1, std::memory_order_seq_cst);
    if (m_sleepers.load(std::memory_order_seq_cst) > 0)
    {
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    }
}

void PartWorkers::settle()
{
    waitUntilDone(m_posted.load(std::memory_order_relaxed));
    std::lock_guard lock(m_mutex);
    if (m_error)
    {
        m_failed.store(false, std::memory_order_relaxed);
        std::rethrow_exception(std::exchange(m_error, nullptr));
    }
}

// On the poster: tasks of the pieces still going are taken on while it waits, the oldest first,
// as a thread held up in one of the oldest's tasks would otherwise hold the poster up too.
void PartWorkers::waitUntilDone(std::uint64_t pieces)
{
    std::size_t list = 0;
    while (done() < pieces)
    {
        bool ran = false;
        const std::uint64_t posted = m_posted.load(std::memory_order_relaxed);
        for (std::uint64_t piece = done(); piece < posted && !ran; ++piece)
            ran = runOneOf(piece, list);
        if (ran)
        {
            list = (list + 1) % m_lists.size();
            continue;
        }
        // Every task is taken: the last ones are running on the threads.
        if (lookFor([&] { return done() >= pieces; }))
            return;
        std::unique_lock lock(m_mutex);
        m_posterAsleep.store(true, std::memory_order_seq_cst);
        m_progress.wait(lock, [&] { return m_done.load(std::memory_order_seq_cst) >= pieces; });
        m_posterAsleep.store(false, std::memory_order_relaxed);
    }
}

bool PartWorkers::takeFrom(std::uint64_t piece, std::size_t list, std::uint32_t& task)
{
    std::atomic<std::uint64_t>& next = slotOf(piece).next[list];
    const std::uint64_t tag = pieceTag(piece);
    std::uint64_t value = next.load(std::memory_order_acquire);
    for (;;)
    {
        const std::uint64_t place = value & 0xFFFFFFFFu;
        if ((value & ~std::uint64_t{0xFFFFFFFFu}) != tag || place >= m_lists[list].size())
            return false;
        if (next.compare_exchange_weak(value, value + 1, std::memory_order_acq_rel,
                                       std::memory_order_acquire))
        {
            task = m_lists[list][place];
            return true;
        }
    }
}

// Runs one task of the piece, from the lists in turn from `firstList` on; false when every task
// of the piece is taken.
bool PartWorkers::runOneOf(std::uint64_t piece, std::size_t firstList)
{
    for (std::size_t i = 0; i < m_lists.size(); ++i)
    {
        std::uint32_t task = 0;
        if (takeFrom(piece, (firstList + i) % m_lists.size(), task))
        {
            run(piece, task);
            return true;
        }
    }
    return false;
}

void PartWorkers::run(std::uint64_t piece, std::uint32_t task)
{
    // The same task of the piece before may still be running on another thread, rarely for
    // long; one held up there is waited for asleep.
    std::atomic<std::uint32_t>& taskDone = m_taskDone[task];
    const auto turn = static_cast<std::uint32_t>(piece);
    if (!lookFor([&] { return taskDone.load(std::memory_order_acquire) == turn; }))
        for (std::uint32_t seen = taskDone.load(std::memory_order_acquire); seen != turn;
             seen = taskDone.load(std::memory_order_acquire))
            taskDone.wait(seen, std::memory_order_acquire);
    Slot& slot = slotOf(piece);
    if (!m_failed.load(std::memory_order_relaxed))
        try
        {
            slot.work(task);
        }
        catch (...)
        {
            std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
            m_failed.store(true, std::memory_order_relaxed);
        }
    // The slot is let go before the task's next piece may begin, so a piece is done only after
    // the one before it.
    const bool last = slot.left.fetch_sub(1, std::memory_order_acq_rel) == 1;
    taskDone.store(turn + 1, std::memory_order_release);
    taskDone.notify_all();
    if (!last)
        return;
    std::uint64_t done = m_done.load(std::memory_order_relaxed);
    while (done < piece + 1 && !m_done.compare_exchange_weak(done, piece + 1, std::memory_order_seq_cst))
    {
    }
    if (m_posterAsleep.load(std::memory_order_seq_cst))
    {
        std::lock_guard lock(m_mutex);
        m_progress.notify_all();
    }
}

void PartWorkers::serve(std::size_t part)
{
    std::uint64_t piece = 0;
    for (;;)
    {
        const auto posted = [&] { return m_posted.load(std::memory_order_acquire) > piece; };
        if (!lookFor(posted))
        {
            std::unique_lock lock(m_mutex);
            m_sleepers.fetch_add(1, std::memory_order_seq_cst);
            m_wake.wait(lock, [&] { return m_stop || m_posted.load(std::memory_order_seq_cst) > piece; });
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            if (!posted())
                return;
        }
        // Pieces done meanwhile are passed over.
        piece = std::max(piece, done());
        if (!posted())
            continue;
        while (runOneOf(piece, part))
        {
        }
        ++piece;
    }
}

} // namespace ryn::logger
