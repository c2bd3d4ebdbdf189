#include "ulvo_stringconversion.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace ulvo
{
namespace
{

bool isBinaryDigit(wchar_t c)
{
    return c == L'0' || c == L'1';
}

bool isDecimalDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Up to 32 binary digits, ended by white space; the digits before the stop make the number.
bool readBinary32(const String& digits, int& value)
{
    const wchar_t* text = digits.wc_str();
    const std::size_t limit = std::min<std::size_t>(digits.length(), 32);
    std::uint32_t bits = 0;
    std::size_t n = 0;
    for (; n < limit && !detail::isAsciiSpace(text[n]); ++n)
    {
        if (!isBinaryDigit(text[n]))
            return false;
        bits = bits << 1 | (text[n] == L'1');
    }
    // White space before any digit is no number, not zero.
    if (n == 0)
        return false;
    value = static_cast<int>(bits);
    return true;
}

// Its value in `base` (8, 10 or 16), or -1.
int digitValue(wchar_t c, int base)
{
    int digit = -1;
    if (c >= L'0' && c <= L'9')
        digit = c - L'0';
    else if (c >= L'a' && c <= L'f')
        digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        digit = c - L'A' + 10;
    return digit < base ? digit : -1;
}

// An integer as a classic-locale stream reads it, without building one per number: white space,
// one sign, in base 16 an optional "0x", then digits up to the first other character. The wide
// text is read as it is: outside ASCII no character is a digit, a sign or white space in the
// narrow form either. Single bytes above 0x7F are negative chars, no digit either.
template<class Char, class T>
bool readInteger(const Char* c, std::size_t length, int base, T& value)
{
    using Unsigned = std::make_unsigned_t<T>;
    value = 0;
    const Char* const end = c + length;
    while (c != end && detail::isAsciiSpace(*c))
        ++c;
    const bool negative = c != end && *c == L'-';
    if (negative && std::is_unsigned_v<T>)
        return false;
    if (c != end && (*c == L'-' || *c == L'+'))
        ++c;
    // A lone zero is a number; the zero of a "0x" is not.
    bool digits = c != end && *c == L'0';
    if (digits && base == 16 && end - c > 1 && (c[1] == L'x' || c[1] == L'X'))
    {
        digits = false;
        c += 2;
    }
    const Unsigned limit = negative ? Unsigned(0) - static_cast<Unsigned>(std::numeric_limits<T>::min())
                                    : static_cast<Unsigned>(std::numeric_limits<T>::max());
    const auto radix = static_cast<Unsigned>(base);
    // Divided once, not per digit: a magnitude above the cut, or at it with a larger last digit,
    // passes the limit. Base 10 divides by a constant, which costs no division at all.
    const Unsigned cut = base == 10 ? limit / 10 : limit / radix;
    const Unsigned cutDigit = base == 10 ? limit % 10 : limit % radix;
    Unsigned magnitude = 0;
    bool overflow = false;
    for (int digit = 0; c != end && (digit = digitValue(*c, base)) >= 0; ++c)
    {
        digits = true;
        const auto d = static_cast<Unsigned>(digit);
        overflow = overflow || magnitude > cut || (magnitude == cut && d > cutDigit);
        magnitude = magnitude * radix + d;
    }
    if (!digits || overflow)
        return false;
    value = static_cast<T>(negative ? Unsigned(0) - magnitude : magnitude);
    return true;
}

template<class T>
bool streamRead(const String& text, T& value)
{
    value = 0;
    std::istringstream in(toNarrow(text));
    in.imbue(std::locale::classic());
    T read{};
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

template<class Char>
detail::BasicNumberDigits<Char> findNumberDigitsOf(const Char* c, std::size_t n)
{
    const auto marked = [c, n](int base, std::size_t skipped, std::size_t cut = 0) {
        return detail::BasicNumberDigits<Char>{base, c + skipped, n - skipped - cut};
    };
    if (n == 0)
        return {0, c, 0};
    const bool zeroMarker = n >= 2 && c[0] == L'0';
    if (n >= 2 && (c[0] == L'b' || c[0] == L'B') && isBinaryDigit(c[1]))
        return marked(2, 1);
    if (zeroMarker && n >= 3 && (c[1] == L'b' || c[1] == L'B') && isBinaryDigit(c[2]))
        return marked(2, 2);
    if (c[0] == L'$')
        return marked(16, 1);
    if (zeroMarker && (c[1] == L'x' || c[1] == L'X'))
        return marked(16, 2);
    if (c[n - 1] == L'h')
        return marked(16, 0, 1);
    if (isDecimalDigit(c[0]) || c[0] == L'-')
        return marked(10, 0);
    return {0, c, 0};
}

} // namespace

BadStringConversion BadStringConversion::converting(const String& text, const char* typeName)
{
    return BadStringConversion(translate("Converting: \"%1\" to type: %2").arg(text).arg(typeName));
}

BadStringConversion BadStringConversion::unknownBase(int base, const String& text)
{
    return BadStringConversion(translate("Unknown base (%1) for conversion of \"%2\"").arg(base).arg(text));
}

String detectBase(const String& text, int& base)
{
    const detail::NumberDigits digits = detail::findNumberDigits(text);
    base = digits.base;
    return String(digits.first, digits.length);
}

int detectBase(const String& text)
{
    int base = 0;
    detectBase(text, base);
    return base;
}

String splitNumberPrefix(const String& text, int& base)
{
    return detectBase(text, base);
}

int parseInteger(const String& text, bool* ok, int base)
{
    if (text.empty())
        return 0;
    const String digits = base == -1 ? detectBase(text, base) : text;
    if (base != 2 && base != 8 && base != 10 && base != 16)
    {
        if (!ok)
            throw BadStringConversion::unknownBase(base, digits);
        *ok = false;
        return 0;
    }
    int value = 0;
    const bool good = base == 2 ? readBinary32(digits, value) : detail::readNumber(digits, base, value);
    if (ok)
        *ok = good;
    else if (!good)
        throw BadStringConversion::converting(digits, "int");
    return good ? value : 0;
}

namespace detail
{

NumberDigits findNumberDigits(const String& text)
{
    return findNumberDigitsOf(text.wc_str(), text.length());
}

BasicNumberDigits<char> findNumberDigits(const char* text, std::size_t length)
{
    return findNumberDigitsOf(text, length);
}

bool readNumber(const String& text, int base, int& value)
{
    return readInteger(text.wc_str(), text.length(), base, value);
}

bool readNumber(const String& text, int base, long long& value)
{
    return readInteger(text.wc_str(), text.length(), base, value);
}

bool readNumber(const String& text, int base, unsigned long long& value)
{
    return readInteger(text.wc_str(), text.length(), base, value);
}

bool readNumber(const wchar_t* text, std::size_t length, int base, long long& value)
{
    return readInteger(text, length, base, value);
}

bool readNumber(const wchar_t* text, std::size_t length, int base, unsigned long long& value)
{
    return readInteger(text, length, base, value);
}

bool readNumber(const char* text, std::size_t length, int base, long long& value)
{
    return readInteger(text, length, base, value);
}

bool readNumber(const char* text, std::size_t length, int base, unsigned long long& value)
{
    return readInteger(text, length, base, value);
}

bool readNumber(const String& text, float& value)
{
    return streamRead(text, value);
}

bool readNumber(const String& text, double& value)
{
    return streamRead(text, value);
}

} // namespace detail
} // namespace ulvo
