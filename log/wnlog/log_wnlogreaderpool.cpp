#include "log_wnlogreaderpool.h"

namespace ryn
{

namespace
{

std::atomic<std::size_t> g_wnlogNextSlot{0};

// Threads get slots in turn: the first kSlots reading threads never share one.
std::size_t wnlogThreadSlot()
{
    thread_local const std::size_t slot =
        g_wnlogNextSlot.fetch_add(1, std::memory_order_relaxed) % WnlogReaderPool::kSlots;
    return slot;
}

} // namespace

WnlogReaderPool::~WnlogReaderPool()
{
    clear();
}

std::unique_ptr<WnlogCursor> WnlogReaderPool::borrow()
{
    if (WnlogCursor* cursor = m_slots[wnlogThreadSlot()].cursor.exchange(nullptr, std::memory_order_acquire))
        return std::unique_ptr<WnlogCursor>(cursor);
    return std::make_unique<WnlogCursor>();
}

void WnlogReaderPool::giveBack(std::unique_ptr<WnlogCursor> cursor)
{
    WnlogCursor* empty = nullptr;
    if (m_slots[wnlogThreadSlot()].cursor.compare_exchange_strong(
            empty, cursor.get(), std::memory_order_release, std::memory_order_relaxed))
        cursor.release();
}

void WnlogReaderPool::clear()
{
    for (Slot& slot : m_slots)
        std::unique_ptr<WnlogCursor> gone(slot.cursor.exchange(nullptr, std::memory_order_acquire));
}

std::size_t WnlogReaderPool::freeCount() const
{
    std::size_t n = 0;
    for (const Slot& slot : m_slots)
        n += slot.cursor.load(std::memory_order_relaxed) != nullptr ? 1 : 0;
    return n;
}

} // namespace ryn
