#include "log_columnreadahead.h"

#include "log_spinwait.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace ryn
{

namespace
{

// Bytes a helper reads at a time at most, and the blocks of a stretch at most.
constexpr std::uint64_t kStretchBytes = 1024ull << 10;
constexpr std::uint64_t kMostStretchBlocks = 16;
// Bytes of the ring at most: slots enough for the helpers to keep reading while the reader hands
// out the blocks before, few enough to stay in the shared cache.
constexpr std::uint64_t kRingBytes = 8ull << 20;
constexpr std::size_t kMostSlots = 64;
// A helper with nothing to read waits this long before it sleeps: about as long as the reader
// takes for a few stretches, so that one kept waiting by a full ring is not woken by a system
// call.
constexpr std::chrono::microseconds kHelperSpin{50};
// The reader waits at most this many times as long as a helper took for its last stretch, and at
// least kLeastWait, for a stretch a helper is reading: longer, and the helper has likely lost
// its processor.
constexpr std::int64_t kWaitFills = 2;
constexpr std::chrono::nanoseconds kLeastWait{2000};
// Blocks a reader takes one after another in a run begun by a jump before the helpers go on
// ahead of it again: a reader that jumps about would have them read blocks nobody takes.
constexpr std::uint64_t kStepsBeforeAhead = 4;

std::uint64_t stretchBlocks(std::size_t lanes, std::uint64_t blockSize)
{
    const std::uint64_t blockBytes = std::max<std::uint64_t>(1, lanes * blockSize * sizeof(double));
    return std::clamp<std::uint64_t>(kStretchBytes / blockBytes, 1, kMostStretchBlocks);
}

} // namespace

std::uint32_t ColumnReadAhead::helperCount()
{
    // A quarter of the processors: the reader's caller and other readers want the rest.
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 3u);
}

ColumnReadAhead::ColumnReadAhead(Fill fill, std::size_t lanes, std::uint64_t blockSize, std::uint64_t end,
                                 std::uint64_t first, std::uint32_t helpers)
    : m_fill(std::move(fill)), m_blockSize(blockSize), m_end(end), m_stretch(stretchBlocks(lanes, blockSize)),
      m_base(first + blockSize), m_claim(kStepping)
{
    const std::uint64_t stretchValues = lanes * m_stretch * blockSize;
    // A slot for each helper and for the reader, which reads too while it waits, the one it
    // holds and one for the next read.
    const std::size_t least = std::size_t(helpers) + 3;
    m_slots = std::vector<Slot>(
        std::clamp<std::size_t>(kRingBytes / std::max<std::uint64_t>(1, stretchValues * sizeof(double)),
                                least, std::max(least, kMostSlots)));
    for (Slot& slot : m_slots)
    {
        slot.values = std::make_unique_for_overwrite<double[]>(stretchValues);
        slot.counts = std::make_unique<std::uint64_t[]>(lanes);
    }
    for (std::uint32_t k = 0; k < helpers; ++k)
        m_threads.emplace_back([this] { serve(); });
}

ColumnReadAhead::~ColumnReadAhead()
{
    m_stop.store(true);
    changed();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ColumnReadAhead::changed()
{
    m_changes.fetch_add(1);
    // After a sequentially consistent change: either a sleeper sees it or this sees the sleeper.
    if (m_sleepers.load() == 0)
        return;
    const std::lock_guard guard(m_mutex);
    m_changed.notify_all();
}

std::optional<ColumnReadAhead::Claim> ColumnReadAhead::claim()
{
    std::uint64_t word = m_claim.load();
    for (;;)
    {
        const std::uint64_t stretch = word & kNumbers;
        // The reader holds the slot of its block before m_next, in this stretch or the one before.
        if (!(word & kStepping) || stretch + 1 >= m_next.load() / m_stretch + m_slots.size())
            return std::nullopt;
        // A stretch of a run begun since has a ticket nobody takes.
        const std::uint64_t first = m_base.load() + stretch * m_stretch * m_blockSize;
        if (first >= m_end)
            return std::nullopt;
        // Another helper claiming the same stretch holds its slot for a moment; one late with a
        // stretch the reader read itself still writes it.
        Slot& slot = slotOf(stretch);
        if (slot.filling.exchange(true))
        {
            const std::uint64_t seen = std::exchange(word, m_claim.load());
            if (seen == word)
                return std::nullopt;
            continue;
        }
        if (m_claim.compare_exchange_strong(word, word + 1))
            return Claim{word, first};
        slot.filling.store(false);
    }
}

void ColumnReadAhead::fillSlot(const Claim& claimed)
{
    Slot& slot = slotOf(claimed.word & kNumbers);
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t stride = m_stretch * m_blockSize;
    try
    {
        slot.goodBlocks = m_fill(claimed.first, std::min(stride, m_end - claimed.first), slot.values.get(),
                                 stride, slot.counts.get());
    }
    catch (...)
    {
        slot.goodBlocks = 0;
    }
    m_fillNanos.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count(),
        std::memory_order_relaxed);
    slot.ready.store(claimed.word & ~kStepping, std::memory_order_release);
    slot.filling.store(false, std::memory_order_release);
}

