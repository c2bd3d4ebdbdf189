/*
 * Turns ranges of a track file's UTF-16 units into strings and doubles. Text goes through
 * xmlUnitsText, which joins surrogate pairs into one code point, and is entity-decoded afterwards
 * when that is asked for; xmlAppendText copies directly when no unit needs either step. Numbers
 * are first tried as an exact division, then with std::from_chars, and last with the string
 * class's own conversion, so each way sees only what the one before it refused.
 */
#include "track_xmltext.h"

#include "ulvo_entities.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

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
    // At least one digit must follow the sign, and the same holds after a point and after the
    // exponent mark, so "-", ".5", "5." and "1e" are all refused here.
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
        // The exponent may carry its own sign: the digits of "1e-5" start at index 3, those of
        // "1e5" at index 2.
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

bool isDigitUnit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with an optional fraction, at most 19 of them and a mantissa of at most 2^53: both the
// mantissa and the power of ten are exact doubles, so one division rounds as correctly as the
// stream reader does.
bool readShortDecimal(std::u16string_view units, double& value)
{
    std::size_t at = !units.empty() && (units[0] == u'-' || units[0] == u'+') ? 1 : 0;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    std::size_t run = at;
    for (; at < units.size(); ++at)
    {
        const char16_t c = units[at];
        if (isDigitUnit(c))
        {
            // Nineteen digits stay below 10^19 and so fit in 64 bits: the mantissa cannot wrap
            // before its size is tested after the loop. The limit also keeps `fraction` inside the
            // table of powers. Leading zeros count as digits.
            if (++digits > 19)
                return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - u'0');
            fraction += point ? 1 : 0;
        }
        else if (c == u'.' && !point && at > run)
        {
            // A point needs a digit before it. Moving `run` behind it makes the test after the
            // loop demand a digit after it as well.
            point = true;
            run = at + 1;
        }
        else
            return false;
    }
    // Empty input ends here too, so units[0] can be read below.
    if (at == run || mantissa > (std::uint64_t(1) << 53))
        return false;
    // "-12.50" arrives with mantissa 1250 and fraction 2, gives 12.5 and is then negated. Negating
    // the double rather than the mantissa keeps the sign of "-0".
    value = static_cast<double>(mantissa) / kExactPowersOfTen[fraction];
    if (units[0] == u'-')
        value = -value;
    return true;
}

// Track files hold millions of plain ASCII numbers; anything else goes the general way.
bool readPlainNumber(std::u16string_view units, double& value)
{
    while (!units.empty() && isTrimmedSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && isTrimmedSpace(units.back()))
        units.remove_suffix(1);
    if (readShortDecimal(units, value))
        return true;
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
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over; isPlainNumber has
    // made sure that a digit follows it.
    const char* first = narrow[0] == '+' ? narrow + 1 : narrow;
    const auto read = std::from_chars(first, narrow + units.size(), value);
    // A number outside the range of double, such as "1e999", reports an error here and is left to
    // the general way.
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
            // D83D followed by DE00 adds up to 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment then skips the low half, which would otherwise be added again as U+FFFD.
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

void xmlAppendText(ulvo::String& target, std::u16string_view units, bool decode)
{
    // A single surrogate, or an ampersand when decoding, sends the whole range the slow way. Any
    // other unit stands for exactly one character and can be widened as it is.
    const bool plain = std::none_of(
        units.begin(), units.end(),
        [decode](char16_t c) { return (decode && c == u'&') || isHighSurrogate(c) || isLowSurrogate(c); });
    if (!plain)
    {
        target += decode ? xmlDecodedText(units) : xmlUnitsText(units);
        return;
    }
    if (target.empty())
        target.reserve(units.size());
    // Widening goes through a fixed buffer in pieces: 300 units are appended as 128, 128 and 44.
    wchar_t wide[128];
    while (!units.empty())
    {
        const std::size_t count = std::min(units.size(), std::size(wide));
        std::copy_n(units.begin(), count, wide);
        target.append(wide, count);
        units.remove_prefix(count);
    }
}

double xmlNumber(std::u16string_view units, bool decode)
{
    // A reference is never part of a plain number, so these need no decoding.
    double value = 0.0;
    if (readPlainNumber(units, value))
        return value;
    // References, empty input, text after the number and values out of range end up here.
    ulvo::String text = decode ? xmlDecodedText(units) : xmlUnitsText(units);
    return text.trimLeft().trimRight().toDouble();
}

} // namespace ryn
