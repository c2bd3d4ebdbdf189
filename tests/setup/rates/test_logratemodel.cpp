// The loggers' rate lists and the slowest rate a setup's fastest one allows.
#include "setup_logratemodel.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogRate;
using ryn::LogRateRange;

constexpr std::int64_t kMs = 1000000;

TEST(LogRateModel, SlowestRateIsTheSlowestWithinAHundredTimesTheFastest)
{
    const ryn::LogRateModelRK1 rk1;
    const ryn::LogRateModelQZ80 qz80;
    struct Case
    {
        // The cases refer to the models and do not copy them, so both models must be declared
        // first and outlive the table.
        const ryn::LogRateModel& model;
        LogRateRange range;
        std::int64_t slowestMs;
        bool supported;
    };
    // The limit is 100 times the minimum: 3 ms allows 300 ms, and the slowest RK1 rate within that
    // is 200 ms. A range is unsupported when its maximum is slower than the rate found, as with
    // 200 ms against 100 ms. A zero range falls back to 1 ms and is unsupported.
    const Case cases[] = {
        {rk1, {1 * kMs, 100 * kMs}, 100, true},
        {rk1, {1 * kMs, 200 * kMs}, 100, false},
        {rk1, {3 * kMs, 3 * kMs}, 200, true},
        {rk1, {50 * kMs, 1000 * kMs}, 1000, true},
        {rk1, {0, 0}, 1, false},
        {qz80, {1 * kMs, 10 * kMs}, 100, true},
        {qz80, {2 * kMs, 500 * kMs}, 200, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.model.rateForRange(c.range), LogRate::fromMilliseconds(c.slowestMs)) << c.range.minimum;
        EXPECT_EQ(c.model.isRangeSupported(c.range), c.supported) << c.range.minimum;
    }
}

TEST(LogRateModel, NearestRateAndClones)
{
    const ryn::LogRateModelRK1 rk1;
    EXPECT_EQ(rk1.nearestRate(LogRate::fromMilliseconds(3)), LogRate::fromMilliseconds(2));
    // A period beyond the list gives its slowest rate, while Off is handed back unchanged.
    EXPECT_EQ(rk1.nearestRate(LogRate::fromMilliseconds(5000)), LogRate::fromMilliseconds(1000));
    EXPECT_EQ(rk1.nearestRate(LogRate(LogRate::Kind::Off)), LogRate(LogRate::Kind::Off));

    const ryn::LogRateModelQZ80 qz80;
    const std::unique_ptr<ryn::LogRateModel> copy = qz80.clone();
    ASSERT_EQ(copy->count(), qz80.count());
    EXPECT_EQ(copy->element(0), LogRate::fromMilliseconds(10));
    EXPECT_NE(dynamic_cast<ryn::LogRateModelQZ80*>(copy.get()), nullptr);
    // The clone has rows of its own, so removing one must leave the source model as it was.
    copy->removeRow(0);
    EXPECT_EQ(qz80.element(0), LogRate::fromMilliseconds(10));
}

} // namespace
