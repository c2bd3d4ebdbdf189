/*
 * Checks RangeVariant, a range whose two bounds are both times or both distances. Construction
 * puts the bounds in order and rejects mixed kinds, and later queries must use the kind the range
 * holds.
 */
#include "log_rangevariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <variant>

namespace
{

using ryn::AxisValue;
using ryn::RangeVariant;
using ryn::TimeValue;

TEST(RangeVariantTest, BuiltFromTwoValuesOfOneKindInEitherOrder)
{
    const RangeVariant times(AxisValue(TimeValue(5)), AxisValue(TimeValue(2)));
    EXPECT_EQ(times.begin(), AxisValue(TimeValue(2)));
    EXPECT_EQ(times.end(), AxisValue(TimeValue(5)));
    const RangeVariant distances(AxisValue(7.5), AxisValue(1.5));
    EXPECT_TRUE(distances.isDistance());
    EXPECT_EQ(distances.begin(), AxisValue(1.5));
    EXPECT_THROW(RangeVariant(AxisValue(TimeValue(1)), AxisValue(1.0)), std::domain_error);
    // A default range is a time range from 0 to 0, not a range without a kind.
    EXPECT_EQ(RangeVariant(), RangeVariant(AxisValue(TimeValue(0)), AxisValue(TimeValue(0))));
}

TEST(RangeVariantTest, EmptinessContainmentAndEquality)
{
    const RangeVariant times(AxisValue(TimeValue(10)), AxisValue(TimeValue(20)));
    EXPECT_FALSE(times.empty());
    EXPECT_TRUE(RangeVariant(AxisValue(3.0), AxisValue(3.0)).empty()) << "zero length";
    EXPECT_TRUE(times.contains(TimeValue(10)));
    // Both bounds belong to the range, so 10 and 20 are inside and 21 is not.
    EXPECT_TRUE(times.contains(TimeValue(20)));
    EXPECT_FALSE(times.contains(TimeValue(21)));
    // Asking a time range about a distance throws; it does not simply answer false.
    EXPECT_THROW((void)times.contains(AxisValue(15.0)), std::bad_variant_access);

    const RangeVariant withNan(ryn::TRange<ryn::Metres>{NAN, 1.0});
    EXPECT_FALSE(withNan == withNan) << "a NaN bound never matches";
    EXPECT_FALSE(RangeVariant(ryn::TRange<ryn::Metres>{0.0, 0.0}) == RangeVariant()) << "kinds differ";
}

} // namespace
