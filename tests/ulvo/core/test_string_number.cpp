/*
 * Checks how String reads integers and real numbers from text, and the FloorLog2 helper. The
 * integer tables go through checkCases, which passes each row to a lambda wrapping one conversion
 * method, so the same row layout serves several result types. Failure is checked in both ways it
 * can be reported: through a flag when the caller passes one, and through a BadStringConversion
 * with an exact message when the caller does not.
 */
#include "ulvo_string.h"
#include "ulvo_stringconversion.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>

using namespace ulvo;

namespace
{

template<class T>
struct Case
{
    const wchar_t* text;
    int base;
    T value;
    bool ok;
};

template<class T, class Convert>
void checkCases(std::initializer_list<Case<T>> cases, Convert convert)
{
    for (const Case<T>& c : cases)
    {
        // Starts as the opposite of the expected flag, so a conversion that forgets to write the
        // flag fails the check below.
        bool ok = !c.ok;
        T value = convert(String(c.text), &ok, c.base);
        EXPECT_EQ(ok, c.ok) << String(c.text) << " base " << c.base;
        // The value column of a failing row is not compared; such rows state the flag alone.
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << String(c.text) << " base " << c.base;
        }
    }
}

// Forty binary digits overflow a 32-bit int and seventy overflow 64 bits; the tables expect the
// type's maximum for them, not a failure.
const wchar_t* kFortyOnes = L"1111111111111111111111111111111111111111";
const wchar_t* kSeventyOnes = L"1111111111111111111111111111111111111111111111111111111111111111111111";

} // namespace

TEST(StringToInt, DetectedGivenAndBinaryBases)
{
    // Base -1 takes the base from markers in the text: "$1F" and "1Fh" are hexadecimal, "b101" is
    // binary. Base 2 weighs each digit by its place in the whole text: "10 1" has four characters,
    // so its first 1 counts 8, and the digit after the blank adds nothing, or the result would be
    // 9.
    checkCases<int>(
        {
            {L"0x1F", -1, 31, true},
            {L"$1F", -1, 31, true},
            {L"1Fh", -1, 31, true},
            {L"b101", -1, 5, true},
            {L"0b101", -1, 5, true},
            {L"-12", -1, -12, true},
            {L"x12", -1, 0, false},
            {L"12abc", 10, 12, true},
            {L"99999999999", 10, 0, false},
            {L"-2147483648", 10, std::numeric_limits<int>::min(), true},
            {L"ff", 16, 255, true},
            {L"0x10", 16, 16, true},
            {L"777", 8, 511, true},
            {L"101", 2, 5, true},
            {L"1 ", 2, 2, true},
            {L"10 1", 2, 8, true},
            {L"102", 2, 0, false},
            {L" 1", 2, 0, false},
            {L"1\U0001F600", 2, 0, false},
            {L"1\U0001F600", 10, 1, true},
            {kFortyOnes, 2, std::numeric_limits<int>::max(), true},
            {L"12", 3, 0, false},
        },
        [](const String& s, bool* ok, int base) { return s.toInt(ok, base); });
}

TEST(StringToInt, SixtyFourBitRangesAndSigns)
{
    // "-0x10" gives 0 because a marker behind a minus sign is not recognised: the text is read as
    // decimal and reading stops at the x.
    checkCases<long long>(
        {
            {L"12abc", 10, 12, true},
            {L"abc", 10, 0, false},
            {L"-9223372036854775808", 10, std::numeric_limits<long long>::min(), true},
            {L"9223372036854775808", 10, 0, false},
            {kSeventyOnes, 2, std::numeric_limits<long long>::max(), true},
            {L"-0x10", -1, 0, true},
        },
        [](const String& s, bool* ok, int base) { return s.toInt64(ok, base); });
    // A minus sign makes the unsigned conversion fail, even for "-0" or behind blanks, instead of
    // wrapping round to a huge value.
    checkCases<unsigned long long>(
        {
            {L"18446744073709551615", 10, std::numeric_limits<unsigned long long>::max(), true},
            {L"18446744073709551616", 10, 0, false},
            {L"-1", 10, 0, false},
            {L"  -1", 10, 0, false},
            {L"-0", 10, 0, false},
            {L"-1", 16, 0, false},
            {L"-1", -1, 0, false},
            {L"ffffffffffffffff", 16, std::numeric_limits<unsigned long long>::max(), true},
            {kSeventyOnes, 2, std::numeric_limits<unsigned long long>::max(), true},
        },
        [](const String& s, bool* ok, int base) { return s.toUInt64(ok, base); });
}

