#pragma once
// Remembers an item of an open document by its bookmark, which goes when the holder does.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <utility>

namespace ryn
{

class BookmarkHolder
{
public:
    BookmarkHolder() = default;
    explicit BookmarkHolder(BL5_Item item)
        : m_session(item ? BL5_getItemSession(item) : nullptr),
          m_bookmark(item ? BL5_createBookmark(item) : -1)
    {
    }
    BookmarkHolder(BL5_Session session, std::int32_t bookmark) : m_session(session), m_bookmark(bookmark) {}
    ~BookmarkHolder() { release(); }
    BookmarkHolder(const BookmarkHolder&) = delete;
    BookmarkHolder& operator=(const BookmarkHolder&) = delete;
    BookmarkHolder(BookmarkHolder&& other) noexcept
        : m_session(std::exchange(other.m_session, nullptr)), m_bookmark(std::exchange(other.m_bookmark, -1))
    {
    }

    // Null once the item or its document is gone.
    BL5_Item item() const
    {
        return m_session && m_bookmark >= 0 ? BL5_getBookmark(m_session, m_bookmark) : nullptr;
    }
    void release()
    {
        if (m_session && m_bookmark >= 0)
            BL5_removeBookmark(m_session, m_bookmark);
        m_session = nullptr;
        m_bookmark = -1;
    }

private:
    BL5_Session m_session = nullptr;
    std::int32_t m_bookmark = -1;
};

} // namespace ryn
