#include "log_timevalue.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_stringconversion.h"

#include <cwctype>

namespace ryn
{
namespace
{

struct TimeUnit
{
    const wchar_t* suffix;
    // Nanoseconds per unit as a fraction.
    std::int64_t multiplier;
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

TimeValue parseTimeText(const ulvo::String& text)
{
    const ulvo::String trimmedText = ulvo::trimmed(text);
    std::size_t end = 0;
    if (trimmedText.StartsWith(L"0x") || trimmedText.StartsWith(L"0X"))
        end = trimmedText.length();
    else
    {
        while (end < trimmedText.length() &&
               (std::iswdigit(trimmedText[end]) || (end == 0 && trimmedText[end] == L'-')))
            ++end;
    }
    const ulvo::String number = trimmedText.mid(0, end);
    const ulvo::String suffix = ulvo::trimmed(trimmedText.mid(end));
    bool ok = false;
    const std::int64_t count = number.toInt64(&ok, -1);
    if (!ok)
        throw ulvo::BadStringConversion::converting(text, "ryn::TimeValue");
    if (suffix.empty())
        return TimeValue(scaledTime(count, 1000, text));
    for (const TimeUnit& unit : kTimeUnits)
        if (suffix == unit.suffix)
            return TimeValue(scaledTime(count, unit.multiplier, text) / unit.divisor);
    throw ulvo::Exception(ulvo::translate("Timestamp: unknown suffix '%0'").arg(suffix));
}

ulvo::String timeText(TimeValue time)
{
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
    time = text.empty() ? TimeValue() : parseTimeText(text);
    return true;
}

} // namespace ryn
