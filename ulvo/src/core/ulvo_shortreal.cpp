#include "ulvo_shortreal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace ulvo
{
namespace
{

constexpr double kDecimalScales[] = {1.0, 10.0, 100.0, 1000.0};
// Below 10^15 a decimal has at most 15 significant digits, and no two such decimals round to the
// same double: the one found is the only one of its length and none shorter exists.
constexpr double kShortDecimalLimit = 1e15;
// The smallest magnitude whose thousandths are a whole number of at least one digit.
constexpr double kShortDecimalLeast = 1e-3;

char* repeatChar(char* out, char c, int count)
{
    for (; count > 0; --count)
        *out++ = c;
    return out;
}

char* copyDigits(char* out, const char* digits, int count)
{
    for (int i = 0; i < count; ++i)
        *out++ = digits[i];
    return out;
}

// `whole` times 10^-`decimals`, as the printf forms would write its digits: fixed, unless the
// exponent form is shorter.
char* writeShortDecimal(char* out, bool negative, std::uint64_t whole, int decimals)
{
    int zeros = 0;
    while (whole % 10 == 0)
    {
        whole /= 10;
        ++zeros;
    }
    char digits[24];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
    // The power of ten of the first digit; here it lies between -3 and 15.
    const int exponent = count - 1 + zeros - decimals;
    const int fixedLength =
        exponent >= 0 ? (count <= exponent + 1 ? exponent + 1 : count + 1) : count + 1 - exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 4;
    if (negative)
        *out++ = '-';
    if (fixedLength <= scientificLength)
    {
        if (exponent < 0)
        {
            *out++ = '0';
            *out++ = '.';
            out = repeatChar(out, '0', -exponent - 1);
            return copyDigits(out, digits, count);
        }
        if (count <= exponent + 1)
            return repeatChar(copyDigits(out, digits, count), '0', exponent + 1 - count);
        out = copyDigits(out, digits, exponent + 1);
        *out++ = '.';
        return copyDigits(out, digits + exponent + 1, count - exponent - 1);
    }
    *out++ = digits[0];
    if (count > 1)
    {
        *out++ = '.';
        out = copyDigits(out, digits + 1, count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int power = exponent < 0 ? -exponent : exponent;
    *out++ = static_cast<char>('0' + power / 10);
    *out++ = static_cast<char>('0' + power % 10);
    return out;
}

} // namespace

char* toShortestChars(char* first, char* last, double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude >= kShortDecimalLeast && magnitude < kShortDecimalLimit)
    {
        for (int decimals = 0; decimals < static_cast<int>(std::size(kDecimalScales)); ++decimals)
        {
            const double scaled = magnitude * kDecimalScales[decimals];
            if (scaled >= kShortDecimalLimit)
                break;
            const auto whole = static_cast<std::uint64_t>(scaled + 0.5);
            // Division is rounded correctly: equality means this decimal reads back as the value.
            if (whole != 0 && static_cast<double>(whole) / kDecimalScales[decimals] == magnitude)
                return writeShortDecimal(first, value < 0, whole, decimals);
        }
    }
    return std::to_chars(first, last, value).ptr;
}

} // namespace ulvo
