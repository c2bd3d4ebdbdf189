#pragma once
// The program's owner of one storage-library session. The wrapper holds exactly one library
// reference on its handle.
#include "brindle5/brindle5.h"
#include "ulvo_signal.h"

#include <cstdint>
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

// Value access on the session's current item; no state of its own. The library takes the width
// from the value id, so 16-bit writers need 16-bit ids and 32-bit writers 32-bit ids.
template<class Derived>
class ReadWriteValueMixin
{
public:
    bool writeInt8(std::uint16_t vid, std::uint8_t value) { return write(vid, &value); }
    bool writeInt16(std::uint16_t vid, std::uint16_t value) { return write(vid, &value); }
    bool writeInt32(std::uint16_t vid, std::uint32_t value) { return write(vid, &value); }

private:
    bool write(std::uint16_t vid, const void* value)
    {
        return BL5_setValue(static_cast<Derived*>(this)->current(), vid, value, 0) == BL5_OK;
    }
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

    // The cursor: the item the value writers act on; the root after create and open. The
    // operations move it only when they succeed.
    BL5_Item current() const { return m_current; }
    void setCurrent(BL5_Item item) { m_current = item; }
    // Appends a child of that type behind its siblings and moves onto it.
    bool appendCurrent(std::uint16_t tid);
    bool enterLast(std::uint16_t tid);
    // Gives the cursor item the block as its data value.
    bool insertData(std::uint32_t size, const void* bytes);

private:
    BL5_Item m_root = nullptr;
    BL5_Item m_current = nullptr;
};

} // namespace Brindle5
