#include "ulvo_parser_utf8.h"

#include "ulvo_parser_errors.h"

namespace ulvo::parsers
{

void encodeUtf8(char32_t c, std::string& out)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        throw EncodingException("Can't UTF8 encode a UTF16 surrogate character");
    if (c > 0x10FFFF)
        throw EncodingException("Can't UTF8 encode codepoints larger than 0x10FFFF");
    const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80)
        byte(c);
    else if (c < 0x800)
    {
        byte(0xC0 | c >> 6);
        byte(0x80 | (c & 0x3F));
    }
    else if (c <= 0xFFFF)
    {
        byte(0xE0 | c >> 12);
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
    else
    {
        byte(0xF0 | c >> 18);
        byte(0x80 | (c >> 12 & 0x3F));
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

char32_t decodeUtf8(const char*& position, const char* end)
{
    const auto lead = static_cast<unsigned char>(*position++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        c = lead & 0x1F;
        smallest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        c = lead & 0x0F;
        smallest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        c = lead & 0x07;
        smallest = 0x10000;
    }
    else
        return kReplacementCharacter;
    for (; extra > 0; --extra)
    {
        if (position == end || (static_cast<unsigned char>(*position) & 0xC0) != 0x80)
            return kReplacementCharacter;
        c = c << 6 | (static_cast<unsigned char>(*position++) & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacementCharacter;
    return c;
}

} // namespace ulvo::parsers
