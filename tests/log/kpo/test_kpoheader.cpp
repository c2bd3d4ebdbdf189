/*
 * Tests the arithmetic of a stream header alone, on headers built in memory without a file. Tick
 * counts are turned into microseconds and back through an exact fraction, and position records are
 * searched by time. The search relies on what indexing derives from the records, so the helper
 * fills in the records first and indexes them last.
 */
#include "log_kpoheader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

using ryn::KpoPositionRecord;
using ryn::KpoStreamHeader;

// Positions just step by 30, as these tests look at times only. An offset size of 0 makes the
// header fixed-rate, which is what allows a uniform interval.
KpoStreamHeader kpoHeaderWithTimes(std::initializer_list<std::uint64_t> times, std::uint8_t offsetSize = 1)
{
    KpoStreamHeader header;
    header.offsetSize = offsetSize;
    std::uint64_t position = 0;
    for (std::uint64_t time : times)
    {
        header.records.push_back(KpoPositionRecord{time, position});
        position += 30;
    }
    header.indexRecords();
    return header;
}

TEST(KpoTickTimes, ExactPerTickWithoutDriftAndInvertible)
{
    KpoStreamHeader header;
    header.tickNumerator = 3;
    header.tickDenominator = 7;
    // Tick one million: 3,000,000/7 s = 428,571,428,571.43 µs; a product of a rounded period
    // would be 428,571,000,000.
    EXPECT_EQ(header.ticksToMicroseconds(1000000), 428571428571u);
    EXPECT_EQ(header.periodMicroseconds(), 428571u);
    EXPECT_FALSE(header.hasWholeMicrosecondTick());
    for (std::uint64_t ticks : {0ull, 1ull, 2ull, 6ull, 7ull, 8ull, 999999ull, 123456789ull})
    {
        // Times round down: with ticks of 3/7 s, tick 1 is at 428571 µs and tick 2 at 857142. The
        // way back must still give the same tick.
        const std::uint64_t micros = *header.ticksToMicroseconds(ticks);
        EXPECT_EQ(header.lastTickAtOrBefore(micros), ticks);
        // Subtracting the comparison keeps tick 0 from wrapping. One microsecond before a tick
        // belongs to the tick before it: 428570 gives 0.
        if (micros > 0 && *header.ticksToMicroseconds(ticks - (ticks > 0)) < micros)
        {
            EXPECT_EQ(header.lastTickAtOrBefore(micros - 1), ticks - 1);
        }
    }
    header.tickNumerator = 1;
    header.tickDenominator = 1000;
    EXPECT_TRUE(header.hasWholeMicrosecondTick());
    // At one tick per millisecond, 2999 µs is 2.999 ticks and rounds down to 2.
    EXPECT_EQ(header.lastTickAtOrBefore(2999), 2u);
}

TEST(KpoTickTimes, ProductsOutsideTheTimeRangeAreRefused)
{
    KpoStreamHeader header;
    header.tickNumerator = std::numeric_limits<std::uint64_t>::max();
    header.tickDenominator = 1;
    // Tick 0 is time 0 however long a tick is; with this numerator tick 1 is already out of range
    // and yields no value.
    EXPECT_EQ(header.ticksToMicroseconds(0), 0u);
    EXPECT_FALSE(header.ticksToMicroseconds(1).has_value());
    EXPECT_FALSE(header.ticksToMicroseconds(std::numeric_limits<std::uint64_t>::max()).has_value());
    header.tickNumerator = 1;
    header.tickDenominator = 1000000;
    // One tick is one microsecond here, so the limit itself is accepted and the next tick refused.
    // The way back has no such limit and returns even the largest 64-bit number.
    EXPECT_EQ(header.ticksToMicroseconds(KpoStreamHeader::kMaxMicroseconds),
              KpoStreamHeader::kMaxMicroseconds);
    EXPECT_FALSE(header.ticksToMicroseconds(KpoStreamHeader::kMaxMicroseconds + 1).has_value());
    EXPECT_EQ(header.lastTickAtOrBefore(std::numeric_limits<std::uint64_t>::max()),
              std::numeric_limits<std::uint64_t>::max());
}

TEST(KpoFindRecord, SortedUnsortedAndUniformRecords)
{
    const struct
    {
        KpoStreamHeader header;
        std::uint64_t t;
        std::uint64_t time;
    } cases[] = {
        {kpoHeaderWithTimes({0, 100, 250}), 100, 0},      {kpoHeaderWithTimes({0, 100, 250}), 101, 100},
        {kpoHeaderWithTimes({0, 100, 250}), 400, 250},    {kpoHeaderWithTimes({10, 100, 250}), 5, 10},
        {kpoHeaderWithTimes({0, 250, 100}), 120, 0},      {kpoHeaderWithTimes({0, 250, 100}), 300, 100},
        {kpoHeaderWithTimes({50, 250, 100}), 10, 50},     {kpoHeaderWithTimes({0, 50, 100}, 0), 149, 100},
        {kpoHeaderWithTimes({0, 50, 100}, 0), 1000, 100}, {kpoHeaderWithTimes({0, 50, 100}, 0), 99, 50},
        {kpoHeaderWithTimes({20, 70, 120}, 0), 3, 20},    {kpoHeaderWithTimes({7}), 0, 7},
    };
    for (const auto& c : cases)
    {
        // A record counts only when its time is before t, so t = 100 finds the record at 0 and 101
        // the one at 100. A t at or before the first record gives the first. Unsorted records are
        // walked in order up to the first that is not earlier: among 0, 250, 100, t = 120 stops at
        // 250 and gives 0, while 300 passes them all and gives the last.
        const KpoPositionRecord* record = c.header.findRecord(c.t);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->time, c.time) << "t=" << c.t;
    }
    EXPECT_EQ(kpoHeaderWithTimes({}).findRecord(0), nullptr);
}

TEST(KpoFindRecord, UniformIntervalOnlyForFixedRateAndEqualSteps)
{
    EXPECT_EQ(kpoHeaderWithTimes({0, 50, 100}, 0).uniformInterval, 50u);
    EXPECT_EQ(kpoHeaderWithTimes({0, 50, 100}, 1).uniformInterval, 0u);
    EXPECT_EQ(kpoHeaderWithTimes({0, 50, 101}, 0).uniformInterval, 0u);
    // The step is 2^32, one more than 32 bits hold, and is treated as no uniform interval, which 0
    // stands for.
    EXPECT_EQ(kpoHeaderWithTimes({0, 0x100000000ull}, 0).uniformInterval, 0u);
    EXPECT_FALSE(kpoHeaderWithTimes({0, 250, 100}).sorted);
    EXPECT_EQ(kpoHeaderWithTimes({30, 250, 100}).firstTime, 30u);
}

} // namespace
