#pragma once
// The CAN adapter ports: one frame record, one status vocabulary (the PCAN-Basic values) and one
// interface for every adapter family.
#include <cstdint>
#include <span>

#include "ulvo_port.h"

namespace platform::devices
{
struct CanWireFrame;
}

namespace ulvo
{

#pragma pack(push, 1)
struct CanFrame
{
    std::uint32_t identifier = 0; // without flag bits
    // 0 standard data frame, 1 remote frame, 2 extended identifier, 128 adapter status (Shiftec)
    std::uint32_t type = 0;
    std::uint8_t flags = 0; // bit 0 CAN FD, bit 1 bit-rate switch
    std::uint8_t length = 0;
    std::uint8_t data[64] = {};
};
#pragma pack(pop)

inline constexpr std::uint32_t kCanTypeStandard = 0;
inline constexpr std::uint32_t kCanTypeRemote = 1;
inline constexpr std::uint32_t kCanTypeExtended = 2;
inline constexpr std::uint32_t kCanTypeAdapterStatus = 128;
inline constexpr std::uint8_t kCanFlagFd = 0x1;
inline constexpr std::uint8_t kCanFlagBitRateSwitch = 0x2;

struct CanBitRate
{
    std::uint64_t nominal = 0; // arbitration phase, bits per second
    std::uint64_t data = 0;    // CAN FD data phase
};

using CanStatus = std::uint32_t;

inline constexpr CanStatus kCanOk = 0;
inline constexpr CanStatus kCanTransmitBufferFull = 0x1;
inline constexpr CanStatus kCanReceiveOverrun = 0x2;
inline constexpr CanStatus kCanBusWarning = 0x4;
inline constexpr CanStatus kCanBusPassive = 0x8;
inline constexpr CanStatus kCanBusOff = 0x10;
inline constexpr CanStatus kCanQueueEmpty = 0x20;
inline constexpr CanStatus kCanQueueOverrun = 0x40;
inline constexpr CanStatus kCanTransmitQueueFull = 0x80;
inline constexpr CanStatus kCanNotReady = 0x200; // driver missing or port not open for reading
inline constexpr CanStatus kCanUsbOpenFailed = 0x400;
inline constexpr CanStatus kCanNotPresent = 0x1400;
inline constexpr CanStatus kCanHardwareErrors = 0x1C00;
inline constexpr CanStatus kCanNoResources = 0x2000;
inline constexpr CanStatus kCanInvalidParameter = 0x8000;
inline constexpr CanStatus kCanUnknownError = 0x10000;
inline constexpr CanStatus kCanInvalidData = 0x20000;
inline constexpr CanStatus kCanCaution = 0x2000000;
inline constexpr CanStatus kCanOpenFailed = 0x4000000;

// Bits of the monitor's identifier word.
inline constexpr std::uint32_t kCanMonitorExtended = 0x80000000;
inline constexpr std::uint32_t kCanMonitorRemote = 0x40000000;

// One supported rate of an adapter and the code its driver or firmware takes for it.
struct CanRateEntry
{
    std::int32_t code;
    std::uint64_t rate;
};

// The entry for `requested` in a table sorted fastest first: an equal rate, else the nearer of
// the two neighbours with ties going to the slower one; beyond either end the end entry.
const CanRateEntry& nearestCanRate(std::span<const CanRateEntry> table, std::uint64_t requested);

// The status of a failed SocketCAN call (an errno value) in the status vocabulary.
CanStatus canStatusOfErrno(int error);

// Classic CAN FD data length codes.
std::uint8_t canFdLengthOfDlc(std::uint8_t dlc);

class CanPort : public MonitoredPort
{
public:
    ~CanPort() override;

    virtual bool isOpen() = 0;
    // The rate `open` would use.
    virtual CanBitRate nearestBitRate(const CanBitRate& requested) = 0;
    // Closes first when open.
    virtual CanStatus open(const CanBitRate& rate) = 0;
    virtual void close() = 0;
    virtual CanStatus clear() = 0;
    virtual CanStatus status() = 0;
    // Waits up to `timeoutMs` (0: not at all) for one frame. Only on 0 is `frame` filled, and then
    // `timestampNs`, when not null, receives the reception time.
    virtual CanStatus read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs) = 0;
    virtual CanStatus write(const CanFrame& frame) = 0;
    virtual CanStatus reapplySettings();
    // Ends a `read` waiting on another thread.
    virtual void cancelRead() = 0;
    virtual bool isUsable();

protected:
    CanPort() = default;

    // A frame through the monitor under this port's source number, identifier flag byte 1.
    void reportCanFrame(int direction, std::uint32_t identifierWord, const CanFrame& frame,
                        CommsErrors error);
    // A failed transfer: no data, identifier 0.
    void reportCanError(int direction, CommsErrors error);
};

// The wire form of a frame and back; the frame type is left to each adapter's rules.
platform::devices::CanWireFrame canWireFrameOf(const CanFrame& frame);
void copyCanPayload(CanFrame& frame, const platform::devices::CanWireFrame& wire);

} // namespace ulvo
