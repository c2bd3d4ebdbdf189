#pragma once
// The program's owner of one storage-library session. The wrapper holds exactly one library
// reference on its handle.
#include "brindle5/brindle5.h"
#include "ulvo_signal.h"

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

// Guarded so that those who follow its handle (the undo hook) can tell when it is gone.
class Session : public ulvo::GuardedObject
{
public:
    using HandleSignal = ulvo::Signal<>;

    Session();
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    virtual void close();
    virtual void create();
    virtual int open(const BL5_Location& location);
    virtual int save(const BL5_Location& location);

    BL5_Session handle() const { return m_handle; }
    // Emitted when the handle has become null, before the old session is released, and when a
    // new handle has been made.
    HandleSignal& handleChanged() { return m_handleChanged; }

private:
    void createSession();

    BL5_Session m_handle = nullptr;
    HandleSignal m_handleChanged;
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
