/*
 * Checks the split of signed 64-bit nanoseconds into days, hours, minutes, seconds and
 * nanoseconds, and the texts written from and parsed into those parts. The two directions are not
 * fully symmetric: the writer puts a minus sign in front, while the parser refuses one. Exact
 * limits of the 64-bit range are used throughout, because the magnitude of the smallest value does
 * not fit the signed type. The last test ties writer and parser together with random times and
 * random texts.
 */
#include "log_timeparts.h"
#include "log_valuetexts.h"

#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using ryn::LogTimeParts;
using ryn::TimeValue;

namespace
{

// Nanoseconds in one second, the unit of the times below.
constexpr std::int64_t kSecond = 1000000000;

// Keeps the outcome of a parse next to the parts, so that a test can check error, position and
// values from a single call.
struct ParsedLogTime
{
    ryn::LogTimeParseResult result;
    LogTimeParts parts;
};

ParsedLogTime parsedLogTime(const wchar_t* text)
{
    ParsedLogTime parsed;
    ryn::parseLogTime(parsed.result, text, parsed.parts);
    return parsed;
}

std::wstring logTimePartsText(std::int64_t time, int decimals)
{
    LogTimeParts parts;
    LogTimeParts::fromNanoseconds(time, parts);
    ulvo::String text;
    parts.toString(text, decimals);
    return text.ToStdWstring();
}

} // namespace

TEST(LogTimeParts, SplitAndCompose)
{
    LogTimeParts parts;
    LogTimeParts::fromNanoseconds(-1, parts);
    // The sign is held apart and the parts hold the magnitude, so -1 becomes negative with 1
    // nanosecond.
    EXPECT_TRUE(parts.negative);
    EXPECT_EQ(parts.nanoseconds, 1);
    EXPECT_EQ(parts.toNanoseconds(), -1);
    LogTimeParts::fromNanoseconds(86400 * kSecond, parts);
    EXPECT_EQ(parts.days, 1);
    EXPECT_EQ(parts.hours + parts.minutes + parts.seconds + parts.nanoseconds, 0);
    for (const std::int64_t time :
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::int64_t{0},
          93784 * kSecond + 5})
    {
        LogTimeParts::fromNanoseconds(time, parts);
        EXPECT_EQ(parts.toNanoseconds(), time);
        EXPECT_LT(parts.hours, 24);
    }
    // The magnitude 9223372036854775808 is one more than the largest signed value. Split up it is
    // 106751 days and 23:47:16.854775808, which is why negating the whole number before the split
    // would overflow.
    LogTimeParts::fromNanoseconds(std::numeric_limits<std::int64_t>::min(), parts);
    EXPECT_EQ(parts.days, 106751);
    EXPECT_EQ(parts.nanoseconds, 854775808);
    parts.clear();
    parts.nanoseconds = 999999999;
    // Milliseconds are cut, so 999999999 ns stay 999 and never reach a full second.
    EXPECT_EQ(parts.milliseconds(), 999u);
}

TEST(LogTimeParts, TextForm)
{
    EXPECT_EQ(logTimePartsText(5 * kSecond, 0), L"00:05");
    EXPECT_EQ(logTimePartsText(3723 * kSecond, 0), L"1:02:03");
    // Once days are shown, the hours appear even when they are zero.
    EXPECT_EQ(logTimePartsText(86404 * kSecond, 0), L"1d0:00:04");
    EXPECT_EQ(logTimePartsText(1500000000, 3), L"00:01.500");
    EXPECT_EQ(logTimePartsText(1, 6), L"00:00.000000");
    // Decimals are cut, as rounding up would have to carry into the seconds. Beyond nine decimals
    // the text is filled with zeros.
    EXPECT_EQ(logTimePartsText(999999999, 6), L"00:00.999999");
    EXPECT_EQ(logTimePartsText(123456789, 12), L"00:00.123456789000");
    EXPECT_EQ(logTimePartsText(-61 * kSecond, 0), L"-01:01");
    ulvo::String text;
    LogTimeParts parts;
    parts.seconds = 4;
    // 256 does not survive the narrowing of the decimals count. The throw comes after minutes and
    // seconds were written, so the target string keeps 00:04.
    EXPECT_THROW(parts.toString(text, 256), ulvo::narrow_cast_error);
    EXPECT_EQ(text, L"00:04");
}

