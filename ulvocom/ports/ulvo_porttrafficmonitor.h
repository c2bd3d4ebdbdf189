#pragma once
// Hands a copy of every transfer of a port to an attached traffic listener. Without a listener a
// report costs one pass through the lock.
#include "ulvo_clock.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace ulvo
{

// The identity of a frame: CAN ports set flags 1 and bit 31 of the identifier for extended ones.
struct PortFrameId
{
    std::uint32_t identifier = 0;
    std::uint8_t flags = 0;
};

// Record types.
inline constexpr std::uint8_t kTrafficSent = 1;
inline constexpr std::uint8_t kTrafficReceived = 2;
inline constexpr std::uint8_t kTrafficText = 3;
inline constexpr std::uint8_t kTrafficWarningText = 5;
inline constexpr std::uint8_t kTrafficSendError = 7;
inline constexpr std::uint8_t kTrafficReceiveError = 8;
// The tag of error and text records.
inline constexpr std::uint16_t kTrafficErrorTag = 3;

struct PortTrafficRecord
{
    std::int64_t time = 0; // microseconds of the local time of day
    std::uint8_t type = 0;
    std::uint16_t tag = 0;
    std::uint32_t identifier = 0;
    std::uint8_t flags = 0;
};

struct PortTrafficPiece
{
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

// Called on the thread that moved the data, possibly on several at once; record and pieces are
// valid only during the call.
class PortTrafficListener
{
public:
    virtual ~PortTrafficListener();
    virtual void onRecord(const PortTrafficRecord& record, const PortTrafficPiece* pieces,
                          std::size_t pieceCount) = 0;
};

class TrafficMonitorHub
{
public:
    // An empty pointer detaches.
    void attach(std::shared_ptr<PortTrafficListener> monitor);

    // direction 0 sent, 1 received; a non-zero error gives an error record carrying "ERROR".
    void reportTransfer(std::int16_t source, PortFrameId id, int direction, const void* data,
                        std::uint32_t length, std::uint32_t error);
    // A message; non-zero flags mark it as a warning.
    void reportText(const String& text, std::uint32_t flags);

private:
    // The attached listener and, when there is one, the time of the record.
    std::shared_ptr<PortTrafficListener> listenerAndTime(std::int64_t& time);

    std::mutex m_lock;
    MicrosecondClock m_clock;
    std::shared_ptr<PortTrafficListener> m_monitor;
};

} // namespace ulvo
