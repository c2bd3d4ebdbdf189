/*
 * Packs a block into literals, back references and byte runs, and unpacks it again. After one flag
 * byte the data comes in groups of up to 16 items behind a big-endian control word, whose bits,
 * from the top, tell a literal (0) from a coded item (1). The compressor tries a run first, then a
 * hashed match, then a literal, and stores the block unchanged once the output outgrows the input.
 * The decompressor checks items against both lengths, so one that would overrun either raises an
 * exception.
 */
#include "ulvo_lzrw1.h"

#include <algorithm>
#include <cstring>

namespace ulvo
{
namespace
{

constexpr unsigned char kFlagCompressed = 0x40;
constexpr unsigned char kFlagCopy = 0x80;
constexpr std::uint16_t kEmpty = 0xFFFF;
constexpr unsigned kGroupItems = 16;
constexpr std::uint64_t kMinRun = 16;
// Keeps the high byte of the stored count below 16, so that the offset field of a run item reads
// as zero, which marks it as a run. At 4095 the count is 4079, or 0x0FEF.
constexpr std::uint64_t kMaxRun = 4095;
constexpr std::uint64_t kMinMatch = 3;
constexpr std::uint64_t kMaxMatch = 18;
constexpr std::int64_t kMaxOffset = 4095;

struct Match
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

std::uint64_t runLength(const unsigned char* in, std::uint64_t pos, std::uint64_t len)
{
    const std::uint64_t end = std::min(len, pos + kMaxRun);
    std::uint64_t i = pos + 1;
    while (i < end && in[i] == in[pos])
        ++i;
    return i - pos;
}

// Maps three bytes to one of 4096 slots: "abc" gives the key 0x6743 and slot 2749. Different
// prefixes can share a slot, so findMatch compares the bytes themselves.
unsigned hashIndex(const unsigned char* p)
{
    const auto key = static_cast<std::uint16_t>((((p[0] << 4) ^ p[1]) << 4) ^ p[2]);
    return (static_cast<std::uint16_t>(key * 40543u) >> 4) & 0xFFF;
}

// Positions are kept in 16 bits and read back signed, so only candidates below 32768 can match.
Match findMatch(std::array<std::uint16_t, 4096>& table, const unsigned char* in, std::uint64_t pos,
                std::uint64_t len)
{
    if (len - pos < kMinMatch)
        return {};
    std::uint16_t& entry = table[hashIndex(in + pos)];
    Match match;
    if (entry != kEmpty)
    {
        const std::int64_t candidate = static_cast<std::int16_t>(entry);
        const std::int64_t distance = static_cast<std::int64_t>(pos) - candidate;
        if (candidate >= 0 && distance > 0 && distance <= kMaxOffset)
        {
            std::uint64_t count = 0;
            // The match may reach past pos and overlap the bytes it describes; the decompressor
            // copies byte by byte, so this unpacks correctly.
            while (count < kMaxMatch && pos + count < len && in[candidate + count] == in[pos + count])
                ++count;
            if (count >= kMinMatch)
                match = {static_cast<std::uint64_t>(distance), count};
        }
    }
    entry = static_cast<std::uint16_t>(pos);
    return match;
}

void storeWord(unsigned char* at, std::uint32_t word)
{
    at[0] = static_cast<unsigned char>(word >> 8);
    at[1] = static_cast<unsigned char>(word);
}

void require(bool condition)
{
    if (!condition)
        throw LZRW1Exception();
}

} // namespace

LZRW1Exception::LZRW1Exception() : Exception("Corrupted file in Decompress().") {}

std::uint64_t LZRW1Compressor::compress(const char* src, char* dst, std::uint64_t len)
{
    m_table.fill(kEmpty);
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    auto* out = reinterpret_cast<unsigned char*>(dst);
    out[0] = kFlagCompressed;
    std::uint64_t controlAt = 1;
    std::uint64_t o = 3;
    std::uint64_t i = 0;
    unsigned items = 0;
    std::uint32_t control = 0;
    // A round starts with o <= len and adds at most a 2-byte control word and a 4-byte item, which
    // gives the bound of len + 6.
    while (i < len && o <= len)
    {
        if (items == kGroupItems)
        {
            storeWord(out + controlAt, control);
            controlAt = o;
            o += 2;
            items = 0;
            control = 0;
        }
        ++items;
        control <<= 1;
        const std::uint64_t run = runLength(in, i, len);
        if (run >= kMinRun)
        {
            // Twenty bytes of 'a' become the item 00 00 04 61, and the whole block is 40 80 00 00
            // 00 04 61.
            out[o] = 0;
            storeWord(out + o + 1, static_cast<std::uint32_t>(run - kMinRun));
            out[o + 3] = in[i];
            o += 4;
            control |= 1;
            i += run;
            continue;
        }
        const Match match = findMatch(m_table, in, i, len);
        if (match.length >= kMinMatch)
        {
            storeWord(out + o, static_cast<std::uint32_t>(match.offset << 4 | (match.length - kMinMatch)));
            o += 2;
            control |= 1;
            i += match.length;
        }
        else
        {
            out[o++] = in[i++];
        }
    }
    // Moves the bits of a partial group to the top, where the decompressor starts reading: 5 items
    // are shifted by 11.
    storeWord(out + controlAt, control << (kGroupItems - items));
    if (o <= len)
        return o;
    out[0] = kFlagCopy;
    if (len > 0)
        std::memcpy(out + 1, in, len);
    return len + 1;
}

std::uint64_t lzrw1Decompress(const char* src, char* dst, std::uint64_t srcLen, std::uint64_t dstCapacity)
{
    if (srcLen == 0)
        return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    auto* out = reinterpret_cast<unsigned char*>(dst);
    if (in[0] == kFlagCopy)
    {
        const std::uint64_t count = srcLen - 1;
        require(count <= dstCapacity);
        if (count > 0)
            std::memcpy(out, in + 1, count);
        return count;
    }
    if (srcLen <= 3)
        return 0;
    std::uint32_t control = in[1] << 8 | in[2];
    unsigned bits = kGroupItems;
    std::uint64_t i = 3;
    std::uint64_t o = 0;
    while (i < srcLen)
    {
        if (bits == 0)
        {
            require(srcLen - i >= 2);
            control = in[i] << 8 | in[i + 1];
            i += 2;
            bits = kGroupItems;
            if (i == srcLen)
                break;
        }
        if ((control & 0x8000) == 0)
        {
            require(o < dstCapacity);
            out[o++] = in[i++];
        }
        else
        {
            require(srcLen - i >= 2);
            const std::uint64_t offset = in[i] << 4 | in[i + 1] >> 4;
            if (offset != 0)
            {
                const std::uint64_t length = (in[i + 1] & 0x0Fu) + kMinMatch;
                // o never exceeds dstCapacity, so the subtraction cannot wrap.
                require(offset <= o && length <= dstCapacity - o);
                // The copy has to go forward one byte at a time, because source and target may
                // overlap: offset 1 with length 5 repeats the last byte five times.
                for (const std::uint64_t end = o + length; o < end; ++o)
                    out[o] = out[o - offset];
                i += 2;
            }
            else
            {
                require(srcLen - i >= 4);
                const std::uint64_t run = (in[i + 1] << 8 | in[i + 2]) + kMinRun;
                require(run <= dstCapacity - o);
                std::memset(out + o, in[i + 3], run);
                o += run;
                i += 4;
            }
        }
        control <<= 1;
        --bits;
    }
    return o;
}

} // namespace ulvo
