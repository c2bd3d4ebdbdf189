#include "dbc_text.h"

#include "os/codepage.h"

#include <cstdint>
#include <cstring>

namespace sdb::dbc
{

namespace
{

bool isUtf8Continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `i`, or 0 (overlong forms, surrogates and values above
// U+10FFFF are not well-formed).
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || i + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!isUtf8Continuation(byte(k)))
            return 0;
    return length;
}

// Eight bytes at a time: texts are mostly ASCII and short.
bool isAsciiText(const std::string& text)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    std::uint64_t high = 0;
    for (; end - at >= 8; at += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        high |= word;
    }
    for (; at < end; ++at)
        high |= static_cast<unsigned char>(*at);
    return (high & 0x8080808080808080u) == 0;
}

} // namespace

bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        if (static_cast<unsigned char>(text[i]) < 0x80)
        {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void repairTextEncoding(std::string& text)
{
    if (isAsciiText(text) || isValidUtf8(text))
        return;
    std::wstring wide;
    std::string converted;
    if (platform::multiByteToWide(platform::kCodePage1252, text.data(), text.size(), wide) &&
        platform::wideToMultiByte(platform::kCodePageUtf8, wide.data(), wide.size(), converted))
        text = std::move(converted);
}

} // namespace sdb::dbc
