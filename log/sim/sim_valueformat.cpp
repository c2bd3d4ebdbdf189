/*
 * Appends numbers to a FormatBuffer as decimal text. formatNumber walks a format text, collects
 * the options of each % directive in a FormatSpec and hands the value to formatInteger or
 * formatReal, which both finish in formatPad. Reals get their digits from formatRoundedDigits,
 * which computes in whole numbers on a FormatBigNumber, so rounding happens once, on the exact
 * binary value. Output is added behind what the buffer already holds, and put drops whatever
 * passes its limit, so callers may chain calls on one buffer.
 */
#include "sim_valueformat.h"

#include <cmath>
#include <cstring>

namespace ryn::kps
{
namespace
{

// An unsigned integer of up to 1344 bits, enough for any double times 10^32.
struct FormatBigNumber
{
    // The largest double is just under 2^1024 and formatSaturated holds the precision to 32; 10^32
    // is below 2^107, so a product needs 1131 bits at most.
    static constexpr int kLimbs = 42;
    std::uint32_t limb[kLimbs] = {};

    void multiplySmall(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& l : limb)
        {
            const std::uint64_t v = static_cast<std::uint64_t>(l) * factor + carry;
            l = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    void addSmall(std::uint32_t value)
    {
        std::uint64_t carry = value;
        for (int i = 0; i < kLimbs && carry; ++i)
        {
            const std::uint64_t v = static_cast<std::uint64_t>(limb[i]) + carry;
            limb[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    // Moves 31 bits at a time at most, because a shift of a 32-bit limb by 32 is undefined. A
    // shift of 40 runs as 31 and then 9; step is never 0, which would make `32 - step` such a
    // shift.
    void shiftLeft(int bits)
    {
        for (; bits > 0; bits -= 31)
        {
            const int step = bits > 31 ? 31 : bits;
            std::uint32_t carry = 0;
            for (std::uint32_t& l : limb)
            {
                const std::uint32_t next = l >> (32 - step);
                l = (l << step) | carry;
                carry = next;
            }
        }
    }
    // Works in place from the lowest limb up, since each limb reads only itself and higher ones.
    // Joining two limbs into 64 bits keeps the case `rest == 0` defined.
    void shiftRight(int bits)
    {
        const int words = bits / 32;
        const int rest = bits % 32;
        for (int i = 0; i < kLimbs; ++i)
        {
            const std::uint64_t lo = i + words < kLimbs ? limb[i + words] : 0;
            const std::uint64_t hi = i + words + 1 < kLimbs ? limb[i + words + 1] : 0;
            limb[i] = static_cast<std::uint32_t>(((hi << 32) | lo) >> rest);
        }
    }
    // Bit `bits - 1` (the half below the cut) and whether any bit under it is set.
    bool bitSet(int bit) const { return bit >= 0 && (limb[bit / 32] >> (bit % 32)) & 1u; }
    bool isZero() const
    {
        for (std::uint32_t l : limb)
            if (l)
                return false;
        return true;
    }
    // Long division from the top limb down: the number becomes its quotient and the remainder is
    // returned. The running remainder stays below the divisor, so each partial quotient fits a
    // limb.
    std::uint32_t divideSmall(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (int i = kLimbs - 1; i >= 0; --i)
        {
            const std::uint64_t v = (remainder << 32) | limb[i];
            limb[i] = static_cast<std::uint32_t>(v / divisor);
            remainder = v % divisor;
        }
        return static_cast<std::uint32_t>(remainder);
    }
};

// The decimal digits of round(|x| * 10^precision), half away from zero; most significant first.
std::size_t formatRoundedDigits(double x, unsigned precision, char* digits, std::size_t capacity)
{
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(x), &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    exponent -= 53;
    FormatBigNumber n;
    n.limb[0] = static_cast<std::uint32_t>(m);
    n.limb[1] = static_cast<std::uint32_t>(m >> 32);
    for (unsigned i = 0; i < precision; ++i)
        n.multiplySmall(10);
    if (exponent >= 0)
        n.shiftLeft(exponent);
    else if (-exponent > 1300)
        n = FormatBigNumber();
    else
    {
        // The half bit has to be read before the shift throws it away. It alone decides, as a
        // fraction is at least one half exactly when this bit is set.
        const bool half = n.bitSet(-exponent - 1);
        n.shiftRight(-exponent);
        if (half)
            n.addSmall(1);
    }
    // 1344 bits make 405 decimal digits at most. The loop runs at least once, so zero yields the
    // digit 0.
    char reversed[420];
    std::size_t count = 0;
    do
        reversed[count++] = static_cast<char>('0' + n.divideSmall(10));
    while (!n.isZero() && count < sizeof reversed);
    std::size_t written = 0;
    for (std::size_t i = count; i > 0 && written < capacity; --i)
        digits[written++] = reversed[i - 1];
    return written;
}

// The options between a % and its letter. `width` counts the digits of an integer, or the whole
// part of a real with its sign; `minimum` counts the characters of the entire field.
struct FormatSpec
{
    bool left = false;
    bool plus = false;
    bool zero = false;
    bool widthSet = false;
    unsigned width = 0;
    unsigned precision = 0;
    unsigned minimum = 0;
};

// Capping after every digit keeps the value at 32 or less, so the next step reaches 329 at most
// and a long run of digits cannot overflow.
unsigned formatSaturated(unsigned value, char digit)
{
    value = value * 10 + static_cast<unsigned>(digit - '0');
    return value > kFormatLimit ? static_cast<unsigned>(kFormatLimit) : value;
}

// Widens the text written since `from` to `target` characters. Spaces are appended for left
// alignment; otherwise the text is copied aside, the length is set back and spaces go in first, so
// "7" with target 3 becomes "  7".
void formatPad(FormatBuffer& out, std::size_t from, unsigned target, bool left)
{
    const std::size_t length = out.length - from;
    // A text cut at the limit is longer than any field it could be padded to.
    if (length >= target || out.length >= kFormatLimit)
        return;
    const std::size_t pad = target - length;
    if (left)
    {
        for (std::size_t i = 0; i < pad; ++i)
            out.put(' ');
        return;
    }
    char piece[kFormatLimit + 1];
    std::memcpy(piece, out.text + from, length);
    out.length = from;
    for (std::size_t i = 0; i < pad; ++i)
        out.put(' ');
    for (std::size_t i = 0; i < length; ++i)
        out.put(piece[i]);
}

// Without a given width the default applies and is filled with zeros; a given width is filled with
// spaces unless it starts with 0. The value 5 gives "05" for %m, "  5" for %3m and "005" for %03m.
void formatInteger(std::uint64_t value, const FormatSpec& spec, unsigned defaultWidth, FormatBuffer& out)
{
    char digits[24];
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    const unsigned width = spec.widthSet ? spec.width : defaultWidth;
    const bool zero = spec.zero || !spec.widthSet;
    const std::size_t from = out.length;
    if (spec.plus)
        out.put('+');
    for (std::size_t i = count; i < width; ++i)
        out.put(zero ? '0' : ' ');
    while (count)
        out.put(digits[--count]);
    formatPad(out, from, spec.minimum, spec.left);
}

void formatReal(double x, const FormatSpec& spec, unsigned defaultWidth, FormatBuffer& out)
{
    const std::size_t from = out.length;
    const unsigned width = spec.widthSet ? spec.width : defaultWidth;
    const bool zero = spec.zero || (!spec.widthSet && defaultWidth > 0);
    if (std::isnan(x) || std::isinf(x))
    {
        out.put(std::isnan(x) ? "nan" : x < 0 ? "-inf" : "inf");
        formatPad(out, from, spec.minimum, spec.left);
        return;
    }
    // Digits beyond this capacity are dropped from the low end. With a precision of 32 at most, 40
    // whole digits then still come before the point, more than the buffer takes, so the shifted
    // point never shows.
    char digits[kFormatLimit + 40];
    std::size_t count = formatRoundedDigits(x, spec.precision, digits, sizeof digits);
    // At least one whole digit before the fraction.
    while (count < spec.precision + 1)
    {
        std::memmove(digits + 1, digits, count);
        digits[0] = '0';
        ++count;
    }
    const std::size_t whole = count - spec.precision;
    bool nonZero = false;
    for (std::size_t i = 0; i < count; ++i)
        nonZero = nonZero || digits[i] != '0';
    // A value that rounds to zero loses its minus: -0.001 with precision 2 gives 0.00.
    const char sign = x < 0 && nonZero ? '-' : spec.plus ? '+' : 0;
    const std::size_t signed_ = whole + (sign ? 1 : 0);
    // Zeros go between sign and digits, spaces before the sign: -5 gives "-05" for %03v and " -5"
    // for %3v.
    if (zero && sign)
        out.put(sign);
    for (std::size_t i = signed_; i < width; ++i)
        out.put(zero ? '0' : ' ');
    if (!zero && sign)
        out.put(sign);
    for (std::size_t i = 0; i < whole; ++i)
        out.put(digits[i]);
    if (spec.precision > 0)
    {
        out.put('.');
        for (std::size_t i = whole; i < count; ++i)
            out.put(digits[i]);
    }
    const unsigned natural = spec.precision > 0 ? width + spec.precision + 1 : width;
    formatPad(out, from, natural > spec.minimum ? natural : spec.minimum, spec.left);
}

} // namespace

// Bare braces are skipped; %{ and %} print them. Options may come in any order, with . and :
// choosing the number that the following digits belong to. "%05.2:10v" with 3.14159 fills the
// whole part to 00003, adds .14 and pads the field to ten characters with two leading spaces.
void formatNumber(const char* format, std::size_t formatLength, double x, FormatBuffer& out)
{
    const char* p = format;
    const char* end = format + formatLength;
    while (p < end && *p)
    {
        const char c = *p++;
        if (c == '{' || c == '}')
            continue;
        if (c != '%')
        {
            out.put(c);
            continue;
        }
        FormatSpec spec;
        bool inPrecision = false, inMinimum = false, done = false;
        while (p < end && *p && !done)
        {
            const char f = *p;
            if (f == '<')
                spec.left = true;
            else if (f == '+')
                spec.plus = true;
            else if (f == '.')
                inPrecision = true, inMinimum = false;
            else if (f == ':')
                inMinimum = true, inPrecision = false;
            else if (f >= '0' && f <= '9')
            {
                if (inPrecision)
                    spec.precision = formatSaturated(spec.precision, f);
                else if (inMinimum)
                    spec.minimum = formatSaturated(spec.minimum, f);
                else
                {
                    if (!spec.widthSet && f == '0')
                        spec.zero = true;
                    spec.widthSet = true;
                    spec.width = formatSaturated(spec.width, f);
                }
            }
            else
                done = true;
            if (!done)
                ++p;
        }
        if (p >= end || !*p)
            return;
        const char letter = *p++;
        const double whole = std::floor(x);
        // Negative, nan and too large values count as 0 here, because converting them to an
        // unsigned integer would be undefined. The bound 1.8e19 lies just under 2^64.
        const auto n = whole >= 0 && whole < 1.8e19 ? static_cast<std::uint64_t>(whole) : 0;
        switch (letter)
        {
        case '%':
        case '{':
        case '}':
            out.put(letter);
            break;
        case 'v':
            formatReal(x, spec, 0, out);
            break;
        // Y, m and d read one packed number: d its low 5 bits, m the next 4, Y the rest. 1036399
        // gives 2024, 03 and 15.
        case 'Y':
            formatInteger(n / 512, spec, 4, out);
            break;
        case 'm':
            formatInteger((n / 32) % 16, spec, 2, out);
            break;
        case 'd':
            formatInteger(n % 32, spec, 2, out);
            break;
        case 'y':
            formatInteger((n / 512) % 100, spec, 2, out);
            break;
        // H, h, M and S take x as milliseconds: 3725500 gives 01 for %H, 02 for %M and 05.5 for
        // %.1S. S works on x itself rather than on n, to keep the fraction.
        case 'H':
            formatInteger((n / 3600000) % 24, spec, 2, out);
            break;
        case 'h':
            formatInteger((n / 3600000) % 12, spec, 2, out);
            break;
        case 'M':
            formatInteger((n / 60000) % 60, spec, 2, out);
            break;
        case 'S':
            formatReal(std::fmod(x / 1000.0, 60.0), spec, 2, out);
            break;
        default:
            // An unknown letter leaves ERR in the text and formatting goes on; any other character
            // ends it.
            if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))
                out.put("ERR");
            else
                return;
        }
    }
}

void formatDefaultReal(double x, FormatBuffer& out)
{
    const std::size_t from = out.length;
    formatNumber("%.6v", 4, x, out);
    // Zeros are trimmed only behind a point. A whole number that fills the buffer shows no point,
    // and its own zeros must stay.
    bool point = false;
    for (std::size_t i = from; i < out.length; ++i)
        point = point || out.text[i] == '.';
    if (!point)
        return;
    while (out.length > from && out.text[out.length - 1] == '0')
        --out.length;
    if (out.length > from && out.text[out.length - 1] == '.')
        --out.length;
    // Lowering the length directly bypasses put, so the terminator has to be set again.
    out.text[out.length] = 0;
}

void formatUnsigned(std::uint64_t value, FormatBuffer& out)
{
    char digits[24];
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count)
        out.put(digits[--count]);
}

void formatSigned(std::int64_t value, FormatBuffer& out)
{
    if (value < 0)
        out.put('-');
    // Negating in unsigned arithmetic also works for the lowest int64, whose positive counterpart
    // does not fit the signed type.
    formatUnsigned(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value),
                   out);
}

void formatTimestamp(std::uint64_t ticks, std::uint32_t resolution, FormatBuffer& out)
{
    const std::uint64_t r = resolution == 0 ? 1 : resolution;
    formatUnsigned(static_cast<std::uint32_t>(ticks / r), out);
    const std::uint64_t remainder = ticks % r;
    if (remainder == 0)
        return;
    // One digit fewer than the resolution has: exact for powers of ten, and 32768 gives four.
    unsigned digits = 0;
    for (std::uint64_t v = r; v >= 10; v /= 10)
        ++digits;
    digits = digits > 9 ? 9 : digits;
    std::uint64_t scale = 1;
    for (unsigned i = 0; i < digits; ++i)
        scale *= 10;
    // The fraction is cut, not rounded. At resolution 32768, 49152 ticks leave 16384, which scales
    // to 5000 and prints as 1.5; a single tick scales to 0 and prints no fraction.
    std::uint64_t fraction =
        static_cast<std::uint64_t>(static_cast<unsigned __int128>(remainder) * scale / r);
    char text[10];
    // Filling from the right keeps leading zeros: 1005 ticks at resolution 1000 give 005 and so
    // 1.005.
    for (unsigned i = digits; i > 0; --i)
    {
        text[i - 1] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    unsigned length = digits;
    while (length > 0 && text[length - 1] == '0')
        --length;
    if (length == 0)
        return;
    out.put('.');
    for (unsigned i = 0; i < length; ++i)
        out.put(text[i]);
}

} // namespace ryn::kps
