#include "ulvo_stringconversion.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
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

template<class T>
bool streamRead(const String& text, int base, T& value)
{
    value = 0;
    std::istringstream in(toNarrow(text));
    in.imbue(std::locale::classic());
    in >> std::setbase(base);
    if constexpr (std::is_unsigned_v<T>)
    {
        in >> std::ws;
        if (in.peek() == '-')
            return false;
    }
    T read{};
    if (!(in >> read))
        return false;
    value = read;
    return true;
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
    const std::size_t n = text.length();
    const wchar_t* c = text.wc_str();
    base = 0;
    if (n == 0)
        return {};
    const bool zeroMarker = n >= 2 && c[0] == L'0';
    if (n >= 2 && (c[0] == L'b' || c[0] == L'B') && isBinaryDigit(c[1]))
    {
        base = 2;
        return text.mid(1);
    }
    if (zeroMarker && n >= 3 && (c[1] == L'b' || c[1] == L'B') && isBinaryDigit(c[2]))
    {
        base = 2;
        return text.mid(2);
    }
    if (c[0] == L'$')
    {
        base = 16;
        return text.mid(1);
    }
    if (zeroMarker && (c[1] == L'x' || c[1] == L'X'))
    {
        base = 16;
        return text.mid(2);
    }
    if (c[n - 1] == L'h')
    {
        base = 16;
        return text.mid(0, n - 1);
    }
    if ((isDecimalDigit(c[0]) || c[0] == L'-'))
    {
        base = 10;
        return text;
    }
    return {};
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

bool readNumber(const String& text, int base, int& value)
{
    return streamRead(text, base, value);
}

bool readNumber(const String& text, int base, long long& value)
{
    return streamRead(text, base, value);
}

bool readNumber(const String& text, int base, unsigned long long& value)
{
    return streamRead(text, base, value);
}

bool readNumber(const String& text, float& value)
{
    return streamRead(text, 10, value);
}

bool readNumber(const String& text, double& value)
{
    return streamRead(text, 10, value);
}

} // namespace detail
} // namespace ulvo
