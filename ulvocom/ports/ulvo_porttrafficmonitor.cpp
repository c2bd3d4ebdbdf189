/*
 * Turns port transfers and messages into time-stamped records and passes them to the attached
 * listener. Each report first takes its own shared copy of the listener under the lock, then calls
 * it with the monitor's lock released, so a slow listener does not block a change of listener.
 */
#include "ulvo_porttrafficmonitor.h"

#include <string>
#include <utility>

namespace ulvo
{

PortTrafficListener::~PortTrafficListener() = default;

void PortTrafficMonitor::setListener(std::shared_ptr<PortTrafficListener> listener)
{
    RecursiveLock::ScopedLock hold(m_lock);
    std::swap(m_listener, listener);
    // Drops only this reference; a report already under way holds its own copy, which keeps the
    // old listener alive until its call returns.
    listener.reset();
}

std::shared_ptr<PortTrafficListener> PortTrafficMonitor::listenerAndTime(std::int64_t& time)
{
    std::shared_ptr<PortTrafficListener> listener;
    {
        RecursiveLock::ScopedLock hold(m_lock);
        listener = m_listener;
    }
    if (!listener)
        return listener;
    // The clock is shared by all reporting threads, so it is read under the lock too. Without a
    // listener, time stays untouched.
    RecursiveLock::ScopedLock hold(m_lock);
    time = m_clock.now();
    return listener;
}

void PortTrafficMonitor::reportFrame(std::uint16_t tag, PortFrameId id, int received, const void* data,
                                     std::uint32_t length, int failure)
{
    PortTrafficRecord record;
    const std::shared_ptr<PortTrafficListener> listener = listenerAndTime(record.time);
    if (!listener)
        return;
    record.identifier = id.identifier;
    record.flags = id.flags;
    PortTrafficPiece piece{static_cast<const std::uint8_t*>(data), length};
    // A failed receive gives type 8, tag 3 and the five bytes of "ERROR"; the caller's tag is
    // dropped, but identifier and flags stay.
    if (failure != 0)
    {
        static constexpr std::uint8_t errorText[] = {'E', 'R', 'R', 'O', 'R'};
        record.type = received ? kTrafficReceiveError : kTrafficSendError;
        record.tag = kTrafficErrorTag;
        piece = {errorText, sizeof errorText};
    }
    else
    {
        record.type = received ? kTrafficReceived : kTrafficSent;
        record.tag = tag;
    }
    listener->onRecord(record, &piece, 1);
}

void PortTrafficMonitor::reportFrame(std::uint16_t tag, int received, const void* data, std::uint32_t length,
                                     int failure)
{
    reportFrame(tag, PortFrameId{}, received, data, length, failure);
}

void PortTrafficMonitor::reportText(const String& text, int statusCode)
{
    PortTrafficRecord record;
    const std::shared_ptr<PortTrafficListener> listener = listenerAndTime(record.time);
    if (!listener)
        return;
    record.type = statusCode != 0 ? kTrafficWarningText : kTrafficText;
    record.tag = kTrafficErrorTag;
    // Must outlive the onRecord call, because the piece only points into it.
    const std::string utf8 = toUtf8(text);
    const PortTrafficPiece piece{reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                 static_cast<std::uint32_t>(utf8.size())};
    listener->onRecord(record, &piece, 1);
}

} // namespace ulvo
