/*
 * Checks the number model behind an edit without any window: rounding, text, stepping and knob
 * mapping.
 */
#include "views_doubleeditvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct ValueRecorder
{
    explicit ValueRecorder(ryn::DoubleEditValue& value)
    {
        // The callback keeps the recorder's address, so the recorder must stay in place while the
        // value can change.
        value.changed.connect([this](double v) { seen.push_back(v); });
    }
    std::vector<double> seen;
};

TEST(DoubleEditValue, RoundsToDecimalsAndEmitsOnlyOnChange)
{
    ryn::DoubleEditValue value;
    value.decimals = 3;
    ValueRecorder recorder(value);
    value.setValue(0.12345);
    EXPECT_DOUBLE_EQ(value.value(), 0.123);
    // 0.1234 also rounds to 0.123, so nothing changes and nothing is emitted.
    value.setValue(0.1234);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.seen[0], 0.123);
}

TEST(DoubleEditValue, TypedTextKeepsItsFractionAndRefusesTheUnreadable)
{
    ryn::DoubleEditValue value;
    value.decimals = 3;
    value.setText("1.5");
    EXPECT_DOUBLE_EQ(value.value(), 1.5);
    value.setText("-2.25");
    EXPECT_DOUBLE_EQ(value.value(), -2.25);
    ValueRecorder recorder(value);
    value.setText("abc");
    // "nan" and "inf" are refused although common parsers read them as numbers.
    value.setText("nan");
    value.setText("inf");
    EXPECT_DOUBLE_EQ(value.value(), -2.25);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST(DoubleEditValue, StepsClampOnlyWhenAsked)
{
    ryn::DoubleEditValue value;
    value.stepSize = 0.5;
    value.decimals = 2;
    value.minimum = -1.0;
    value.maximum = 1.0;
    value.setValue(1.0);
    // Clamping is off by default, so 1.0 + 0.5 passes the maximum.
    value.step(1);
    EXPECT_DOUBLE_EQ(value.value(), 1.5);
    value.clamp = true;
    value.step(1);
    EXPECT_DOUBLE_EQ(value.value(), 1.0);
    // Ten steps down lead to -4, which clamps to -1.
    value.step(-10);
    EXPECT_DOUBLE_EQ(value.value(), -1.0);
}

TEST(DoubleEditValue, KnobPositionMapsThroughOriginAndScale)
{
    ryn::DoubleEditValue value;
    value.decimals = 3;
    value.origin = -10.0;
    value.scale = 20.0;
    // -10 + 0.75 * 20 = 5.
    value.setKnobPosition(0.75);
    EXPECT_DOUBLE_EQ(value.value(), 5.0);
    EXPECT_DOUBLE_EQ(value.knobPosition(), 0.75);
    // With a zero scale the division is skipped, leaving 5 - (-10) = 15.
    value.scale = 0.0;
    EXPECT_DOUBLE_EQ(value.knobPosition(), 15.0);
    EXPECT_EQ(value.text().utf8_string(), "5");
}

} // namespace
