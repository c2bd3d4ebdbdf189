#pragma once
// Sixteen bytes at a time for the scans the XML reader makes over every byte of a document, in
// the compiler's portable vector types: the bytes beyond ASCII, line feeds, the end of a value.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ulvo
{

namespace xmlscan
{

using Bytes = std::uint8_t __attribute__((vector_size(16)));
using SignedBytes = std::int8_t __attribute__((vector_size(16)));

// Clang 14 crashes comparing a vector with a char8_t; a plain byte compares the same.
inline std::uint8_t byteOf(char8_t c)
{
    return static_cast<std::uint8_t>(c);
}

inline Bytes load(const char8_t* p)
{
    Bytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// One bit per lane of a comparison's result, the first lane lowest.
inline unsigned markBits(SignedBytes marks)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(marks)));
#else
    unsigned bits = 0;
    for (int lane = 0; lane < 16; ++lane)
        bits |= (marks[lane] != 0 ? 1u : 0u) << lane;
    return bits;
#endif
}

// The index of the first lane set in a comparison's result, or 16.
inline unsigned firstMarked(SignedBytes marks)
{
    return static_cast<unsigned>(std::countr_zero(markBits(marks) | 0x10000u));
}

inline bool anyMarked(SignedBytes marks)
{
    return markBits(marks) != 0;
}

// Writes the block's bytes as 16 characters of four bytes.
inline void widen(Bytes bytes, wchar_t* out)
{
    static_assert(sizeof(wchar_t) == 4);
#if defined(__SSE2__)
    const __m128i block = reinterpret_cast<__m128i>(bytes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(block, zero);
    const __m128i high = _mm_unpackhi_epi8(block, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_unpackhi_epi16(high, zero));
#else
    for (int lane = 0; lane < 16; ++lane)
        out[lane] = static_cast<wchar_t>(bytes[lane]);
#endif
}

// The bytes below 0x20 or from 0x80 on: signed, those are all below 0x20.
inline SignedBytes controlOrHighBytes(Bytes bytes)
{
    return reinterpret_cast<SignedBytes>(bytes) < 0x20;
}

// The bytes from `low` on and below `low` + `count`, in one signed comparison: moved by 0x80 - `low`,
// they are the ones that come out lowest.
inline SignedBytes inRange(Bytes bytes, std::uint8_t low, std::uint8_t count)
{
    const Bytes moved = bytes + static_cast<std::uint8_t>(0x80 - low);
    return reinterpret_cast<SignedBytes>(moved) < static_cast<std::int8_t>(count - 0x80);
}

// Name characters below 128: letters, digits, "_", ":", "." and "-".
inline SignedBytes asciiNameBytes(Bytes bytes)
{
    return inRange(bytes | 0x20, 'a', 26) | inRange(bytes, '0', 11) | inRange(bytes, '-', 2) | (bytes == '_');
}

inline SignedBytes blankBytes(Bytes bytes)
{
    return (bytes == ' ') | (bytes == '\t') | (bytes == '\n') | (bytes == '\r');
}

} // namespace xmlscan

// Each answers where it stopped in [p, end): the first byte that is not such, or end when they
// all are. The last bytes, fewer than a block, go one at a time.

// ASCII name characters.
inline const char8_t* skipXmlAsciiNameBytes(const char8_t* p, const char8_t* end)
{
    for (; end - p >= 16; p += 16)
    {
        const unsigned stop = xmlscan::firstMarked(~xmlscan::asciiNameBytes(xmlscan::load(p)));
        if (stop != 16)
            return p + stop;
    }
    for (; p != end; ++p)
    {
        const char8_t c = *p;
        const bool name = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= ':') || c == '_' ||
                          c == '-' || c == '.';
        if (!name)
            return p;
    }
    return p;
}

// The same for a name that mostly ends at `stop` or `otherStop`: the first of those in the block
// is taken when the name characters end there, which is known later, so that the scan after the
// name need not wait for the name characters to be told apart.
inline const char8_t* skipXmlAsciiNameBytesTo(const char8_t* p, const char8_t* end, char8_t stop,
                                              char8_t otherStop)
{
    if (end - p >= 16)
    {
        const xmlscan::Bytes bytes = xmlscan::load(p);
        const unsigned stops =
            xmlscan::markBits((bytes == xmlscan::byteOf(stop)) | (bytes == xmlscan::byteOf(otherStop)));
        const unsigned others = xmlscan::markBits(~xmlscan::asciiNameBytes(bytes));
        const unsigned first = stops & (0 - stops);
        if (stops != 0 && (others & (first - 1)) == 0)
            return p + std::countr_zero(stops);
    }
    return skipXmlAsciiNameBytes(p, end);
}

