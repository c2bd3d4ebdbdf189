#include "log_limitshelpers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn
{

namespace
{

// Looks before a sleep: about a tenth of a millisecond, more than the gap between two rounds of a
// pass and far less than a sleep's wake-up under load.
constexpr int kLimitsHelperLooks = 4096;
constexpr unsigned kLimitsRoundShift = 32;
constexpr std::uint64_t kLimitsTaskMask = (std::uint64_t(1) << kLimitsRoundShift) - 1;

void limitsHelperPause()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

LimitsHelpers::LimitsHelpers(std::size_t helpers)
{
    for (std::size_t k = 0; k < helpers; ++k)
        m_threads.emplace_back([this, k] { serve(k + 1); });
}

LimitsHelpers::~LimitsHelpers()
{
    m_stop.store(true);
    // A round without tasks wakes every helper to see the stop.
    m_roundCount.store(0);
    m_claims.fetch_add(std::uint64_t(1) << kLimitsRoundShift);
    m_claims.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void LimitsHelpers::run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    runOnThreads(count, [&task](std::size_t k, std::size_t) { task(k); });
}

void LimitsHelpers::runOnThreads(std::size_t count,
                                 const std::function<void(std::size_t task, std::size_t thread)>& task)
{
    const auto round = static_cast<std::uint32_t>((m_claims.load() >> kLimitsRoundShift) + 1);
    const std::uint64_t start = std::uint64_t(round) << kLimitsRoundShift;
    m_task.store(&task, std::memory_order_relaxed);
    m_roundCount.store(start | count, std::memory_order_relaxed);
    m_ended.store(start, std::memory_order_relaxed);
    // Published with the task: a helper that sees the round sees what it runs.
    m_claims.store(start);
    if (m_helpersAsleep.load() > 0)
        m_claims.notify_all();
    takeTasks(round, 0);
    const std::uint64_t done = start | count;
    for (std::uint64_t ended = m_ended.load(); ended != done; ended = m_ended.load())
        awaitChange(m_ended, ended, m_callerAsleep);
}

void LimitsHelpers::takeTasks(std::uint32_t round, std::size_t thread)
{
    std::uint64_t claims = m_claims.load(std::memory_order_acquire);
    for (;;)
    {
        if (claims >> kLimitsRoundShift != round)
            return;
        // The next round's count is published before its claims: a helper still looking at
        // this round may see it, and must not take that round's tasks under this round's claim.
        const std::uint64_t roundCount = m_roundCount.load(std::memory_order_acquire);
        if (roundCount >> kLimitsRoundShift != round)
            return;
        const std::size_t count = static_cast<std::size_t>(roundCount & kLimitsTaskMask);
        const std::uint64_t k = claims & kLimitsTaskMask;
        if (k >= count)
            return;
        if (!m_claims.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
            continue;
        (*m_task.load(std::memory_order_relaxed))(static_cast<std::size_t>(k), thread);
        const std::uint64_t ended = m_ended.fetch_add(1) + 1;
        if ((ended & kLimitsTaskMask) == count && m_callerAsleep.load() > 0)
            m_ended.notify_all();
        claims = m_claims.load(std::memory_order_acquire);
    }
}

void LimitsHelpers::serve(std::size_t thread)
{
    std::uint32_t seen = 0;
    for (;;)
    {
        const std::uint64_t claims = m_claims.load(std::memory_order_acquire);
        if (m_stop.load())
            return;
        const auto round = static_cast<std::uint32_t>(claims >> kLimitsRoundShift);
        if (round != seen)
        {
            seen = round;
            takeTasks(round, thread);
            continue;
        }
        awaitChange(m_claims, claims, m_helpersAsleep);
    }
}

void LimitsHelpers::awaitChange(const std::atomic<std::uint64_t>& word, std::uint64_t seen,
                                std::atomic<std::uint32_t>& sleepers)
{
    for (int look = 0; look < kLimitsHelperLooks; ++look)
    {
        if (word.load(std::memory_order_relaxed) != seen)
            return;
        limitsHelperPause();
    }
    // Counted before the last look: the thread that changes the word then sees a sleeper to wake.
    sleepers.fetch_add(1);
    if (word.load() == seen)
        word.wait(seen);
    sleepers.fetch_sub(1);
}

} // namespace ryn
