/*
 * Checks how a colour scale's two ends are chosen from the working range, the data range, the
 * limits and a fixed pair, depending on the mode. The tests set these inputs and read the outcome
 * back through rangeOf(). Zooming, widening and fitting to an item change the working range
 * itself, so those tests use mode 3, which shows that range directly. ScaledItem supplies the
 * raw-to-real conversion that fitting asks for.
 */
#include "table_colourrange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{

using tqcore::TableColourRange;
using ulvocom::Var;

std::pair<double, double> rangeOf(TableColourRange& colours)
{
    std::pair<double, double> range;
    colours.range(range.first, range.second);
    return range;
}

// Working 0..100, data -20..130, limits -50..120: each mode picks something else.
TableColourRange spread(int mode, int defaultMode = 1)
{
    TableColourRange colours;
    colours.setMode(mode);
    // Counts only while the mode is 0.
    colours.setDefaultMode(defaultMode);
    colours.setWorkingRange(0, 100);
    colours.setDataRange(-20, 130);
    colours.setLimits(-50, 120);
    colours.setFixedMinimum(3);
    colours.setFixedMaximum(7);
    return colours;
}

// With no range set, both ends are 0.
TEST(TableColourRange, StartsInTheDefaultModeOfTheWorkingRangeStretchedByTheData)
{
    TableColourRange colours;
    EXPECT_EQ(colours.mode(), 0);
    EXPECT_EQ(colours.effectiveMode(), 1);
    EXPECT_EQ(rangeOf(colours), std::make_pair(0.0, 0.0));
}

TEST(TableColourRange, EachModePicksItsRange)
{
    struct Case
    {
        int mode;
        int defaultMode;
        int effective;
        std::pair<double, double> range;
    };
    // Mode 1 takes the data minimum, as -50 < -20 < 0, but keeps the working maximum. Mode 4
    // clamps the data -20..130 to the limits, giving -20..120. Mode 0 resolves to the default
    // mode, and a default of 0 in turn to mode 4.
    const std::vector<Case> cases{
        // The data maximum 130 lies beyond the limit maximum and is not taken.
        {1, 1, 1, {-20, 100}}, {0, 1, 1, {-20, 100}}, {2, 1, 2, {-50, 120}}, {3, 1, 3, {0, 100}},
        {4, 1, 4, {-20, 120}}, {0, 0, 4, {-20, 120}}, {5, 0, 5, {3, 7}},     {0, 5, 5, {3, 7}},
    };
    for (const Case& test : cases)
    {
        TableColourRange colours = spread(test.mode, test.defaultMode);
        EXPECT_EQ(colours.effectiveMode(), test.effective)
            << "mode " << test.mode << ", default " << test.defaultMode;
        EXPECT_EQ(rangeOf(colours), test.range) << "mode " << test.mode << ", default " << test.defaultMode;
    }
}

// The two ends are decided separately. For data -80..50, -80 lies beyond the limit -50 and 50
// inside the working range, so both working ends stay.
TEST(TableColourRange, ModeOneTakesTheDataOnlyStrictlyBetweenTheLimitAndTheWorkingEnd)
{
    struct Case
    {
        std::pair<double, double> data;
        std::pair<double, double> range;
    };
    // Working 0..100 inside limits -50..120.
    const std::vector<Case> cases{
        {{-50, 120}, {0, 100}},                         // on the limits: not strictly inside
        {{-49, 119}, {-49, 119}}, {{0, 100}, {0, 100}}, // on the working ends
        {{10, 90}, {0, 100}},                           // inside the working range: never narrows it
        {{-80, 50}, {0, 100}},
    };
    for (const Case& test : cases)
    {
        TableColourRange colours = spread(1);
        colours.setDataRange(test.data.first, test.data.second);
        EXPECT_EQ(rangeOf(colours), test.range) << test.data.first << ".." << test.data.second;
    }
}

TEST(TableColourRange, PairsComeInEitherOrder)
{
    const std::vector<std::pair<int, std::function<void(TableColourRange&)>>> setters{
        {2, [](TableColourRange& colours) { colours.setLimits(10, 2); }},
        {3, [](TableColourRange& colours) { colours.setWorkingRange(10, 2); }},
        {4,
         [](TableColourRange& colours)
         {
             // Mode 4 clamps the data to the limits, so these are set wide enough not to touch
             // 2..10.
             colours.setLimits(-1000, 1000);
             colours.setDataRange(10, 2);
         }},
    };
    for (const auto& [mode, set] : setters)
    {
        TableColourRange colours;
        colours.setMode(mode);
        set(colours);
        EXPECT_EQ(rangeOf(colours), std::make_pair(2.0, 10.0)) << "mode " << mode;
    }
}

TEST(TableColourRange, WorksTheRangeOutAgainAfterEveryChangeAndKeepsItForUnknownModes)
{
    TableColourRange colours = spread(2);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-50.0, 120.0));
    colours.setLimits(-60, 60);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-60.0, 60.0));
    // Mode 9 names no range: the last one, -60..60, stays although the limits change next.
    colours.setMode(9);
    colours.setLimits(1, 2);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-60.0, 60.0));
    colours.setMode(3);
    // Factor 2 moves each end of the working range 0..100 out by its full width, towards
    // -100..200, so both ends stop at the limits 1 and 2.
    colours.zoom(2);
    EXPECT_EQ(rangeOf(colours), std::make_pair(1.0, 2.0)) << "zooming clamps into the new limits";
}

