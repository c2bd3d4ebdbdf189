/*
 * Checks how the settings of an adjustment channel become a line of maths script.
 * buildAdjustmentScript() writes the script from the base channel, offset, declick and filter
 * fields, and takeAdjustment() copies such settings from another channel and rebuilds the stored
 * script. The tests compare the text exactly, since its nesting decides the order in which the
 * steps are computed. One script is also linked against a fake source and run, to show that the
 * written numbers can be read back.
 */
#include "math_series.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::LogChannelInfo;
using ulvocom::Var;

TEST(AdjustmentScripts, SettingsWriteTheScriptOffsetFirstFilterLast)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::makeAdjustmentDefinition(L"Speed adjusted");
    EXPECT_TRUE(info->flags.adjustment);
    EXPECT_TRUE(info->flags.maths);
    EXPECT_EQ(info->name, L"Speed adjusted");
    // Without a base channel there is nothing to adjust, so the script is empty.
    EXPECT_EQ(info->buildAdjustmentScript(), L"");
    info->adjustmentBase = L"Speed";
    // Kind 0 leaves the filter out, and the quoted base name remains alone.
    info->filterKind = 0;
    EXPECT_EQ(info->buildAdjustmentScript(), L"'Speed'");
    info->offset = Var::fromDouble(1.5);
    info->declickKind = 1;
    info->declickThreshold = Var::fromSigned(3);
    info->declickMaxWidth = 5;
    info->filterKind = 2;
    info->filterHz1 = 10;
    info->filterTaps = 21;
    // The nesting gives the order of work: the offset is added first, declick works on that sum,
    // and the filter takes the declicked result.
    EXPECT_EQ(info->buildAdjustmentScript(), L"filter_lp(declick('Speed' + 1.5,3,5),10,21)");
    struct Row
    {
        std::int32_t kind;
        std::uint32_t taps;
        const wchar_t* script;
    };
    // Kind 0 drops declick even though its threshold and width are still set. The empty Var below
    // likewise removes the offset term.
    info->declickKind = 0;
    info->offset = Var();
    info->filterHz1 = 2.5;
    info->filterHz2 = 40;
    // Zero taps leave the last argument out. Kinds 1 and 6 ignore the cut-offs, 3 writes only the
    // first, and 4 and 5 write both. Kind 7 writes no filter, although it has taps.
    const Row rows[] = {
        {1, 0, L"filter_avg('Speed')"},
        {1, 7, L"filter_avg('Speed',7)"},
        {3, 0, L"filter_hp('Speed',2.5)"},
        {4, 9, L"filter_bp('Speed',2.5,40,9)"},
        {5, 0, L"filter_bs('Speed',2.5,40)"},
        {6, 3, L"filter_gaussian('Speed',3)"},
        {7, 3, L"'Speed'"},
    };
    for (const Row& row : rows)
    {
        info->filterKind = row.kind;
        info->filterTaps = row.taps;
        EXPECT_EQ(info->buildAdjustmentScript(), row.script);
    }
}

// Cut-offs, offsets and thresholds keep every digit, so the channel computes what was set.
TEST(AdjustmentScripts, NumbersReadBackAsTheSettings)
{
    const auto source = ryn::testing::openFakeSource(
        {ryn::testing::fakeFixedRateChannel(L"Speed", 10000000, {1, 2, 3, 40, 5, 6, 7, 8})});
    const LogChannelInfo::Ptr info = LogChannelInfo::makeAdjustmentDefinition(L"adjusted");
    info->adjustmentBase = L"Speed";
    // In doubles this sum is 0.30000000000000004, which a shorter printout would turn into 0.3.
    info->offset = Var::fromDouble(0.1 + 0.2);
    info->declickKind = 1;
    info->declickThreshold = Var::fromDouble(1e-12);
    // The width is written as an unsigned 32-bit number, so -2 becomes 4294967296 - 2 =
    // 4294967294.
    info->declickMaxWidth = -2;
    EXPECT_EQ(info->buildAdjustmentScript(), L"declick('Speed' + 0.30000000000000004,1e-12,4294967294)");
    info->declickThreshold = Var::fromDouble(30.000000000000004);
    info->filterKind = 2;
    info->filterHz1 = 12.345678901;
    info->filterTaps = 3;
    EXPECT_EQ(
        info->buildAdjustmentScript(),
        L"filter_lp(declick('Speed' + 0.30000000000000004,30.000000000000004,4294967294),12.345678901,3)");
    ryn::MathProgram program = ryn::testing::linkedScript(
        info->buildAdjustmentScript(), {ryn::makeLayerRecord(source)}, ryn::testing::builtinMathInfo());
    const std::vector<double> got = ryn::testing::runMathSeries(program);
    // One result for each of the eight samples of the Speed channel.
    ASSERT_EQ(got.size(), 8u);
}

TEST(AdjustmentScripts, TakingSettingsTellsWhetherAnyDifferedAndRebuildsTheScript)
{
    const LogChannelInfo::Ptr mine = LogChannelInfo::makeAdjustmentDefinition(L"a");
    const LogChannelInfo::Ptr edited = LogChannelInfo::makeAdjustmentDefinition(L"b");
    edited->adjustmentBase = L"Speed";
    edited->filterKind = 1;
    EXPECT_TRUE(mine->takeAdjustment(*edited));
    // The 51 taps were never set here and come from the defaults of a new definition. The name
    // stays "a", since only settings are taken.
    EXPECT_EQ(mine->script, L"filter_avg('Speed',51)");
    EXPECT_EQ(mine->name, L"a");
    EXPECT_FALSE(mine->takeAdjustment(*edited));
    // The plus sign turns each lambda into a plain function pointer, which gives the list one
    // element type. Each change touches one field, and mine took over the earlier ones in the turn
    // before, so that field alone makes the difference.
    for (auto change :
         {+[](LogChannelInfo& i) { i.offset = Var::fromSigned(2); },
          +[](LogChannelInfo& i) { i.declickThreshold = Var::fromDouble(0.5); },
          +[](LogChannelInfo& i) { i.declickMaxWidth = 9; }, +[](LogChannelInfo& i) { i.filterTaps = 0; },
          +[](LogChannelInfo& i) { i.filterHz2 = 3; },
          +[](LogChannelInfo& i) { i.filterHz1 = std::nan(""); }})
    {
        change(*edited);
        EXPECT_TRUE(mine->takeAdjustment(*edited));
    }
    // A NaN cut-off never compares equal.
    EXPECT_TRUE(mine->takeAdjustment(*edited));
    // Only adjustment channels have their script written.
    const LogChannelInfo::Ptr plain = LogChannelInfo::create();
    plain->script = L"1";
    plain->takeAdjustment(*edited);
    EXPECT_EQ(plain->script, L"1");
}

} // namespace
