#include "ulvo_brindlesession.h"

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

LegacySession::LegacySession() : m_root(BL5_getRoot(handle())) {}

LegacySession::~LegacySession()
{
    LegacySession::close();
}

void LegacySession::close()
{
    Session::close();
    m_root = nullptr;
}

void LegacySession::create()
{
    Session::create();
    m_root = BL5_getRoot(handle());
}

int LegacySession::open(const BL5_Location& location)
{
    create();
    const int result = BL5_open(handle(), &location);
    // After a refused open this is the root of the fresh, empty session.
    m_root = BL5_getRoot(handle());
    return result;
}

} // namespace Brindle5