void ColumnReadAhead::waitForChange(std::uint64_t changes)
{
    const auto moved = [&] { return m_changes.load() != changes; };
    if (spinUntil(kHelperSpin, moved))
        return;
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    m_changed.wait(lock, moved);
    m_sleepers.fetch_sub(1);
}

void ColumnReadAhead::serve()
{
    for (;;)
    {
        // Before the state the change is told after: a change once looked at is not missed.
        const std::uint64_t changes = m_changes.load();
        if (m_stop.load())
            return;
        if (const std::optional<Claim> claimed = claim())
            fillSlot(*claimed);
        else
            waitForChange(changes);
    }
}

bool ColumnReadAhead::holds(const Slot& slot, std::uint64_t ticket) const
{
    return slot.ready.load(std::memory_order_acquire) == ticket;
}

bool ColumnReadAhead::awaitRead(const Slot& slot, std::uint64_t ticket)
{
    const auto until =
        std::chrono::steady_clock::now() +
        std::max(kLeastWait,
                 std::chrono::nanoseconds(kWaitFills * m_fillNanos.load(std::memory_order_relaxed)));
    for (int round = 1;; ++round)
    {
        if (holds(slot, ticket))
            return true;
        // Meanwhile the reader reads a stretch ahead itself, as a helper would.
        bool filled = false;
        if (const std::optional<Claim> claimed = claim())
        {
            fillSlot(*claimed);
            filled = true;
        }
        else
        {
            _mm_pause();
        }
        // The clock is read after each stretch and every few pauses.
        if ((filled || round % 64 == 0) && std::chrono::steady_clock::now() >= until)
            return holds(slot, ticket);
    }
}

void ColumnReadAhead::restartAt(std::uint64_t first)
{
    m_run = (m_run + 1) & kRuns;
    m_heldStretch = kNone;
    m_stepping = false;
    m_base.store(first + m_blockSize);
    m_next.store(0);
    // Last: a helper that sees the new run sees its base too.
    m_claim.store(m_run << kRunShift);
    changed();
}

bool ColumnReadAhead::claimedByHelper(std::uint64_t stretch)
{
    std::uint64_t word = m_claim.load();
    // Not begun yet: the reader reads it, and the helpers go on after it.
    while ((word & kNumbers) <= stretch)
        if (m_claim.compare_exchange_weak(word, (word & ~kNumbers) | (stretch + 1)))
            return false;
    return true;
}

bool ColumnReadAhead::readAhead(std::uint64_t number, Slot& slot)
{
    const std::uint64_t stretch = number / m_stretch;
    const std::uint64_t ticket = m_run << kRunShift | stretch;
    const bool first = stretch != m_heldStretch;
    if (first)
    {
        m_heldStretch = stretch;
        m_heldGood = kNone;
    }
    // A stretch a helper still reads is waited for once, at the first of its blocks.
    if (m_heldGood == kNone)
    {
        if (first && !holds(slot, ticket) && !claimedByHelper(stretch))
            m_heldGood = 0;
        else if (holds(slot, ticket) || (first && awaitRead(slot, ticket)))
        {
            m_heldGood = slot.goodBlocks;
            m_heldNew = true;
        }
    }
    return m_heldGood != kNone && number % m_stretch < m_heldGood;
}

std::optional<ColumnReadAhead::Block> ColumnReadAhead::take(std::uint64_t first)
{
    const std::uint64_t number = m_next.load(std::memory_order_relaxed);
    if (first != m_base.load(std::memory_order_relaxed) + number * m_blockSize)
    {
        restartAt(first);
        return std::nullopt;
    }
    Slot& slot = slotOf(number / m_stretch);
    const bool read = readAhead(number, slot);
    m_next.store(number + 1);
    // Once the reader has stepped through a few blocks of a run, the helpers read ahead in it;
    // each stretch it leaves gives them room.
    if (!m_stepping && number + 2 >= kStepsBeforeAhead)
    {
        m_stepping = true;
        m_claim.fetch_or(kStepping);
        changed();
    }
    else if ((number + 1) % m_stretch == 0)
    {
        changed();
    }
    if (!read)
        return std::nullopt;
    const std::uint64_t offset = number % m_stretch * m_blockSize;
    return Block{slot.values.get() + offset, m_stretch * m_blockSize, slot.counts.get(), offset,
                 std::exchange(m_heldNew, false)};
}

} // namespace ryn
