/*
 * Covers the reader's relative skips, its queries about data and units, and times of indexes far
 * past the end. Counted reads and the first index of the block show when skip stays in memory and
 * where a newly read block begins. The extreme cases check that neither an index nor a time wraps
 * around.
 */
#include "counting_fake_source.h"
#include "log_channelsamplereader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr std::int64_t kAdditionsSecond = 1000000000;

using ReaderAdditionsTest = ryn::testing::CountingSourceTest;

TEST_F(ReaderAdditionsTest, SkipStaysInTheBlockOrReadsOneStartingAtTheTarget)
{
    ryn::ChannelSampleReader reader(channelOf(ryn::testing::fakeFixedRateChannel(
                                        L"Ten", kAdditionsSecond, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})),
                                    4);
    reader.rewind();
    EXPECT_EQ(source->reads, 1);
    reader.skip(0);
    EXPECT_EQ(reader.absoluteIndex(), 0u);
    reader.skip(3);
    EXPECT_EQ(reader.currentAsReal(), 3.0);
    EXPECT_EQ(source->reads, 1) << "inside the block";
    // From 3 the target is 5, outside the block of 0 to 3. The new block holds 5 to 8 rather than
    // the aligned 4 to 7, so skip and nextBlock can leave different block boundaries.
    reader.skip(2);
    EXPECT_EQ(reader.block().firstIndex, 5u) << "the new block starts at the target";
    EXPECT_EQ(reader.position(), 0u);
    EXPECT_EQ(reader.currentAsReal(), 5.0);
    EXPECT_EQ(source->reads, 2);
    reader.skip(4);
    EXPECT_EQ(reader.currentAsReal(), 9.0);
    reader.skip(1);
    EXPECT_FALSE(reader.isValid()) << "one past the last sample";
    reader.rewind();
    reader.seekIndex(2);
    ASSERT_TRUE(reader.nextBlock());
    EXPECT_EQ(reader.block().firstIndex, 4u) << "the block after the current one, from inside it";
    EXPECT_EQ(reader.currentAsReal(), 4.0);
    reader.seekIndex(2);
    // Adding the largest 64-bit number to 2 would wrap to 1, a valid index, so the addition has to
    // be guarded.
    reader.skip(std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(reader.isValid()) << "far past the end, without wrapping around";
}

TEST_F(ReaderAdditionsTest, HasDataUnitsAndDisplayUnits)
{
    EXPECT_FALSE(ryn::ChannelSampleReader().hasData());
    const ryn::LogChannelPtr channel =
        channelOf(ryn::testing::fakeFixedRateChannel(L"Distance", kAdditionsSecond, {1, 2}));
    channel->setSourceUnits(ulvo::units::UnitID(L"km", L"distance"));
    channel->setUserBaseUnits(ulvo::units::UnitID(L"m", L"distance"), {1000.0, 5.0});
    ryn::ChannelSampleReader reader(channel, 8);
    EXPECT_TRUE(reader.hasData()) << "before any block is read";

    ulvo::units::UnitID units;
    // These are the channel's source units, although display units have been set as well.
    reader.getUnits(units);
    EXPECT_EQ(units, ulvo::units::UnitID(L"km", L"distance"));
    ulvo::units::UnitID untouched(L"s", L"time");
    // A reader without a channel leaves the argument as it was, so callers must give it a value
    // first.
    ryn::ChannelSampleReader().getUnits(untouched);
    EXPECT_EQ(untouched, ulvo::units::UnitID(L"s", L"time"));

    reader.useDisplayUnits();
    reader.rewind();
    // The display factor and offset apply in that order: 1 * 1000 + 5.
    EXPECT_DOUBLE_EQ(reader.currentAsReal(), 1005.0);

    channel->detach();
    EXPECT_FALSE(reader.hasData()) << "a detached channel has none, whatever the block holds";
}

TEST_F(ReaderAdditionsTest, TimesOfFarIndexesSaturate)
{
    ryn::ChannelSampleReader reader(
        channelOf(ryn::testing::fakeFixedRateChannel(L"Slow", 1000 * kAdditionsSecond, {1, 2})), 8);
    EXPECT_EQ(reader.timeAtIndex(3), 3000 * kAdditionsSecond);
    // The period is 10^12 ns, and times 2^62 it is far beyond 64 bits. A wrapping product would
    // come out as 0, so the time stops at the largest value instead.
    EXPECT_EQ(reader.timeAtIndex(std::uint64_t(1) << 62), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reader.timeAtIndex(std::numeric_limits<std::uint64_t>::max() - 1),
              std::numeric_limits<std::int64_t>::max());
}

} // namespace