TEST(TableColourRange, ZoomAndWidenGrowTheWorkingRangeInsideTheLimits)
{
    TableColourRange colours;
    colours.setMode(3);
    colours.setWorkingRange(0, 100);
    colours.setLimits(-5, 200);
    // A factor f moves each end by (f - 1) times the width: 1.1 aims at -10..110, and the limit
    // stops the low end at -5. The comparison is approximate because 1.1 has no exact binary form.
    colours.zoom(1.1);
    const auto [low, high] = rangeOf(colours);
    EXPECT_NEAR(low, -5, 1e-9);
    EXPECT_NEAR(high, 110, 1e-9);

    // The zoom has altered the working range, so it is set anew.
    colours.setWorkingRange(0, 100);
    // widen() takes an absolute amount for each end, not a factor: -10 is clamped to -5, and 110
    // stays.
    colours.widen(10);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-5.0, 110.0));
    colours.widen(1000);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-5.0, 200.0));
    // A factor below 1 narrows: each side moves in by a quarter of the width.
    colours.setWorkingRange(0, 100);
    colours.zoom(0.75);
    EXPECT_EQ(rangeOf(colours), std::make_pair(25.0, 75.0));
}

// An item whose raw values scale by a gain into a typed number.
class ScaledItem : public tqcore::IRawValueLookup
{
public:
    ScaledItem(double gain, double offset, std::uint32_t type) : m_gain(gain), m_offset(offset), m_type(type)
    {
    }

    // Computes in double and then converts to the item's type; the integer casts cut off the
    // fraction.
    Var toReal(const Var& raw) const override
    {
        asked.push_back(raw);
        const double real = raw.toDouble() * m_gain + m_offset;
        if (m_type == Var::kDouble)
            return Var::fromDouble(real);
        if (m_type == Var::kFloat)
            return Var::fromFloat(static_cast<float>(real));
        if (Var::isSigned(m_type))
            return Var::fromSigned(static_cast<std::int64_t>(real), m_type);
        return Var::fromUnsigned(static_cast<std::uint64_t>(real), m_type);
    }

    // Mutable because toReal() is const; keeps the raw values in the order they were asked for.
    mutable std::vector<Var> asked;

private:
    double m_gain;
    double m_offset;
    std::uint32_t m_type;
};

// The step is the distance between the real values of raw 0 and raw 255, whatever its sign. With
// gain 0.01 and offset 3 these are 3 and 5.55, a step of 2.55, so 0..100 zooms to -10..110 and
// widens to -12.55..112.55.
TEST(TableColourRange, FittingToAnItemZoomsByATenthThenWidensByItsEightBitSpan)
{
    struct Case
    {
        const char* what;
        ScaledItem item;
        double step;
    };
    const std::vector<Case> cases{
        {"double", {0.01, 3, Var::kDouble}, 2.55},
        {"single precision", {0.5, 0, Var::kFloat}, 127.5},
        {"signed, falling", {-1, 0, Var::kI16}, 255},
        // 0 for raw 255 and 255 for raw 0: an unsigned difference would wrap.
        {"unsigned, falling", {-1, 255, Var::kU16}, 255},
    };
    for (const Case& test : cases)
    {
        TableColourRange colours;
        colours.setMode(3);
        colours.setLimits(-1000, 1000);
        colours.setWorkingRange(0, 100);
        colours.fitToItem(&test.item);
        const auto [low, high] = rangeOf(colours);
        EXPECT_NEAR(low, -10 - test.step, 1e-9) << test.what;
        EXPECT_NEAR(high, 110 + test.step, 1e-9) << test.what;
        ASSERT_EQ(test.item.asked.size(), 2u) << test.what;
        for (const Var& raw : test.item.asked)
            EXPECT_EQ(raw.type(), Var::kU8) << test.what;
        // A sum of 255 accepts 0 and 255 in either order; the expected step rules out a pair lying
        // closer together.
        EXPECT_EQ(test.item.asked[0].payload() + test.item.asked[1].payload(), 255u) << test.what;
    }
}

TEST(TableColourRange, FittingStaysInsideTheLimitsAndZoomsAloneWithoutAStep)
{
    TableColourRange colours;
    colours.setMode(3);
    colours.setLimits(-12, 300);
    colours.setWorkingRange(0, 100);
    const ScaledItem item(1, 0, Var::kU8);
    // The step is 255, so -10..110 would widen to -265..365; the limits cut that to -12..300.
    colours.fitToItem(&item);
    EXPECT_EQ(rangeOf(colours), std::make_pair(-12.0, 300.0));

    colours.setWorkingRange(0, 100);
    colours.fitToItem(nullptr);
    auto [low, high] = rangeOf(colours);
    EXPECT_NEAR(low, -10, 1e-9);
    EXPECT_NEAR(high, 110, 1e-9);

    colours.setWorkingRange(0, 100);
    // A NaN gain makes both real values NaN, so there is no step to widen by and only the zoom
    // remains.
    const ScaledItem noNumber(std::numeric_limits<double>::quiet_NaN(), 0, Var::kDouble);
    colours.fitToItem(&noNumber);
    std::tie(low, high) = rangeOf(colours);
    EXPECT_NEAR(low, -10, 1e-9);
    EXPECT_NEAR(high, 110, 1e-9);
}

} // namespace