// Spaces, tabs, line feeds and carriage returns.
inline const char8_t* skipXmlBlankBytes(const char8_t* p, const char8_t* end)
{
    for (; end - p >= 16; p += 16)
    {
        const unsigned stop = xmlscan::firstMarked(~xmlscan::blankBytes(xmlscan::load(p)));
        if (stop != 16)
            return p + stop;
    }
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

// The byte `c`, or null.
inline const char8_t* findXmlByte(const char8_t* p, const char8_t* end, char8_t c)
{
    for (; end - p >= 16; p += 16)
    {
        const unsigned at = xmlscan::firstMarked(xmlscan::load(p) == xmlscan::byteOf(c));
        if (at != 16)
            return p + at;
    }
    for (; p != end; ++p)
    {
        if (*p == c)
            return p;
    }
    return nullptr;
}

// The closing quote of a value, or null; `plain` tells whether the value is printable ASCII
// without "&" or two spaces in a row, which decoding leaves as it is.
inline const char8_t* findXmlQuotedValueEnd(const char8_t* p, const char8_t* end, char8_t quote, bool& plain)
{
    plain = true;
    // Whether the byte before the block was a space.
    unsigned spaceBefore = 0;
    for (; end - p >= 16; p += 16)
    {
        const xmlscan::Bytes bytes = xmlscan::load(p);
        const unsigned close = xmlscan::firstMarked(bytes == xmlscan::byteOf(quote));
        const unsigned changed = xmlscan::markBits(xmlscan::controlOrHighBytes(bytes) | (bytes == '&'));
        const unsigned spaces = xmlscan::markBits(bytes == ' ');
        // Only what lies before the quote counts.
        const unsigned before = (1u << close) - 1;
        if (((changed | (spaces & ((spaces << 1) | spaceBefore))) & before) != 0)
        {
            plain = false;
            return close != 16 ? p + close : findXmlByte(p + 16, end, quote);
        }
        if (close != 16)
            return p + close;
        spaceBefore = spaces >> 15;
    }
    for (bool afterSpace = spaceBefore != 0; p != end; ++p)
    {
        const char8_t c = *p;
        if (c == quote)
            return p;
        if (c < 0x20 || c >= 0x80 || c == '&' || (c == ' ' && afterSpace))
        {
            plain = false;
            return findXmlByte(p + 1, end, quote);
        }
        afterSpace = c == ' ';
    }
    return nullptr;
}

// Where a space, an ASCII name, "=" and a quoted value lie in a block, offsets from its start.
struct XmlShortAttribute
{
    unsigned nameEnd;
    unsigned value;
    // 16 when the block does not hold the closing quote; `plain` then tells nothing.
    unsigned valueEnd;
    // As findXmlQuotedValueEnd tells it.
    bool plain;
};

// Whether the 16 bytes at `p` start with a space, an attribute name of ASCII name characters, "="
// and a quote, such as ` unit="km/h"`: most attributes, found from one load, so that the scans
// of one attribute do not wait on each other.
inline bool findXmlShortAttribute(const char8_t* p, XmlShortAttribute& attribute)
{
    const xmlscan::Bytes bytes = xmlscan::load(p);
    const unsigned equals = xmlscan::markBits(bytes == '=');
    const unsigned names = xmlscan::markBits(xmlscan::asciiNameBytes(bytes));
    const unsigned spaces = xmlscan::markBits(bytes == ' ');
    const auto nameEnd = static_cast<unsigned>(std::countr_zero(equals | 0x10000u));
    // The name fills the bytes from 1 up to the "=", which a quote follows inside the block.
    if ((spaces & 1) == 0 || nameEnd < 2 || nameEnd > 14 ||
        (names & ((1u << nameEnd) - 1)) != (1u << nameEnd) - 2)
        return false;
    const unsigned doubleQuotes = xmlscan::markBits(bytes == '"');
    const unsigned quotes = (doubleQuotes >> (nameEnd + 1) & 1) != 0 ? doubleQuotes
                            : (xmlscan::markBits(bytes == '\'') >> (nameEnd + 1) & 1) != 0
                                ? xmlscan::markBits(bytes == '\'')
                                : 0;
    if (quotes == 0)
        return false;
    attribute.nameEnd = nameEnd;
    attribute.value = nameEnd + 2;
    const unsigned after = quotes & ~((2u << (nameEnd + 1)) - 1);
    attribute.valueEnd = static_cast<unsigned>(std::countr_zero(after | 0x10000u));
    const unsigned changed =
        xmlscan::markBits(xmlscan::controlOrHighBytes(bytes) | (bytes == '&')) | (spaces & (spaces << 1));
    const unsigned inValue = ((1u << attribute.valueEnd) - 1) & ~((1u << attribute.value) - 1);
    attribute.plain = (changed & inValue) == 0;
    return true;
}

// The length of the ASCII bytes that [p, p + length) starts with.
inline std::size_t xmlAsciiPrefix(const char8_t* p, std::size_t length)
{
    std::size_t i = 0;
    // Most text is ASCII: four blocks are checked at once until one of them is not.
    for (; i + 64 <= length; i += 64)
    {
        const xmlscan::Bytes any = xmlscan::load(p + i) | xmlscan::load(p + i + 16) |
                                   xmlscan::load(p + i + 32) | xmlscan::load(p + i + 48);
        if (xmlscan::anyMarked(any >= 0x80))
            break;
    }
    for (; i + 16 <= length; i += 16)
    {
        const xmlscan::SignedBytes high = xmlscan::load(p + i) >= 0x80;
        if (xmlscan::anyMarked(high))
            return i + xmlscan::firstMarked(high);
    }
    while (i < length && p[i] < 0x80)
        ++i;
    return i;
}

// The line feeds of [begin, end).
inline std::size_t countXmlLineFeeds(const char8_t* begin, const char8_t* end)
{
    std::size_t lines = 0;
    while (end - begin >= 16)
    {
        // Each lane counts down by one per line feed, at most 255 blocks at a time.
        const std::size_t blocks = std::min<std::size_t>(255, static_cast<std::size_t>(end - begin) / 16);
        xmlscan::SignedBytes counts{};
        for (std::size_t k = 0; k < blocks; ++k, begin += 16)
            counts += xmlscan::load(begin) == '\n';
        for (int lane = 0; lane < 16; ++lane)
            lines += static_cast<std::uint8_t>(-counts[lane]);
    }
    for (; begin != end; ++begin)
        lines += *begin == '\n' ? 1 : 0;
    return lines;
}

} // namespace ulvo
