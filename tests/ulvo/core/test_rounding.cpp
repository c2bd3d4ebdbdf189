/*
 * Checks rounding to a number of decimals and to significant digits, including scales that
 * overflow and values that are not finite.
 */
#include "ulvo_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ulvo;

namespace
{

// Negative decimals round to powers of ten: 1250 at -2 is scaled to 12.5, becomes 13 and returns
// as 1300. Likewise -1.25 at 1 goes from -12.5 to -13, giving -1.3.
TEST(RoundTo, HalvesGoAwayFromZero)
{
    const struct
    {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 3},        {-2.5, 0, -3},    {1.2345, 2, 1.23}, {-1.25, 1, -1.3}, {1250, -2, 1300},
        {-1250, -2, -1300}, {1249, -2, 1200}, {0.0, 4, 0.0},     {0.4999, 0, 0},   {7, 0, 7},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

// The scale 10^decimals can leave the range of doubles; the value itself then has nothing to round.
TEST(RoundTo, ScalesBeyondTheRangeOfDoubles)
{
    EXPECT_EQ(roundTo(1e300, 10), 1e300);
    EXPECT_EQ(roundTo(1.5, 400), 1.5);
    // Rounding to multiples of 10^400 leaves nothing of 1.5, hence 0 and not the value itself.
    EXPECT_EQ(roundTo(1.5, -400), 0.0);
    EXPECT_TRUE(std::isnan(roundTo(std::nan(""), 2)));
    EXPECT_EQ(roundTo(-HUGE_VAL, 2), -HUGE_VAL);
}

// Three digits is the default. Rounding may carry into a new leading digit: 999.5 becomes 1000 and
// 0.99951 becomes 1. Zero has no leading digit and stays 0.
TEST(RoundToSignificant, ThreeSignificantDigits)
{
    const struct
    {
        double value;
        double expected;
    } cases[] = {
        {12345, 12300}, {-12345, -12300}, {0.0012345, 0.00123},  {0.99951, 1}, {0, 0},
        {999.5, 1000},  {1, 1},           {-0.0456789, -0.0457}, {100, 100},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(roundToSignificant(c.value), c.expected) << c.value;
    }
    EXPECT_TRUE(std::isnan(roundToSignificant(std::nan(""))));
    EXPECT_EQ(roundToSignificant(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(roundToSignificant(-HUGE_VAL), -HUGE_VAL);
}

} // namespace
