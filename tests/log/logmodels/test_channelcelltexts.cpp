/*
 * Checks the two functions that write raw channel cells as text, rawValueText for one value and
 * rawDifferenceText for a pair, in decimal and hexadecimal. Two builders make the inputs, one for
 * values with a stored raw width and one for maths values, and each test compares a table of them
 * with exact texts.
 */
#include "log_channelcelltexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::CursorChannelValue;
using ryn::RawTextMode;
using ulvocom::Var;

CursorChannelValue logged(Var raw, std::uint32_t width)
{
    CursorChannelValue value;
    value.rawValue = raw;
    value.displayValue = Var::fromDouble(raw.toDouble());
    value.rawWidth = width;
    return value;
}

// The raw value of -1 is a decoy: maths(255) gives "FFh" only if the text comes from the display
// value. No width is set, so the digits follow the value: 255 takes one byte, 256 takes two and
// reads "0100h".
CursorChannelValue maths(double display)
{
    CursorChannelValue value;
    value.maths = true;
    value.displayValue = Var::fromDouble(display);
    value.rawValue = Var::fromDouble(-1);
    return value;
}

TEST(RawCellTextTest, DecimalAndHexadecimalTextsOfOneValue)
{
    struct Case
    {
        CursorChannelValue value;
        RawTextMode mode;
        const wchar_t* expected;
    };
    // A negative integer reads as its unsigned 64-bit pattern, also at width 4. Floating values
    // are first cut toward zero, and their bound is the signed range: 1e19 gives "-", while -2^63
    // still converts.
    const Case cases[] = {
        {logged(Var::fromUnsigned(255), 2), RawTextMode::Hexadecimal, L"00FFh"},
        {maths(255), RawTextMode::Hexadecimal, L"FFh"},
        {maths(256), RawTextMode::Hexadecimal, L"0100h"},
        {maths(0), RawTextMode::Hexadecimal, L"00h"},
        {maths(255.9), RawTextMode::Decimal, L"255"},
        {logged(Var::fromSigned(-1), 4), RawTextMode::Decimal, L"18446744073709551615"},
        {logged(Var::fromDouble(-1.7), 4), RawTextMode::Decimal, L"18446744073709551615"},
        {logged(Var::fromSigned(-1), 8), RawTextMode::Hexadecimal, L"FFFFFFFFFFFFFFFFh"},
        // A width past eight bytes pads to sixteen digits at most.
        {logged(Var::fromUnsigned(1), 32), RawTextMode::Hexadecimal, L"0000000000000001h"},
        // Floating values that no 64-bit integer holds.
        {maths(1e19), RawTextMode::Decimal, L"-"},
        {maths(NAN), RawTextMode::Hexadecimal, L"-"},
        {logged(Var::fromDouble(-1e300), 8), RawTextMode::Decimal, L"-"},
        {maths(-9223372036854775808.0), RawTextMode::Hexadecimal, L"8000000000000000h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ryn::rawValueText(c.value, c.mode), c.expected) << c.expected;
}

TEST(RawCellTextTest, DifferencesAreSignedAndExactOverTheWholeRange)
{
    struct Case
    {
        CursorChannelValue p;
        CursorChannelValue q;
        RawTextMode mode;
        const wchar_t* expected;
    };
    // Operands keep their sign here, unlike in the text of a single value: UINT64_MAX - (-1) is
    // 2^64, seventeen hexadecimal digits. 70000 needs three bytes, so 1 - 70000 = -69999 is padded
    // to six digits, 01116F.
    const Case cases[] = {
        {logged(Var::fromSigned(10), 2), logged(Var::fromSigned(12), 2), RawTextMode::Decimal, L"-2"},
        {logged(Var::fromSigned(12), 2), logged(Var::fromSigned(10), 2), RawTextMode::Decimal, L"+2"},
        {logged(Var::fromSigned(5), 2), logged(Var::fromSigned(5), 2), RawTextMode::Hexadecimal, L"+0000h"},
        // The reference's maths width widens the text.
        {logged(Var::fromSigned(1), 1), maths(70000), RawTextMode::Hexadecimal, L"-01116Fh"},
        // Beyond 64 bits either way.
        {logged(Var::fromSigned(INT64_MAX), 8), logged(Var::fromSigned(INT64_MIN), 8), RawTextMode::Decimal,
         L"+18446744073709551615"},
        {logged(Var::fromUnsigned(UINT64_MAX), 8), logged(Var::fromSigned(-1), 8), RawTextMode::Hexadecimal,
         L"+10000000000000000h"},
        {maths(NAN), logged(Var::fromSigned(1), 1), RawTextMode::Decimal, L"-"},
        {logged(Var::fromSigned(1), 1), maths(1e300), RawTextMode::Decimal, L"-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ryn::rawDifferenceText(c.p, c.q, c.mode), c.expected) << c.expected;
}

} // namespace
