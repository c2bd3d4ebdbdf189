#include "ulvo_charclass.h"
#include "ulvo_string.h"

#include <gtest/gtest.h>

namespace
{

TEST(CharacterClasses, ZeroWidthSpaceIsWhiteSpaceAndLettersAreNot)
{
    struct Case
    {
        wchar_t c;
        bool space;
        bool digit;
        bool print;
    };
    const Case cases[] = {
        {L' ', true, false, true},       {L'\t', true, false, false},     {L'\n', true, false, false},
        {L'\r', true, false, false},     {L'\u200B', true, false, true},  {L'a', false, false, true},
        {L'7', false, true, true},       {L'\u00E9', false, false, true}, {L'\u0001', false, false, false},
        {L'\u0663', false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ulvo::IsSpace(c.c), c.space) << int(c.c);
        EXPECT_EQ(ulvo::IsDigit(c.c), c.digit) << int(c.c);
        EXPECT_EQ(ulvo::IsPrint(c.c), c.print) << int(c.c);
    }
    EXPECT_TRUE(ulvo::IsZeroWidthSpace(L'\u200B'));
    EXPECT_FALSE(ulvo::IsZeroWidthSpace(L' '));
    EXPECT_EQ(ulvo::DigitValue(L'7'), 7);
}

TEST(CharacterClasses, TrimmingRemovesZeroWidthSpaces)
{
    EXPECT_EQ(ulvo::trimmed(ulvo::String(L"\u200B 12\u200B5 \u200B\n")), ulvo::String(L"12\u200B5"));
}

} // namespace
