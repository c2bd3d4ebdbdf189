#include "log_timeparts.h"

#include "ulvo_narrowcast.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <limits>

namespace ryn
{
namespace
{

constexpr std::int64_t kNanosPerSecond = 1000000000;

__int128 composedNanoseconds(const LogTimeParts& parts)
{
    const __int128 seconds = static_cast<__int128>(parts.minutes) * 60 +
                             static_cast<__int128>(parts.hours) * 3600 +
                             static_cast<__int128>(parts.days) * 86400 + parts.seconds;
    const __int128 magnitude = seconds * kNanosPerSecond + parts.nanoseconds;
    return parts.negative ? -magnitude : magnitude;
}

// The value's digits, with zeros before them up to `width` characters.
char* paddedDigits(char* at, std::int64_t value, std::size_t width)
{
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (std::size_t n = static_cast<std::size_t>(end - digits); n < width; ++n)
        *at++ = '0';
    return std::copy(digits, end, at);
}

// Widened here: the toolkit's ASCII conversion costs more than the digits.
ulvo::String asciiText(const char* first, const char* last)
{
    wchar_t wide[320];
    const std::size_t length = std::min(static_cast<std::size_t>(last - first), std::size(wide));
    std::copy(first, first + length, wide);
    return ulvo::String(wide, length);
}

char* fractionDigits(char* at, std::int32_t nanoseconds, int decimals)
{
    if (decimals <= 9)
    {
        std::int64_t divisor = 1;
        for (int i = decimals; i < 9; ++i)
            divisor *= 10;
        return paddedDigits(at, nanoseconds / divisor, static_cast<std::size_t>(decimals));
    }
    // Nanoseconds then zeros, the whole padded to the decimals.
    const std::size_t zeros = static_cast<std::size_t>(decimals - 9);
    char digits[24];
    char* const end = std::to_chars(digits, digits + sizeof digits, nanoseconds).ptr;
    for (std::size_t n = static_cast<std::size_t>(end - digits) + zeros;
         n < static_cast<std::size_t>(decimals); ++n)
        *at++ = '0';
    at = std::copy(digits, end, at);
    return std::fill_n(at, zeros, '0');
}

// The scan state: which separators have been met, from the end of the text.
enum class TimeScanState
{
    None,
    Fraction,
    Seconds,
    Minutes,
    Days
};

class LogTimeScanner
{
public:
    LogTimeScanner(const ulvo::String& text, LogTimeParts& parts) : m_text(text), m_parts(parts) {}

    LogTimeParseResult scan();

private:
    bool takeDigit(wchar_t digit);
    bool takeSeparator(wchar_t separator, std::int32_t position);
    bool takeDot(std::int32_t position);
    bool takeColon();
    bool takeDay();
    void fail(std::int32_t error, std::int32_t position);
    void storeLastField();
    void finishField();

