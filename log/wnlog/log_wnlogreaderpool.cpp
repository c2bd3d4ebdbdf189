/*
 * Lends cursors to reading threads, preferring one already held in the thread slots and making a
 * new one only when they yield none.
 */
#include "log_wnlogreaderpool.h"

namespace ryn
{

std::unique_ptr<WnlogCursor> WnlogReaderPool::borrow()
{
    if (std::unique_ptr<WnlogCursor> cursor = m_slots.take())
        return cursor;
    return std::make_unique<WnlogCursor>();
}

void WnlogReaderPool::giveBack(std::unique_ptr<WnlogCursor> cursor)
{
    m_slots.giveBack(std::move(cursor));
}

void WnlogReaderPool::clear()
{
    m_slots.clear();
}

std::size_t WnlogReaderPool::freeCount() const
{
    return m_slots.heldCount();
}

} // namespace ryn
