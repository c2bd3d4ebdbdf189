#include "ulvo_datetime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <vector>
#include <wchar.h>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <wx/datetime.h>

#include "ulvo_stringconversion.h"

namespace ulvo
{
namespace
{

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kNanosecondsPerDay = 86400 * kNanosecondsPerSecond;
constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr std::int64_t kJulianDay2000 = 2451545;
constexpr std::int64_t kJulianDay1970 = 2440588;
constexpr std::int64_t kJulianDay1601 = 2305814;
constexpr std::int64_t kFirstJulianDay = 2232400; // 1 January 1400
constexpr std::int64_t kLastJulianDay = 5373484;  // 31 December 9999
constexpr std::uint64_t kMicrosecondsPerDay = 86400000000;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// boost's calendar checks the fields, but its narrow field types would wrap large numbers into
// the valid range first, so the ranges are tested here with the same errors.
boost::gregorian::date calendarDate(int year, int month, int day)
{
    if (year < 1400 || year > 9999)
        throw boost::gregorian::bad_year();
    if (month < 1 || month > 12)
        throw boost::gregorian::bad_month();
    if (day < 1 || day > 31)
        throw boost::gregorian::bad_day_of_month();
    return boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                  static_cast<unsigned short>(day));
}

struct Fields
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    std::int64_t nanosecond;
};

// The calendar fields of a day number and a time of day that may run past either end of the day.
Fields fieldsOf(std::int64_t julianDay, std::int64_t timeOfDay)
{
    const std::int64_t day = julianDay + floorDiv(timeOfDay, kNanosecondsPerDay);
    if (day < kFirstJulianDay || day > kLastJulianDay)
        throw boost::gregorian::bad_year();
    const auto date = boost::gregorian::gregorian_calendar::from_day_number(
        static_cast<boost::gregorian::gregorian_calendar::date_int_type>(day));
    const std::int64_t time = timeOfDay - floorDiv(timeOfDay, kNanosecondsPerDay) * kNanosecondsPerDay;
    const std::int64_t seconds = time / kNanosecondsPerSecond;
    return {date.year,
            date.month,
            date.day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            time % kNanosecondsPerSecond};
}

String twoDigits(int value)
{
    return String::number(value).fitWidth(2, L'0');
}

// Microseconds as a fraction's six digits, optionally without trailing zeros (keeping one digit).
String fraction(std::int64_t nanosecond, bool trim)
{
    String digits = String::number(static_cast<int>(nanosecond / 1000)).fitWidth(6, L'0');
    if (trim)
    {
        while (digits.length() > 1 && digits.Last() == L'0')
            digits.RemoveLast();
    }
    return digits;
}

String writeRun(const Fields& f, char letter, size_t count)
{
    switch (letter)
    {
    case 'M':
        if (count == 1)
            return String::number(f.month);
        if (count == 2)
            return twoDigits(f.month);
        if (count == 3)
            return kMonthAbbreviations[f.month - 1];
        if (count == 4)
            return kMonthNames[f.month - 1];
        return {};
    case 'y':
        return String::number(f.year);
    case 'f':
        return fraction(f.nanosecond, count == 1);
    default:
        break;
    }
    int value = 0;
    switch (letter)
    {
    case 'd':
        value = f.day;
        break;
    case 'h':
        value = f.hour;
        break;
    case 'm':
        value = f.minute;
        break;
    default:
        value = f.second;
        break;
    }
    if (count == 1)
        return String::number(value);
    return count == 2 ? twoDigits(value) : String();
}

String writePattern(const Fields& fields, const char* pattern)
{
    String text;
    const size_t length = std::strlen(pattern);
    for (size_t i = 0; i < length;)
    {
        const char c = pattern[i];
        if (!std::strchr("Mdfhmsy", c))
        {
            text += static_cast<wchar_t>(static_cast<unsigned char>(c)); // Latin-1
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < length && pattern[i + run] == c)
            ++run;
        text += writeRun(fields, c, run);
        i += run;
    }
    return text;
}

String defaultText(const Fields& f)
{
    return String("%1 %2 %3, %4:%5")
        .arg(f.day)
        .arg(kMonthAbbreviations[f.month - 1])
        .arg(f.year)
        .arg(f.hour)
        .arg(f.minute, 2, 10, L'0');
}

DateTime fromTm(const std::tm& t)
{
    return DateTime::fromFields(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0);
}

DateTime failed(bool* ok)
{
    if (ok)
        *ok = false;
    return {};
}

