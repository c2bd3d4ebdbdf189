// Display-format patterns: parsing, rendering and the mixin that owns a parsed record.
#include "ulvocom_numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ulvocom::NumberFormat;
using ulvocom::Var;

TEST(NumberFormat, PatternsRenderValues)
{
    struct Case
    {
        const char* pattern;
        Var value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"#.##", Var::fromDouble(1234.56), L"1234.56"},
        {"#00", Var::fromDouble(1234.56), L"1200"},
        {"-#", Var::fromDouble(1234.56), L"+1235"},
        {"#.#5", Var::fromDouble(1.37), L"1.35"},
        {"#00000000", Var::fromDouble(1.0), L"+inf"},
        {"-#.#", Var::fromDouble(-2.25), L"-2.3"},
        {"99.9", Var::fromDouble(3.14159), L"03.1"},
        {"#", Var::fromSigned(-42, Var::kI32), L"-42"},
        {"#5", Var::fromDouble(12.0), L"10"},
        // trunc(scale) is 0: no decimal part, and no division by zero.
        {"#00.#", Var::fromDouble(1234.56), L"1230"},
        {"#0.", Var::fromDouble(47.0), L"50"},
        // Reals out of the 64-bit range take the conversion's rule.
        {"#", Var::fromDouble(std::numeric_limits<double>::quiet_NaN()), L"-9223372036854775808"},
    };
    for (const Case& c : cases)
    {
        NumberFormat format;
        EXPECT_TRUE(format.parse(c.pattern)) << c.pattern;
        EXPECT_EQ(ulvo::String(c.text), format.format(c.value)) << c.pattern;
    }
    NumberFormat hex;
    ASSERT_TRUE(hex.parse(L"x"));
    EXPECT_EQ(1, hex.radix);
}

TEST(NumberFormat, InvalidPatternsKeepWhatWasRead)
{
    for (const char* pattern : {"0.0", "1-", "#..#", "#5.5", "#x", ".50"})
    {
        NumberFormat format;
        EXPECT_FALSE(format.parse(pattern)) << pattern;
    }
    NumberFormat format;
    EXPECT_FALSE(format.parse(L"#.##.#"));
    EXPECT_EQ(2, format.fractionDigits);
    EXPECT_TRUE(format.hasPoint);
}

TEST(NumberFormat, MixinOwnsACopyOfItsRecord)
{
    ulvocom::FormaterMixin source;
    source.setFormatFromText(L"#.#");
    ulvocom::FormaterMixin copy(source);
    ASSERT_NE(nullptr, copy.format());
    EXPECT_NE(source.format(), copy.format());
    copy.format()->parse(L"#");
    EXPECT_EQ(ulvo::String(L"2.5"), source.format()->format(Var::fromDouble(2.5)));
    copy.setFormatFromText(L"");
    EXPECT_EQ(nullptr, copy.format());
    // An invalid text still leaves a record.
    copy.setFormatFromText(L"1-");
    EXPECT_NE(nullptr, copy.format());
}

} // namespace
