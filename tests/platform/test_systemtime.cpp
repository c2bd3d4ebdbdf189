/*
 * Checks conversions between 64-bit counts of 100 ns ticks since 1601, split SYSTEMTIME fields and
 * counts shifted to local time. The constants below serve as inputs and as expected results, so
 * both directions are held to the same reference. The local-time tests change TZ for the whole
 * process, which is why they go through a fixture that restores it and why they cannot share the
 * process with concurrent time-zone users.
 */
#include "os/systemtime.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace
{

using platform::SYSTEMTIME;

// Reference counts computed with Python's datetime (100 ns ticks since 1601-01-01 UTC).
constexpr std::uint64_t kUnixEpoch = 116444736000000000;     // 1970-01-01 00:00:00
constexpr std::uint64_t k20240105 = 133489191072500000;      // 2024-01-05 09:05:07.250 (a Friday)
// One millisecond is 10,000 ticks, so this lies exactly that far below 2650467744000000000, the
// start of the year 10000.
constexpr std::uint64_t kLastOf9999 = 2650467743999990000;   // 9999-12-31 23:59:59.999
constexpr std::uint64_t k20210328_0130 = 132613686000000000; // 2021-03-28 01:30:00
// 3,600 seconds of 10,000,000 ticks each.
constexpr std::uint64_t kHour = 36000000000;

bool sameFields(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

TEST(SystemTime, FileTimesConvertToFieldsAndBack)
{
    const struct
    {
        std::uint64_t fileTime;
        // The order is year, month, day of week, day, then the time. The day of week counts from
        // Sunday as 0, so {2024, 1, 5, 5, ...} is Friday the 5th of January.
        SYSTEMTIME fields;
    } cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {kUnixEpoch, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {k20240105, {2024, 1, 5, 5, 9, 5, 7, 250}},
        {kLastOf9999, {9999, 12, 5, 31, 23, 59, 59, 999}},
    };
    for (const auto& c : cases)
    {
        SYSTEMTIME fields;
        ASSERT_TRUE(platform::fileTimeToSystemTime(c.fileTime, fields)) << c.fileTime;
        EXPECT_TRUE(sameFields(fields, c.fields)) << c.fileTime;
        // Starts at 1 because the first case expects 0; an output left untouched would otherwise
        // pass.
        std::uint64_t back = 1;
        ASSERT_TRUE(platform::systemTimeToFileTime(c.fields, back));
        EXPECT_EQ(back, c.fileTime);
    }
}

TEST(SystemTime, SubMillisecondTicksAreDroppedFromFields)
{
    SYSTEMTIME fields;
    // 9,999 ticks are one short of a millisecond, so the result must stay at 250 and not round up
    // to 251.
    ASSERT_TRUE(platform::fileTimeToSystemTime(k20240105 + 9999, fields));
    EXPECT_EQ(fields.wMilliseconds, 250);
}

TEST(SystemTime, CountsWithTheTopBitSetDoNotConvert)
{
    SYSTEMTIME fields;
    // The largest count that converts is the largest signed 64-bit value, which falls in the year
    // 30828; one tick more is refused.
    EXPECT_FALSE(platform::fileTimeToSystemTime(0x8000000000000000ull, fields));
    EXPECT_TRUE(platform::fileTimeToSystemTime(0x7FFFFFFFFFFFFFFFull, fields));
    EXPECT_EQ(fields.wYear, 30828);
}

TEST(SystemTime, FieldsOutOfRangeAreRefusedAndDayOfWeekIsIgnored)
{
    // Each row has one field out of range. The year 30828 is refused here although the highest
    // count converts to it, so the two directions do not accept the same range at the top.
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0},   {2024, 0, 0, 1, 0, 0, 0, 0},
        {2024, 13, 0, 1, 0, 0, 0, 0},  {2023, 2, 0, 29, 0, 0, 0, 0},   {2024, 4, 0, 31, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0, 0},   {2024, 1, 0, 1, 24, 0, 0, 0},   {2024, 1, 0, 1, 0, 60, 0, 0},
        {2024, 1, 0, 1, 0, 0, 60, 0},  {2024, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& t : bad)
    {
        std::uint64_t out = 0;
        EXPECT_FALSE(platform::systemTimeToFileTime(t, out)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    }
    std::uint64_t out = 0;
    // 29 February 2024 was a Thursday (4), yet 6 is accepted, and the next call gives 0 for a
    // Friday and still gets the right count.
    EXPECT_TRUE(platform::systemTimeToFileTime({2024, 2, 6, 29, 0, 0, 0, 0}, out));
    EXPECT_TRUE(platform::systemTimeToFileTime({2024, 1, 0, 5, 9, 5, 7, 250}, out));
    EXPECT_EQ(out, k20240105);
}

TEST(SystemTime, CurrentFileTimeIsAfter2024)
{
    EXPECT_GT(platform::systemTimeAsFileTime(), k20240105);
}

// Runs each test in a named time zone and puts the previous one back.
class LocalFileTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // Kept apart from the text because a TZ that is set but empty is not the same as no TZ.
        // The text is copied, since a later setenv may invalidate the pointer from getenv.
        hadTz_ = tz != nullptr;
        if (hadTz_)
            savedTz_ = tz;
    }

    void TearDown() override
    {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its zone data until tzset reads TZ again.
        tzset();
    }

    static void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(LocalFileTime, OffsetIsTheOneInForceAtThatDate)
{
    useZone("Europe/Berlin");
    std::uint64_t local = 0;
    ASSERT_TRUE(platform::fileTimeToLocalFileTime(k20240105, local));
    // Berlin is one hour ahead of UTC in January, and the local count is the UTC count plus that
    // offset.
    EXPECT_EQ(local, k20240105 + kHour);
    // 01:30 UTC on 28 March 2021 is just after the switch to summer time (03:30 CEST).
    ASSERT_TRUE(platform::fileTimeToLocalFileTime(k20210328_0130, local));
    EXPECT_EQ(local, k20210328_0130 + 2 * kHour);
}

TEST_F(LocalFileTime, LocalTimesConvertBackToUtc)
{
    useZone("America/New_York");
    // The last value is not a whole number of milliseconds, so the round trip must keep single
    // ticks. None of the three falls in the repeated hour at the end of summer time, where one
    // local time stands for two moments.
    for (const std::uint64_t utc : {k20240105, k20210328_0130, kUnixEpoch + 1234567})
    {
        std::uint64_t local = 0;
        std::uint64_t back = 0;
        ASSERT_TRUE(platform::fileTimeToLocalFileTime(utc, local));
        ASSERT_TRUE(platform::localFileTimeToFileTime(local, back));
        EXPECT_EQ(back, utc);
    }
    std::uint64_t local = 0;
    ASSERT_TRUE(platform::fileTimeToLocalFileTime(k20240105, local));
    EXPECT_EQ(local, k20240105 - 5 * kHour);
}

TEST_F(LocalFileTime, UtcZoneChangesNothingAndRangeEndsFail)
{
    useZone("UTC");
    std::uint64_t out = 0;
    ASSERT_TRUE(platform::fileTimeToLocalFileTime(k20240105, out));
    EXPECT_EQ(out, k20240105);
    ASSERT_TRUE(platform::localFileTimeToFileTime(k20240105, out));
    EXPECT_EQ(out, k20240105);
    EXPECT_FALSE(platform::fileTimeToLocalFileTime(0x8000000000000000ull, out));
    useZone("America/New_York");
    // New York lies behind UTC, so the local count for tick 0 would be negative and cannot be
    // expressed.
    EXPECT_FALSE(platform::fileTimeToLocalFileTime(0, out));
}

} // namespace
