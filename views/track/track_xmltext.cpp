#include "track_xmltext.h"

#include "ulvo_entities.h"

#include <charconv>
#include <cstddef>

namespace ryn
{
namespace
{

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(const char* text, std::size_t at, std::size_t size)
{
    while (at < size && isAsciiDigit(text[at]))
        ++at;
    return at;
}

// A sign, digits, optionally a fraction and an exponent, and nothing else: the numbers the
// stream reader and std::from_chars read the same, correctly rounded.
bool isPlainNumber(const char* text, std::size_t size)
{
    std::size_t at = size > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t next = skipDigits(text, at, size);
    if (next == at)
        return false;
    if (next < size && text[next] == '.')
    {
        at = next + 1;
        next = skipDigits(text, at, size);
        if (next == at)
            return false;
    }
    if (next < size && (text[next] == 'e' || text[next] == 'E'))
    {
        at = next + 1 < size && (text[next + 1] == '-' || text[next + 1] == '+') ? next + 2 : next + 1;
        next = skipDigits(text, at, size);
        if (next == at)
            return false;
    }
    return next == size;
}

bool isTrimmedSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Track files hold millions of plain ASCII numbers; anything else goes the general way.
bool readPlainNumber(std::u16string_view units, double& value)
{
    while (!units.empty() && isTrimmedSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && isTrimmedSpace(units.back()))
        units.remove_suffix(1);
    char narrow[64];
    if (units.empty() || units.size() >= sizeof narrow)
        return false;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] >= 128)
            return false;
        narrow[i] = static_cast<char>(units[i]);
    }
    if (!isPlainNumber(narrow, units.size()))
        return false;
    const char* first = narrow[0] == '+' ? narrow + 1 : narrow;
    const auto read = std::from_chars(first, narrow + units.size(), value);
    return read.ec == std::errc() && read.ptr == narrow + units.size();
}

} // namespace

ulvo::String xmlUnitsText(std::u16string_view units)
{
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        if (isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1]))
        {
            text += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else if (isHighSurrogate(c) || isLowSurrogate(c))
            text += L'\xFFFD';
        else
            text += static_cast<wchar_t>(c);
    }
    return ulvo::String(text);
}

ulvo::String xmlDecodedText(std::u16string_view units)
{
    ulvo::String text = xmlUnitsText(units);
    return units.find(u'&') == std::u16string_view::npos ? text : ulvo::unescapeEntities(text);
}

double xmlNumber(std::u16string_view units, bool decode)
{
    double value = 0.0;
    if ((!decode || units.find(u'&') == std::u16string_view::npos) && readPlainNumber(units, value))
        return value;
    ulvo::String text = decode ? xmlDecodedText(units) : xmlUnitsText(units);
    return text.trimLeft().trimRight().toDouble();
}

} // namespace ryn