TEST(LogTimeParts, ParsesTheAcceptedForms)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t days, hours, minutes, seconds, nanoseconds;
    };
    // Without days the fields are read from the right, so 2:03 is minutes and seconds. After a day
    // mark they start at the hours, so 1d03:04 is 3 hours and 4 minutes. A leading field may
    // exceed its usual range, as 90:00 keeps 90 minutes.
    const Case cases[] = {
        {L"1d2:03:04.5", 1, 2, 3, 4, 500000000}, {L"2:03", 0, 0, 2, 3, 0},    {L"45", 0, 0, 0, 45, 0},
        {L".25", 0, 0, 0, 0, 250000000},         {L"1d03:04", 1, 3, 4, 0, 0}, {L"90:00", 0, 0, 90, 0, 0},
        {L"1:02:03.000000001", 0, 1, 2, 3, 1},   {L"7.", 0, 0, 0, 7, 0},
    };
    for (const Case& c : cases)
    {
        const ParsedLogTime parsed = parsedLogTime(c.text);
        EXPECT_EQ(parsed.result.error, 0) << c.text;
        // A successful parse leaves the position at -1; the error cases use it as a zero-based
        // index.
        EXPECT_EQ(parsed.result.position, -1) << c.text;
        EXPECT_EQ(parsed.parts.days, c.days) << c.text;
        EXPECT_EQ(parsed.parts.hours, c.hours) << c.text;
        EXPECT_EQ(parsed.parts.minutes, c.minutes) << c.text;
        EXPECT_EQ(parsed.parts.seconds, c.seconds) << c.text;
        EXPECT_EQ(parsed.parts.nanoseconds, c.nanoseconds) << c.text;
    }
    EXPECT_EQ(parsedLogTime(L"90:00").parts.toNanoseconds(), 5400 * kSecond);
}

TEST(LogTimeParts, ParseErrorsAndPositions)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t error;
        std::int32_t position;
    };
    // The position names the character that breaks the form, counted from 0. In 1d03:04.5 it is
    // the point at 7, and in 1d2d3:04 it is the first day mark at 1, not the second. Empty text
    // has no character to name and gives -1.
    const Case cases[] = {
        {L"1d03:04.5", 3, 7},
        {L"1d5", 5, 1},
        {L"1:2:3:4", 4, 1},
        {L"12.3.4", 3, 2},
        {L"1 2", 1, 1},
        {L"1234567890", 9, 0},
        {L"", 10, -1},
        {L"-5", 1, 0},
        {L"1d4.5", 3, 3},
        {L"1d2d3:04", 5, 1},
        // Nine-digit days overflow 64-bit nanoseconds.
        {L"999999999d0:00", 11, 0},
    };
    for (const Case& c : cases)
    {
        const ParsedLogTime parsed = parsedLogTime(c.text);
        EXPECT_EQ(parsed.result.error, c.error) << c.text;
        EXPECT_EQ(parsed.result.position, c.position) << c.text;
    }
    // The largest 64-bit value parses, and one nanosecond more is reported as overflow.
    EXPECT_EQ(parsedLogTime(L"106751d23:47:16.854775807").result.error, 0);
    EXPECT_EQ(parsedLogTime(L"106751d23:47:16.854775808").result.error, 11);
}

