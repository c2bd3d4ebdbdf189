#pragma once
// Character classes of the definition-file lexers, on code points.
namespace ulvo::parsers
{

constexpr bool isAsciiSpace(char32_t c)
{
    return c == U' ' || (c >= 9 && c <= 13);
}

constexpr bool isWhiteSpace(char32_t c)
{
    return isAsciiSpace(c) || c == 160 || c == 0xFEFF || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr bool isLineFeed(char32_t c)
{
    return c == U'\n';
}

constexpr bool isCarriageReturn(char32_t c)
{
    return c == U'\r';
}

constexpr bool isLineBreak(char32_t c)
{
    return isLineFeed(c) || isCarriageReturn(c);
}

constexpr bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

constexpr bool isHexLetter(char32_t c)
{
    return (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

constexpr bool isHexDigit(char32_t c)
{
    return isDigit(c) || isHexLetter(c);
}

// 0 to 15; only meaningful for hexadecimal digits.
constexpr int hexValue(char32_t c)
{
    if (isDigit(c))
        return static_cast<int>(c - U'0');
    return static_cast<int>((c | 0x20) - U'a') + 10;
}

constexpr bool isLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

constexpr bool isSign(char32_t c)
{
    return c == U'+' || c == U'-';
}

constexpr bool inRange(char32_t c, char low, char high)
{
    return c >= static_cast<unsigned char>(low) && c <= static_cast<unsigned char>(high);
}

// Code points from 128 up become 255.
constexpr char32_t toAscii(char32_t c)
{
    return c < 128 ? c : 255;
}

// Code points beyond the basic plane and surrogates become U+FFFD.
constexpr char32_t toUcs2(char32_t c)
{
    return c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}

} // namespace ulvo::parsers
