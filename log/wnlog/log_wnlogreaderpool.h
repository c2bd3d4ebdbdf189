#pragma once
// The cursors of a WNLOG source: a reading thread borrows one for an operation and gives it back
// after, so threads never share a cursor. Each thread finds the cursor it left in a slot of its
// own, and threads take and give back without a shared lock.
#include "log_threadslots.h"
#include "log_wnlogcursor.h"

#include <memory>

namespace ryn
{

class WnlogReaderPool
{
public:
    // The cursor this thread left, or a new one.
    std::unique_ptr<WnlogCursor> borrow();
    void giveBack(std::unique_ptr<WnlogCursor> cursor);
    // Destroys the free cursors, unmapping their views.
    void clear();
    std::size_t freeCount() const;

private:
    ThreadSlots<WnlogCursor> m_slots;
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