TEST(LogValueTexts, LogTimeForms)
{
    EXPECT_EQ(ryn::formatLogTime(TimeValue(5500000000), 3), L"00:05.500");
    // With -1 the formatter picks the decimals itself. These cases show three for 250 ms and for
    // zero, and nine when a single nanosecond has to stay visible.
    EXPECT_EQ(ryn::formatLogTime(TimeValue(3723250000000), -1), L"1:02:03.250");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(93784 * kSecond), 0), L"1d2:03:04");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(-1500000000), 1), L"-00:01.5");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(0), -1), L"00:00.000");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(1), -1), L"00:00.000000001");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(1), 8), L"00:00.000000");
    EXPECT_EQ(ryn::formatLogTime(TimeValue(std::numeric_limits<std::int64_t>::min()), 0),
              L"-106751d23:47:16");
    // The signed form adds a plus to positive times only; zero stays without a sign.
    EXPECT_EQ(ryn::formatLogTimeSigned(TimeValue(0), 0), L"00:00");
    EXPECT_EQ(ryn::formatLogTimeSigned(TimeValue(kSecond), 0), L"+00:01");
    EXPECT_EQ(ryn::formatLogDuration(TimeValue(5 * kSecond)), L"05s");
    EXPECT_EQ(ryn::formatLogDuration(TimeValue(59 * kSecond)), L"59s");
    EXPECT_EQ(ryn::formatLogDuration(TimeValue(60 * kSecond)), L"01m00s");
    // Durations drop the part below a second and leave out leading units that are zero; units
    // after the first are padded to two digits.
    EXPECT_EQ(ryn::formatLogDuration(TimeValue(3723 * kSecond + 999)), L"1h02m03s");
    EXPECT_EQ(ryn::formatLogDuration(TimeValue(-90061 * kSecond)), L"-1d1h01m01s");
    bool ok = false;
    EXPECT_EQ(ryn::parseLogTime(L"1:00.5", &ok), 60500000000);
    EXPECT_TRUE(ok);
    ryn::parseLogTime(L"1:x", &ok);
    EXPECT_FALSE(ok);
    // The automatic decimals lose nothing here, so the text parses back to the same nanosecond.
    EXPECT_EQ(ryn::parseLogTime(ryn::formatLogTime(TimeValue(3723250000001), -1), &ok), 3723250000001);
}

TEST(LogTimeParts, TextFormParsesBackAndHostileTextsStayBounded)
{
    // The fixed seed makes each run use the same sequence from the generator.
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::int64_t> times(0, std::numeric_limits<std::int64_t>::max());
    for (int i = 0; i < 2000; ++i)
    {
        // The shift spreads the sizes: at 0 the times reach the top of the range, at 59 they are
        // below 16 ns. Negative times are left out because the parser refuses a minus.
        const std::int64_t time = times(random) >> (i % 60);
        // Nine decimals keep every nanosecond, which the exact comparison needs.
        const std::wstring text = logTimePartsText(time, 9);
        const ParsedLogTime parsed = parsedLogTime(text.c_str());
        ASSERT_EQ(parsed.result.error, 0) << text;
        EXPECT_EQ(parsed.parts.toNanoseconds(), time) << text;
    }
    const wchar_t alphabet[] = L"0123456789.:d -x";
    // The indices 0 to 15 cover the sixteen characters and leave out the terminating zero.
    std::uniform_int_distribution<int> letter(0, 15);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 5000; ++i)
    {
        std::wstring text(static_cast<size_t>(length(random)), L' ');
        for (wchar_t& c : text)
            c = alphabet[letter(random)];
        const ParsedLogTime parsed = parsedLogTime(text.c_str());
        EXPECT_GE(parsed.result.position, -1);
        // For an empty text the size is 0, so together with the check above only -1 passes.
        EXPECT_LT(parsed.result.position, static_cast<std::int32_t>(text.size()));
        if (parsed.result.error == 0)
        {
            EXPECT_GE(parsed.parts.toNanoseconds(), 0) << text;
        }
    }
}
