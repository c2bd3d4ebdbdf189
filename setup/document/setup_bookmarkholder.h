#pragma once
// Remembers an item of an open document by its bookmark, which goes when the holder does. The
// holder keeps the document's session alive, so that releasing the bookmark is always safe.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <utility>

namespace ryn
{

class BookmarkHolder
{
public:
    BookmarkHolder() = default;
    explicit BookmarkHolder(BL5_Item item) { bind(item); }
    ~BookmarkHolder() { release(); }
    BookmarkHolder(const BookmarkHolder&) = delete;
    BookmarkHolder& operator=(const BookmarkHolder&) = delete;
    BookmarkHolder(BookmarkHolder&& other) noexcept
        : m_session(std::exchange(other.m_session, nullptr)), m_bookmark(std::exchange(other.m_bookmark, -1))
    {
    }

    // Drops the old bookmark first; a null item leaves the holder empty.
    void bind(BL5_Item item)
    {
        release();
        BL5_Session session = item ? BL5_getItemSession(item) : nullptr;
        if (!session)
            return;
        BL5_addRefCount(session);
        m_session = session;
        m_bookmark = BL5_createBookmark(item);
    }
    // Null once the item or its document is gone.
    BL5_Item item() const
    {
        return m_session && m_bookmark >= 0 ? BL5_getBookmark(m_session, m_bookmark) : nullptr;
    }
    // The bound item when it is still part of its document.
    BL5_Item attachedItem() const
    {
        BL5_Item found = item();
        return found && !BL5_isItemDetached(found) ? found : nullptr;
    }
    void release()
    {
        if (m_session && m_bookmark >= 0)
            BL5_removeBookmark(m_session, m_bookmark);
        if (m_session)
            BL5_remRefCount(m_session);
        m_session = nullptr;
        m_bookmark = -1;
    }

private:
    BL5_Session m_session = nullptr;
    std::int32_t m_bookmark = -1;
};

} // namespace ryn
