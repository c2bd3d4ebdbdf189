#include "ulvo_gost.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ulvo::hash
{

namespace
{

using Words = std::array<std::uint32_t, 8>;
using HalfWords = std::array<std::uint16_t, 16>;

constexpr std::size_t kBlockSize = 32;

// id-GostR3411-94-TestParamSet: S-box i substitutes the i-th nibble, least significant first.
constexpr std::uint8_t kSBoxes[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// One table per byte of the round input: both nibble substitutions of that byte, already rotated
// left by 11 bits as the round function requires.
constexpr std::array<std::array<std::uint32_t, 256>, 4> makeTables()
{
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (int byte = 0; byte < 4; ++byte)
        for (std::uint32_t a = 0; a < 16; ++a)
            for (std::uint32_t b = 0; b < 16; ++b)
            {
                const std::uint32_t substituted =
                    std::uint32_t(kSBoxes[2 * byte + 1][a]) << 4 | kSBoxes[2 * byte][b];
                tables[byte][16 * a + b] = std::rotl(substituted << (8 * byte), 11);
            }
    return tables;
}

constexpr auto kTables = makeTables();

// The constant C3 of the key generation; C2 and C4 are zero.
constexpr Words kC3 = {0xFF00FF00, 0xFF00FF00, 0x00FF00FF, 0x00FF00FF,
                       0x00FFFF00, 0xFF0000FF, 0x000000FF, 0xFF00FFFF};

std::uint32_t roundFunction(std::uint32_t x)
{
    return kTables[0][x & 0xFF] ^ kTables[1][(x >> 8) & 0xFF] ^ kTables[2][(x >> 16) & 0xFF] ^
           kTables[3][x >> 24];
}

// GOST 28147-89 in simple substitution mode over the 64-bit block (low, high).
void encrypt(const Words& key, std::uint32_t& low, std::uint32_t& high)
{
    std::uint32_t n1 = low;
    std::uint32_t n2 = high;
    for (int round = 0; round < 32; ++round)
    {
        const std::uint32_t k = round < 24 ? key[round % 8] : key[7 - round % 8];
        const std::uint32_t t = n2 ^ roundFunction(n1 + k);
        n2 = n1;
        n1 = t;
    }
    low = n2;
    high = n1;
}

std::uint8_t byteOf(const Words& y, int n)
{
    return static_cast<std::uint8_t>(y[n / 4] >> (8 * (n % 4)));
}

Words operator^(const Words& a, const Words& b)
{
    Words r;
    for (int i = 0; i < 8; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

// A(y4 || y3 || y2 || y1) = (y1 ^ y2) || y4 || y3 || y2, over 64-bit parts.
Words transformA(const Words& y)
{
    return {y[2], y[3], y[4], y[5], y[6], y[7], y[0] ^ y[2], y[1] ^ y[3]};
}

// P: byte i + 4k of the result is byte 8i + k of the input (i 0..3, k 0..7).
Words transformP(const Words& y)
{
    Words r{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 8; ++k)
        {
            const int n = i + 4 * k;
            r[n / 4] |= std::uint32_t(byteOf(y, 8 * i + k)) << (8 * (n % 4));
        }
    return r;
}

HalfWords toHalfWords(const Words& y)
{
    HalfWords r;
    for (int i = 0; i < 16; ++i)
        r[i] = static_cast<std::uint16_t>(y[i / 2] >> (16 * (i % 2)));
    return r;
}

// psi(y16 || ... || y1) = (y1 ^ y2 ^ y3 ^ y4 ^ y13 ^ y16) || y16 || ... || y2, applied `times` times.
void psi(HalfWords& y, int times)
{
    for (; times > 0; --times)
    {
        const std::uint16_t top = y[0] ^ y[1] ^ y[2] ^ y[3] ^ y[12] ^ y[15];
        std::copy(y.begin() + 1, y.end(), y.begin());
        y[15] = top;
    }
}

void xorInto(HalfWords& y, const Words& x)
{
    const HalfWords h = toHalfWords(x);
    for (int i = 0; i < 16; ++i)
        y[i] ^= h[i];
}

// The step function: H = psi^61(H ^ psi(M ^ psi^12(S))), S the four parts of H enciphered under
// the keys derived from H and M.
void compressWords(Words& hash, const Words& message)
{
    Words keys[4];
    Words u = hash;
    Words v = message;
    keys[0] = transformP(u ^ v);
    for (int j = 1; j < 4; ++j)
    {
        u = transformA(u);
        if (j == 2)
            u = u ^ kC3;
        v = transformA(transformA(v));
        keys[j] = transformP(u ^ v);
    }

    Words s = hash;
    for (int i = 0; i < 4; ++i)
        encrypt(keys[i], s[2 * i], s[2 * i + 1]);

    HalfWords mixed = toHalfWords(s);
    psi(mixed, 12);
    xorInto(mixed, message);
    psi(mixed, 1);
    xorInto(mixed, hash);
    psi(mixed, 61);
    for (int i = 0; i < 8; ++i)
        hash[i] = std::uint32_t(mixed[2 * i]) | std::uint32_t(mixed[2 * i + 1]) << 16;
}

Words loadWords(const std::uint8_t* block)
{
    Words m;
    for (int i = 0; i < 8; ++i)
        m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    return m;
}

} // namespace

void GostR3411::compress(std::uint32_t* hash, const std::uint32_t* message)
{
    Words h;
    Words m;
    std::copy_n(hash, 8, h.begin());
    std::copy_n(message, 8, m.begin());
    compressWords(h, m);
    std::copy(h.begin(), h.end(), hash);
}

void GostR3411::absorbBlock(const std::uint8_t* block, std::uint32_t bits)
{
    const Words m = loadWords(block);
    std::uint32_t carry = 0;
    for (int i = 0; i < 8; ++i)
    {
        const std::uint64_t s = std::uint64_t(m_sum[i]) + m[i] + carry;
        m_sum[i] = static_cast<std::uint32_t>(s);
        carry = static_cast<std::uint32_t>(s >> 32);
    }
    compressWords(m_hash, m);
    m_length[0] += bits;
    if (m_length[0] < bits)
        ++m_length[1];
}

void GostR3411::update(const void* data, std::uint64_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint64_t j = std::min<std::uint64_t>(kBlockSize - m_partialCount, count);
    if (j > 0)
        std::memcpy(m_partial.data() + m_partialCount, bytes, j);
    m_partialCount += j;
    if (m_partialCount < kBlockSize)
        return;
    absorbBlock(m_partial.data(), 8 * kBlockSize);
    // A last whole block stays buffered, so that final always has the message's tail at hand.
    for (; j + kBlockSize < count; j += kBlockSize)
        absorbBlock(bytes + j, 8 * kBlockSize);
    m_partialCount = count - j;
    if (m_partialCount > 0)
        std::memcpy(m_partial.data(), bytes + j, m_partialCount);
}

void GostR3411::final(std::uint8_t* digest)
{
    if (m_partialCount > 0)
    {
        std::fill(m_partial.begin() + m_partialCount, m_partial.end(), 0);
        absorbBlock(m_partial.data(), static_cast<std::uint32_t>(8 * m_partialCount));
    }
    compressWords(m_hash, m_length);
    compressWords(m_hash, m_sum);
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<std::uint8_t>(m_hash[i] >> (8 * b));
}

std::string GostR3411::toText(const std::uint8_t* digest)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint32_t word : loadWords(digest))
    {
        if (!text.empty())
            text += ' ';
        int shift = 28;
        while (shift > 0 && (word >> shift) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            text += kDigits[(word >> shift) & 0xF];
    }
    return text;
}

} // namespace ulvo::hash
