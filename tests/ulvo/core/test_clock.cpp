#include "ulvo_clock.h"

#include <gtest/gtest.h>

namespace
{

struct FakeTime
{
    static inline std::uint32_t tick = 0;
    static inline std::int64_t counter = 0;
    static inline std::int64_t frequency = 1'000'000'000;
    static inline std::uint32_t timeOfDay = 0;
};

class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeTime::tick = 5000;
        FakeTime::counter = 0;
        FakeTime::frequency = 1'000'000'000;
        FakeTime::timeOfDay = 0;
        previous_ =
            ulvo::setClockSource({[] { return FakeTime::tick; }, [] { return FakeTime::counter; },
                                  [] { return FakeTime::frequency; }, [] { return FakeTime::timeOfDay; }});
    }
    void TearDown() override { ulvo::setClockSource(previous_); }

private:
    ulvo::ClockSource previous_{};
};

TEST_F(ClockTest, MillisecondClockKeepsGrowingPastMidnight)
{
    FakeTime::timeOfDay = 86'399'000; // 23:59:59.000
    ulvo::MillisecondClock clock;
    clock.restart();
    EXPECT_EQ(clock.now(), 86'399'000u);
    FakeTime::tick += 1000;
    EXPECT_EQ(clock.now(), 86'400'000u);
}

TEST_F(ClockTest, MillisecondClockReanchorsWhenTheTickGoesBack)
{
    FakeTime::timeOfDay = 1000;
    ulvo::MillisecondClock clock;
    clock.restart();
    FakeTime::tick += 250;
    EXPECT_EQ(clock.now(), 1250u);
    FakeTime::tick = 10; // wrapped
    FakeTime::timeOfDay = 7000;
    EXPECT_EQ(clock.now(), 7000u);
    FakeTime::tick += 5;
    EXPECT_EQ(clock.now(), 7005u);
}

TEST_F(ClockTest, MicrosecondClockCountsFromTheTimeOfDay)
{
    FakeTime::timeOfDay = 2000;
    ulvo::MicrosecondClock clock;
    EXPECT_EQ(clock.now(), 2'000'000);
    FakeTime::counter += 5'000; // 5 µs of a nanosecond counter
    EXPECT_EQ(clock.now(), 2'000'005);
    FakeTime::counter -= 1'000'000; // backwards: re-anchor
    FakeTime::timeOfDay = 3000;
    EXPECT_EQ(clock.now(), 3'000'000);
}

TEST_F(ClockTest, SlowCounterFallsBackToMilliseconds)
{
    FakeTime::frequency = 999'999;
    FakeTime::timeOfDay = 100;
    ulvo::MicrosecondClock clock;
    EXPECT_EQ(clock.rawMicroseconds(), 5'000'000);
    FakeTime::tick += 3;
    EXPECT_EQ(clock.now(), 103'000);
}

TEST(Clock, RealSourcesNeverRunBackwards)
{
    ulvo::MicrosecondClock clock;
    std::int64_t previous = clock.now();
    for (int i = 0; i < 1000; ++i)
    {
        const std::int64_t reading = clock.now();
        EXPECT_GE(reading, previous);
        previous = reading;
    }
}

} // namespace
