#include "ulvo_intmath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

using namespace ulvo;

namespace
{

TEST(GreatestCommonDivisor, OfPositiveIntegers)
{
    EXPECT_EQ(greatestCommonDivisor(12, 18), 6);
    EXPECT_EQ(greatestCommonDivisor(18, 12), 6);
    EXPECT_EQ(greatestCommonDivisor(7, 7), 7);
    EXPECT_EQ(greatestCommonDivisor(1, 1000000000), 1);
    EXPECT_EQ(greatestCommonDivisor(std::numeric_limits<std::int64_t>::max(), 49), 49);
}

TEST(LeastCommonMultiple, OfPositiveIntegers)
{
    EXPECT_EQ(leastCommonMultiple(4, 6), 12);
    EXPECT_EQ(leastCommonMultiple(6, 4), 12);
    EXPECT_EQ(leastCommonMultiple(1000, 1000000), 1000000);
    EXPECT_EQ(leastCommonMultiple(std::int64_t(1) << 62, 2), std::int64_t(1) << 62);
}

TEST(GreatestCommonDivisor, ArgumentsMustBePositive)
{
    EXPECT_THROW(greatestCommonDivisor(0, 5), std::runtime_error);
    EXPECT_THROW(greatestCommonDivisor(5, -1), std::runtime_error);
    EXPECT_THROW(leastCommonMultiple(5, -1), std::runtime_error);
    EXPECT_THROW(leastCommonMultiple(0, 0), std::runtime_error);
    try
    {
        greatestCommonDivisor(-3, 4);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "greatestCommonDivisor: x and y must be positive");
    }
}

TEST(LeastCommonMultiple, ResultBeyond64BitsThrows)
{
    EXPECT_THROW(leastCommonMultiple(std::int64_t(1) << 62, 3), std::overflow_error);
    EXPECT_THROW(leastCommonMultiple(4294967311, 4294967357), std::overflow_error);
}

} // namespace
