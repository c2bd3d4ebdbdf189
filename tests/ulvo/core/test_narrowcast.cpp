/*
 * Pins down which conversions narrow_cast accepts and how parseUInt64 reads text, mostly through
 * tables. Each cast row stores a deferred conversion together with its expected value or an empty
 * optional, and one loop runs them all. The parser takes a character range, a base and an optional
 * flag that tells a parsed zero from text without a number.
 */
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace
{

// One conversion and its outcome: the value it yields, or nothing when it must throw.
struct CastCase
{
    const char* what;
    // Deferred so that a throwing conversion throws inside the assertion and not while the table
    // is being built.
    std::function<long double()> convert;
    std::optional<long double> expected;
};

// Source is deduced from the argument, so the literal's type selects the conversion under test:
// 255 tests int, 256u unsigned int and 255.0 double. The result is widened to long double to give
// all rows one type, and every expected value in the table is exact in it.
template<class Target, class Source>
std::function<long double()> cast(Source value)
{
    return [value] { return static_cast<long double>(ulvo::narrow_cast<Target>(value)); };
}

// Above 2^53 a double can no longer hold every integer: 2^53 + 1 rounds to 2^53, so converting it
// back doesn't return the original.
constexpr std::int64_t kTwoTo53 = std::int64_t(1) << 53;

// A value passes when converting it to the target and back gives the same value. This is not a
// plain range check: uint64 2^64-1 becomes int -1, and -1 converts back to 2^64-1, so it is
// accepted. By contrast uint64 2^31 becomes INT_MIN, which returns as 2^64-2^31 and is refused.
// For bool, 2 becomes true and returns as 1, so only 0 and 1 pass. NaN is refused, since it equals
// nothing, and so are fractions with an integer target.
const CastCase kCastCases[] = {
    {"255 to unsigned char", cast<unsigned char>(std::int64_t{255}), 255},
    {"256 to unsigned char", cast<unsigned char>(std::int64_t{256}), std::nullopt},
    {"-1 to unsigned char", cast<unsigned char>(std::int64_t{-1}), std::nullopt},
    {"int 255 to unsigned char", cast<unsigned char>(255), 255},
    {"unsigned 256 to unsigned char", cast<unsigned char>(256u), std::nullopt},
    {"uint64 7 to unsigned char", cast<unsigned char>(std::uint64_t{7}), 7},
    {"255.0 to unsigned char", cast<unsigned char>(255.0), 255},
    {"255.5 to unsigned char", cast<unsigned char>(255.5), std::nullopt},
    {"65535u to unsigned short", cast<unsigned short>(65535u), 65535},
    {"65536u to unsigned short", cast<unsigned short>(65536u), std::nullopt},
    {"-1.0 to unsigned short", cast<unsigned short>(-1.0), std::nullopt},
    {"int64 -5 to unsigned short", cast<unsigned short>(std::int64_t{-5}), std::nullopt},
    {"uint64 2^31 to int", cast<int>(std::uint64_t{1} << 31), std::nullopt},
    {"uint64 2^64-1 to int", cast<int>(UINT64_MAX), -1},
    {"int64 INT_MIN to int", cast<int>(std::int64_t{INT32_MIN}), INT32_MIN},
    {"int64 2^32 to int", cast<int>(std::int64_t{1} << 32), std::nullopt},
    {"-2147483648.0 to int", cast<int>(-2147483648.0), INT32_MIN},
    {"-2147483649.0 to int", cast<int>(-2147483649.0), std::nullopt},
    {"1e300 to int", cast<int>(1e300), std::nullopt},
    {"3.0 to unsigned int", cast<unsigned int>(3.0), 3},
    {"3.5 to unsigned int", cast<unsigned int>(3.5), std::nullopt},
    {"NaN to unsigned int", cast<unsigned int>(std::nan("")), std::nullopt},
    {"infinity to unsigned int", cast<unsigned int>(HUGE_VAL), std::nullopt},
    {"-0.5 to unsigned int", cast<unsigned int>(-0.5), std::nullopt},
    {"4294967296.0 to unsigned int", cast<unsigned int>(4294967296.0), std::nullopt},
    {"int64 -1 to unsigned int", cast<unsigned int>(std::int64_t{-1}), std::nullopt},
    {"uint64 2^32-1 to unsigned int", cast<unsigned int>(std::uint64_t{UINT32_MAX}), UINT32_MAX},
    {"2 to bool", cast<bool>(std::int64_t{2}), std::nullopt},
    {"1 to bool", cast<bool>(std::int64_t{1}), 1},
    {"uint64 0 to bool", cast<bool>(std::uint64_t{0}), 0},
    {"1.0 to bool", cast<bool>(1.0), 1},
    {"0.5 to bool", cast<bool>(0.5), std::nullopt},
    {"NaN to bool", cast<bool>(std::nan("")), std::nullopt},
    {"2^63 to uint64", cast<std::uint64_t>(9223372036854775808.0), 9223372036854775808.0L},
    {"2^64 to uint64", cast<std::uint64_t>(18446744073709551616.0), std::nullopt},
    {"-1.0 to uint64", cast<std::uint64_t>(-1.0), std::nullopt},
    {"int64 2^53 to double", cast<double>(kTwoTo53), static_cast<long double>(kTwoTo53)},
    {"int64 2^53+1 to double", cast<double>(kTwoTo53 + 1), std::nullopt},
    {"int64 max to double", cast<double>(INT64_MAX), std::nullopt},
    {"uint64 max to double", cast<double>(UINT64_MAX), std::nullopt},
    {"uint64 2^63 to double", cast<double>(std::uint64_t{1} << 63), 9223372036854775808.0L},
};

TEST(NarrowCastTest, KeepsOnlyValuesThatSurviveTheRoundTrip)
{
    for (const CastCase& c : kCastCases)
    {
        // Tests whether a value is present, not whether it is nonzero, so the row that expects 0
        // for bool still takes the equality branch.
        if (c.expected)
            EXPECT_EQ(c.convert(), *c.expected) << c.what;
        else
            EXPECT_THROW(c.convert(), ulvo::narrow_cast_error) << c.what;
    }
}

TEST(NarrowCastTest, ErrorNamesTargetAndSourceTypes)
{
    try
    {
        // 70000 exceeds 65535, the largest unsigned short. The u suffix matters because the source
        // type appears twice in the expected message.
        ulvo::narrow_cast<unsigned short>(70000u);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "ulvo::narrow_cast<unsigned short, unsigned int>(unsigned int) failed");
    }
}

