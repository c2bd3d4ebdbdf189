#pragma once
// One signal connection owned by its receiver: it ends when the owner goes, unless the signal
// went first, so a receiver's destructor never has to reach the signal's owner.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

namespace ulvo
{

class ScopedConnection
{
public:
    ScopedConnection() noexcept = default;
    ScopedConnection(const SignalConnectionTemporary& connection);
    ScopedConnection(ScopedConnection&& other) noexcept = default;
    ScopedConnection& operator=(ScopedConnection&& other) noexcept;
    ~ScopedConnection() { disconnect(); }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void disconnect() noexcept;
    // The signal still lists the slot.
    bool connected() const;

private:
    GuardedPtr<BasicSignal> signal_;
    GuardedPtr<BasicSlot> slot_;
};

} // namespace ulvo
