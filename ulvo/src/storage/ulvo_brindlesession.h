#pragma once
// The program's owner of one storage-library session. The wrapper holds exactly one library
// reference on its handle.
#include "brindle5/brindle5.h"

#include <stdexcept>
#include <string>

namespace Brindle5
{

// The library could not create a session.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class Session
{
public:
    Session();
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    virtual void close();
    virtual void create();
    virtual int open(const BL5_Location& location);
    virtual int save(const BL5_Location& location);

    BL5_Session handle() const { return m_handle; }

private:
    void createSession();

    BL5_Session m_handle = nullptr;
};

// Value access on the session's current item; no state of its own.
template<class Derived>
class ReadWriteValueMixin
{
};

// A session that caches its root item, for the older document kinds.
class LegacySession : public Session, public ReadWriteValueMixin<LegacySession>
{
public:
    LegacySession();
    ~LegacySession() override;

    void close() override;
    void create() override;
    int open(const BL5_Location& location) override;

    BL5_Item root() const { return m_root; }

private:
    BL5_Item m_root = nullptr;
};

} // namespace Brindle5
