#pragma once
// The packet format of KPD log memory, shared by the logger core that writes it and the
// processor that reads it back.
#include <cstdint>

namespace ryn::kpd
{

enum PacketType : std::uint8_t
{
    PacketAbsoluteTime = 0,
    PacketTimeForward = 1,
    PacketTimeBackward = 2,
    PacketEvent = 3,
    PacketDataIndex = 4,
    PacketTriggerData = 5,
    PacketTriggerStart = 6,
    PacketLoggerError = 7,
    PacketSetupData = 8,
    PacketMediaStream = 9,
    PacketGroupFirst = 10, // 10-13: 8-bit group index, 14-17: 16-bit
    PacketGroupWideFirst = 14,
    PacketGroupLast = 17,
    PacketText = 18
};

constexpr std::uint8_t kPacketTypeMask = 0x3F;
constexpr std::uint8_t kSizeTypeShift = 6;
constexpr std::uint8_t kEndOfPage = 0xFF;
constexpr std::uint8_t kInvalidSizeType = 3;
constexpr std::uint16_t kErasedRunId = 0xFFFF;
constexpr std::uint16_t kRunNumberMask = 0x7FFF;
constexpr std::uint16_t kWrapToggle = 0x8000;
constexpr std::uint32_t kPageHeaderSize = 2;

enum EventKind : std::uint8_t
{
    EventPower = 0,
    EventSwitch = 1,
    EventLogStart = 2,
    EventMarker = 3,
    EventLoop = 4,
    EventOverrun = 5,
    EventOverrunReset = 6
};

// Event payload: kind, year - 2000, month, packed day and time, then a time delta.
constexpr std::uint32_t kEventFixedSize = 7;
constexpr unsigned kEventDayShift = 27;
constexpr std::uint32_t kEventMillisecondsMask = (1u << kEventDayShift) - 1;

// Data index payload: trigger, clock, group offset, byte offset, time delta.
constexpr std::uint32_t kDataIndexSize = 1 + 4 + 2 + 2 + 8;

// Bytes of a time value written with the fewest little-endian bytes.
constexpr std::uint32_t timeValueBytes(std::uint64_t value)
{
    std::uint32_t bytes = 0;
    while (value != 0)
    {
        ++bytes;
        value >>= 8;
    }
    return bytes;
}

// Bytes of a group packet's time delta: 1 to 4.
constexpr std::uint32_t groupDeltaBytes(std::uint64_t delta)
{
    return delta < 0x100 ? 1 : delta < 0x10000 ? 2 : delta < 0x1000000 ? 3 : 4;
}

constexpr std::uint32_t lengthFieldBytes(std::uint8_t header)
{
    return static_cast<std::uint32_t>(header >> kSizeTypeShift) + 1;
}

} // namespace ryn::kpd
