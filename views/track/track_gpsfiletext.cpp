/*
 * Turns a stream into one string of UTF-16 units, reading it in fixed-size chunks. The first chunk
 * settles the encoding by its byte-order mark, and every chunk is then decoded straight onto the
 * end of the string. A sequence cut by a chunk's end is held back and put in front of the next
 * chunk, so that the decoder sees it whole. Malformed input does not stop the work but leaves
 * U+FFFD in the text.
 */
#include "track_gpsfiletext.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <string_view>

namespace ryn
{
namespace
{

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kChunk = 1 << 16;
constexpr std::size_t kAsciiBlock = 16;

enum class Encoding
{
    Utf8,
    Utf16Little,
    Utf16Big,
};

bool isAsciiBlock(const char* bytes)
{
    // Copied rather than cast, since a block may start at any address. The mask tests the top bit
    // of each byte, so the machine's byte order does not matter.
    std::uint64_t words[2];
    std::memcpy(words, bytes, sizeof words);
    return ((words[0] | words[1]) & 0x8080808080808080u) == 0;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point of the well-formed sequence at `at`, or -1; `length` its bytes.
std::int32_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::int32_t code = 0;
    // The smallest code that needs this many bytes. E0 80 80 yields 0, which is below 0x800 and so
    // is refused as overlong.
    std::int32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return -1;
    if (bytes.size() - at < length)
        return -1;
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return -1;
        // Six bits per continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < least || code > 0x10FFFF || surrogate ? -1 : code;
}

// Writes the units of the bytes at `unit` (room for one per byte); answers the end written.
char16_t* decodeUtf8(std::string_view bytes, char16_t* unit)
{
    for (std::size_t at = 0; at < bytes.size();)
    {
        if (bytes.size() - at >= kAsciiBlock && isAsciiBlock(bytes.data() + at))
        {
            for (std::size_t i = 0; i < kAsciiBlock; ++i)
                unit[i] = static_cast<unsigned char>(bytes[at + i]);
            unit += kAsciiBlock;
            at += kAsciiBlock;
            continue;
        }
        std::size_t length = 1;
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Codes from 0x10000 on take two units: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D
        // and 0xDE00.
        const std::int32_t code = byte < 0x80 ? byte : decodeUtf8Sequence(bytes, at, length);
        if (code < 0)
            *unit++ = kReplacement;
        else if (code >= 0x10000)
        {
            *unit++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *unit++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            *unit++ = static_cast<char16_t>(code);
        // A bad sequence advances by one byte whatever `length` was set to, so that a character
        // right behind it survives: E2 41 gives U+FFFD and then "A".
        at += code < 0 ? 1 : length;
    }
    return unit;
}

// An odd last byte of the whole file becomes U+FFFD.
char16_t* decodeUtf16(std::string_view bytes, bool bigEndian, char16_t* unit)
{
    // Units pass through unchanged, surrogates included, so a pair split between two chunks needs
    // no care.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        *unit++ = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0)
        *unit++ = kReplacement;
    return unit;
}

// The bytes at the end of a chunk that may start a sequence the next chunk completes.
std::size_t unfinishedTail(std::string_view bytes, Encoding encoding)
{
    if (encoding != Encoding::Utf8)
        return bytes.size() % 2;
    // Looks back for the last lead byte. A chunk ending in E2 82 finds E2 two bytes back, needs
    // three and holds back 2; one ending in E2 82 AC is complete and holds back 0.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back)
    {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (isContinuation(byte))
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

Encoding takeByteOrderMark(std::string_view& bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    {
        const Encoding encoding = bytes[0] == '\xFE' ? Encoding::Utf16Big : Encoding::Utf16Little;
        bytes.remove_prefix(2);
        return encoding;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return Encoding::Utf8;
}

std::size_t bytesLeft(std::istream& input)
{
    const std::istream::pos_type start = input.tellg();
    std::size_t left = 0;
    if (start != std::istream::pos_type(-1) && input.seekg(0, std::ios::end))
    {
        const std::istream::pos_type end = input.tellg();
        left = end > start ? static_cast<std::size_t>(end - start) : 0;
        input.seekg(start);
    }
    // A failed seek leaves the stream in a failed state, in which the reads that follow would
    // deliver nothing.
    input.clear();
    return left;
}

} // namespace

// Chunk by chunk, so that the file's bytes are never held whole beside its text.
std::u16string decodeGpsTrackFile(std::istream& input)
{
    std::u16string text;
    text.reserve(bytesLeft(input) + 1);
    // At most 3 bytes are held back, so they and a full read always fit.
    char chunk[kChunk + 4];
    std::size_t kept = 0;
    bool first = true;
    Encoding encoding = Encoding::Utf8;
    for (;;)
    {
        input.read(chunk + kept, kChunk);
        const std::size_t count = kept + static_cast<std::size_t>(input.gcount());
        // A short read marks the end. A stream of exactly one chunk takes a second round that
        // reads no bytes.
        const bool last = count < kept + kChunk;
        std::string_view bytes(chunk, count);
        if (first)
            encoding = takeByteOrderMark(bytes);
        first = false;
        // The last chunk holds nothing back, so a cut-off sequence there is decoded into U+FFFD.
        kept = last ? 0 : unfinishedTail(bytes, encoding);
        bytes.remove_suffix(kept);
        const std::size_t end = text.size();
        // Room for the worst case, cut to what was written below. With the size known in advance
        // this stays within the reserved capacity.
        text.resize(end + bytes.size() + 1);
        char16_t* const written = encoding == Encoding::Utf8
                                      ? decodeUtf8(bytes, text.data() + end)
                                      : decodeUtf16(bytes, encoding == Encoding::Utf16Big, text.data() + end);
        text.resize(static_cast<std::size_t>(written - text.data()));
        if (last)
            return text;
        std::memmove(chunk, bytes.data() + bytes.size(), kept);
    }
}

} // namespace ryn
