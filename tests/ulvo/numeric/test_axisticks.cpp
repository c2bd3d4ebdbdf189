/*
 * Checks how AxisTickGen turns a value range and a pixel length into ticks and labels. Spacing and
 * format settings are made first, then setup() computes the layout from them, and the ticks are
 * read either by index or by a walk of restart() followed by next() until it returns false.
 * Indices count minor steps, so the majors lie at firstMajor() plus multiples of subdivisions().
 * Labels are thinned twice: setup() picks a label step from measured text, and currentLabel()
 * blanks a label that would run into the one kept before it in the same walk.
 */
#include "ulvo_axisticks.h"

#include "string_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ulvo;
using namespace ulvo::gui::wx;

namespace
{

// Filled by position, as in {0, 100, 400, 40, true} for a time axis with 40 pixels between majors.
// Reordering the fields would silently change what the cases mean.
struct Axis
{
    double lower;
    double upper;
    std::uint32_t length;
    std::uint32_t spacing = 40;
    bool time = false;
    bool log = false;
    bool fixedDecimals = false;
};

// Gives number and time axes the same spacing, so switching a case to time changes the choice of
// steps but not the number of intervals aimed at. With no metrics nothing is measured and the
// label step stays 1.
AxisTickGen layOut(const Axis& axis, std::shared_ptr<AxisTickGenMetrics> metrics = nullptr)
{
    AxisTickGen gen;
    gen.setNumberSpacing(axis.spacing);
    gen.setTimeSpacing(axis.spacing);
    gen.setFixedDecimals(axis.fixedDecimals);
    gen.setup(axis.lower, axis.upper, axis.length, std::move(metrics), axis.time, true, axis.log);
    return gen;
}

// Rewinds first, so a generator can be walked repeatedly. The result can hold one tick past
// tickCount(), which lets the ticks reach the end of the axis when the last step falls short of
// it.
std::vector<AxisTick> walk(AxisTickGen& gen)
{
    std::vector<AxisTick> ticks;
    gen.restart();
    for (AxisTick tick; gen.next(tick);)
        ticks.push_back(tick);
    return ticks;
}

// Reads by index and leaves the position of a running walk alone. Unlike walk(), it stops before
// tickCount().
std::vector<double> majorValues(const AxisTickGen& gen)
{
    std::vector<double> values;
    for (std::uint32_t i = gen.firstMajor(); i < gen.tickCount(); i += gen.subdivisions())
        values.push_back(gen.valueAt(i));
    return values;
}

// Formats a bare value, which need not lie on a tick.
String label(const AxisTickGen& gen, double value)
{
    String text;
    gen.formatLabel(value, text);
    return text;
}

// Every label the same size; counts the measuring brackets.
class BoxMetrics : public AxisTickGenMetrics
{
public:
    explicit BoxMetrics(int width) : m_width(width) {}
    void begin() override { ++begins; }
    void end() override { ++ends; }
    // The width is what decides overlap along a horizontal axis; the fixed height of 12 matters
    // once the extents are swapped.
    Extent textExtent(const String&) override { return {m_width, 12}; }

