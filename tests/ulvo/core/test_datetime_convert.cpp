#include "string_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <wx/datetime.h>

#include "ulvo_datetime.h"

using namespace ulvo;

namespace
{

// 100 ns ticks since 1601-01-01 UTC, computed with Python's datetime.
constexpr std::uint64_t kFileTimeJan5_2024 = 133489191072500000; // 2024-01-05 09:05:07.250 UTC
constexpr std::uint64_t kMar28_2021 = 132613686000000000; // 2021-03-28 01:30:00 UTC, summer time in Berlin
constexpr std::int64_t kJulianJan5_2024 = 2460315;
constexpr std::int64_t kConvertSecond = 1000000000;

bool sameFields(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

// Sets an environment variable for one scope and puts the previous value back.
class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const char* value) : name_(name)
    {
        if (const char* previous = std::getenv(name))
            previous_ = previous;
        setenv(name, value, 1);
        tzset();
    }
    ~EnvironmentScope()
    {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
        tzset();
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

} // namespace

TEST(SystemTimeRecords, FromFileTimesWithoutDayOfWeek)
{
    EXPECT_TRUE(sameFields(toSystemTime(kFileTimeJan5_2024), {2024, 1, 0, 5, 9, 5, 7, 250}));
    EXPECT_TRUE(sameFields(toSystemTime(1), {1601, 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(sameFields(toSystemTime(0), {}));
    EXPECT_TRUE(sameFields(toSystemTime(0x8000000000000000ull), {}));
}

TEST(SystemTimeRecords, UtcAndLocalUseTheOffsetOfTheDate)
{
    const EnvironmentScope zone("TZ", "Europe/Berlin");
    // The input's day of week is ignored; the output's is 0.
    EXPECT_TRUE(sameFields(utcToLocal({2024, 1, 3, 5, 9, 5, 7, 250}), {2024, 1, 0, 5, 10, 5, 7, 250}));
    EXPECT_TRUE(sameFields(localToUtc({2024, 1, 6, 5, 10, 5, 7, 250}), {2024, 1, 0, 5, 9, 5, 7, 250}));
    EXPECT_TRUE(sameFields(utcToLocal(toSystemTime(kMar28_2021)), {2021, 3, 0, 28, 3, 30, 0, 0}));
    EXPECT_TRUE(sameFields(localToUtc({2021, 7, 0, 4, 0, 30, 0, 0}), {2021, 7, 0, 3, 22, 30, 0, 0}));
    EXPECT_TRUE(sameFields(utcToLocal({2024, 2, 0, 30, 0, 0, 0, 0}), {}));
    EXPECT_TRUE(sameFields(localToUtc({}), {}));
}

TEST(ToolkitDates, DayNumberZeroIsTheInvalidDate)
{
    EXPECT_FALSE(toWxDateTime(DateTime()).IsValid());
    DateTime beyond;
    beyond.julianDay = 5373485; // 1 January 10000
    EXPECT_FALSE(toWxDateTime(beyond).IsValid());
}

TEST(ToolkitDates, FieldsAreLocalBothWays)
{
    const EnvironmentScope zone("TZ", "America/New_York");
    DateTime v;
    v.julianDay = kJulianJan5_2024;
    v.timeOfDay = (9 * 3600 + 5 * 60 + 7) * kConvertSecond + 250999999;
    const wxDateTime wx = toWxDateTime(v);
    ASSERT_TRUE(wx.IsValid());
    const wxDateTime::Tm local = wx.GetTm(wxDateTime::Local);
    EXPECT_EQ(local.year, 2024);
    EXPECT_EQ(local.mon, wxDateTime::Jan);
    EXPECT_EQ(local.mday, 5);
    EXPECT_EQ(local.hour, 9);
    EXPECT_EQ(local.min, 5);
    EXPECT_EQ(local.sec, 7);
    EXPECT_EQ(local.msec, 250);
    EXPECT_EQ(wx.GetTm(wxDateTime::UTC).hour, 14);

    const DateTime back = fromWxDateTime(wx);
    EXPECT_EQ(back.julianDay, kJulianJan5_2024);
    EXPECT_EQ(back.timeOfDay, (9 * 3600 + 5 * 60 + 7) * kConvertSecond + 250000000);
}

TEST(ToolkitDates, InvalidToolkitDateRaisesTheMonthError)
{
    try
    {
        fromWxDateTime(wxDateTime());
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "Month number is out of range 1..12");
    }
    EXPECT_THROW(fromWxDateTime(wxDateTime(1, wxDateTime::Jan, 1399)), std::out_of_range);
}

TEST(FileTimeText, ShortDateAndTimeWithoutSecondsInTheUserLocale)
{
    const EnvironmentScope zone("TZ", "Europe/Berlin");
    const EnvironmentScope language("LC_ALL", "C");
    EXPECT_EQ(fileTimeText(kFileTimeJan5_2024), L"01/05/24 10:05");
    EXPECT_EQ(fileTimeText(kMar28_2021), L"03/28/21 03:30");
    EXPECT_EQ(fileTimeText(0x8000000000000000ull), L"");
}

TEST(FileTimeText, SecondsLeaveTheTimeFormat)
{
    const struct
    {
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {L"%H:%M:%S", L"%H:%M"},
        {L"%T", L"%H:%M"},
        {L"%r", L"%I:%M %p"},
        {L"%I:%M:%S %p", L"%I:%M %p"},
        {L"%p %I:%M:%S", L"%p %I:%M"},
        {L"%H.%M.%S", L"%H.%M"},
        {L"%H\uC2DC %M\uBD84 %S\uCD08", L"%H\uC2DC %M\uBD84"},
        {L"%Hh%Mm%Ss", L"%Hh%Mm"},
        {L"%H:%M:%OS", L"%H:%M"},
        {L"%H:%M %%S", L"%H:%M %%S"},
        {L"%H:%M", L"%H:%M"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::timeFormatWithoutSeconds(c.format, L"%I:%M:%S %p"), c.expected) << String(c.format);
}
