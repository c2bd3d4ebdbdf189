#include "ulvo_pageecc.h"

#include <bit>
#include <cstring>

namespace ulvo
{
namespace
{

static_assert(std::endian::native == std::endian::little, "blocks are read as little-endian words");

int parity(std::uint64_t value)
{
    return std::popcount(value) & 1;
}

// Bits of `high` and `low` interleaved, high first: h3 l3 h2 l2 ... for `bits` bit pairs.
std::uint8_t interleave(unsigned high, unsigned low, int bits)
{
    unsigned out = 0;
    for (int k = bits - 1; k >= 0; --k)
        out = (out << 2) | (((high >> k) & 1) << 1) | ((low >> k) & 1);
    return static_cast<std::uint8_t>(out);
}

} // namespace

// The block is taken as 32 little-endian words: byte i is byte i % 8 of word i / 8, so index
// bits 3-7 select words and bits 0-2 select bytes within the XOR of all words.
void computeBlockEcc(const std::uint8_t* block, std::uint8_t* code)
{
    std::uint64_t all = 0;
    std::uint64_t wordBit[5] = {};
    for (unsigned j = 0; j < 32; ++j)
    {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * j, 8);
        all ^= word;
        for (unsigned k = 0; k < 5; ++k)
            wordBit[k] ^= word & (0 - static_cast<std::uint64_t>((j >> k) & 1));
    }
    // LA: bit k is the parity of the bytes whose index has bit k set.
    unsigned la =
        static_cast<unsigned>(parity(all & 0xFF00FF00FF00FF00) | parity(all & 0xFFFF0000FFFF0000) << 1 |
                              parity(all & 0xFFFFFFFF00000000) << 2);
    for (unsigned k = 0; k < 5; ++k)
        la |= static_cast<unsigned>(parity(wordBit[k])) << (k + 3);
    std::uint8_t c = 0;
    for (unsigned b = 0; b < 8; ++b)
        c ^= static_cast<std::uint8_t>(all >> (8 * b));
    // LB uses 255 - i, the complement of i: it differs from LA where an odd number of bytes
    // has odd parity. CA uses 7 - k likewise against CB.
    const unsigned lb = la ^ (parity(c) ? 0xFFu : 0u);
    unsigned cb = 0;
    for (unsigned k = 0; k < 8; ++k)
    {
        if ((c >> k) & 1)
            cb ^= k;
    }
    const unsigned ca = cb ^ (parity(c) ? 7u : 0u);
    code[0] = static_cast<std::uint8_t>(~interleave(la >> 4, lb >> 4, 4));
    code[1] = static_cast<std::uint8_t>(~interleave(la & 15, lb & 15, 4));
    code[2] = static_cast<std::uint8_t>(~(interleave(cb, ca, 3) << 2));
}

std::uint8_t correctBlock(std::uint8_t* block, const std::uint8_t* code)
{
    std::uint8_t computed[kEccCodeSize];
    computeBlockEcc(block, computed);
    const std::uint8_t x[kEccCodeSize] = {static_cast<std::uint8_t>(computed[0] ^ code[0]),
                                          static_cast<std::uint8_t>(computed[1] ^ code[1]),
                                          static_cast<std::uint8_t>(computed[2] ^ code[2])};
    const int n = eccBitCount(x);
    if (n == 0)
        return kEccClean;
    if (n == 1)
        return kEccCodeDamaged;
    // One flipped data bit changes exactly one bit of every parity pair; eleven bits spread any
    // other way come from several errors and must not be "repaired".
    const std::uint32_t pairs = (std::uint32_t(x[0]) << 16) | (std::uint32_t(x[1]) << 8) | x[2];
    if (n != 11 || ((pairs ^ (pairs >> 1)) & 0x555554) != 0x555554)
        return kEccUncorrectable;
    const auto odd = [](std::uint8_t v)
    { return ((v >> 7) & 1) << 3 | ((v >> 5) & 1) << 2 | ((v >> 3) & 1) << 1 | ((v >> 1) & 1); };
    const unsigned byteIndex = static_cast<unsigned>(odd(x[0]) << 4 | odd(x[1]));
    const unsigned bit = static_cast<unsigned>(odd(x[2]) >> 1);
    block[byteIndex] ^= static_cast<std::uint8_t>(1u << bit);
    return kEccCorrected;
}

std::uint8_t correctPage(std::uint8_t* data, std::uint32_t length, const std::uint8_t* codes)
{
    std::uint8_t result = kEccClean;
    for (std::uint32_t block = 0; block < length / kEccBlockSize; ++block)
    {
        const std::uint8_t blockResult =
            correctBlock(data + block * kEccBlockSize, codes + block * kEccCodeSize);
        if (blockResult >= kEccCodeDamaged)
            return blockResult;
        if (blockResult == kEccCorrected)
            result = kEccCorrected;
    }
    return result;
}

int bitCount(std::uint8_t value)
{
    return std::popcount(value);
}

int eccBitCount(const std::uint8_t* code)
{
    return bitCount(code[0]) + bitCount(code[1]) + bitCount(code[2]);
}

} // namespace ulvo
