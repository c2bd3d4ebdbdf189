#include "log_wnlogreaderpool.h"

namespace ryn
{

WnlogReaderPool::WnlogReaderPool()
{
    m_free.push_back(std::make_unique<WnlogCursor>());
}

std::unique_ptr<WnlogCursor> WnlogReaderPool::borrow()
{
    {
        ulvo::RecursiveLock::ScopedLock guard(m_lock);
        if (!m_free.empty())
        {
            std::unique_ptr<WnlogCursor> cursor = std::move(m_free.front());
            m_free.pop_front();
            return cursor;
        }
    }
    return std::make_unique<WnlogCursor>();
}

void WnlogReaderPool::giveBack(std::unique_ptr<WnlogCursor> cursor)
{
    ulvo::RecursiveLock::ScopedLock guard(m_lock);
    m_free.push_back(std::move(cursor));
}

void WnlogReaderPool::clear()
{
    std::deque<std::unique_ptr<WnlogCursor>> gone;
    {
        ulvo::RecursiveLock::ScopedLock guard(m_lock);
        gone.swap(m_free);
    }
}

std::size_t WnlogReaderPool::freeCount()
{
    ulvo::RecursiveLock::ScopedLock guard(m_lock);
    return m_free.size();
}

} // namespace ryn
