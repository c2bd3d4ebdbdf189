// Samples as scripts see them: raw integers exact over the whole 64-bit range, reals with their
// sign, and bit operations balanced before they truncate.
#include "fake_math_channels.h"
#include "maths_builtinfunctions.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{

// One second in the nanosecond times these channels use; dividing it gives a faster channel, as
// kFormSecond / 2 spaces samples half a second apart.
constexpr std::int64_t kFormSecond = 1000000000;

// Lane 0 of a block of `count` samples from sample 0.
ryn::MathValue formFirstLane(const ulvo::String& script, const std::vector<ryn::MathLayerRecord>& layers,
                             std::int64_t count = 2)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    ryn::MathProgram program = ryn::testing::linkedScript(script, layers, info);
    // A script of literals reads no channel and has no time base to seek. The others are placed at
    // sample 0 before the block runs.
    if (program.channelAccess() && program.channelAccess()->hasTimeBase())
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return one.
        EXPECT_TRUE(program.seekTimeBase(0));
    }
    ryn::MathVM vm;
    ryn::MathRegister result;
    vm.execute(result, program, count);
    return result.lanes[0];
}

// Doubles are exact for all integers only up to 2^53 in size, so the rows lie on both sides of it.
// 2^53 + 1 would become 2^53 on a trip through double, and masking it with 0xFF would then give 0
// instead of 1.
TEST(MathValueForms, SixtyFourBitIntegersReadRawExactly)
{
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const struct
    {
        std::int64_t sample;
        std::uint32_t type;
    } rows[] = {
        {(std::int64_t{1} << 53) - 1, ulvocom::Var::kI64},
        {(std::int64_t{1} << 53) + 1, ulvocom::Var::kI64},
        {(std::int64_t{1} << 62) + 1, ulvocom::Var::kI64},
        {min, ulvocom::Var::kI64},
        {min + 0xA5, ulvocom::Var::kI64},
        {-(std::int64_t{1} << 53) - 1, ulvocom::Var::kI64},
        {-5, ulvocom::Var::kI32},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.sample);
        auto source = ryn::testing::openFakeSource({ryn::testing::fakeTypedChannel(
            L"I", kFormSecond,
            {ulvocom::Var::fromSigned(row.sample, row.type), ulvocom::Var::fromSigned(0)})});
        const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
        // The unsigned copy makes the expected shift fill with zeros. For -5 the top four bits are
        // 1111, so shifting by 0x3C (60) gives 15, where a signed shift would give -1.
        const auto bits = static_cast<std::uint64_t>(row.sample);
        EXPECT_EQ(formFirstLane(L"raw('I')", layers), ryn::MathValue::ofInt(row.sample));
        // The low byte is what rounding loses first: min + 0xA5 must give 165, though the double
        // nearest to it is min itself.
        EXPECT_EQ(formFirstLane(L"'I' & 0xFF", layers), ryn::MathValue::ofInt(row.sample & 0xFF));
        EXPECT_EQ(formFirstLane(L"'I' >> 0x3C", layers),
                  ryn::MathValue::ofInt(static_cast<std::int64_t>(bits >> 60)));
        EXPECT_EQ(formFirstLane(L"'I' ^ 0x1", layers), ryn::MathValue::ofInt(row.sample ^ 1));
        // The value form is the nearest double.
        EXPECT_EQ(formFirstLane(L"'I'", layers).asReal(), static_cast<double>(row.sample));
    }
    // Unsigned 64-bit samples stay UInt and exact.
    auto source = ryn::testing::openFakeSource({ryn::testing::fakeTypedChannel(
        L"U", kFormSecond,
        {ulvocom::Var::fromUnsigned(0xFFFFFFFFFFFFFF01ull), ulvocom::Var::fromUnsigned(1)})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    EXPECT_EQ(formFirstLane(L"raw('U')", layers), ryn::MathValue::ofUInt(0xFFFFFFFFFFFFFF01ull));
    // The result is expected as Int although the sample was UInt.
    EXPECT_EQ(formFirstLane(L"'U' & 0xFF", layers), ryn::MathValue::ofInt(1));
}

// Every lane of a block reads its own sample raw: by index from the time base itself, and at
// the time base's times from a slower channel.
TEST(MathValueForms, RawReadsGiveEachLaneItsOwnSample)
{
    std::vector<ulvocom::Var> samples;
    // The samples are -3, 4, 11, 18, 25 and 32, all different, so a lane that took its neighbour's
    // value shows up. Masked with 0xFFFF, -3 becomes 65533.
    for (std::int32_t n = 0; n < 6; ++n)
        samples.push_back(ulvocom::Var::fromSigned(-3 + 7 * n, ulvocom::Var::kI32));
    for (const bool slower : {false, true})
    {
        SCOPED_TRACE(slower);
        std::vector<ryn::testing::FakeChannelData> channels{
            ryn::testing::fakeTypedChannel(L"I", kFormSecond, samples)};
        // Twelve samples half a second apart span the same six seconds as the six samples of I.
        if (slower)
            channels.push_back(
                ryn::testing::fakeFixedRateChannel(L"T", kFormSecond / 2, std::vector<double>(12, 1.0)));
        auto source = ryn::testing::openFakeSource(channels);
        const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
        ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
        info->functions = ryn::builtinMathFunctionModel();
        // Reading T makes it the time base.
        ryn::MathProgram program = ryn::testing::linkedScript(
            slower ? L"if('T' > 0, raw('I') & 0xFFFF, 0)" : L"raw('I') & 0xFFFF", layers, info);
        ASSERT_TRUE(program.seekTimeBase(0));
        ryn::MathVM vm;
        ryn::MathRegister result;
        vm.execute(result, program, 6);
        for (std::int64_t k = 0; k < 6; ++k)
        {
            // With T as the time base two lanes fall in each second of I, so lanes 0 to 5 expect
            // samples 0, 0, 1, 1, 2, 2.
            const std::int64_t sample = -3 + 7 * (slower ? k / 2 : k);
            const ryn::MathValue lane = result.lanes[k];
            // The lane may be tagged Real or integer, so just the number is compared. It is at
            // most 65535, which a double holds exactly.
            const double value =
                lane.tag == ryn::MathOp::Real ? lane.asReal() : static_cast<double>(lane.payload);
            EXPECT_EQ(value, static_cast<double>(sample & 0xFFFF)) << k;
        }
    }
}

// The two zeros compare equal, so the results are compared by their bits, and some rows pass the
// zero to an operation that reveals its sign: atan2(-0, -1) is -pi rather than pi, and -0 ** -1 is
// minus infinity.
TEST(MathValueForms, NegativeZeroKeepsItsSign)
{
    const double inf = std::numeric_limits<double>::infinity();
    // T is faster than D and F, so it becomes the time base and they are read at its times.
    auto source = ryn::testing::openFakeSource(
        {ryn::testing::fakeTypedChannel(L"D", kFormSecond,
                                        {ulvocom::Var::fromDouble(-0.0), ulvocom::Var::fromDouble(1)}),
         ryn::testing::fakeTypedChannel(L"F", kFormSecond,
                                        {ulvocom::Var::fromFloat(-0.0f), ulvocom::Var::fromFloat(1)}),
         ryn::testing::fakeFixedRateChannel(L"T", kFormSecond / 10, std::vector<double>(20, 5.0))});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const struct
    {
        const wchar_t* script;
        double expected;
    } rows[] = {
        {L"'D'", -0.0},
        {L"'D' * 1", -0.0},
        {L"real('D')", -0.0},
        {L"if(1, 'D', 2)", -0.0},
        {L"atan2('D', -1)", -std::numbers::pi},
        {L"'D' ** -1", -inf},
        {L"'F'", -0.0},
        {L"'F' * 1", -0.0},
        {L"atan2('F', -1)", -std::numbers::pi},
        {L"if(1, 'D', 'T')", -0.0},
        {L"if(1, 'F', 'T')", -0.0},
        {L"atan2('D', -1) + 0 * 'T'", -std::numbers::pi},
    };
    // A block of one lane and a block of two must agree on lane 0.
    for (const auto& row : rows)
        for (const std::int64_t count : {1, 2})
        {
            const ryn::MathValue lane = formFirstLane(row.script, layers, count);
            ASSERT_EQ(lane.tag, ryn::MathOp::Real) << ulvo::toUtf8(row.script);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(lane.asReal()), std::bit_cast<std::uint64_t>(row.expected))
                << ulvo::toUtf8(row.script) << " count " << count << " gives " << lane.asReal();
        }
}

