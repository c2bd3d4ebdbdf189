#include "ulvo_brindlesession.h"

#include "ulvo_brindleitem.h"

#include <utility>

namespace Brindle5
{

Session::Session()
{
    createSession();
}

Session::~Session()
{
    Session::close();
}

void Session::createSession()
{
    BL5_Session handle = BL5_newSession();
    if (!handle)
        throw Exception("Failed to create session");
    BL5_addRefCount(handle);
    m_handle = handle;
    m_handleChanged();
}

void Session::close()
{
    if (!m_handle)
        return;
    BL5_Session old = std::exchange(m_handle, nullptr);
    m_handleChanged();
    BL5_remRefCount(old);
}

void Session::create()
{
    close();
    createSession();
}

int Session::open(const BL5_Location& location)
{
    create();
    return BL5_open(m_handle, &location);
}

int Session::save(const BL5_Location& location)
{
    return BL5_save(m_handle, &location);
}

LegacySession::LegacySession() : m_root(BL5_getRoot(handle())), m_current(m_root) {}

LegacySession::~LegacySession()
{
    LegacySession::close();
}

void LegacySession::close()
{
    Session::close();
    m_root = nullptr;
    m_current = nullptr;
}

void LegacySession::create()
{
    Session::create();
    m_root = BL5_getRoot(handle());
    m_current = m_root;
}

int LegacySession::open(const BL5_Location& location)
{
    create();
    const int result = BL5_open(handle(), &location);
    // After a refused open this is the root of the fresh, empty session.
    m_root = BL5_getRoot(handle());
    m_current = m_root;
    return result;
}

bool LegacySession::appendCurrent(std::uint16_t tid)
{
    if (BL5_appendItems(m_current, tid, 1) != BL5_OK)
        return false;
    return enterLast(tid);
}

bool LegacySession::enterLast(std::uint16_t tid)
{
    const int count = BL5_getItemCount(m_current, tid);
    BL5_Item last = count > 0 ? BL5_getItem(m_current, tid, count - 1) : nullptr;
    if (!last)
        return false;
    m_current = last;
    return true;
}

bool LegacySession::insertData(std::uint32_t size, const void* bytes)
{
    return Item(m_current).insertData(size, bytes) == BL5_OK;
}

} // namespace Brindle5
