#include "log_wnlogwordsahead.h"

#include "log_spinwait.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace ryn
{

namespace
{

// Whole cache lines a channel, so that the helpers' stores fill lines of their own.
constexpr std::uint64_t kLineWords = 16;
constexpr std::uint64_t kHugePage = 2ull << 20;
// A helper waits this long for room before it sleeps: about as long as the cursor takes for a
// few chunks, so that one kept waiting by a full ring is not woken by a call to the system.
constexpr std::chrono::microseconds kHelperSpin{1000};
// The cursor waits this long for a chunk a helper is taking out, about twice what one takes.
constexpr std::chrono::microseconds kCursorWait{10};

// Pauses a waiter for the lock spins through before it asks the system to put it to sleep.
constexpr int kLockSpins = 4096;

// Takes the lock spinning first: every holder keeps it for a few stores only, and a waiter the
// system put to sleep costs its holder a call to wake it and itself the time to be woken, which
// the cursor paid at every chunk while helpers woken by its change queued up on the lock.
void lockSpinning(std::unique_lock<std::mutex>& lock)
{
    for (int round = 0; round < kLockSpins; ++round)
    {
        if (lock.try_lock())
            return;
        _mm_pause();
    }
    lock.lock();
}

} // namespace

void WnlogWordsAhead::Free::operator()(std::uint32_t* words) const
{
    std::free(words);
}

WnlogWordsAhead::WnlogWordsAhead(Fill fill, std::size_t channels, std::uint64_t records, std::uint64_t first,
                                 std::uint64_t chunk, std::uint32_t helpers)
    : m_fill(std::move(fill)), m_records(records), m_chunk(chunk),
      m_stride((chunk + kLineWords - 1) / kLineWords * kLineWords), m_base(first)
{
    const std::uint64_t slotWords = channels * m_stride;
    const std::uint64_t bytes =
        (kSlots * slotWords * sizeof(std::uint32_t) + kHugePage - 1) / kHugePage * kHugePage;
    m_words.reset(static_cast<std::uint32_t*>(std::aligned_alloc(kHugePage, bytes)));
    if (!m_words)
        throw std::bad_alloc();
    ::madvise(m_words.get(), bytes, MADV_HUGEPAGE);
    for (std::uint64_t k = 0; k < kSlots; ++k)
        m_slots[k].words = m_words.get() + k * slotWords;
    for (std::uint32_t k = 0; k < helpers; ++k)
        m_threads.emplace_back([this] { serve(); });
}

WnlogWordsAhead::~WnlogWordsAhead()
{
    {
        const std::lock_guard guard(m_mutex);
        m_stop = true;
        changed();
    }
    for (std::thread& thread : m_threads)
        thread.join();
}

void WnlogWordsAhead::changed()
{
    m_changes.fetch_add(1, std::memory_order_release);
    if (m_sleepers > 0)
        m_changed.notify_all();
}

WnlogWordsAhead::Slot* WnlogWordsAhead::claimable()
{
    if (m_claim + 1 >= m_next + kSlots || m_base + m_claim * m_chunk >= m_records)
        return nullptr;
    // A helper late with a chunk the cursor passed still writes its slot.
    Slot& slot = m_slots[m_claim % kSlots];
    return slot.state.load(std::memory_order_relaxed) == kFilling ? nullptr : &slot;
}

void WnlogWordsAhead::waitForChange(std::unique_lock<std::mutex>& lock)
{
    const std::uint64_t seen = m_changes.load(std::memory_order_relaxed);
    const auto moved = [&] { return m_changes.load(std::memory_order_acquire) != seen; };
    lock.unlock();
    spinUntil(kHelperSpin, moved);
    lockSpinning(lock);
    ++m_sleepers;
    m_changed.wait(lock, moved);
    --m_sleepers;
}

void WnlogWordsAhead::serve()
{
    std::unique_lock lock(m_mutex, std::defer_lock);
    lockSpinning(lock);
    while (!m_stop)
    {
        Slot* slot = claimable();
        if (!slot)
        {
            waitForChange(lock);
            continue;
        }
        const std::uint64_t first = m_base + m_claim * m_chunk;
        slot->chunk = m_claim++;
        slot->epoch = m_epoch;
        slot->state.store(kFilling, std::memory_order_relaxed);
        lock.unlock();
        const bool filled = m_fill(first, std::min(m_chunk, m_records - first), slot->words, m_stride);
        lockSpinning(lock);
        slot->state.store(filled ? kReady : kFailed, std::memory_order_release);
    }
}

int WnlogWordsAhead::awaitFilled(const Slot& slot)
{
    int state = kFilling;
    spinUntil(kCursorWait,
              [&]
              {
                  state = slot.state.load(std::memory_order_acquire);
                  return state != kFilling;
              });
    return state;
}

const std::uint32_t* WnlogWordsAhead::take(std::uint64_t first)
{
    std::unique_lock lock(m_mutex, std::defer_lock);
    lockSpinning(lock);
    if (first != m_base + m_next * m_chunk)
    {
        // The caller went elsewhere: ahead of it from there on.
        m_base = first;
        m_next = 1;
        m_claim = 1;
        ++m_epoch;
        changed();
        return nullptr;
    }
    const std::uint64_t chunk = m_next++;
    Slot& slot = m_slots[chunk % kSlots];
    const bool claimed = m_claim > chunk && slot.chunk == chunk && slot.epoch == m_epoch;
    // Not begun yet: the caller takes it out, and the helpers go on after it.
    m_claim = std::max(m_claim, chunk + 1);
    changed();
    lock.unlock();
    return claimed && awaitFilled(slot) == kReady ? slot.words : nullptr;
}

} // namespace ryn