struct ParseCase
{
    std::string text;
    int base;
    std::uint64_t value;
    bool parsed;
};

// Only the first 63 characters count: 62 zeros followed by "12" give 1, and a digit behind 63
// spaces is not seen at all. Overflow yields UINT64_MAX and still counts as parsed, "-1" wraps to
// the same value, and trailing letters just end the number. Base 0 takes the base from the prefix,
// where "0x1F" gives 31 but "0X1F" stops after its zero. Text without digits and the invalid base
// 1 give 0 with the flag false.
TEST(ParseUInt64Test, ParsesLikeStrtoullWithinTheFirst63Characters)
{
    const ParseCase cases[] = {
        {"0x1F", 0, 31, true},
        {"0X1F", 0, 0, true},
        {"12abc", 10, 12, true},
        {"", 10, 0, false},
        {"", 0, 0, false},
        {"abc", 10, 0, false},
        {"1234567890123456789012345678901234567890123456789012345678901234567890", 10, UINT64_MAX, true},
        {std::string(62, '0') + "12", 10, 1, true},
        {std::string(63, ' ') + "5", 10, 0, false},
        {"  42", 0, 42, true},
        {"-1", 10, UINT64_MAX, true},
        {"0x10", 16, 16, true},
        {"ff", 16, 255, true},
        {"101", 2, 5, true},
        {"z", 36, 35, true},
        {"18446744073709551615", 10, UINT64_MAX, true},
        {"18446744073709551616", 10, UINT64_MAX, true},
        {"12", 1, 0, false},
    };
    for (const ParseCase& c : cases)
    {
        // Starts as the opposite of the expected flag, so a call that never writes it fails the
        // check below.
        bool parsed = !c.parsed;
        EXPECT_EQ(ulvo::parseUInt64(c.text.data(), c.text.data() + c.text.size(), c.base, &parsed), c.value)
            << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(parsed, c.parsed) << '"' << c.text << "\" base " << c.base;
    }
}

// The range has no terminator: the digit after the third one must not be read. A range whose end
// lies before its start counts as empty and gives 0. The flag may be left out.
TEST(ParseUInt64Test, StopsAtTheEndOfTheRange)
{
    const char text[] = "123456";
    EXPECT_EQ(ulvo::parseUInt64(text, text + 3, 10), 123u);
    EXPECT_EQ(ulvo::parseUInt64(text + 3, text, 10), 0u);
}

} // namespace
