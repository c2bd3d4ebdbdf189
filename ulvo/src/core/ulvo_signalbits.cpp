#include "ulvo_signalbits.h"

namespace ulvo
{

namespace
{

// Reverses the bit order inside the byte; % truncates like the numbering's own remainder.
int flipBitInByte(int bit)
{
    return bit - 2 * (bit % 8) + 7;
}

} // namespace

int motorolaMsbFromLsb(int startBit, int length, int byteOrder)
{
    if (byteOrder != kMotorolaByteOrder)
        return startBit;
    return flipBitInByte(flipBitInByte(startBit) - length + 1);
}

int motorolaLsbFromMsb(int startBit, int length, int byteOrder)
{
    if (byteOrder != kMotorolaByteOrder)
        return startBit;
    return flipBitInByte(flipBitInByte(startBit) + length - 1);
}

int msbFromLsb(int startBit, int length, int byteOrder)
{
    if (byteOrder == kMotorolaByteOrder)
        return motorolaMsbFromLsb(startBit, length, byteOrder);
    return startBit + length - 1;
}

std::uint64_t extractBits(std::uint64_t value, int shift, int width)
{
    // Shifting a 64-bit value by 64 is undefined; the bits are simply gone.
    if (shift < 0 || shift >= 64 || width <= 0)
        return 0;
    const std::uint64_t shifted = value >> shift;
    return width >= 64 ? shifted : shifted & ((std::uint64_t(1) << width) - 1);
}

void scatterBytes(std::uint64_t value, std::uint8_t mask, std::uint8_t* out)
{
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t gatherBytesLittleEndian(std::uint8_t mask, const std::uint8_t* in)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            value |= std::uint64_t(*in++) << (8 * i);
    return value;
}

std::uint64_t gatherBytesBigEndian(std::uint8_t mask, const std::uint8_t* in)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            value |= std::uint64_t(*in++) << (8 * (7 - i));
    return value;
}

} // namespace ulvo
