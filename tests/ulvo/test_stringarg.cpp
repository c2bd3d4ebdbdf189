/*
 * Checks that a chain of arg() calls on a translated text converts to String.
 */
#include <gtest/gtest.h>

#include "ulvo_string.h"

namespace
{

ulvo::String passThrough(const ulvo::String& text)
{
    return text;
}

TEST(StringArg, ChainConvertsToString)
{
    const ulvo::String text = L"abc";
    ulvo::String s = ulvo::translate("Unknown base (%1) for conversion of \"%2\"").arg(5).arg(text);
    EXPECT_EQ(s, L"Unknown base (5) for conversion of \"abc\"");
    // The lowest-numbered marker takes the first argument.
    EXPECT_EQ(passThrough(ulvo::translate("%0 of %1").arg(3).arg(7)), L"3 of 7");
}

} // namespace
