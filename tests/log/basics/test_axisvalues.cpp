/*
 * Checks how axis values and ranges that hold either a time or a distance add, order, overlap and
 * interpolate. Two small helpers build a time range from integers and a distance range from
 * doubles, so a test can put the same operation to both kinds. Mixing kinds throws, and the
 * exception depends on the operation: std::bad_variant_access from arithmetic and intersects,
 * std::domain_error from invLerp and the two-value constructor.
 */
#include "log_cursordata.h"
#include "log_rangevariant.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <variant>

namespace
{

using ryn::AxisValue;
using ryn::Metres;
using ryn::RangeVariant;
using ryn::TimeValue;

RangeVariant axisTimes(std::int64_t a, std::int64_t b)
{
    return RangeVariant(ryn::TRange<TimeValue>{TimeValue(a), TimeValue(b)});
}

RangeVariant axisMetres(double a, double b)
{
    return RangeVariant(ryn::TRange<Metres>{a, b});
}

TEST(AxisValueTest, ArithmeticKeepsTheKindAndRefusesMixing)
{
    EXPECT_EQ(AxisValue(TimeValue(7)) + AxisValue(TimeValue(5)), AxisValue(TimeValue(12)));
    EXPECT_EQ(AxisValue(TimeValue(7)) - AxisValue(TimeValue(9)), AxisValue(TimeValue(-2)));
    EXPECT_EQ(AxisValue(1.5) + AxisValue(2.0), AxisValue(3.5));
    EXPECT_EQ(AxisValue(1.5) - AxisValue(2.0), AxisValue(-0.5));
    EXPECT_THROW((void)(AxisValue(TimeValue(1)) + AxisValue(1.0)), std::bad_variant_access);
    EXPECT_THROW((void)(AxisValue(1.0) - AxisValue(TimeValue(1))), std::bad_variant_access);
    // Ordering goes by kind before value: the largest 64-bit time still sorts below the distance
    // -1e300, so comparing across kinds gives an answer where + and - throw.
    EXPECT_LT(AxisValue(TimeValue(std::numeric_limits<std::int64_t>::max())), AxisValue(-1e300));
}

TEST(AxisValueTest, CursorsFromTimesAndDistances)
{
    const ryn::LogCursor byTime = ryn::toLogCursor(AxisValue(TimeValue(42)));
    EXPECT_TRUE(byTime.timeLeads);
    // The flag is 1 for a time and 2 for a distance, and the coordinate that was not given stays
    // zero.
    EXPECT_EQ(byTime.flags, 1u);
    EXPECT_EQ(byTime.time, TimeValue(42));
    EXPECT_EQ(byTime.distance, 0.0);
    const ryn::LogCursor byDistance = ryn::toLogCursor(AxisValue(12.5));
    EXPECT_FALSE(byDistance.timeLeads);
    EXPECT_EQ(byDistance.flags, 2u);
    EXPECT_EQ(byDistance.time, TimeValue(0));
    EXPECT_EQ(byDistance.distance, 12.5);
}

TEST(AxisValueTest, OverlapAndIntersection)
{
    // Disjoint ranges give an empty range at the later start, not an inverted one: the start is
    // max(0, 20) = 20, and the end min(10, 30) = 10 is lifted to 20.
    EXPECT_EQ(axisTimes(0, 10).intersection(axisTimes(20, 30)), axisTimes(20, 20)) << "disjoint";
    EXPECT_TRUE(axisTimes(0, 10).intersection(axisTimes(20, 30)).empty());
    EXPECT_TRUE(axisTimes(0, 10).intersects(axisTimes(10, 20))) << "touching";
    EXPECT_FALSE(axisTimes(0, 10).intersects(axisTimes(11, 20)));
    EXPECT_FALSE(axisTimes(11, 20).intersects(axisTimes(0, 10)));
    EXPECT_EQ(axisTimes(0, 10).intersection(axisTimes(5, 30)), axisTimes(5, 10));
    EXPECT_EQ(axisMetres(0, 10).intersection(axisMetres(2, 3)), axisMetres(2, 3));
    EXPECT_TRUE(axisTimes(0, 10).contains(AxisValue(TimeValue(10))));
    EXPECT_THROW((void)axisTimes(0, 10).intersects(axisMetres(0, 10)), std::bad_variant_access);
}

TEST(AxisValueTest, InterpolationBothWaysWithTheWidestRanges)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // The width of -9e18..9e18 is 1.8e19, too large for a signed 64-bit integer. There t = 2.0
    // aims at 2.7e19 and t = -2.0 at -4.5e19, which clamp to kMax and kMin. The middle of the
    // times 0..3 is 1.5 and drops to 1. In the last row a quarter of about 2^64 is 2^62, and -2^63
    // + 2^62 is kMin / 2.
    const struct
    {
        RangeVariant range;
        double t;
        AxisValue expected;
    } lerps[] = {
        {axisTimes(0, 3), 0.5, AxisValue(TimeValue(1))},
        {axisMetres(0, 3), 0.5, AxisValue(1.5)},
        {axisTimes(-9000000000000000000, 9000000000000000000), 0.5, AxisValue(TimeValue(0))},
        {axisTimes(-9000000000000000000, 9000000000000000000), 1.0,
         AxisValue(TimeValue(9000000000000000000))},
        {axisTimes(-9000000000000000000, 9000000000000000000), 2.0, AxisValue(TimeValue(kMax))},
        {axisTimes(-9000000000000000000, 9000000000000000000), -2.0, AxisValue(TimeValue(kMin))},
        {axisTimes(kMin, kMax), 0.25, AxisValue(TimeValue(kMin / 2))},
    };
    for (const auto& row : lerps)
        EXPECT_EQ(row.range.lerp(row.t), row.expected) << row.t;

    // A range of zero width answers 0 instead of dividing by zero, even for a value outside it.
    EXPECT_EQ(axisTimes(7, 7).invLerp(AxisValue(TimeValue(100))), 0.0);
    EXPECT_EQ(axisMetres(7, 7).invLerp(AxisValue(3.0)), 0.0);
    EXPECT_DOUBLE_EQ(axisTimes(10, 20).invLerp(AxisValue(TimeValue(12))), 0.2);
    EXPECT_DOUBLE_EQ(axisMetres(10, 20).invLerp(AxisValue(12.0)), 0.2);
    EXPECT_DOUBLE_EQ(axisTimes(-9000000000000000000, 9000000000000000000).invLerp(AxisValue(TimeValue(0))),
                     0.5);
    EXPECT_DOUBLE_EQ(axisTimes(kMin, kMax).invLerp(AxisValue(TimeValue(kMax))), 1.0);
    // Only std::domain_error is caught, so a std::bad_variant_access, as arithmetic throws, would
    // escape and fail the test.
    try
    {
        (void)axisTimes(0, 1).invLerp(AxisValue(0.5));
        FAIL() << "no error";
    }
    catch (const std::domain_error& error)
    {
        EXPECT_STREQ(error.what(), "RangeVariant::invLerp: incompatible types");
    }
    try
    {
        RangeVariant(AxisValue(TimeValue(1)), AxisValue(1.0));
        FAIL() << "no error";
    }
    catch (const std::domain_error& error)
    {
        EXPECT_STREQ(error.what(), "RangeVariant incompatible types");
    }
}

} // namespace