// The left operand sets the form both are brought to. With 2.5 on the left, 0x7FFFFFFF00000001
// becomes a real and rounds to 0x7FFFFFFF00000000, so 2 | 0 ends in 2. With the integer on the
// left it stays exact, 2.5 truncates to 2, and 1 | 2 ends in 3.
TEST(MathValueForms, RealChannelsInBitOperationsBalanceBeforeTheyTruncate)
{
    auto source = ryn::testing::openFakeSource(
        {ryn::testing::fakeFixedRateChannel(L"R", kFormSecond, {2.5, -1.5}),
         ryn::testing::fakeTypedChannel(
             L"I", kFormSecond,
             {ulvocom::Var::fromSigned(0x7FFFFFFF00000001), ulvocom::Var::fromSigned(0)})});
    const std::vector<ryn::MathLayerRecord> layers{ryn::makeLayerRecord(source)};
    const struct
    {
        const wchar_t* script;
        std::int64_t expected;
    } rows[] = {
        {L"2.5 | ((0x7FFFFFFF << 32) | 0x1)", 0x7FFFFFFF00000002},
        {L"'R' | ((0x7FFFFFFF << 32) | 0x1)", 0x7FFFFFFF00000002},
        {L"'R' | 'I'", 0x7FFFFFFF00000002},
        {L"'I' | 'R'", 0x7FFFFFFF00000003},
        {L"'I' | 2.5", 0x7FFFFFFF00000003},
    };
    for (const auto& row : rows)
        EXPECT_EQ(formFirstLane(row.script, layers), ryn::MathValue::ofInt(row.expected))
            << ulvo::toUtf8(row.script);
}

} // namespace
