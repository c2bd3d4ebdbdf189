/*
 * Turns a time into archive text and back, with one entry point for both directions. On saving,
 * `timeText` picks the form that loses nothing; on loading, `parseTimeText` reads sign, base,
 * digits and suffix from left to right and scales the count to nanoseconds. Numbers that do not
 * fit 64 bits throw instead of wrapping.
 */
#include "log_timevalue.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_stringconversion.h"

#include <algorithm>

namespace ryn
{
namespace
{

struct TimeUnit
{
    const wchar_t* suffix;
    // Nanoseconds per unit as a fraction.
    std::int64_t multiplier;
    // Applied after the multiplier and cuts towards zero: "1500ps" and "-1500ps" become 1 and -1
    // ns.
    std::int64_t divisor;
};

constexpr TimeUnit kTimeUnits[] = {
    {L"ns", 1, 1}, {L"us", 1000, 1}, {L"ms", 1000000, 1}, {L"ps", 1, 1000}, {L"fs", 1, 1000000},
};

std::int64_t scaledTime(std::int64_t count, std::int64_t multiplier, const ulvo::String& text)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(count, multiplier, &result))
        throw ulvo::BadStringConversion::converting(text, "ryn::TimeValue");
    return result;
}

// Negative numbers are built downwards, because the most negative count has no positive
// counterpart to negate. False on overflow, with `count` then not to be used.
bool addTimeDigit(std::int64_t& count, int base, int digit, bool negative)
{
    return !__builtin_mul_overflow(count, base, &count) &&
           !(negative ? __builtin_sub_overflow(count, digit, &count)
                      : __builtin_add_overflow(count, digit, &count));
}

int timeDigitValue(wchar_t c, int base)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (base == 16 && c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (base == 16 && c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The number must start the text and the suffix follow it directly: no blanks, no "0X", and an
// empty text is no number either.
TimeValue parseTimeText(const ulvo::String& text)
{
    constexpr std::size_t kMaxNumberLength = 63;
    const std::size_t limit = std::min(text.length(), kMaxNumberLength);
    std::size_t end = 0;
    const bool negative = limit > 0 && text[0] == L'-';
    if (limit > 0 && (text[0] == L'-' || text[0] == L'+'))
        ++end;
    int base = 10;
    // Without a hexadecimal digit after it, "0x" is no prefix: the 0 is read as the number and "x"
    // becomes an unknown suffix.
    if (end + 2 < limit && text[end] == L'0' && text[end + 1] == L'x' &&
        timeDigitValue(text[end + 2], 16) >= 0)
    {
        base = 16;
        end += 2;
    }
    const std::size_t digitsStart = end;
    std::int64_t count = 0;
    for (int digit = 0; end < limit && (digit = timeDigitValue(text[end], base)) >= 0; ++end)
        if (!addTimeDigit(count, base, digit, negative))
            throw ulvo::BadStringConversion::converting(text, "ryn::TimeValue");
    const ulvo::String suffix = text.mid(end);
    // Comparing positions rather than the count tells "0", a number, from "-" or "ns", which have
    // no digits.
    if (end == digitsStart)
        throw ulvo::Exception(ulvo::translate("Timestamp: unknown suffix '%0'").arg(text));
    if (suffix.empty())
        return TimeValue(scaledTime(count, 1000, text));
    for (const TimeUnit& unit : kTimeUnits)
        if (suffix == unit.suffix)
            return TimeValue(scaledTime(count, unit.multiplier, text) / unit.divisor);
    throw ulvo::Exception(ulvo::translate("Timestamp: unknown suffix '%0'").arg(suffix));
}

ulvo::String timeText(TimeValue time)
{
    // Only whole microseconds drop the suffix: 2000 gives "2", 1500 gives "1500ns", and both read
    // back as the same count.
    if (time.count() % 1000 == 0)
        return ulvo::toString(static_cast<long long>(time.count() / 1000));
    return ulvo::toString(static_cast<long long>(time.count())) + L"ns";
}

} // namespace

bool serializeTimeValue(ulvo::Archive& archive, const wchar_t* name, TimeValue& time)
{
    if (archive.isBinary())
        throw ulvo::Exception(ulvo::translate("Timestamp: binary serialization not implemented"));
    if (!archive.isLoading())
    {
        ulvo::String text = timeText(time);
        return archive.namedValue(name, text);
    }
    ulvo::String text;
    if (!archive.namedValue(name, text))
        return false;
    time = parseTimeText(text);
    return true;
}

} // namespace ryn
