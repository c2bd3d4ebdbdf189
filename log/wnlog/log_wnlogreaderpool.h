#pragma once
// The cursors of a WNLOG source: a reading thread borrows one for an operation and gives it back
// after, so threads never share a cursor. Each thread has a slot of its own, so the next operation
// of a thread finds the cursor it left, and threads take and give back without a shared lock.
#include "log_wnlogcursor.h"

#include <array>
#include <atomic>
#include <memory>

namespace ryn
{

class WnlogReaderPool
{
public:
    static constexpr std::size_t kSlots = 64;

    WnlogReaderPool() = default;
    ~WnlogReaderPool();
    WnlogReaderPool(const WnlogReaderPool&) = delete;
    WnlogReaderPool& operator=(const WnlogReaderPool&) = delete;

    // The cursor this thread's slot holds, or a new one when it is empty.
    std::unique_ptr<WnlogCursor> borrow();
    // Back into this thread's slot; destroyed when the slot is taken meanwhile.
    void giveBack(std::unique_ptr<WnlogCursor> cursor);
    // Destroys the free cursors, unmapping their views.
    void clear();
    std::size_t freeCount() const;

private:
    // A cache line each, so that threads taking their own cursors do not contend.
    struct alignas(64) Slot
    {
        std::atomic<WnlogCursor*> cursor{nullptr};
    };

    std::array<Slot, kSlots> m_slots{};
};

// A cursor borrowed for the length of one operation, given back also when it ends by an exception.
class WnlogCursorLease
{
public:
    explicit WnlogCursorLease(WnlogReaderPool& pool) : m_pool(pool), m_cursor(pool.borrow()) {}
    ~WnlogCursorLease() { m_pool.giveBack(std::move(m_cursor)); }
    WnlogCursorLease(const WnlogCursorLease&) = delete;
    WnlogCursorLease& operator=(const WnlogCursorLease&) = delete;

    WnlogCursor* operator->() const { return m_cursor.get(); }

private:
    WnlogReaderPool& m_pool;
    std::unique_ptr<WnlogCursor> m_cursor;
};

} // namespace ryn
