// Real blocks against packed values: every channel of the fixture logs read both ways gives the
// same bits at every sample, singly and copied a block at a time, with and without a transform.
#include "log_channelsamplereader.h"
#include "log_datasourcekpo.h"
#include "log_datasourcewnlog.h"
#include "ulvolog_datasource.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/scratch_folder.h"
#include "../../support/ulvo_log_writer.h"
#include "../ulvolog/ulvolog_slice_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace ryn::testing
{
namespace
{

// Comparing bits lets a NaN match the same NaN and tells -0.0 from 0.0, neither of which == on
// doubles would do.
std::uint64_t realBlockBits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// A sample reads as value times multiplier plus offset, so {1.0, 0.0} leaves it unchanged.
struct RealBlockTransform
{
    double multiplier;
    double offset;
};

// One reader of packed values, one of real blocks, walked side by side.
void expectRealBlocksMatchPacked(const LogChannelPtr& channel, std::uint64_t blockSize,
                                 RealBlockTransform transform)
{
    ChannelSampleReader packed(channel, blockSize);
    ChannelSampleReader real(channel, blockSize);
    // Only this reader changes its form. Channel, block size and transform are the same for both,
    // so a difference can come only from how the blocks are held.
    real.useRealBlocks();
    packed.setLinearTransform(transform.multiplier, transform.offset);
    real.setLinearTransform(transform.multiplier, transform.offset);
    ASSERT_EQ(packed.sampleCount(), real.sampleCount());
    packed.rewind();
    real.rewind();
    // Holds the real reader's current block as doubles. copiedFrom is the absolute index of its
    // first element, which turns a sample's index into a place in this vector.
    std::vector<double> copied(blockSize);
    std::uint64_t copiedFrom = 0;
    std::uint64_t samples = 0;
    for (; packed.isValid(); packed.next(), real.next(), ++samples)
    {
        ASSERT_TRUE(real.isValid()) << samples;
        // Position zero means that a new block has just been entered, so the copy is taken afresh.
        // The whole block size is asked for, but a short last block yields only its own count.
        if (real.position() == 0)
        {
            copiedFrom = real.absoluteIndex();
            ASSERT_EQ(real.copyReals(blockSize, copied.data()), real.block().count);
        }
        const double expected = packed.currentAsReal();
        ASSERT_EQ(realBlockBits(real.currentAsReal()), realBlockBits(expected)) << samples;
        ASSERT_EQ(realBlockBits(copied[real.absoluteIndex() - copiedFrom]), realBlockBits(expected))
            << samples;
        // Type and payload are compared apart from the double, so a real block may not turn an
        // integer sample into a double when the packed form keeps the integer. The raw values
        // below are held to the same rule.
        const ulvocom::Var a = packed.currentValue();
        const ulvocom::Var b = real.currentValue();
        ASSERT_EQ(a.type(), b.type()) << samples;
        ASSERT_EQ(a.payload(), b.payload()) << samples;
        const ulvocom::Var rawA = packed.rawValue();
        const ulvocom::Var rawB = real.rawValue();
        ASSERT_EQ(rawA.type(), rawB.type()) << samples;
        ASSERT_EQ(rawA.payload(), rawB.payload()) << samples;
        ASSERT_EQ(packed.currentTime(), real.currentTime()) << samples;
    }
    // The loop follows the packed reader alone, so this catches a real reader that would run on,
    // and the count catches a loop that ended early.
    EXPECT_FALSE(real.isValid());
    EXPECT_EQ(samples, packed.sampleCount());
}

// A channel's own read into the real form, with times and without, against its packed values:
// whatever it filled, decoded or not, reads as the same doubles.
void expectChannelReadsMatchPacked(const LogChannelPtr& channel, bool withTimes)
{
    const RawSampleLayout layout = channel->sampleLayout();
    const std::uint64_t total = channel->sampleCount();
    // The step equals the size of the blocks, so they adjoin. With 1000 samples the reads start at
    // 0, 333, 666 and 999, the last with one sample left.
    for (std::uint64_t first = 0; first < total; first += 333)
    {
        SampleBlock packed;
        SampleBlock real;
        packed.setLayout(layout);
        real.setLayout(layout);
        real.setForm(SampleForm::Reals);
        packed.resize(333, withTimes);
        real.resize(333, withTimes);
        packed.firstIndex = first;
        real.firstIndex = first;
        const std::uint64_t n = channel->readSamples(packed, nullptr);
        ASSERT_EQ(channel->readSamples(real, nullptr), n) << first;
        // Both blocks are cut to what was read, so that the comparisons of whole vectors below
        // leave out the unused tail.
        packed.shrink(n);
        real.shrink(n);
        ASSERT_EQ(packed.rawBytes, real.rawBytes) << first;
        ASSERT_EQ(packed.times, real.times) << first;
        // For a block with an accessor the check ends with the raw bytes and times.
        if (real.hasAccessor())
            continue;
        packed.valuesToReals();
        // The channel may have left the real form unfilled. The values are then converted by the
        // same call as the packed ones.
        if (!real.realsFilled)
            real.valuesToReals();
        for (std::uint64_t i = 0; i < n; ++i)
            ASSERT_EQ(realBlockBits(real.reals[i]), realBlockBits(packed.reals[i])) << first + i;
    }
}

// Every channel of the source in blocks of 2048, 1 and an odd size, and through transforms whose
// negative multiplier keeps the signs of zeros in play.
void expectEveryChannelMatches(LogDataSource& source)
{
    std::vector<LogChannelPtr> channels;
    source.getChannels(channels);
    ASSERT_FALSE(channels.empty());
    for (const LogChannelPtr& channel : channels)
    {
        // A fatal assertion leaves only the helper it is in, so the remaining sizes and channels
        // still run. The trace tells which channel a failure belongs to.
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        // Blocks of one sample make each step a change of block, and 97 moves the boundaries away
        // from those of 2048.
        for (const std::uint64_t blockSize : {2048, 1, 97})
            expectRealBlocksMatchPacked(channel, blockSize, {1.0, 0.0});
        // A sample of 0 times -0.5 is -0.0, and adding the offset 0.0 gives +0.0. A path that left
        // out the zero offset would therefore differ in bits from one that adds it.
        for (const RealBlockTransform transform : {RealBlockTransform{-0.5, 0.0}, {2.0, -3.25}})
            expectRealBlocksMatchPacked(channel, 2048, transform);
        expectChannelReadsMatchPacked(channel, true);
        expectChannelReadsMatchPacked(channel, false);
    }
}

// The source goes into its owning pointer before open is called. A failed open is recorded without
// stopping, because the fatal assertions cannot be used in a function that returns a value.
LogDataSourcePtr openRealBlockSource(LogDataSource* source, const std::string& path)
{
    LogDataSourcePtr opened(source);
    ulvo::String error;
    EXPECT_TRUE(opened->open(ulvo::String(path), &error)) << path << ": " << error;
    return opened;
}

TEST(RealBlocks, WnlogChannelsOfBothByteOrdersMatchPackedValues)
{
    // Declared outside the loop, the folder outlives each source opened from it.
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    for (const std::string name : {"little", "big", "wrapping"})
    {
        SCOPED_TRACE(name);
        const LogDataSourcePtr source =
            openRealBlockSource(new LogDataSourceWNLog(nullptr), folder.path(name + ".wnlog"));
        expectEveryChannelMatches(*source);
    }
}

TEST(RealBlocks, KpoChannelsOfFixedAndVariableRateMatchPackedValues)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo"));
    for (const std::string name : {"log.kpo", "fields.kpo"})
    {
        SCOPED_TRACE(name);
        const LogDataSourcePtr source = openRealBlockSource(new LogDataSourceKpo(nullptr), folder.path(name));
        expectEveryChannelMatches(*source);
    }
}

TEST(RealBlocks, UlvoLogChannelsWithBurstsAndRunsMatchPackedValues)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "slice.ulvolog";
    // The log is written from the document in memory first, then read back through the ordinary
    // open, so no generator script is needed.
    UlvoLogWriter::write(sliceFixture().document, path);
    const LogDataSourcePtr source = openRealBlockSource(new LogDataSourceUlvoLog(nullptr), path);
    expectEveryChannelMatches(*source);
}

} // namespace
} // namespace ryn::testing
