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
    const bool marked =
        stored.size() >= 2 && stored[stored.size() - 1] == '\3' && stored[stored.size() - 2] == '\0';
    const std::string_view text = stored.substr(0, stored.find('\0'));
    return marked ? std::string(text) : cp1252ToUtf8(text);
}

std::string encodeWide(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    std::string stored;
    stored.reserve(text.size() * 2 + 2);
    for (char16_t c : text)
    {
        stored += static_cast<char>(c & 0xFF);
        stored += static_cast<char>(c >> 8);
    }
    stored.append(2, '\0');
    return stored;
}

std::u16string decodeWide(std::string_view stored)
{
    std::u16string text;
    text.reserve(stored.size() / 2);
    for (std::size_t i = 0; i + 1 < stored.size(); i += 2)
    {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(stored[i]) |
                                             (static_cast<unsigned char>(stored[i + 1]) << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

bool hasSurrogate(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

} // namespace bl5
