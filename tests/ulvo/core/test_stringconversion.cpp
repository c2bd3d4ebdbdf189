/*
 * Checks base detection, parseInteger and the readNumber template beneath the number conversions.
 * Tables fix the expected results at the edges of each base and type. A second, independent check
 * feeds random texts to readNumber and to a standard input stream with the classic locale, and
 * requires the same success and the same value from both. Several tests run under a German global
 * locale, which must not alter any result.
 */
#include "ulvo_stringconversion.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iomanip>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>

using namespace ulvo;

namespace
{

struct BaseCase
{
    const wchar_t* text;
    int base;
    // The text left once the base marker is removed; empty when no base was found.
    const wchar_t* digits;
};

struct ParseCase
{
    const wchar_t* text;
    int base;
    int value;
    bool ok;
};

} // namespace

TEST(DetectBase, MarkersPrefixesAndSuffixes)
{
    // A trailing h marks base 16 whatever stands before it, but a capital H does not, so "1FH" is
    // decimal because it starts with a digit. "0b" counts as a marker only before a binary digit:
    // "0b2" stays whole as decimal, and "b2" has no base at all. "$", "0x" and "h" alone give base
    // 16 with no digits, which leaves the failure to the parser.
    const BaseCase cases[] = {
        {L"0x1F", 16, L"1F"}, {L"0X1F", 16, L"1F"},
        {L"$1F", 16, L"1F"},  {L"1Fh", 16, L"1F"},
        {L"1FH", 10, L"1FH"}, {L"0b1", 2, L"1"},
        {L"0B0", 2, L"0"},    {L"b1", 2, L"1"},
        {L"B01", 2, L"01"},   {L"0b2", 10, L"0b2"},
        {L"0b", 10, L"0b"},   {L"b2", 0, L""},
        {L"bh", 16, L"b"},    {L"-12", 10, L"-12"},
        {L"012", 10, L"012"}, {L" 12", 0, L""},
        {L"", 0, L""},        {L"abc", 0, L""},
        {L"$", 16, L""},      {L"0x", 16, L""},
        {L"h", 16, L""},      {L"\U0001F600h", 16, L"\U0001F600"},
        {L"\u0663", 0, L""},
    };
    for (const BaseCase& c : cases)
    {
        // No table row expects -7, so a function that leaves the base unwritten is noticed; it is
        // set again before the second function for the same reason.
        int base = -7;
        EXPECT_EQ(detectBase(String(c.text), base), String(c.digits)) << String(c.text);
        EXPECT_EQ(base, c.base) << String(c.text);
        EXPECT_EQ(detectBase(String(c.text)), c.base) << String(c.text);
        base = -7;
        EXPECT_EQ(splitNumberPrefix(String(c.text), base), String(c.digits)) << String(c.text);
        EXPECT_EQ(base, c.base) << String(c.text);
    }
}

TEST(ParseInteger, GivenAndDetectedBases)
{
    // Base 2 has its own rules here. Blanks end the number, so "101 and more" is 5, but a leading
    // blank or another character fails. Thirty-two ones fill the int and give -1; a further 0 is
    // ignored, as shifting it in would give -2. In the other bases an overflow fails. "012" is
    // decimal 12, not octal.
    const ParseCase cases[] = {
        {L"0x1F", -1, 31, true},
        {L"1Fh", -1, 31, true},
        {L"$1f", -1, 31, true},
        {L"b101", -1, 5, true},
        {L"0b101", -1, 5, true},
        {L"-12", -1, -12, true},
        {L"012", -1, 12, true},
        {L"12abc", 10, 12, true},
        {L"  42", 10, 42, true},
        {L"1.5", 10, 1, true},
        {L"+7", 10, 7, true},
        {L"2147483647", 10, INT_MAX, true},
        {L"-2147483648", 10, INT_MIN, true},
        {L"2147483648", 10, 0, false},
        {L"99999999999", 10, 0, false},
        {L"abc", 10, 0, false},
        {L"ff", 16, 255, true},
        {L"0xff", 16, 255, true},
        {L"-1F", 16, -31, true},
        {L"17", 8, 15, true},
        {L"8", 8, 0, false},
        {L"101", 2, 5, true},
        {L"101 and more", 2, 5, true},
        {L"1\t1", 2, 1, true},
        {L"11111111111111111111111111111111", 2, -1, true},
        {L"111111111111111111111111111111110", 2, -1, true},
        {L"102", 2, 0, false},
        {L"1\U0001F600", 2, 0, false},
        {L" 101", 2, 0, false},
        {L"abc", -1, 0, false},
        {L"0xZZ", -1, 0, false},
        {L"$", -1, 0, false},
        {L"12", 5, 0, false},
        {L"12", 0, 0, false},
    };
    for (const ParseCase& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(parseInteger(String(c.text), &ok, c.base), c.value) << String(c.text) << " base " << c.base;
        EXPECT_EQ(ok, c.ok) << String(c.text) << " base " << c.base;
    }
}

