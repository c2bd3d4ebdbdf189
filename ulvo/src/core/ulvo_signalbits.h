#pragma once
// Signals packed into CAN frames and logger records. Bit k lies in byte k / 8 at bit k % 8 (bit
// 0 the least significant bit of byte 0); a byte order of 1 is Motorola, any other Intel.
#include <cstdint>

namespace ulvo
{

inline constexpr int kMotorolaByteOrder = 1;

// Motorola: the most significant bit of a signal given by its least significant one.
int motorolaMsbFromLsb(int startBit, int length, int byteOrder);
// Motorola: the least significant bit of a signal given by its most significant one.
int motorolaLsbFromMsb(int startBit, int length, int byteOrder);
// The most significant bit for either byte order.
int msbFromLsb(int startBit, int length, int byteOrder);

// The `width` (1 to 64) bits of `value` from bit `shift` on; 0 for a shift of 64 or more.
std::uint64_t extractBits(std::uint64_t value, int shift, int width);

// Writes byte i of `value` (byte 0 the least significant) to the next output byte for each set
// bit i of `mask`.
void scatterBytes(std::uint64_t value, std::uint8_t mask, std::uint8_t* out);
// Byte i of the result is the next input byte when bit i of `mask` is set, else 0.
std::uint64_t gatherBytesLittleEndian(std::uint8_t mask, const std::uint8_t* in);
// The same with the byte for mask bit i going to result byte 7 - i.
std::uint64_t gatherBytesBigEndian(std::uint8_t mask, const std::uint8_t* in);

} // namespace ulvo
