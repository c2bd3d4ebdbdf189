/*
 * Checks reduction, multiplication and comparison of 64-bit fractions, above all where a naive
 * calculation would overflow.
 */
#include "ulvo_rational.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

TEST(Rational, NormalizeReducesAndMovesTheSign)
{
    const ulvo::Rational reduced = ulvo::Rational(6, -4).normalized();
    EXPECT_EQ(reduced.numerator(), -3);
    EXPECT_EQ(reduced.denominator(), 2);
    // Zero over zero becomes 0/1, whereas 3/0 throws. The smallest int64 throws as well, as it has
    // no positive counterpart.
    EXPECT_EQ(ulvo::Rational(0, 0).normalized().denominator(), 1);
    EXPECT_THROW(ulvo::Rational(3, 0).normalize(), std::runtime_error);
    EXPECT_THROW(ulvo::Rational(std::numeric_limits<std::int64_t>::min(), 3).normalize(), std::runtime_error);
}

TEST(Rational, MultiplyCancelsBeforeMultiplying)
{
    const std::int64_t big = 3000000000000000000;
    // Multiplying first would give 2.1e19, above the int64 limit of about 9.2e18. Cancelling
    // across the two fractions leaves 1/1.
    const ulvo::Rational product = ulvo::Rational::multiply(ulvo::Rational(big, 7), ulvo::Rational(7, big));
    EXPECT_EQ(product.numerator(), 1);
    EXPECT_EQ(product.denominator(), 1);
    // A zero numerator wins over the other factor's zero denominator.
    const ulvo::Rational zero = ulvo::Rational::multiply(ulvo::Rational(0, 5), ulvo::Rational(3, 0));
    EXPECT_EQ(zero.numerator(), 0);
    EXPECT_EQ(zero.denominator(), 1);
    EXPECT_THROW(ulvo::Rational::multiply(ulvo::Rational(big, 1), ulvo::Rational(big, 1)),
                 std::overflow_error);
}

TEST(Rational, CompareByValue)
{
    EXPECT_TRUE(ulvo::Rational(1, 10) == ulvo::Rational(10, 100));
    EXPECT_TRUE(ulvo::Rational(1, -2) == ulvo::Rational(-1, 2));
    EXPECT_EQ(ulvo::Rational::compare(ulvo::Rational(1, 3), ulvo::Rational(1, 2)), -1);
    EXPECT_EQ(ulvo::Rational::compare(ulvo::Rational(1, -3), ulvo::Rational(-1, 2)), 1);
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // The cross products are near 2^126 and differ by just 1, and as doubles both fractions would
    // round to 1.
    EXPECT_EQ(ulvo::Rational::compare(ulvo::Rational(max, max - 1), ulvo::Rational(max - 1, max - 2)), -1);
}
