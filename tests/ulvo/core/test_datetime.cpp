#include "string_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>

#include "ulvo_datetime.h"

using namespace ulvo;

namespace
{

// Julian Day Numbers computed with Python: date(y, m, d).toordinal() + 1721425.
constexpr std::int64_t kJan1_2000 = 2451545;
constexpr std::int64_t kJan5_2024 = 2460315;
constexpr std::int64_t kJan4_2024 = 2460314;
constexpr std::int64_t kJan6_2024 = 2460316;
constexpr std::int64_t kJan2_2021 = 2459217;
constexpr std::int64_t kDec31_2020 = 2459215;
constexpr std::int64_t kJul4_2021 = 2459400;
constexpr std::int64_t kJan1_1400 = 2232400;
constexpr std::int64_t kDec31_9999 = 5373484;

constexpr std::int64_t kSecond = 1000000000;
constexpr std::int64_t kHour = 3600 * kSecond;

constexpr std::int64_t clock(int hour, int minute, int second)
{
    return ((hour * 60LL + minute) * 60 + second) * kSecond;
}

DateTime value(std::int64_t julianDay, std::int64_t timeOfDay)
{
    DateTime v;
    v.julianDay = julianDay;
    v.timeOfDay = timeOfDay;
    return v;
}

// 5 January 2024, 09:05:07.25
const DateTime kSample = value(kJan5_2024, clock(9, 5, 7) + kSecond / 4);

std::string thrownText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(DateTime, DayNumbersOfTheGregorianCalendar)
{
    const struct
    {
        int year, month, day;
        std::int64_t julianDay;
    } cases[] = {
        {2000, 1, 1, kJan1_2000}, {1400, 1, 1, kJan1_1400}, {9999, 12, 31, kDec31_9999},
        {1601, 1, 1, 2305814},    {1970, 1, 1, 2440588},    {2024, 2, 29, 2460370},
        {1582, 10, 15, 2299161},  {1900, 3, 1, 2415080},    {2024, 1, 5, kJan5_2024},
    };
    for (const auto& c : cases)
    {
        const DateTime v = DateTime::fromFields(c.year, c.month, c.day, 0, 0, 0, 0);
        EXPECT_EQ(v.julianDay, c.julianDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(v.timeOfDay, 0);
    }
}

TEST(DateTime, InvalidFieldsThrowTheCalendarErrors)
{
    const char* year = "Year is out of valid range: 1400..9999";
    const char* month = "Month number is out of range 1..12";
    const char* dayRange = "Day of month value is out of range 1..31";
    const char* dayOfMonth = "Day of month is not valid for year";
    const struct
    {
        int year, month, day;
        const char* message;
    } cases[] = {
        {1399, 1, 1, year},        {10000, 1, 1, year},
        {67936, 1, 1, year}, // 67936 wraps to 2400 in 16 bits
        {2021, 0, 1, month},       {2021, 13, 1, month},
        {2021, 65549, 1, month},   {2021, 1, 0, dayRange},
        {2021, 1, 32, dayRange},   {2021, 2, 29, dayOfMonth},
        {2021, 2, 31, dayOfMonth}, {2100, 2, 29, dayOfMonth},
        {2021, 4, 31, dayOfMonth},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(thrownText([&] { DateTime::fromFields(c.year, c.month, c.day, 0, 0, 0, 0); }), c.message)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateTime, TimeFieldsRunIntoNeighbouringDays)
{
    const struct
    {
        int hour, minute, second, millisecond;
        std::int64_t julianDay, timeOfDay;
    } cases[] = {
        {25, 70, 0, 0, kJan2_2021, clock(2, 10, 0)},
        {-1, 0, 0, 0, kDec31_2020, clock(23, 0, 0)},
        {0, 0, 86400, 0, kJan2_2021, 0},
        {0, 0, 0, -1, kDec31_2020, clock(23, 59, 59) + 999000000},
        {9, 5, 7, 250, kJan2_2021 - 1, clock(9, 5, 7) + kSecond / 4},
        {2147483647, 0, 0, 0, kJan2_2021 - 1 + 89478485, clock(7, 0, 0)},
    };
    for (const auto& c : cases)
    {
        const DateTime v = DateTime::fromFields(2021, 1, 1, c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(v.julianDay, c.julianDay)
            << c.hour << ":" << c.minute << ":" << c.second << "." << c.millisecond;
        EXPECT_EQ(v.timeOfDay, c.timeOfDay)
            << c.hour << ":" << c.minute << ":" << c.second << "." << c.millisecond;
    }
}

TEST(DateTimeFormat, PatternRuns)
{
    const struct
    {
        const char* pattern;
        const wchar_t* text;
    } cases[] = {
        {"yyyyMMddThhmmss", L"20240105T090507"},
        {"d/M/yy h:mm", L"5/1/2024 9:05"},
        {"dd MMM yyyy", L"05 Jan 2024"},
        {"h:mm:ss", L"9:05:07"},
        {"MMMM|MMMMM|M", L"January||1"},
        {"ddd|hhh|mmm|sss", L"|||"},
        {"y|yy|yyy|yyyyyy", L"2024|2024|2024|2024"},
        {"f|ff|fffffff", L"25|250000|250000"},
        {"ss.f", L"07.25"},
        {"DHMSY Tt, xyz", L"DH1SY Tt, x2024z"},
        {"\xB0 \xE9", L"\u00B0 \u00E9"},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kSample.format(c.pattern), c.text) << c.pattern;
}

TEST(DateTimeFormat, FractionDigits)
{
    const struct
    {
        std::int64_t nanoseconds;
        const wchar_t* f;
        const wchar_t* ff;
    } cases[] = {
        {0, L"0", L"000000"},         {kSecond / 4, L"25", L"250000"}, {50000000, L"05", L"050000"},
        {1000, L"000001", L"000001"}, {999, L"0", L"000000"},          {999999999, L"999999", L"999999"},
    };
    for (const auto& c : cases)
    {
        const DateTime v = value(kJan5_2024, clock(1, 2, 3) + c.nanoseconds);
        EXPECT_EQ(v.format("f"), c.f) << c.nanoseconds;
        EXPECT_EQ(v.format("ff"), c.ff) << c.nanoseconds;
    }
}

TEST(DateTimeFormat, DefaultTextAndDayNumberZero)
{
    EXPECT_EQ(kSample.format(nullptr), L"5 Jan 2024, 9:05");
    EXPECT_EQ(value(kJul4_2021, clock(13, 45, 59)).format(nullptr), L"4 Jul 2021, 13:45");
    EXPECT_EQ(DateTime().format(nullptr), L"1 Jan 2000, 0:00");
    EXPECT_EQ(value(0, clock(13, 7, 0)).format("yyyy-MM-dd hh:mm"), L"2000-01-01 13:07");
}

TEST(DateTimeFormat, TimeOfDayOutsideTheDayMovesTheDate)
{
    EXPECT_EQ(value(kJan5_2024, 25 * kHour).format(nullptr), L"6 Jan 2024, 1:00");
    EXPECT_EQ(value(kJan5_2024, -kHour).format(nullptr), L"4 Jan 2024, 23:00");
}

TEST(DateTimeFormat, DatesOutsideTheCalendarGiveEmptyText)
{
    for (const std::int64_t day : {kJan1_1400 - 1, kDec31_9999 + 1, std::int64_t{1}, std::int64_t{-5}})
    {
        EXPECT_EQ(value(day, 0).format(nullptr), L"") << day;
        EXPECT_EQ(value(day, 0).format("yyyy"), L"") << day;
    }
    EXPECT_EQ(value(kDec31_9999, 24 * kHour).format(nullptr), L"");
    EXPECT_EQ(value(kJan1_1400, 0).format("d MMM yyyy"), L"1 Jan 1400");
    EXPECT_EQ(value(kDec31_9999, 0).format("d MMM yyyy"), L"31 Dec 9999");
}

TEST(DateTimeFormat, TimestampTextNamesLogFiles)
{
    EXPECT_EQ(kSample.timestampText(), L"20240105T090507");
    EXPECT_EQ(value(kDec31_2020, clock(23, 59, 59)).timestampText(), L"20201231T235959");
}

TEST(DateTimeFormat, SystemTimeRecords)
{
    EXPECT_EQ(formatSystemTime({2024, 1, 3, 5, 9, 5, 7, 250}, "dd MMM yyyy h:mm:ss.fff"),
              L"05 Jan 2024 9:05:07.250000");
    EXPECT_EQ(formatSystemTime({2024, 1, 0, 5, 9, 5, 7, 0}, nullptr), L"5 Jan 2024, 9:05");
    EXPECT_EQ(formatSystemTime({2021, 1, 0, 1, 25, 70, 0, 0}, "d h:mm"), L"2 2:10");
    const SYSTEMTIME invalid[] = {
        {},
        {2024, 1, 0, 0, 0, 0, 0, 0},
        {2024, 13, 0, 1, 0, 0, 0, 0},
        {1399, 1, 0, 1, 0, 0, 0, 0},
        {2023, 2, 0, 29},
    };
    for (const SYSTEMTIME& t : invalid)
        EXPECT_EQ(formatSystemTime(t, "yyyy"), L"") << t.wYear << "-" << t.wMonth << "-" << t.wDay;
}

TEST(DateTimeParse, MonthNames)
{
    const struct
    {
        const wchar_t* name;
        int month;
    } cases[] = {
        {L"jan", 1},       {L"JANUARY", 1},   {L"Feb", 2},       {L"february", 2}, {L"mAr", 3},
        {L"March", 3},     {L"apr", 4},       {L"April", 4},     {L"May", 5},      {L"jun", 6},
        {L"June", 6},      {L"Jul", 7},       {L"july", 7},      {L"Aug", 8},      {L"August", 8},
        {L"sep", 9},       {L"September", 9}, {L"oct", 10},      {L"October", 10}, {L"nov", 11},
        {L"November", 11}, {L"dec", 12},      {L"December", 12}, {L"sept", 0},     {L"Juli", 0},
        {L"Januar", 0},    {L"", 0},          {L" jan", 0},      {L"jan ", 0},     {L"m\u00E4r", 0},
        {L"7", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monthFromName(c.name), c.month) << String(c.name);
}

TEST(DateTimeParse, DayFirstTexts)
{
    const struct
    {
        const wchar_t* text;
        std::int64_t julianDay, timeOfDay;
    } cases[] = {
        {L"4 Jul 2021 13:45", kJul4_2021, clock(13, 45, 0)},
        {L"04-JUL-2021", kJul4_2021, 0},
        {L"4/july/2021 13:45:10", kJul4_2021, clock(13, 45, 10)},
        {L"4.Jul.2021", kJul4_2021, 0},
        {L"4\\Jul\\2021", kJul4_2021, 0},
        {L"4,, Jul -/ 2021", kJul4_2021, 0},
        {L"4\tJul\n2021", kJul4_2021, 0},
        {L"4 Jul 2021 13 45 10", kJul4_2021, clock(13, 45, 10)},
        {L"4 Jul 2021, 1:2", kJul4_2021, clock(1, 2, 0)},
        {L"1 Jan 2021 25:70", kJan2_2021, clock(2, 10, 0)},
        {L"5 Jan 2024 9:05:99", kJan5_2024, clock(9, 6, 39)},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        const DateTime v = parseDayMonthYear(c.text, &ok);
        EXPECT_TRUE(ok) << String(c.text);
        EXPECT_EQ(v.julianDay, c.julianDay) << String(c.text);
        EXPECT_EQ(v.timeOfDay, c.timeOfDay) << String(c.text);
        EXPECT_EQ(parseDayMonthYear(c.text).julianDay, c.julianDay) << String(c.text);
    }
}

TEST(DateTimeParse, MonthFirstTexts)
{
    bool ok = false;
    DateTime v = parseMonthDayYear(L"July 4, 2021", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v.julianDay, kJul4_2021);
    v = parseMonthDayYear(L"jan-5-2024 09:05:07", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v.julianDay, kJan5_2024);
    EXPECT_EQ(v.timeOfDay, clock(9, 5, 7));
    EXPECT_EQ(parseDayMonthYear(L"July 4, 2021").julianDay, 0);
    EXPECT_EQ(parseMonthDayYear(L"4 Jul 2021").julianDay, 0);
}

TEST(DateTimeParse, RejectedTextsGiveZeroAndFalse)
{
    const wchar_t* texts[] = {
        L"4 Jul 21",           // two-digit year
        L"31 Feb 2021",        // day not in month
        L"1 Jan 1399",         // year range
        L"4/7/2021",           // month must be a name
        L"4 Sept 2021",        // no such month form
        L"4 Jul 2021 1:45 PM", // no AM or PM
        L" 4 Jul 2021",        // nothing may precede
        L"4 Jul 2021 ",        // or follow
        L"4 Jul 2021 13",      // hour without minute
        L"4 Jul 2021 13:45:",  // dangling separator
        L"4+Jul+2021",         // not a separator
        L"123 Jul 2021",       // three-digit day
        L"0 Jul 2021",         // day 0
        L"4 Jul 20210",        // five-digit year
        L"",
    };
    for (const wchar_t* text : texts)
    {
        bool ok = true;
        const DateTime day = parseDayMonthYear(text, &ok);
        EXPECT_FALSE(ok) << String(text);
        EXPECT_EQ(day.julianDay, 0) << String(text);
        EXPECT_EQ(day.timeOfDay, 0) << String(text);
        ok = true;
        const DateTime month = parseMonthDayYear(text, &ok);
        EXPECT_FALSE(ok) << String(text);
        EXPECT_EQ(month.julianDay, 0) << String(text);
    }
    EXPECT_NO_THROW(parseDayMonthYear(L"31 Feb 2021"));
}

TEST(DateTimeParse, TextEndsAtItsFirstNul)
{
    const String text(L"4 Jul 2021\0junk", 15);
    bool ok = false;
    EXPECT_EQ(parseDayMonthYear(text, &ok).julianDay, kJul4_2021);
    EXPECT_TRUE(ok);
}

TEST(DateTimeParse, LongTextsAreMatchedWithoutDeepRecursion)
{
    const String spaced = String(L"4") + String(std::wstring(1000000, L' ')) + String(L"Jul 2021 13:45");
    bool ok = false;
    EXPECT_EQ(parseDayMonthYear(spaced, &ok).julianDay, kJul4_2021);
    EXPECT_TRUE(ok);
    const String longWord = String(L"4 ") + String(std::wstring(1000000, L'a')) + String(L" 2021");
    EXPECT_EQ(parseDayMonthYear(longWord, &ok).julianDay, 0);
    EXPECT_FALSE(ok);
}

TEST(DateTimeParse, IsoTexts)
{
    const struct
    {
        const wchar_t* text;
        std::int64_t julianDay, timeOfDay;
    } cases[] = {
        {L"2024-01-05 13:45:10", kJan5_2024, clock(13, 45, 10)},
        {L"2024-01-05 09:05:07.25", kJan5_2024, clock(9, 5, 7) + kSecond / 4},
        {L"2024-01-05 09:05:07.1234567", kJan5_2024, clock(9, 5, 7) + 123456000},
        {L"2024-Jan-05 13:45", kJan5_2024, clock(13, 45, 0)},
        {L"2024-01-05 25:00:00", kJan6_2024, clock(1, 0, 0)},
        {L"2024-01-05 -01:00", kJan4_2024, clock(23, 0, 0)},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        const DateTime v = parseIsoDateTime(c.text, &ok);
        EXPECT_TRUE(ok) << String(c.text);
        EXPECT_EQ(v.julianDay, c.julianDay) << String(c.text);
        EXPECT_EQ(v.timeOfDay, c.timeOfDay) << String(c.text);
    }
    for (const wchar_t* bad : {L"", L"garbage", L"2024-01-05", L"2024-13-01 00:00", L"2024-02-30 10:00",
                               L"1399-01-01 00:00", L"2024-01-05T13:45:10", L"2024-01-05 13:45:10 junk"})
    {
        bool ok = true;
        const DateTime v = parseIsoDateTime(bad, &ok);
        EXPECT_FALSE(ok) << String(bad);
        EXPECT_EQ(v.julianDay, 0) << String(bad);
        EXPECT_EQ(v.timeOfDay, 0) << String(bad);
    }
}

TEST(DateTime, FromFileTime)
{
    // 133489191072500000 is 2024-01-05 09:05:07.250 UTC (Python).
    const DateTime v = DateTime::fromFileTime(133489191072500000 + 9);
    EXPECT_EQ(v.julianDay, kJan5_2024);
    EXPECT_EQ(v.timeOfDay, clock(9, 5, 7) + kSecond / 4);
    const DateTime start = DateTime::fromFileTime(1);
    EXPECT_EQ(start.julianDay, 2305814);
    EXPECT_EQ(start.timeOfDay, 0);
    const DateTime zero = DateTime::fromFileTime(0);
    EXPECT_EQ(zero.julianDay, 0);
    EXPECT_EQ(zero.timeOfDay, 0);
}

TEST(DateTime, DaysSince2000AreClampedTo16Bits)
{
    EXPECT_EQ(detail::daysSince2000(kJan1_2000), 0);
    EXPECT_EQ(detail::daysSince2000(kJan1_2000 + 1), 1);
    EXPECT_EQ(detail::daysSince2000(kJan1_2000 - 1), 0);
    EXPECT_EQ(detail::daysSince2000(0), 0);
    EXPECT_EQ(detail::daysSince2000(kJan1_2000 + 65535), 65535); // 6 June 2179
    EXPECT_EQ(detail::daysSince2000(kJan1_2000 + 65536), 65535);
    EXPECT_EQ(detail::daysSince2000(kDec31_9999), 65535);
}

TEST(DateTime, ClockReadingsAgree)
{
    const std::int64_t now = time64(nullptr);
    const DateTime utc = DateTime::nowUtc();
    const DateTime fromFileTime = DateTime::fromFileTime(currentFileTime());
    const std::int64_t seconds =
        (fromFileTime.julianDay - utc.julianDay) * 86400 + (fromFileTime.timeOfDay - utc.timeOfDay) / kSecond;
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 2);
    EXPECT_EQ(utc.timeOfDay % kSecond, 0);
    EXPECT_NEAR(daysSince2000Utc(), now / 86400 - 10957, 1); // 10957 days from 1970 to 2000
    EXPECT_NE(nowUtcText(), L"");
    EXPECT_NE(nowLocalText(), L"");
}

TEST(DateTime, SixtyFourBitTimeFunctions)
{
    const std::int64_t t = 1704445507; // 2024-01-05 09:05:07 UTC (date -u -d)
    std::int64_t out = 0;
    EXPECT_EQ(time64(&out), out);
    const std::tm* fields = gmtime64(&t);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->tm_year, 124);
    EXPECT_EQ(fields->tm_mon, 0);
    EXPECT_EQ(fields->tm_mday, 5);
    EXPECT_EQ(fields->tm_hour, 9);
    EXPECT_EQ(fields->tm_sec, 7);
    EXPECT_NE(localtime64(&t), nullptr);
}
