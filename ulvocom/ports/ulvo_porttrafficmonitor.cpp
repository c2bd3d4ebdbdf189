#include "ulvo_trafficmonitorhub.h"

#include <string>
#include <utility>

namespace ulvo
{

PortTrafficListener::~PortTrafficListener() = default;

void TrafficMonitorHub::attach(std::shared_ptr<PortTrafficListener> monitor)
{
    std::shared_ptr<PortTrafficListener> previous;
    std::lock_guard<std::mutex> guard(m_lock);
    previous = std::exchange(m_monitor, std::move(monitor));
}

std::shared_ptr<PortTrafficListener> TrafficMonitorHub::listenerAndTime(std::int64_t& time)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_monitor)
        time = m_clock.now();
    return m_monitor;
}

void TrafficMonitorHub::reportTransfer(std::int16_t source, PortFrameId id, int direction, const void* data,
                                       std::uint32_t length, std::uint32_t error)
{
    PortTrafficRecord record;
    const std::shared_ptr<PortTrafficListener> monitor = listenerAndTime(record.time);
    if (!monitor)
        return;
    const bool received = direction != 0;
    record.identifier = id.identifier;
    record.flags = id.flags;
    PortTrafficPiece piece{static_cast<const std::uint8_t*>(data), length};
    if (error != 0)
    {
        static constexpr std::uint8_t errorText[] = {'E', 'R', 'R', 'O', 'R'};
        record.type = received ? kTrafficReceiveError : kTrafficSendError;
        record.tag = kTrafficErrorTag;
        piece = {errorText, sizeof errorText};
    }
    else
    {
        record.type = received ? kTrafficReceived : kTrafficSent;
        record.tag = static_cast<std::uint16_t>(source);
    }
    monitor->onRecord(record, &piece, 1);
}

void TrafficMonitorHub::reportText(const String& text, std::uint32_t flags)
{
    PortTrafficRecord record;
    const std::shared_ptr<PortTrafficListener> monitor = listenerAndTime(record.time);
    if (!monitor)
        return;
    record.type = flags != 0 ? kTrafficWarningText : kTrafficText;
    record.tag = kTrafficErrorTag;
    const std::string utf8 = toUtf8(text);
    const PortTrafficPiece piece{reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                 static_cast<std::uint32_t>(utf8.size())};
    monitor->onRecord(record, &piece, 1);
}

} // namespace ulvo
