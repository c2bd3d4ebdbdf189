#include "maths_formattext.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

TEST(FormatText, FormatsDatePatternsByThePrintfRules)
{
    const std::uint8_t day = 3, month = 7, year = 9;
    EXPECT_EQ(ryn::formatText("%s%02d-%02d-%02d", std::string(" "), day, month, year), " 03-07-09");
    EXPECT_EQ(ryn::formatText("%s%02d %s %02d", std::string(), day, std::string("Jul"), year), "03 Jul 09");
    EXPECT_EQ(ryn::formatText("%2d:", std::uint32_t{7}), " 7:");
    EXPECT_EQ(ryn::formatText("%2d%s", std::uint8_t{255}, std::string("h")), "255h");
    // Past the stack buffer the text is formatted again at its full length.
    EXPECT_EQ(ryn::formatText("%s%02d", std::string(200, 'x'), day), std::string(200, 'x') + "03");
}

} // namespace