TEST(StringToInt, EmptyTextGivesZeroAndLeavesTheFlag)
{
    bool ok = false;
    EXPECT_EQ(String().toInt(&ok, -1), 0);
    // Base 3 is not supported, yet nothing fails: empty text is answered before the base matters,
    // and the flag keeps whatever the caller put in it.
    EXPECT_EQ(String().toUInt64(&ok, 3), 0u);
    EXPECT_EQ(String().toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(String().toInt64(&ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String().toFloat(), 0.0f);
}

TEST(StringToInt, FailuresWithoutAFlagThrowWithTheirMessage)
{
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("x12").toInt(nullptr, 10); }),
              String("Converting: \"x12\" to type: int"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("102").toInt(nullptr, 2); }),
              String("Converting: \"102\" to type: int"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("abc").toInt64(); }),
              String("Converting: \"abc\" to type: long long"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("-1").toUInt64(); }),
              String("Converting: \"-1\" to type: unsigned long long"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("0xZZ").toInt(nullptr, -1); }),
              String("Converting: \"0xZZ\" to type: int"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("e3").toDouble(); }),
              String("Converting: \"e3\" to type: double"));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("1e50").toFloat(); }),
              String("Converting: \"1e50\" to type: float"));
    // Detection found no base in "x12", so the message names base 0, not the -1 that was passed.
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("x12").toInt(nullptr, -1); }),
              String("Unknown base (0) for conversion of \"x12\""));
    EXPECT_EQ(ulvo::testing::thrownMessage<BadStringConversion>([] { String("12").toUInt64(nullptr, 7); }),
              String("Unknown base (7) for conversion of \"12\""));
}

TEST(StringToReal, DecimalTextsInTheClassicLocale)
{
    struct RealCase
    {
        const wchar_t* text;
        double value;
        bool ok;
    };
    // Reading stops at the first character that does not fit, so "  2.5xyz" is 2.5. A value beyond
    // the range of double fails and does not become infinity.
    const RealCase cases[] = {
        {L"1.5e3", 1500.0, true}, {L"  2.5xyz", 2.5, true}, {L"-0.125", -0.125, true}, {L"7", 7.0, true},
        {L"e3", 0.0, false},      {L"1e999", 0.0, false},   {L"nan", 0.0, false},      {L".", 0.0, false},
    };
    for (const RealCase& c : cases)
    {
        bool ok = !c.ok;
        double value = String(c.text).toDouble(&ok);
        EXPECT_EQ(ok, c.ok) << String(c.text);
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << String(c.text);
        }
    }
    bool ok = false;
    EXPECT_EQ(String("0.1").toFloat(&ok), 0.1f);
    EXPECT_TRUE(ok);
    // 1e50 fits a double but not a float, so the range checked must be that of the target type.
    String("1e50").toFloat(&ok);
    EXPECT_FALSE(ok);
}

TEST(StringToReal, DesktopLocaleDoesNotChangeNumbers)
{
    // Stays in force until the test ends. With German rules "2,5" would be 2.5 and "1.000" would
    // be 1000; the expected 2 and 1 show that reading stops at the comma and the dot.
    ulvo::testing::GermanGlobalLocale german;
    EXPECT_EQ(String("1.5").toDouble(), 1.5);
    EXPECT_EQ(String("2,5").toFloat(), 2.0f);
    EXPECT_EQ(String("1.000").toInt64(), 1);
}

TEST(FloorLog2, IndexOfTheHighestSetBit)
{
    // Zero has no set bit; the helper answers 0 for it, the same as for 1.
    EXPECT_EQ(FloorLog2(0), 0);
    EXPECT_EQ(FloorLog2(1), 0);
    EXPECT_EQ(FloorLog2(255), 7);
    EXPECT_EQ(FloorLog2(256), 8);
    EXPECT_EQ(FloorLog2(1ull << 40), 40);
    for (int bit = 0; bit < 64; ++bit)
    {
        const unsigned long long power = 1ull << bit;
        EXPECT_EQ(FloorLog2(power), bit);
        // Sets all the bits below as well: for bit 3 this is 8 | 7 = 15, the largest number whose
        // answer is still 3.
        EXPECT_EQ(FloorLog2(power | (power - 1)), bit);
    }
}
