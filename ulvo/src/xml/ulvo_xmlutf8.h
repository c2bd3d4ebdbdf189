#pragma once
// The text the XML reader walks: UTF-8 bytes. Byte streams are checked once as they are read, each
// invalid or cut-off sequence becoming U+FFFD; wide text is written with the longer sequences of
// the first UTF-8 for what Unicode leaves out (surrogates, values above U+10FFFF), so that every
// wide character comes back as it was. The text is therefore always well formed for these helpers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ulvo
{

// The bytes of the sequence that `lead` starts: 1 to 7.
inline unsigned xmlUtf8Length(char8_t lead)
{
    const int ones = std::countl_one(static_cast<std::uint8_t>(lead));
    return ones < 2 || ones == 8 ? 1u : static_cast<unsigned>(ones);
}

// The character at `p`, whose sequence lies whole before the end of the text; answers its length.
inline unsigned decodeXmlUtf8(const char8_t* p, std::uint32_t& code)
{
    const unsigned length = xmlUtf8Length(*p);
    if (length == 1)
    {
        code = *p;
        return 1;
    }
    code = static_cast<std::uint32_t>(*p) & (0x7Fu >> length);
    for (unsigned i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<std::uint32_t>(p[i]) & 0x3F);
    return length;
}

// Writes the character at `out` (room for 7 bytes); answers the bytes written.
unsigned encodeXmlUtf8(std::uint32_t code, char8_t* out);

// What packing a text needs to know: its characters and all of them or-ed.
struct XmlUtf8Measure
{
    std::size_t characters;
    std::uint32_t bits;
};
XmlUtf8Measure measureXmlUtf8(const char8_t* text, std::size_t length);

// Writes the characters of the text into `out`, one unit each.
template<class Unit>
void decodeXmlUtf8Units(const char8_t* text, std::size_t length, Unit* out)
{
    const char8_t* end = text + length;
    while (text != end)
    {
        std::uint32_t code = 0;
        text += decodeXmlUtf8(text, code);
        *out++ = static_cast<Unit>(code);
    }
}

// Replaces `out` by the characters of the text.
void decodeXmlUtf8(const char8_t* text, std::size_t length, std::wstring& out);

} // namespace ulvo
