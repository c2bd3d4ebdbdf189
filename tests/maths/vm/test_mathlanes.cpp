/*
 * Checks that register lanes, kept as separate arrays per field, still behave like whole MathValue
 * objects when assigned, copied by standard algorithms or compared, and that tag checks respect
 * the lane count they are given.
 */
#include "maths_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using ryn::MathOp;
using ryn::MathRegister;
using ryn::MathValue;

TEST(MathLanes, LanesReadAndWriteWholeValuesThroughTheirFieldArrays)
{
    MathRegister reg;
    const MathValue reference{MathOp::ChannelRef, 7, 0x55};
    reg.lanes[3] = reference;
    // A lane assigned from another lane takes its value; it never starts naming that lane.
    auto lane = reg.lanes[5];
    lane = reg.lanes[3];
    // Overwriting the source after the copy proves that lane 5 holds its own value.
    reg.lanes[3] = MathValue::ofReal(2.5);
    EXPECT_EQ(reg.lanes[5], reference);
    EXPECT_EQ(reg.lanes.extras[5], 0x55u);
    EXPECT_EQ(std::as_const(reg).lanes[3], MathValue::ofReal(2.5));

    const std::vector<MathValue> values{MathValue::ofInt(-1), MathValue::ofUInt(2), reference};
    // Lane iterators must work as destination here and as source below, carrying tag, payload and
    // extra together.
    std::copy_n(values.begin(), values.size(), reg.lanes.begin());
    MathRegister copy;
    std::copy_n(reg.lanes.begin(), values.size(), copy.lanes.begin());
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(copy.lanes[k], values[k]) << k;
}

TEST(MathLanes, TagChecksLookOnlyAtTheLanesInUse)
{
    MathRegister reg;
    reg.lanes.fill(10, MathValue::ofReal(1));
    EXPECT_TRUE(reg.lanes.allTagged(10, MathOp::Real));
    EXPECT_FALSE(reg.lanes.allTagged(11, MathOp::Real));
    // Index 9 is the last of ten lanes, so a check over ten sees the change and a check over nine
    // does not.
    reg.lanes[9].tag = MathOp::Int;
    EXPECT_FALSE(reg.lanes.allTagged(10, MathOp::Real));
    EXPECT_TRUE(reg.lanes.allTagged(9, MathOp::Real));
}

} // namespace