TEST(ParseInteger, EmptyTextGivesZeroAndLeavesTheFlag)
{
    // Both starting values are needed: one alone could not tell an untouched flag from one set to
    // that value.
    for (bool before : {true, false})
    {
        bool ok = before;
        EXPECT_EQ(parseInteger(String(), &ok, -1), 0);
        EXPECT_EQ(ok, before);
    }
    // Neither the missing flag nor the unsupported base 7 makes empty text throw.
    EXPECT_EQ(parseInteger(String(), nullptr, 7), 0);
}

TEST(ParseInteger, FailuresWithoutAFlagThrowWithTheirMessage)
{
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { parseInteger("102", nullptr, 2); }),
              String("Converting: \"102\" to type: int"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { parseInteger("99999999999"); }),
              String("Converting: \"99999999999\" to type: int"));
    // The message quotes what is left after the marker, whereas String::toInt quotes the whole
    // "0xZZ".
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { parseInteger("0xZZ", nullptr, -1); }),
              String("Converting: \"ZZ\" to type: int"));
    // Detection found no base and left no digits, so the message shows base 0 and an empty text.
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { parseInteger("abc", nullptr, -1); }),
              String("Unknown base (0) for conversion of \"\""));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { parseInteger("12", nullptr, 5); }),
              String("Unknown base (5) for conversion of \"12\""));
    EXPECT_EQ(parseInteger("0x1F", nullptr, -1), 31);
}

TEST(ParseInteger, DesktopLocaleDoesNotChangeNumbers)
{
    ulvo::testing::GermanGlobalLocale german;
    bool ok = false;
    EXPECT_EQ(parseInteger("1.000", &ok, 10), 1);
    EXPECT_TRUE(ok);
}

