#pragma once
// The cursors of a WNLOG source: a reading thread borrows one for an operation and gives it back
// after, so threads never share a cursor and the next operation finds the view left behind.
#include "log_wnlogcursor.h"

#include "ulvo_lock.h"

#include <deque>
#include <memory>

namespace ryn
{

class WnlogReaderPool
{
public:
    // Starts with one free cursor.
    WnlogReaderPool();

    // The first free cursor, or a new one when none is free.
    std::unique_ptr<WnlogCursor> borrow();
    void giveBack(std::unique_ptr<WnlogCursor> cursor);
    // Destroys the free cursors, unmapping their views.
    void clear();
    std::size_t freeCount();

private:
    ulvo::RecursiveLock m_lock;
    std::deque<std::unique_ptr<WnlogCursor>> m_free;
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
