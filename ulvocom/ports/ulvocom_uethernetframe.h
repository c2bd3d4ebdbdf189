#pragma once
// The 8-byte header that starts every datagram between the program and an Ethernet ECU:
// kind, reply length, sequence number (little-endian) and an XOR check byte.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ulvocom::uethernet
{

inline constexpr std::size_t headerSize = 8;
// Receive buffers hold this much, so no datagram of the link is longer.
inline constexpr std::size_t maxDatagram = 576;

inline constexpr std::uint8_t kindCommand = 0xFB;
inline constexpr std::uint8_t kindSync = 0xFE;
inline constexpr std::uint8_t kindRaw = 0xFF;

using Header = std::array<std::uint8_t, headerSize>;

std::uint8_t checkByte(const std::uint8_t* header) noexcept;
// Writes kind, reply length, sequence and check byte.
void writeHeader(std::uint8_t* header, std::uint8_t kind, std::uint16_t replyLength,
                 std::uint32_t sequence) noexcept;
// Replaces the sequence of a finished header and renews its check byte.
void setSequence(std::uint8_t* header, std::uint32_t sequence) noexcept;
std::uint32_t sequenceOf(const std::uint8_t* header) noexcept;

bool checkByteValid(const std::uint8_t* header) noexcept;
bool isReply(const std::uint8_t* header) noexcept;
bool isDataReply(const std::uint8_t* header) noexcept;
// A reply with a valid header that acknowledges a sync frame.
bool isSyncAcknowledgement(const std::uint8_t* datagram, std::size_t length) noexcept;

enum class SequenceMatch
{
    Current,
    Stale,
    Garbage
};

// Where a data reply's sequence number stands against the current one: replies up to 0xFFFFFF
// ahead or behind are stale (late or of an abandoned exchange); anything else is garbage.
SequenceMatch classifySequence(std::uint32_t reply, std::uint32_t current) noexcept;

void putU16(std::uint8_t* at, std::uint16_t value) noexcept;
void putU32(std::uint8_t* at, std::uint32_t value) noexcept;
void putU64(std::uint8_t* at, std::uint64_t value) noexcept;
std::uint16_t getU16(const std::uint8_t* at) noexcept;
std::uint32_t getU32(const std::uint8_t* at) noexcept;
std::uint64_t getU64(const std::uint8_t* at) noexcept;

} // namespace ulvocom::uethernet
