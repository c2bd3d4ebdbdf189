#include "ulvo_scopedconnection.h"

namespace ulvo
{

ScopedConnection::ScopedConnection(const SignalConnectionTemporary& connection)
    : signal_(connection.signal), slot_(connection.slot)
{
}

ScopedConnection& ScopedConnection::operator=(ScopedConnection&& other) noexcept
{
    if (this != &other)
    {
        disconnect();
        signal_ = std::move(other.signal_);
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void ScopedConnection::disconnect() noexcept
{
    BasicSignal* signal = signal_.get();
    BasicSlot* slot = slot_.get();
    signal_.reset();
    slot_.reset();
    if (signal && slot)
        signal->disconnect(slot);
}

bool ScopedConnection::connected() const
{
    const BasicSignal* signal = signal_.get();
    const BasicSlot* slot = slot_.get();
    return signal && slot && signal->isConnected(slot);
}

} // namespace ulvo
