/*
 * Checks the names given to adjustments and the label for a zero offset, with the taken names held
 * in a plain set that the test fills as it goes.
 */
#include "channellist_adjustmentnames.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

TEST(AdjustmentNames, CounterStartsAtOnePaddedAndNeverCut)
{
    std::set<ulvo::String> names{L"RPM"};
    const auto taken = [&names](const ulvo::String& name) { return names.count(name) > 0; };
    EXPECT_EQ(ryn::uniqueAdjustmentName(L"RPM", L".Offset", taken), L"RPM.Offset");
    names.insert(L"RPM.Offset");
    EXPECT_EQ(ryn::uniqueAdjustmentName(L"RPM", L".Offset", taken), L"RPM.Offset.001");
    EXPECT_EQ(ryn::uniqueAdjustmentName(L"RPM", L".Adjustment", taken), L"RPM.Adjustment");

    // A thousand and one offsets: ".1000" is new, not a cut "100" that is taken.
    for (int i = 0; i < 1001; ++i)
        names.insert(ryn::uniqueAdjustmentName(L"RPM", L".Offset", taken));
    EXPECT_TRUE(names.count(L"RPM.Offset.999"));
    EXPECT_TRUE(names.count(L"RPM.Offset.1000"));
    // The loop took .001 to .1001, so the next free number is 1002.
    EXPECT_EQ(ryn::uniqueAdjustmentName(L"RPM", L".Offset", taken), L"RPM.Offset.1002");
}

TEST(AdjustmentNames, ZeroOffsetLabelRoundsOnlySmallValues)
{
    struct Case
    {
        double atCursor;
        double value;
        const wchar_t* label;
    };
    // The value is the negated reading. 0.012345 becomes -0.0123 with three digits, while 1234.56
    // keeps its six. EXPECT_DOUBLE_EQ takes -0 for 0, so only the label would show a stray sign.
    for (const Case& c :
         {Case{0.012345, -0.0123, L"With Zero Offset (-0.0123)"},
          Case{4200, -4200, L"With Zero Offset (-4200)"},
          Case{-1234.56, 1234.56, L"With Zero Offset (1234.56)"}, Case{0, 0, L"With Zero Offset (0)"}})
    {
        EXPECT_DOUBLE_EQ(ryn::zeroOffsetLabelValue(c.atCursor), c.value);
        EXPECT_EQ(ryn::zeroOffsetLabel(c.atCursor), c.label);
    }
}

} // namespace
