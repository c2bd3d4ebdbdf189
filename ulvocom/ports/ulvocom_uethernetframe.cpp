#include "ulvocom_uethernetframe.h"

namespace ulvocom::uethernet
{

void putU16(std::uint8_t* at, std::uint16_t value) noexcept
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* at, std::uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putU64(std::uint8_t* at, std::uint64_t value) noexcept
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t getU16(const std::uint8_t* at) noexcept
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t getU32(const std::uint8_t* at) noexcept
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

std::uint64_t getU64(const std::uint8_t* at) noexcept
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

std::uint8_t checkByte(const std::uint8_t* header) noexcept
{
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < headerSize - 1; ++i)
        check ^= header[i];
    return check;
}

void writeHeader(std::uint8_t* header, std::uint8_t kind, std::uint16_t replyLength,
                 std::uint32_t sequence) noexcept
{
    header[0] = kind;
    putU16(header + 1, replyLength);
    setSequence(header, sequence);
}

void setSequence(std::uint8_t* header, std::uint32_t sequence) noexcept
{
    putU32(header + 3, sequence);
    header[7] = checkByte(header);
}

std::uint32_t sequenceOf(const std::uint8_t* header) noexcept
{
    return getU32(header + 3);
}

bool checkByteValid(const std::uint8_t* header) noexcept
{
    return header[7] == checkByte(header);
}

bool isReply(const std::uint8_t* header) noexcept
{
    return (header[0] & 0x80) != 0;
}

bool isDataReply(const std::uint8_t* header) noexcept
{
    return (header[0] & 0x01) != 0;
}

bool isSyncAcknowledgement(const std::uint8_t* datagram, std::size_t length) noexcept
{
    return length >= headerSize && checkByteValid(datagram) && isReply(datagram) && !isDataReply(datagram);
}

SequenceMatch classifySequence(std::uint32_t reply, std::uint32_t current) noexcept
{
    if (reply == current)
        return SequenceMatch::Current;
    constexpr std::uint32_t window = 0xFFFFFF;
    if (reply - current <= window || (reply < current && current - reply < window))
        return SequenceMatch::Stale;
    return SequenceMatch::Garbage;
}

} // namespace ulvocom::uethernet
