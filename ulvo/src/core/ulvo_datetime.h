#pragma once
// Calendar dates with a time of day, their pattern texts, the parsers for dates people type, and
// the file-time and SYSTEMTIME conversions around them. Not the nanosecond times of log data.
#include <cstdint>
#include <ctime>
#include <string>

#include "os/systemtime.h"
#include "ulvo_string.h"

class wxDateTime;

namespace ulvo
{

using platform::SYSTEMTIME;

class DateTime
{
public:
    // Validates the date (year 1400 to 9999, a day the month has) and throws boost.date_time's
    // calendar errors (std::out_of_range); the time fields are added without limits, so values
    // past the end of the day run into the following days.
    static DateTime fromFields(int year, int month, int day, int hour, int minute, int second,
                               int millisecond);
    // Whole seconds; throw std::runtime_error when the C library cannot convert the clock.
    static DateTime nowUtc();
    static DateTime nowLocal();
    // UTC, microsecond resolution; file time 0 gives the all-zero value.
    static DateTime fromFileTime(std::uint64_t fileTime);

    // Pattern letters M, d, f, h, m, s and y; a null pattern gives "5 Jan 2024, 9:05". Day number
    // 0 is written as 1 January 2000. Never throws: a date outside the calendar gives "".
    String format(const char* pattern) const;
    // "yyyyMMddThhmmss", the form of the program log's file names.
    String timestampText() const;

    std::int64_t julianDay = 0; // Julian Day Number; 0 means no date
    std::int64_t timeOfDay = 0; // nanoseconds since midnight
};

String nowUtcText();
String nowLocalText();
// Writes the record like DateTime::format; "" when its date is not a calendar date.
String formatSystemTime(const SYSTEMTIME& time, const char* pattern);

// Day, month name and four-digit year with optional hour, minute and second ("4 Jul 2021 13:45");
// the same with the month first ("July 4, 2021"); or boost.date_time's "2024-01-05 13:45:10.5".
// Never throw: failure gives the all-zero value and false in `ok`.
DateTime parseDayMonthYear(const String& text, bool* ok = nullptr);
DateTime parseMonthDayYear(const String& text, bool* ok = nullptr);
DateTime parseIsoDateTime(const String& text, bool* ok = nullptr);

// 1 to 12 for an English month name or its three-letter form in any case, else 0.
int monthFromName(const String& text);

// Days since 1 January 2000 UTC, clamped to 0 to 65535.
std::uint16_t daysSince2000Utc();

// FILETIME counts and SYSTEMTIME records; the day of week of every record given out is 0, and a
// conversion that fails gives the all-zero record.
std::uint64_t currentFileTime();
SYSTEMTIME toSystemTime(std::uint64_t fileTime);
SYSTEMTIME utcToLocal(const SYSTEMTIME& time);
SYSTEMTIME localToUtc(const SYSTEMTIME& time);

// The toolkit's date for the same fields in the local time zone; day number 0, or a date outside
// the calendar, gives the toolkit's invalid date.
wxDateTime toWxDateTime(const DateTime& value);
// Throws the calendar errors, the month error for the toolkit's invalid date.
DateTime fromWxDateTime(const wxDateTime& value);

// Local short date, a blank and the local time without seconds, in the user's LC_TIME locale.
String fileTimeText(std::uint64_t fileTime);

// The C library's 64-bit time functions; the broken-down times are per thread, null on failure.
std::int64_t time64(std::int64_t* out);
std::tm* gmtime64(const std::int64_t* time);
std::tm* localtime64(const std::int64_t* time);

namespace detail
{
std::uint16_t daysSince2000(std::int64_t julianDay);
// A strftime time format without its seconds: "%S" goes with the separator before it and any
// unit text after it ("%I:%M:%S %p" gives "%I:%M %p"). "%T" is expanded, "%r" to `ampmFormat`.
std::wstring timeFormatWithoutSeconds(const std::wstring& format, const std::wstring& ampmFormat);
} // namespace detail

} // namespace ulvo
