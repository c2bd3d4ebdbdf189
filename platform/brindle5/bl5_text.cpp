/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and between these and the stored byte
 * forms. The conversions take a short way for ASCII and otherwise pass through a std::wstring by
 * the platform layer's code page calls. The encode functions add the terminator and the decode
 * functions strip it, and decodeNarrow picks the code page by the mark that encodeNarrow leaves.
 * Nothing here keeps state.
 */
#include "bl5_text.h"

#include "os/codepage.h"

#include <algorithm>
#include <cstdint>

namespace bl5
{
namespace
{

// Plain ASCII reads the same in every form, and most stored names and texts are plain ASCII.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string wideToUtf8(const std::wstring& wide)
{
    std::string out;
    platform::wideToMultiByte(platform::kCodePageUtf8, wide.data(), wide.size(), out);
    return out;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    if (isAscii(text))
        return std::u16string(text.begin(), text.end());
    std::wstring wide;
    platform::multiByteToWide(platform::kCodePageUtf8, text.data(), text.size(), wide);
    return platform::wideToUtf16(wide.data(), wide.size());
}

std::string utf16ToUtf8(std::u16string_view text)
{
    if (isAscii(text))
    {
        std::string narrow(text.size(), '\0');
        std::transform(text.begin(), text.end(), narrow.begin(),
                       [](char16_t c) { return static_cast<char>(c); });
        return narrow;
    }
    return wideToUtf8(platform::utf16ToWide(text.data(), text.size()));
}

std::string cp1252ToUtf8(std::string_view text)
{
    if (isAscii(text))
        return std::string(text);
    std::wstring wide;
    platform::multiByteToWide(platform::kCodePage1252, text.data(), text.size(), wide);
    return wideToUtf8(wide);
}

// A text ends at its first zero byte, so whatever follows one is dropped. The two bytes C3 A9 are
// stored as C3 A9 00 03, while "ab" is stored as 61 62 00 with no mark.
std::string encodeNarrow(std::string_view utf8)
{
    std::string stored(utf8.substr(0, utf8.find('\0')));
    bool ascii = true;
    for (char c : stored)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    stored += '\0';
    if (!ascii)
        stored += '\3';
    return stored;
}

std::string decodeNarrow(std::string_view stored)
{
    // The 3 counts as a mark when a zero stands right before it; a text that merely ends in a 3 is
    // still read as Windows-1252.
    const bool marked =
        stored.size() >= 2 && stored[stored.size() - 1] == '\3' && stored[stored.size() - 2] == '\0';
    const std::string_view text = stored.substr(0, stored.find('\0'));
    return marked ? std::string(text) : cp1252ToUtf8(text);
}

std::string encodeWide(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    // Sized once and written byte by byte: little-endian whatever the machine.
    std::string stored(text.size() * 2 + 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        stored[2 * i] = static_cast<char>(text[i] & 0xFF);
        stored[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return stored;
}

// Reading stops at the first zero unit or when fewer than two bytes are left, so a missing
// terminator is accepted and an odd last byte is ignored: 41 00 42 00 43 gives two units.
std::u16string decodeWide(std::string_view stored)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    std::size_t units = 0;
    while (2 * units + 1 < stored.size() && (bytes[2 * units] | bytes[2 * units + 1]) != 0)
        ++units;
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

bool hasSurrogate(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

} // namespace bl5
