#include "bl5_text.h"

#include <cstdint>

namespace bl5
{
namespace
{

// Windows-1252 0x80-0x9F; 0 where the code page defines nothing.
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text; invalid bytes give U+FFFD.
char32_t nextUtf8CodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4)
        return 0xFFFD;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
    {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c > 0x10FFFF ? 0xFFFD : c;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const char32_t c = nextUtf8CodePoint(text, i);
        if (c >= 0x10000)
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char byte : text)
    {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(out, cp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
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

} // namespace bl5