namespace
{

// The classic-locale stream, which the number readers follow.
template<class T>
bool streamReads(const String& text, int base, T& value)
{
    value = 0;
    std::istringstream in(toNarrow(text));
    // A new stream takes the global locale, which some tests set to German; without this line
    // "1.000" could be read as grouped digits.
    in.imbue(std::locale::classic());
    in >> std::setbase(base);
    // Standard streams accept "-1" for unsigned types and wrap it round. Blanks are skipped first
    // so that peek sees the sign, and the text is refused.
    if constexpr (std::is_unsigned_v<T>)
    {
        in >> std::ws;
        if (in.peek() == '-')
            return false;
    }
    // On overflow a stream stores the type's limit as well as failing; reading into a local keeps
    // the caller's value at 0.
    T read{};
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

template<class T>
void expectReadAsStream(const String& text, int base)
{
    T expected{};
    T value{};
    const bool good = streamReads(text, base, expected);
    // Runs before the value is compared, because this call fills it in. After a failure both sides
    // must hold 0.
    EXPECT_EQ(detail::readNumber(text, base, value), good) << text << " base " << base;
    EXPECT_EQ(value, expected) << text << " base " << base;
}

struct ReadCase
{
    const wchar_t* text;
    int base;
    long long value;
    bool ok;
};

} // namespace

TEST(ReadNumber, IntegerEdgesAndTheirBounds)
{
    ulvo::testing::GermanGlobalLocale german;
    // The 0x prefix is taken in base 16 alone, directly after an optional sign: "00x5" stops at
    // the x and gives 0, and "0x" without digits fails. Hexadecimal does not wrap into the sign
    // bit, so 0x8000000000000000 is out of range for long long, while the decimal minimum, one
    // larger in magnitude than the maximum, is accepted.
    const ReadCase cases[] = {
        {L" \t\n\v\f\r7 ", 10, 7, true},
        {L"+12", 10, 12, true},
        {L"- 5", 10, 0, false},
        {L"+-5", 10, 0, false},
        {L"1.000", 10, 1, true},
        {L"1,000", 10, 1, true},
        {L"0x1f", 16, 31, true},
        {L"-0X1F", 16, -31, true},
        {L"0x", 16, 0, false},
        {L"0xg", 16, 0, false},
        {L"00x5", 16, 0, true},
        {L"0x5", 10, 0, true},
        {L"0x5", 8, 0, true},
        {L"08", 8, 0, true},
        {L"9", 8, 0, false},
        {L"inf", 10, 0, false},
        {L"nan", 16, 0, false},
        {L"\u00A05", 10, 0, false},
        {L"5\u0660", 10, 5, true},
        {L"9223372036854775807", 10, LLONG_MAX, true},
        {L"-9223372036854775808", 10, LLONG_MIN, true},
        {L"9223372036854775808", 10, 0, false},
        {L"-9223372036854775809", 10, 0, false},
        {L"7fffffffffffffff", 16, LLONG_MAX, true},
        {L"0x8000000000000000", 16, 0, false},
        {L"000000000000000000000000000042", 10, 42, true},
    };
    for (const ReadCase& c : cases)
    {
        // Starts away from 0, so the failing rows prove that readNumber writes 0 itself.
        long long value = -7;
        EXPECT_EQ(detail::readNumber(String(c.text), c.base, value), c.ok)
            << String(c.text) << " base " << c.base;
        EXPECT_EQ(value, c.value) << String(c.text) << " base " << c.base;
    }
    unsigned long long wide = 7;
    EXPECT_FALSE(detail::readNumber(String(" -0"), 10, wide));
    EXPECT_TRUE(detail::readNumber(String("18446744073709551615"), 10, wide));
    EXPECT_EQ(wide, ULLONG_MAX);
    EXPECT_FALSE(detail::readNumber(String("18446744073709551616"), 10, wide));
    int narrow = 7;
    EXPECT_FALSE(detail::readNumber(String("2147483648"), 10, narrow));
    // Hexadecimal 80000000 is 2147483648, one too many for a positive int, but with the minus sign
    // it is exactly INT_MIN.
    EXPECT_TRUE(detail::readNumber(String("-80000000"), 16, narrow));
    EXPECT_EQ(narrow, INT_MIN);
}

TEST(ReadNumber, RandomTextsReadAsTheClassicStreamReadsThem)
{
    const wchar_t alphabet[] = L"0123456789abcdefABCDEFxX+-. \t\n8g\u00E9\u0660\U0001F600";
    // The first 22 characters of the alphabet are the hexadecimal digits in both cases: 10 + 6 +
    // 6.
    const std::size_t digitsAndLetters = 22;
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(33);
    for (int i = 0; i < 20000; ++i)
    {
        std::wstring text;
        for (std::size_t n = random() % 24; n != 0; --n)
        {
            // About two draws in three come from the digits, which makes long and overflowing
            // numbers common; the rest use the whole alphabet. The - 1 leaves out the terminating
            // zero character.
            const std::size_t pool = random() % 3 == 0 ? std::size(alphabet) - 1 : digitsAndLetters;
            text += alphabet[random() % pool];
        }
        const String value(text);
        for (int base : {8, 10, 16})
        {
            expectReadAsStream<int>(value, base);
            expectReadAsStream<long long>(value, base);
            expectReadAsStream<unsigned long long>(value, base);
        }
    }
}