DateTime succeeded(const DateTime& value, bool* ok)
{
    if (ok)
        *ok = true;
    return value;
}

// Narrow text up to the first NUL, as the C-string forms of the parsers read it.
std::string narrowText(const String& text)
{
    std::string narrow = toNarrow(text);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

// The typed-date grammar, as a regular expression in the classic locale:
//   day first:   (\d{1,2})S+(\w+)S+(\d{4})(?:S+(\d{1,2})T+(\d{1,2})(?:T+(\d{1,2}))?)?
//   month first: (\w+)S+(\d{1,2})S+(\d{4})(?:S+(\d{1,2})T+(\d{1,2})(?:T+(\d{1,2}))?)?
// with S = [,-\/\\\s] (comma to slash, backslash, white space) and T = [:\s], matched against the
// whole text. No separator is a word character, so every field is a whole run of word characters
// and the text can be matched run by run; a regex engine would recurse once per character.
bool isWordCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDateSeparator(char c)
{
    return (c >= ',' && c <= '/') || c == '\\' || detail::isAsciiSpace(static_cast<unsigned char>(c));
}

bool isTimeSeparator(char c)
{
    return c == ':' || detail::isAsciiSpace(static_cast<unsigned char>(c));
}

bool isDigits(std::string_view field, size_t minimum, size_t maximum)
{
    return field.length() >= minimum && field.length() <= maximum &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The runs of word characters; false when the text starts or ends with a gap or a gap between two
// runs is not made of the separators that belong there.
bool splitFields(std::string_view text, std::vector<std::string_view>& fields)
{
    size_t i = 0;
    while (i < text.length())
    {
        const size_t start = i;
        while (i < text.length() && isWordCharacter(text[i]))
            ++i;
        if (i == start)
            return false;
        fields.push_back(text.substr(start, i - start));
        if (i == text.length())
            break;
        // After day, month, year the separators of a date; between hour, minute and second those of a time.
        const auto separator = fields.size() <= 3 ? isDateSeparator : isTimeSeparator;
        const size_t gap = i;
        while (i < text.length() && separator(text[i]))
            ++i;
        if (i == gap || i == text.length())
            return false;
    }
    return fields.size() == 3 || fields.size() == 5 || fields.size() == 6;
}

int fieldValue(const std::vector<std::string_view>& fields, size_t index, bool& good)
{
    if (index >= fields.size())
        return 0;
    bool ok = false;
    const int value = parseInteger(String(std::string(fields[index])), &ok, 10);
    good = good && ok;
    return value;
}

DateTime parseWithMonthName(const String& text, size_t dayField, size_t monthField, bool* ok)
{
    const std::string narrow = narrowText(text);
    std::vector<std::string_view> fields;
    if (!splitFields(narrow, fields) || !isDigits(fields[dayField], 1, 2) || !isDigits(fields[2], 4, 4) ||
        !std::all_of(fields.begin() + 3, fields.end(), [](std::string_view f) { return isDigits(f, 1, 2); }))
        return failed(ok);
    bool good = true;
    const int day = fieldValue(fields, dayField, good);
    const int year = fieldValue(fields, 2, good);
    const int hour = fieldValue(fields, 3, good);
    const int minute = fieldValue(fields, 4, good);
    const int second = fieldValue(fields, 5, good);
    const int month = monthFromName(String(std::string(fields[monthField])));
    if (!good || month == 0)
        return failed(ok);
    try
    {
        return succeeded(DateTime::fromFields(year, month, day, hour, minute, second, 0), ok);
    }
    catch (const std::out_of_range&)
    {
        return failed(ok);
    }
}

SYSTEMTIME recordOf(std::uint64_t fileTime)
{
    SYSTEMTIME record;
    if (!platform::fileTimeToSystemTime(fileTime, record))
        return {};
    record.wDayOfWeek = 0;
    return record;
}

SYSTEMTIME convertRecord(const SYSTEMTIME& time, bool (*convert)(std::uint64_t, std::uint64_t&))
{
    std::uint64_t fileTime = 0;
    std::uint64_t converted = 0;
    if (!platform::systemTimeToFileTime(time, fileTime) || !convert(fileTime, converted))
        return {};
    return recordOf(converted);
}

// The user's LC_TIME locale, read from the environment as the session set it.
class UserTimeLocale
{
public:
    UserTimeLocale() : locale_(newlocale(LC_TIME_MASK, "", locale_t{}))
    {
        if (!locale_)
            locale_ = newlocale(LC_TIME_MASK, "C", locale_t{});
    }
    ~UserTimeLocale()
    {
        if (locale_)
            freelocale(locale_);
    }
    UserTimeLocale(const UserTimeLocale&) = delete;
    UserTimeLocale& operator=(const UserTimeLocale&) = delete;

    std::wstring item(nl_item wideItem) const
    {
        return locale_ ? reinterpret_cast<const wchar_t*>(nl_langinfo_l(wideItem, locale_)) : L"";
    }

    // Windows formats into buffers of 255 characters; a longer text gives "".
    String format(const std::wstring& pattern, const std::tm& time) const
    {
        std::array<wchar_t, 255> buffer{};
        if (!locale_ || wcsftime_l(buffer.data(), buffer.size(), pattern.c_str(), &time, locale_) == 0)
            return {};
        return String(buffer.data());
    }

private:
    locale_t locale_;
};

bool isSeparator(wchar_t c)
{
    return c < 128 && !std::isalnum(static_cast<unsigned char>(c));
}

} // namespace

DateTime DateTime::fromFields(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const std::int64_t julianDay = calendarDate(year, month, day).day_number();
    const std::int64_t milliseconds = ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
    const std::int64_t days = floorDiv(milliseconds, kMillisecondsPerDay);
    DateTime value;
    value.julianDay = julianDay + days;
    value.timeOfDay = (milliseconds - days * kMillisecondsPerDay) * 1000000;
    return value;
}

DateTime DateTime::nowUtc()
{
    const std::int64_t now = time64(nullptr);
    const std::tm* fields = gmtime64(&now);
    if (!fields)
        throw std::runtime_error("could not convert calendar time to UTC time");
    return fromTm(*fields);
}

DateTime DateTime::nowLocal()
{
    const std::int64_t now = time64(nullptr);
    const std::tm* fields = localtime64(&now);
    if (!fields)
        throw std::runtime_error("could not convert calendar time to local time");
    return fromTm(*fields);
}

DateTime DateTime::fromFileTime(std::uint64_t fileTime)
{
    DateTime value;
    if (fileTime == 0)
        return value;
    const std::uint64_t microseconds = fileTime / 10;
    value.julianDay = kJulianDay1601 + static_cast<std::int64_t>(microseconds / kMicrosecondsPerDay);
    value.timeOfDay = static_cast<std::int64_t>(microseconds % kMicrosecondsPerDay) * 1000;
    return value;
}

String DateTime::format(const char* pattern) const
{
    try
    {
        const Fields fields = fieldsOf(julianDay == 0 ? kJulianDay2000 : julianDay, timeOfDay);
        return pattern ? writePattern(fields, pattern) : defaultText(fields);
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
}

String DateTime::timestampText() const
{
    return format("yyyyMMddThhmmss");
}

String nowUtcText()
{
    return DateTime::nowUtc().format(nullptr);
}

String nowLocalText()
{
    return DateTime::nowLocal().format(nullptr);
}

String formatSystemTime(const SYSTEMTIME& time, const char* pattern)
{
    try
    {
        return DateTime::fromFields(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                                    time.wSecond, time.wMilliseconds)
            .format(pattern);
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
}

DateTime parseDayMonthYear(const String& text, bool* ok)
{
    return parseWithMonthName(text, 0, 1, ok);
}

DateTime parseMonthDayYear(const String& text, bool* ok)
{
    return parseWithMonthName(text, 1, 0, ok);
}

DateTime parseIsoDateTime(const String& text, bool* ok)
{
    try
    {
        const boost::posix_time::ptime time = boost::posix_time::time_from_string(narrowText(text));
        if (time.is_special())
            return failed(ok);
        DateTime value;
        value.julianDay = time.date().day_number();
        value.timeOfDay = time.time_of_day().total_microseconds() * 1000;
        return succeeded(value, ok);
    }
    catch (const std::out_of_range&)
    {
        return failed(ok);
    }
    catch (const boost::bad_lexical_cast&)
    {
        return failed(ok);
    }
}

int monthFromName(const String& text)
{
    const std::string name = toLowerAscii(toNarrow(text));
    for (int i = 0; i < 12; ++i)
    {
        if (name == toLowerAscii(kMonthAbbreviations[i]) || name == toLowerAscii(kMonthNames[i]))
            return i + 1;
    }
    return 0;
}

std::uint16_t daysSince2000Utc()
{
    return detail::daysSince2000(kJulianDay1970 + floorDiv(time64(nullptr), 86400));
}

std::uint64_t currentFileTime()
{
    return platform::systemTimeAsFileTime();
}

SYSTEMTIME toSystemTime(std::uint64_t fileTime)
{
    return fileTime == 0 ? SYSTEMTIME{} : recordOf(fileTime);
}

SYSTEMTIME utcToLocal(const SYSTEMTIME& time)
{
    return convertRecord(time, platform::fileTimeToLocalFileTime);
}

SYSTEMTIME localToUtc(const SYSTEMTIME& time)
{
    return convertRecord(time, platform::localFileTimeToFileTime);
}

wxDateTime toWxDateTime(const DateTime& value)
{
    if (value.julianDay == 0)
        return wxDateTime();
    try
    {
        const Fields f = fieldsOf(value.julianDay, value.timeOfDay);
        return wxDateTime(
            static_cast<wxDateTime::wxDateTime_t>(f.day), static_cast<wxDateTime::Month>(f.month - 1), f.year,
            static_cast<wxDateTime::wxDateTime_t>(f.hour), static_cast<wxDateTime::wxDateTime_t>(f.minute),
            static_cast<wxDateTime::wxDateTime_t>(f.second),
            static_cast<wxDateTime::wxDateTime_t>(f.nanosecond / 1000000));
    }
    catch (const std::out_of_range&)
    {
        return wxDateTime();
    }
}

DateTime fromWxDateTime(const wxDateTime& value)
{
    if (!value.IsValid())
        throw boost::gregorian::bad_month();
    const wxDateTime::Tm t = value.GetTm(wxDateTime::Local);
    return DateTime::fromFields(t.year, t.mon + 1, t.mday, t.hour, t.min, t.sec, t.msec);
}

String fileTimeText(std::uint64_t fileTime)
{
    std::uint64_t local = 0;
    if (!platform::fileTimeToLocalFileTime(fileTime, local))
        return {};
    const std::time_t seconds = static_cast<std::time_t>(local / platform::kFileTimeTicksPerSecond) -
                                platform::kFileTimeUnixEpochSeconds;
    std::tm fields{};
    if (!gmtime_r(&seconds, &fields))
        return {};
    const UserTimeLocale locale;
    const std::wstring timeFormat =
        detail::timeFormatWithoutSeconds(locale.item(_NL_WT_FMT), locale.item(_NL_WT_FMT_AMPM));
    return String("%0 %1").arg(locale.format(L"%x", fields)).arg(locale.format(timeFormat, fields));
}

std::int64_t time64(std::int64_t* out)
{
    const std::int64_t now = std::time(nullptr);
    if (out)
        *out = now;
    return now;
}

std::tm* gmtime64(const std::int64_t* time)
{
    thread_local std::tm fields;
    const std::time_t t = *time;
    return gmtime_r(&t, &fields);
}

std::tm* localtime64(const std::int64_t* time)
{
    thread_local std::tm fields;
    const std::time_t t = *time;
    return localtime_r(&t, &fields);
}

namespace detail
{

std::uint16_t daysSince2000(std::int64_t julianDay)
{
    const std::int64_t days = julianDay - kJulianDay2000;
    return static_cast<std::uint16_t>(days < 0 ? 0 : days > 65535 ? 65535 : days);
}

std::wstring timeFormatWithoutSeconds(const std::wstring& format, const std::wstring& ampmFormat)
{
    std::wstring out;
    for (size_t i = 0; i < format.length(); ++i)
    {
        if (format[i] != L'%' || i + 1 >= format.length())
        {
            out += format[i];
            continue;
        }
        size_t end = i + 1;
        if ((format[end] == L'E' || format[end] == L'O') && end + 1 < format.length())
            ++end;
        const wchar_t conversion = format[end];
        if (conversion == L'T')
            out += timeFormatWithoutSeconds(L"%H:%M:%S", ampmFormat);
        else if (conversion == L'r' && ampmFormat.find(L"%r") == std::wstring::npos)
            out += timeFormatWithoutSeconds(ampmFormat, ampmFormat);
        else if (conversion == L'S')
        {
            // The separator before the seconds and the unit text after them go with them.
            while (!out.empty() && isSeparator(out.back()) && out.back() != L'%')
                out.pop_back();
            while (end + 1 < format.length() && format[end + 1] != L'%' &&
                   !detail::isAsciiSpace(format[end + 1]))
                ++end;
        }
        else
            out.append(format, i, end - i + 1);
        i = end;
    }
    return out;
}

} // namespace detail

} // namespace ulvo