    const ulvo::String& m_text;
    LogTimeParts& m_parts;
    TimeScanState m_state = TimeScanState::None;
    std::int32_t m_value = 0;
    std::int32_t m_scale = 1;
    int m_digits = 0;
    std::int32_t m_dotPosition = -1;
    LogTimeParseResult m_result;
};

LogTimeParseResult LogTimeScanner::scan()
{
    m_parts.clear();
    for (std::int32_t i = static_cast<std::int32_t>(m_text.length()) - 1; i >= 0; --i)
    {
        const wchar_t c = m_text[static_cast<size_t>(i)];
        const bool good = c >= L'0' && c <= L'9' ? takeDigit(c) : takeSeparator(c, i);
        if (!good)
        {
            if (m_result.position < 0)
                m_result.position = i;
            storeLastField();
            return m_result;
        }
    }
    if (m_state != TimeScanState::None)
    {
        storeLastField();
        return m_result;
    }
    bool ok = true;
    const wchar_t* first = m_text.wc_str();
    m_parts.seconds = static_cast<std::int32_t>(parseTimeField(first, first + m_text.length(), ok));
    if (!ok)
        fail(10, -1);
    return m_result;
}

bool LogTimeScanner::takeDigit(wchar_t digit)
{
    if (m_digits == 9)
    {
        fail(9, -1);
        return false;
    }
    m_value += (digit - L'0') * m_scale;
    m_scale *= 10;
    ++m_digits;
    return true;
}

bool LogTimeScanner::takeSeparator(wchar_t separator, std::int32_t position)
{
    bool good = false;
    if (separator == L'.')
        good = takeDot(position);
    else if (separator == L':')
        good = takeColon();
    else if (separator == L'd')
        good = takeDay();
    else
        fail(1, -1);
    if (good)
        finishField();
    return good;
}

bool LogTimeScanner::takeDot(std::int32_t position)
{
    if (m_state != TimeScanState::None)
    {
        fail(3, -1);
        return false;
    }
    std::int32_t scale = 1;
    for (int i = m_digits; i < 9; ++i)
        scale *= 10;
    m_parts.nanoseconds = m_digits == 0 ? 0 : m_value * scale;
    m_dotPosition = position;
    m_state = TimeScanState::Fraction;
    return true;
}

bool LogTimeScanner::takeColon()
{
    if (m_state == TimeScanState::None || m_state == TimeScanState::Fraction)
    {
        m_parts.seconds = m_value;
        m_state = TimeScanState::Seconds;
        return true;
    }
    if (m_state == TimeScanState::Seconds)
    {
        m_parts.minutes = m_value;
        m_state = TimeScanState::Minutes;
        return true;
    }
    fail(4, -1);
    return false;
}

bool LogTimeScanner::takeDay()
{
    if (m_state == TimeScanState::Minutes)
    {
        m_parts.hours = m_value;
        m_state = TimeScanState::Days;
        return true;
    }
    if (m_state == TimeScanState::Fraction || (m_state == TimeScanState::Seconds && m_dotPosition >= 0))
    {
        fail(3, m_dotPosition);
        return false;
    }
    if (m_state == TimeScanState::Seconds)
    {
        // "days d hours:minutes": the field read as seconds holds the minutes.
        m_parts.minutes = m_parts.seconds;
        m_parts.seconds = 0;
        m_parts.nanoseconds = 0;
        m_parts.hours = m_value;
        m_state = TimeScanState::Days;
        return true;
    }
    fail(5, -1);
    return false;
}

void LogTimeScanner::fail(std::int32_t error, std::int32_t position)
{
    m_result.error = error;
    m_result.position = position;
}

void LogTimeScanner::finishField()
{
    m_value = 0;
    m_scale = 1;
    m_digits = 0;
}

void LogTimeScanner::storeLastField()
{
    switch (m_state)
    {
    case TimeScanState::Days:
        m_parts.days = m_value;
        break;
    case TimeScanState::Minutes:
        m_parts.hours = m_value;
        break;
    case TimeScanState::Seconds:
        m_parts.minutes = m_value;
        break;
    case TimeScanState::Fraction:
        m_parts.seconds = m_value;
        break;
    case TimeScanState::None:
        break;
    }
}

} // namespace

void LogTimeParts::fromNanoseconds(std::int64_t time, LogTimeParts& parts)
{
    parts.negative = time < 0;
    const std::uint64_t magnitude =
        time < 0 ? 0 - static_cast<std::uint64_t>(time) : static_cast<std::uint64_t>(time);
    parts.nanoseconds = static_cast<std::int32_t>(magnitude % kNanosPerSecond);
    const std::uint64_t totalSeconds = magnitude / kNanosPerSecond;
    parts.seconds = static_cast<std::int32_t>(totalSeconds % 60);
    const std::uint64_t totalMinutes = totalSeconds / 60;
    parts.minutes = static_cast<std::int32_t>(totalMinutes % 60);
    const std::uint64_t totalHours = totalMinutes / 60;
    parts.hours = static_cast<std::int32_t>(totalHours % 24);
    parts.days = static_cast<std::int32_t>(totalHours / 24);
}

std::int64_t LogTimeParts::toNanoseconds() const
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(composedNanoseconds(*this)));
}

void LogTimeParts::toNanoseconds(std::int64_t& time) const
{
    time = toNanoseconds();
}

std::uint32_t LogTimeParts::milliseconds() const
{
    return ulvo::narrow_cast<std::uint32_t>(nanoseconds / 1000000);
}

void LogTimeParts::clear()
{
    *this = LogTimeParts();
}

void LogTimeParts::toString(ulvo::String& out, int decimals) const
{
    // One narrow buffer: a report formats thousands of times at once. At most 255 decimals.
    char text[320];
    char* at = text;
    if (negative)
        *at++ = '-';
    if (days != 0)
    {
        at = paddedDigits(at, days, 0);
        *at++ = 'd';
    }
    if (days != 0 || hours != 0)
    {
        at = paddedDigits(at, hours, 0);
        *at++ = ':';
    }
    at = paddedDigits(at, minutes, 2);
    *at++ = ':';
    at = paddedDigits(at, seconds, 2);
    out = asciiText(text, at);
    if (decimals == 0)
        return;
    const int digits = ulvo::narrow_cast<std::uint8_t>(decimals);
    *at++ = '.';
    at = fractionDigits(at, nanoseconds, digits);
    out = asciiText(text, at);
}

void parseLogTime(LogTimeParseResult& result, const ulvo::String& text, LogTimeParts& parts)
{
    result = LogTimeScanner(text, parts).scan();
    if (result.error != 0)
        return;
    const __int128 total = composedNanoseconds(parts);
    if (total > std::numeric_limits<std::int64_t>::max())
        result = LogTimeParseResult{11, 0};
}

std::int64_t parseTimeField(const wchar_t* first, const wchar_t* last, bool& ok)
{
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (int used = 0; first != last && used < 31; ++first, ++used)
    {
        if (*first < L'0' || *first > L'9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(*first - L'0');
        anyDigit = true;
    }
    if (!anyDigit)
        ok = false;
    return static_cast<std::int64_t>(value);
}

} // namespace ryn
