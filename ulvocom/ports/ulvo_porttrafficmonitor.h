#pragma once
// Hands a time-stamped record of every transfer and message of a port to an attached traffic
// listener. Without a listener a report costs one pass through the lock and reads no clock.
#include "ulvo_clock.h"
#include "ulvo_lock.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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

// Called on the thread that moved the data, possibly on several at once and after it was
// replaced; record and pieces are valid only during the call.
class PortTrafficListener
{
public:
    virtual ~PortTrafficListener();
    virtual void onRecord(const PortTrafficRecord& record, const PortTrafficPiece* pieces,
                          std::size_t pieceCount) = 0;
};

class PortTrafficMonitor
{
public:
    // An empty pointer detaches. The previous listener is let go under the lock.
    void setListener(std::shared_ptr<PortTrafficListener> listener);

    // `received` non-zero for a frame received; a non-zero `failure` (the port's error bits)
    // gives an error record carrying "ERROR" instead of the data.
    void reportFrame(std::uint16_t tag, PortFrameId id, int received, const void* data, std::uint32_t length,
                     int failure);
    // Traffic without identifier.
    void reportFrame(std::uint16_t tag, int received, const void* data, std::uint32_t length, int failure);
    // A message; a non-zero status code marks it as a warning.
    void reportText(const String& text, int statusCode);

private:
    // The attached listener and, when there is one, the time of the record.
    std::shared_ptr<PortTrafficListener> listenerAndTime(std::int64_t& time);

    RecursiveLock m_lock;
    MicrosecondClock m_clock;
    std::shared_ptr<PortTrafficListener> m_listener;
};

// The ports' earlier name.
using TrafficMonitorHub = PortTrafficMonitor;

} // namespace ulvo