    // Equal counts after a call show that measuring was closed again as often as it was opened.
    int begins = 0;
    int ends = 0;

private:
    int m_width;
};

// niceStep() rewrites its argument and returns the number of minor steps in it. 150 is 1.5 times
// 100, so it becomes 200 with 2 parts of 100; 5.01 becomes 10 with 10 parts of 1. The sign
// survives, and 0 becomes 1, so a later division by the step stays defined. An exact 10 has 10
// parts, whereas 1 and 0.1 have a single one.
TEST(AxisTickGen, NiceStepRoundsUpToOneTwoFiveOrTen)
{
    const struct
    {
        double step;
        double rounded;
        std::uint32_t subdivisions;
    } cases[] = {
        {1, 1, 1},      {1.0001, 2, 2}, {2, 2, 2},           {2.4, 5, 5},       {5, 5, 5},
        {5.01, 10, 10}, {10, 10, 10},   {0.1, 0.1, 1},       {0.003, 0.005, 5}, {150, 200, 2},
        {-7, -10, 10},  {0, 1, 1},      {3e-300, 5e-300, 5}, {3e300, 5e300, 5},
    };
    for (const auto& c : cases)
    {
        // A copy, because the call below changes it; the second check then reads the rounded
        // value.
        double step = c.step;
        EXPECT_EQ(niceStep(step), c.subdivisions) << c.step;
        EXPECT_DOUBLE_EQ(step, c.rounded) << c.step;
    }
}

TEST(AxisTickGen, LinearAxisOfTenMajorIntervals)
{
    // 400 pixels at a spacing of 40 make 10 intervals, and 100 / 10 is already a nice step of 10
    // with 10 minor steps of 1. Values 0 to 100 give 101 ticks, while majorCount() counts the 10
    // intervals, not the 11 major ticks.
    AxisTickGen gen = layOut({0, 100, 400});
    EXPECT_DOUBLE_EQ(gen.majorStep(), 10);
    EXPECT_EQ(gen.subdivisions(), 10u);
    EXPECT_DOUBLE_EQ(gen.minorStepValue(), 1);
    EXPECT_EQ(gen.tickCount(), 101u);
    EXPECT_EQ(gen.majorCount(), 10u);
    EXPECT_DOUBLE_EQ(gen.firstTick(), 0);
    EXPECT_EQ(gen.firstMajor(), 0u);
    EXPECT_EQ(gen.decimals(), 0);

    const std::vector<AxisTick> ticks = walk(gen);
    // One more than tickCount(): the walk also hands out index 101, at pixel 404, beyond the axis.
    ASSERT_EQ(ticks.size(), 102u);
    for (const AxisTick& tick : ticks)
    {
        EXPECT_EQ(tick.minor, tick.index % 10 != 0) << tick.index;
        EXPECT_EQ(tick.labelled, !tick.minor) << tick.index;
        EXPECT_EQ(tick.position, static_cast<std::int32_t>(tick.index * 4)) << tick.index;
    }
    EXPECT_EQ(label(gen, gen.valueAt(30)), String("30"));
}

TEST(AxisTickGen, DefaultSpacingIsEightDigitsOfTheLabelFont)
{
    // "00" is 14 pixels wide: spacing 56, seven intervals of 10/7 rounded up to 2.
    AxisTickGen gen;
    gen.setFontMetrics(std::make_shared<AxisTickGenMetricsFixed>(7, 12));
    // The metrics argument is null, yet the font set above still determines the spacing.
    gen.setup(0, 10, 400, nullptr, false, true, false);
    EXPECT_DOUBLE_EQ(gen.majorStep(), 2);
    EXPECT_EQ(gen.subdivisions(), 2u);
    EXPECT_EQ(gen.tickCount(), 11u);
    EXPECT_EQ(majorValues(gen), (std::vector<double>{0, 2, 4, 6, 8, 10}));

    // Without a font the spacing is its floor of 40 pixels.
    AxisTickGen plain;
    plain.setup(0, 100, 400, nullptr, false, true, false);
    EXPECT_DOUBLE_EQ(plain.majorStep(), 10);
}

TEST(AxisTickGen, MajorIntervalsStayBetweenOneAndAHundred)
{
    // 100000 / 40 would be 2500 intervals and is cut to 100. On the 10-pixel axis below, 10 / 40
    // is less than one interval and is raised to 1.
    EXPECT_EQ(layOut({0, 1000, 100000}).majorCount(), 100u);
    AxisTickGen tiny = layOut({0, 10, 10});
    EXPECT_DOUBLE_EQ(tiny.majorStep(), 10);
    EXPECT_EQ(tiny.majorCount(), 1u);
}

TEST(AxisTickGen, FirstTickIsTheFirstMinorStepAtOrAboveTheLowerBound)
{
    // For -3.3 the major step is 2 and the minor step 1: the first tick is -3, and the first major
    // is -2, one index later. For 7 with a step of 5 the ticks run 7, 8, 9, 10, so the first major
    // has index 3.
    const struct
    {
        double lower;
        double span;
        std::uint32_t length;
        double majorStep;
        double firstTick;
        std::uint32_t firstMajor;
    } cases[] = {
        {-2.3, 10, 200, 2, -2.0, 0},
        {-3.3, 10, 200, 2, -3.0, 1},
        {2.3, 10, 200, 2, 3.0, 1},
        {7, 16, 160, 5, 7, 3},
        {-7, 20, 160, 5, -7, 2},
        {4, 10, 200, 2, 4, 0},
        // Not exact multiples in binary; still the lower bound itself.
        {-0.6, 1.2, 240, 0.2, -0.6, 0},
        {0.3, 1, 400, 0.1, 0.3, 0},
        {-0.3, 0.5, 10, 0.5, -0.3, 3},
    };
    for (const auto& c : cases)
    {
        AxisTickGen gen = layOut({c.lower, c.lower + c.span, c.length});
        // Fatal, because the other columns hold only for this step.
        ASSERT_DOUBLE_EQ(gen.majorStep(), c.majorStep) << c.lower;
        EXPECT_NEAR(gen.firstTick(), c.firstTick, 1e-12) << c.lower;
        EXPECT_EQ(gen.firstMajor(), c.firstMajor) << c.lower;
        EXPECT_FALSE(gen.isMinor(c.firstMajor));
        // Snapping a lower bound to the grid must not push tick 0 in front of the axis.
        EXPECT_GE(gen.positionAt(0), 0);
    }
}

TEST(AxisTickGen, TheTickAtZeroReadsZero)
{
    // In doubles 6 * 0.1 is 0.6000000000000001, so adding it to -0.6 leaves about 1.1e-16. Such a
    // residue would be printed in exponent form in the middle of the axis unless it is brought to
    // 0.
    AxisTickGen gen = layOut({-0.6, 0.6, 240});
    std::vector<String> labels;
    for (std::uint32_t i = gen.firstMajor(); i < gen.tickCount(); i += gen.subdivisions())
        labels.push_back(label(gen, gen.valueAt(i)));
    EXPECT_EQ(labels, (std::vector<String>{"-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6"}));
}

TEST(AxisTickGen, TimeAxesStepInClockUnits)
{
    // The raw step is the span divided by length / 40 and is rounded up to a clock step: 3600 s
    // over 15 intervals is 240 s, which becomes 300 s with 3 minor steps of 100 s. 9000 s is still
    // a clock step, but a raw 9500 s gets 10000 s with 10 parts, as niceStep() would give.
    const struct
    {
        double lower;
        double upper;
        std::uint32_t length;
        double majorStep;
        std::uint32_t subdivisions;
    } cases[] = {
        {0, 3600, 600, 300, 3}, // 240 s raw
        {0, 7000, 400, 900, 3}, // 700 s raw
        {0, 500, 400, 50, 5},   // under 600 s: number steps
        {600, 900, 400, 30, 3}, // lower bound of 600 s: clock steps
        {0, 90000, 400, 9000, 3}, {0, 95000, 400, 10000, 10}, {0, 6000, 400, 600, 6},
        {0, 1200, 400, 150, 1},   {0, 1200, 800, 60, 6},
    };
    for (const auto& c : cases)
    {
        AxisTickGen gen = layOut({c.lower, c.upper, c.length, 40, true});
        EXPECT_DOUBLE_EQ(gen.majorStep(), c.majorStep) << c.upper;
        EXPECT_EQ(gen.subdivisions(), c.subdivisions) << c.upper;
    }
}

TEST(AxisTickGen, TimeLabels)
{
    AxisTickGen whole = layOut({0, 100, 400, 40, true});
    AxisTickGen tenths = layOut({0, 5, 400, 40, true});
    // The expected texts depend on the decimals: 0 to 100 s has steps of 10 s and shows none, 0 to
    // 5 s has steps of 0.5 s and shows tenths.
    ASSERT_EQ(whole.decimals(), 0);
    ASSERT_EQ(tenths.decimals(), 1);
    // Seconds are rounded to the shown decimals before they are split into minutes and hours;
    // otherwise 119.6 would read "1:60" instead of "2:00". Hours appear only above 3600 s, so
    // 3599.96 rounds to "60:00.0" while 3659.96 becomes "1h01:00.0". A negative value that rounds
    // to zero loses its minus sign.
    const struct
    {
        // Held by reference, so both generators have to be declared before the table.
        const AxisTickGen& gen;
        double seconds;
        const char* text;
    } cases[] = {
        {whole, 0, "0:00"},           {whole, 59, "0:59"},
        {whole, 61, "1:01"},          {whole, 65, "1:05"},
        {whole, 3600, "60:00"},       {whole, 3661, "1h01:01"},
        {whole, 36000.4, "10h00:00"}, {whole, 119.6, "2:00"},
        {whole, -65, "-1:05"},        {whole, -0.4, "0:00"},
        {tenths, 65, "1:05.0"},       {tenths, 3725.5, "1h02:05.5"},
        {tenths, 9.96, "0:10.0"},     {tenths, 59.96, "1:00.0"},
        {tenths, 3599.96, "60:00.0"}, {tenths, 3659.96, "1h01:00.0"},
        {tenths, -9.96, "-0:10.0"},   {tenths, -0.04, "0:00.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(label(c.gen, c.seconds), String(c.text)) << c.seconds;
}

TEST(AxisTickGen, LogarithmicAxisOverThreeDecades)
{
    // Three decades over 300 pixels take 100 pixels each. The 51 indices are five decades of ten
    // plus a closing tick, and the value 1 sits at index 10 because a decade is laid out ahead of
    // the range.
    AxisTickGen gen = layOut({1, 1000, 300, 40, false, true});
    EXPECT_EQ(gen.majorCount(), 3u);
    EXPECT_EQ(gen.tickCount(), 51u);
    EXPECT_EQ(gen.firstMajor(), 10u);
    for (std::uint32_t i : {10u, 20u, 30u, 40u, 50u})
        EXPECT_FALSE(gen.isMinor(i)) << i;
    const std::vector<double> majors = majorValues(gen);
    ASSERT_EQ(majors.size(), 5u);
    // The tolerance grows with the value, since a fixed one would be too strict for 10000 or too
    // loose for 1.
    for (size_t k = 0; k < majors.size(); ++k)
        EXPECT_NEAR(majors[k], std::pow(10.0, double(k)), 1e-9 * majors[k]);
    // Minor ticks divide a decade into ten equal parts of its value, not at whole digits: from 1
    // to 10 the part is 0.9, giving 1.9, 2.8 and so on.
    for (std::uint32_t j = 1; j < 10; ++j)
    {
        EXPECT_TRUE(gen.isMinor(10 + j));
        EXPECT_NEAR(gen.valueAt(10 + j), 1 + 0.9 * j, 1e-12) << j;
    }
    EXPECT_EQ(gen.positionAt(10), 0);
    EXPECT_EQ(gen.positionAt(20), 100);
    EXPECT_EQ(gen.positionAt(40), 300);
    // Zero has no place on a logarithmic scale, and -1 says so.
    EXPECT_EQ(gen.zeroPosition(), -1);

    // The walk starts at the lower bound: the indices ahead of the first decade give no tick.
    const std::vector<AxisTick> ticks = walk(gen);
    // Indices 10 to 51, again with one past the last counted tick.
    ASSERT_EQ(ticks.size(), 42u);
    EXPECT_EQ(ticks.front().index, 10u);
    EXPECT_EQ(ticks.front().position, 0);
    for (const AxisTick& tick : ticks)
        EXPECT_GE(tick.position, 0);
}

TEST(AxisTickGen, LogarithmicTicksCoverTheWholeRange)
{
    // The counts are ten per decade plus one, so 21 stands for two decades and 41 for four. The
    // range from 1e-300 to 1e300 spans 600 decades and would otherwise give thousands of ticks.
    const struct
    {
        double lower;
        double upper;
        std::uint32_t tickCount;
    } cases[] = {
        {2, 5, 21}, // inside one decade
        {1, 10, 31}, {0.5, 500, 41},        {2, 9000, 51},
        {9, 11, 21}, {1e-300, 1e300, 1021}, // capped at a hundred decades
    };
    for (const auto& c : cases)
    {
        AxisTickGen gen = layOut({c.lower, c.upper, 500, 40, false, true});
        EXPECT_EQ(gen.tickCount(), c.tickCount) << c.lower << " " << c.upper;
        const std::vector<AxisTick> ticks = walk(gen);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front().position, 0);
        // The capped layout ends long before its upper bound, so the end of the axis is checked
        // only for the other ranges.
        if (c.upper < 1e300)
        {
            EXPECT_GE(ticks.back().position, 500) << c.lower << " " << c.upper;
        }
    }
}

TEST(AxisTickGen, LogarithmicRangeFromZeroOrBelowIsLaidOutLinearly)
{
    // The logarithm of such a bound is infinite or undefined. Falling back to linear steps keeps
    // the tick values finite and gives zero a real position.
    for (double lower : {0.0, -10.0})
    {
        AxisTickGen gen = layOut({lower, 100, 400, 40, false, true});
        EXPECT_FALSE(gen.isLogLayout());
        EXPECT_GT(gen.majorStep(), 0);
        EXPECT_TRUE(std::isfinite(gen.valueAt(5)));
        EXPECT_GE(gen.zeroPosition(), 0);
    }
}

TEST(AxisTickGen, ZeroPosition)
{
    // The position is measured from the lower bound and may lie off the axis: at 5 pixels per
    // unit, zero is 50 pixels before a lower bound of 10.
    EXPECT_EQ(layOut({-50, 50, 200}).zeroPosition(), 100);
    EXPECT_EQ(layOut({10, 50, 200}).zeroPosition(), -50);
    AxisTickGen gen = layOut({-50, 50, 200});
    // The earlier layout had zero at pixel 100; a length of 0 resets this position, although the
    // ticks are kept.
    gen.setup(-50, 50, 0, nullptr, false, true, false);
    EXPECT_EQ(gen.zeroPosition(), 0);
}

TEST(AxisTickGen, LengthZeroKeepsThePreviousLayout)
{
    AxisTickGen gen = layOut({0, 100, 400});
    // A fresh layout of 0 to 5 would have had a different step, so the old 10 proves that nothing
    // was recomputed.
    gen.setup(0, 5, 0, nullptr, false, true, false);
    EXPECT_DOUBLE_EQ(gen.majorStep(), 10);
    EXPECT_EQ(gen.tickCount(), 101u);
}

TEST(AxisTickGen, EmptyOrReversedRangeHandsOutTickZeroOnly)
{
    for (double upper : {5.0, 4.0})
    {
        AxisTickGen gen = layOut({5, upper, 400});
        // The extra tick that a walk adds after the counted ones is still handed out, so an empty
        // range yields index 0. A range that is not finite yields none.
        EXPECT_EQ(gen.tickCount(), 0u);
        EXPECT_EQ(walk(gen).size(), 1u);
    }
}

TEST(AxisTickGen, RangesThatAreNotFiniteGiveNoTicks)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the last case both bounds are finite, but their difference of 3e308 exceeds the largest
    // double, about 1.8e308, and becomes infinite. Checking the bounds alone would miss it.
    const struct
    {
        double lower;
        double upper;
    } cases[] = {{nan, 1}, {0, nan}, {0, inf}, {-inf, 0}, {-inf, inf}, {-1.5e308, 1.5e308}};
    for (bool log : {false, true})
        for (bool time : {false, true})
            for (const auto& c : cases)
            {
                AxisTickGen gen = layOut({c.lower, c.upper, 400, 40, time, log});
                EXPECT_FALSE(gen.hasTicks()) << c.lower << " " << c.upper;
                EXPECT_TRUE(walk(gen).empty());
                // Starts with text in it to show that longestLabel() clears its output when there
                // is nothing to measure.
                String longest = "x";
                gen.longestLabel(longest);
                EXPECT_TRUE(longest.empty());
            }

    // A finite but enormous range still lays out.
    AxisTickGen huge = layOut({-1e307, 1e307, 400});
    EXPECT_TRUE(huge.hasTicks());
    EXPECT_EQ(walk(huge).size(), huge.tickCount() + 1);
}

TEST(AxisTickGen, MidTickIsTheMinorTickHalfWayBetweenMajors)
{
    // With ten subdivisions, index 5 is the value 5, half way between the majors 0 and 10.
    AxisTickGen tens = layOut({0, 100, 400});
    EXPECT_TRUE(tens.isMidTick(5));
    EXPECT_TRUE(tens.isMidTick(15));
    for (std::uint32_t i : {0u, 4u, 6u, 10u})
        EXPECT_FALSE(tens.isMidTick(i)) << i;

    // First major at index 3 (value 10 above a lower bound of 7), five subdivisions: none.
    EXPECT_FALSE(layOut({7, 23, 160}).isMidTick(5));
    AxisTickGen twos = layOut({0, 10, 200});
    // Index 1 lies half way between the majors 0 and 2, yet with two subdivisions it is not
    // reported as a mid tick.
    EXPECT_FALSE(twos.isMidTick(1));

    // Ten subdivisions starting off the grid: the mid ticks sit five after each major.
    AxisTickGen offset = layOut({3, 103, 400});
    // The ticks start at 3, so the major 10 has index 7. The mid values 5 and 15 then have indices
    // 2 and 12, which a test on the bare index modulo 10 would miss.
    ASSERT_EQ(offset.firstMajor(), 7u);
    EXPECT_TRUE(offset.isMidTick(2));
    EXPECT_TRUE(offset.isMidTick(12));
    EXPECT_FALSE(offset.isMidTick(7));
}

TEST(AxisTickGen, DecimalsFollowTheStep)
{
    // A range of 0.01 over 5 intervals has a step of 0.002 and needs 3 decimals. On a time axis 15
    // s over 10 intervals is 1.5 s, rounded up to whole seconds.
    const struct
    {
        Axis axis;
        std::int32_t decimals;
    } cases[] = {
        {{0, 1, 200}, 1},
        {{0, 0.01, 200}, 3},
        {{0, 100, 400}, 0},
        {{0, 15, 400, 40, true}, 0},
        {{0.5, 500, 200, 40, false, true}, 1},
        {{20, 5000, 200, 40, false, true}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layOut(c.axis).decimals(), c.decimals) << c.axis.upper;
}

TEST(AxisTickGen, FixedDecimalsComeFromTheMajorValues)
{
    AxisTickGen linear = layOut({0, 1, 200, 40, false, false, true});
    EXPECT_EQ(linear.decimals(), 1);
    std::vector<String> labels;
    for (double value : majorValues(linear))
        labels.push_back(label(linear, value));
    // A fixed number of decimals pads the labels, so the ends read "0.0" and "1.0" where general
    // notation gives "0" and "1".
    EXPECT_EQ(labels, (std::vector<String>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));

    AxisTickGen log = layOut({0.5, 500, 200, 40, false, true, true});
    // The same axis without fixed decimals has 1. With 0 the majors 5, 50 and 500 fit, and 0.5 is
    // left blank rather than rounded to a wrong number.
    EXPECT_EQ(log.decimals(), 0);
    labels.clear();
    for (double value : majorValues(log))
        labels.push_back(label(log, value));
    EXPECT_EQ(labels, (std::vector<String>{"", "5", "50", "500"}));

    // A value needing more decimals than the axis shows has no label.
    EXPECT_EQ(label(linear, 0.25), String());
    EXPECT_EQ(label(linear, -0.5), String("-0.5"));

    // The only major tick is 0: no fixed number of decimals, labels in general notation.
    AxisTickGen zero = layOut({-0.3, 0.2, 10, 40, false, false, true});
    ASSERT_EQ(majorValues(zero), std::vector<double>{0});
    // -1 marks that no fixed count applies; it is not a number of digits to format with.
    EXPECT_EQ(zero.decimals(), -1);
    EXPECT_EQ(label(zero, 0.25), String("0.25"));
}

TEST(AxisTickGen, DecimalsNeeded)
{
    // The sign plays no part, and a tiny deviation counts as whole, so 3.00000001 needs none. A
    // value with no finite decimal form, such as 1/3, stops at 15.
    EXPECT_EQ(decimalsNeeded(0), 0);
    EXPECT_EQ(decimalsNeeded(3.00000001), 0);
    EXPECT_EQ(decimalsNeeded(0.5), 1);
    EXPECT_EQ(decimalsNeeded(-0.25), 2);
    EXPECT_EQ(decimalsNeeded(1.0 / 3), 15);
    EXPECT_EQ(decimalsNeeded(0.001), 3);
}

TEST(AxisTickGen, GeneralLabelsHaveTenSignificantDigits)
{
    AxisTickGen gen = layOut({0, 1, 200});
    EXPECT_EQ(label(gen, 0.2), String("0.2"));
    EXPECT_EQ(label(gen, 1234567.5), String("1234567.5"));
    EXPECT_EQ(label(gen, 1.0 / 3), String("0.3333333333"));
    EXPECT_EQ(label(gen, 1e20), String("1e+20"));
}

TEST(AxisTickGen, LabelStepThinsLabelsThatWouldOverlap)
{
    // Labels are 30 wide and need a gap as well. Majors 20 apart fit at every second one (40), but
    // 15 apart not even at the second (30), hence 3. At 2 pixels apart the step stops at 11, one
    // more than the intervals, which leaves a label on the first major alone.
    const struct
    {
        std::uint32_t length; // ten major intervals
        std::uint32_t labelStep;
    } cases[] = {{200, 2}, {150, 3}, {400, 1}, {20, 11}};
    for (const auto& c : cases)
    {
        auto metrics = std::make_shared<BoxMetrics>(30);
        // Spacing of a tenth of the length forces ten intervals whatever the length.
        AxisTickGen gen = layOut({0, 100, c.length, c.length / 10}, metrics);
        ASSERT_EQ(gen.majorCount(), 10u);
        EXPECT_EQ(gen.labelStep(), c.labelStep) << c.length;
        EXPECT_EQ(metrics->begins, metrics->ends);
        // All labels are measured inside a single begin/end pair.
        EXPECT_EQ(metrics->begins, 1);

        for (const AxisTick& tick : walk(gen))
        {
            if (!tick.minor)
            {
                // The step counts majors, not tick indices.
                EXPECT_EQ(tick.labelled, gen.majorIndexOf(tick.index) % c.labelStep == 0);
            }
        }
    }

    AxisTickGen unmeasured = layOut({0, 100, 200, 20});
    EXPECT_EQ(unmeasured.labelStep(), 1u);
}

TEST(AxisTickGen, LabelsAlongTheHeightWhenSwapped)
{
    auto metrics = std::make_shared<BoxMetrics>(30); // 12 high
    AxisTickGen gen;
    gen.setNumberSpacing(20);
    // Text height is now compared with the distance between majors: 12 fits into 20, whereas the
    // width of 30 would have needed a label step of 2.
    gen.setSwapExtent(true);
    gen.setup(0, 100, 200, metrics, false, true, false);
    EXPECT_FALSE(gen.labelsAlongWidth());
    EXPECT_EQ(gen.labelStep(), 1u);
    EXPECT_EQ(gen.labelExtent(0, *metrics), 12);
}

TEST(AxisTickGen, CurrentLabelBlanksLabelsStartingInsideThePreviousOne)
{
    // Labels 30 wide, majors 20 apart: asked at every major, every second one is kept.
    auto metrics = std::make_shared<BoxMetrics>(30);
    AxisTickGen gen = layOut({0, 100, 200, 20}, metrics);
    std::vector<String> texts;
    std::vector<int> extents;
    gen.restart();
    for (AxisTick tick; gen.next(tick);)
    {
        if (tick.minor || tick.index > 100)
            continue;
        int extent = -1;
        String text;
        // Asked even at majors the label step leaves unlabelled, so the blanking is tested by
        // itself. The label at 0 ends at 30, so the one at 20 is blank with extent 0; a blank one
        // does not move that end, and the label at 40 is kept.
        gen.currentLabel(extent, text);
        texts.push_back(text);
        extents.push_back(extent);
    }
    EXPECT_EQ(texts, (std::vector<String>{"0", "", "20", "", "40", "", "60", "", "80", "", "100"}));
    EXPECT_EQ(extents, (std::vector<int>{30, 0, 30, 0, 30, 0, 30, 0, 30, 0, 30}));
    EXPECT_EQ(metrics->begins, metrics->ends);

    // A new walk starts afresh.
    gen.restart();
    AxisTick tick;
    ASSERT_TRUE(gen.next(tick));
    int extent = 0;
    String text;
    gen.currentLabel(extent, text);
    EXPECT_EQ(text, String("0"));

    // Without metrics only the text.
    AxisTickGen plain = layOut({0, 100, 200, 20});
    plain.restart();
    ASSERT_TRUE(plain.next(tick));
    ASSERT_TRUE(plain.next(tick));
    plain.currentLabel(extent, text);
    EXPECT_EQ(text, String("1"));
    // extent still held 30 from the call above, so it is written even when nothing can be
    // measured.
    EXPECT_EQ(extent, 0);
}

TEST(AxisTickGen, CentredLabelsKeepTheirGapAndStayOnTheAxis)
{
    // Labels drawn centred on their ticks: the kept ones lie within the axis and keep the label gap
    // between where they are drawn, whatever their widths.
    const struct
    {
        double lower;
        double upper;
        std::uint32_t length;
    } cases[] = {{0, 10850, 90}, {0, 10850, 260},   {-50, 91, 60},
                 {0, 1e6, 140},  {9990, 10010, 75}, {0, 1, 30}};
    for (const auto& c : cases)
    {
        AxisTickGen gen;
        gen.setCentredLabels(true);
        gen.setup(c.lower, c.upper, c.length, std::make_shared<AxisTickGenMetricsFixed>(7, 12), false, true,
                  false);
        // Lies far below any start, so the first label passes the gap check; 64 bits keep the sums
        // from overflowing.
        std::int64_t previousEnd = std::numeric_limits<std::int32_t>::min();
        int kept = 0;
        gen.restart();
        for (AxisTick tick; gen.next(tick);)
        {
            // Painters stop at the end of the axis.
            if (!tick.labelled || tick.position < 0 || tick.position > std::int32_t(c.length))
                continue;
            int extent = 0;
            String text;
            gen.currentLabel(extent, text);
            if (text.empty())
                continue;
            ++kept;
            const std::int32_t start = gen.currentLabelStart();
            EXPECT_GE(start, 0) << text;
            EXPECT_LE(start + extent, std::int64_t(c.length)) << text;
            EXPECT_GE(start, previousEnd + AxisTickGen::labelGap()) << text << " over " << c.length;
            // Pulling a label back onto the axis may move it off its tick, but by no more than its
            // own extent.
            EXPECT_LE(std::abs(start + extent / 2 - tick.position), extent) << text;
            previousEnd = start + extent;
        }
        // Guards against a pass in which the loop skipped every label and checked nothing.
        EXPECT_GT(kept, 0) << c.length;
    }

    // The last label moves in from the end of the axis; without centring it starts at its tick.
    AxisTickGen gen;
    gen.setCentredLabels(true);
    gen.setup(0, 100, 100, std::make_shared<AxisTickGenMetricsFixed>(7, 12), false, true, false);
    // Centring 21 pixels on 100 starts at 100 - 10 = 90 and would end at 111, so the start is
    // pulled back to 79. At 0 it is pushed up from -10. A tick at 130, already past the axis, is
    // centred without being pulled back.
    EXPECT_EQ(gen.labelStart(100, 21), 79);
    EXPECT_EQ(gen.labelStart(0, 21), 0);
    EXPECT_EQ(gen.labelStart(50, 21), 40);
    EXPECT_EQ(gen.labelStart(130, 21), 120);
    gen.setCentredLabels(false);
    EXPECT_EQ(gen.labelStart(100, 21), 100);
}

TEST(AxisTickGen, FirstLabelOfALogarithmicWalkIsKept)
{
    auto metrics = std::make_shared<BoxMetrics>(30);
    // This walk begins at index 10 instead of 0, so the memory of the previous label has to be
    // cleared by restart() and not by meeting index 0.
    AxisTickGen gen = layOut({1, 1000, 300, 40, false, true}, metrics);
    gen.restart();
    AxisTick tick;
    ASSERT_TRUE(gen.next(tick));
    int extent = 0;
    String text;
    gen.currentLabel(extent, text);
    EXPECT_EQ(text, String("1"));
    EXPECT_EQ(extent, 30);
}

TEST(AxisTickGen, MeasuringIsClosedWhenTheMetricsThrow)
{
    class Failing : public BoxMetrics
    {
    public:
        Failing() : BoxMetrics(10) {}
        // Throws between begin() and end(), inside setup(); the bracket has to be closed while the
        // exception passes through.
        Extent textExtent(const String&) override { throw std::runtime_error("no renderer"); }
    };
    auto metrics = std::make_shared<Failing>();
    AxisTickGen gen;
    EXPECT_THROW(gen.setup(0, 100, 400, metrics, false, true, false), std::runtime_error);
    EXPECT_EQ(metrics->begins, 1);
    EXPECT_EQ(metrics->ends, 1);
}

TEST(AxisTickGen, LongestLabel)
{
    // "-10" and "100" are equally long, and the earlier one is kept.
    AxisTickGen gen = layOut({-10, 100, 440});
    String text;
    gen.longestLabel(text);
    EXPECT_EQ(text, String("-10"));

    // 7200 s over 10 intervals is 720 s, rounded up to 900 s. The first label with hours is at
    // 4500 s, and later ones such as "1h30:00" are no longer than it.
    AxisTickGen time = layOut({0, 7200, 400, 40, true});
    time.longestLabel(text);
    EXPECT_EQ(text, String("1h15:00"));
}

TEST(AxisTickGen, NewGeneratorDefaults)
{
    // The getters already hold usable values before any setup(): a range of 0 to 1 and steps that
    // are not zero.
    AxisTickGen gen;
    EXPECT_DOUBLE_EQ(gen.lower(), 0);
    EXPECT_DOUBLE_EQ(gen.upper(), 1);
    EXPECT_DOUBLE_EQ(gen.majorStep(), 1);
    EXPECT_DOUBLE_EQ(gen.minorStepValue(), 1);
    EXPECT_EQ(gen.labelStep(), 1u);
    EXPECT_EQ(gen.decimals(), 0);
    EXPECT_TRUE(gen.labelsAlongWidth());
}

} // namespace
