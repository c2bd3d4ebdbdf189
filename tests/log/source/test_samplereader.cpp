/*
 * Drives ChannelSampleReader over small fake channels and checks seeking, stepping, interpolation,
 * transforms and unit conversion against values worked out by hand. channelOf puts each channel on
 * a new source, which ends the previous one, so a test has to be done with one reader's channel
 * before it asks for another. The source counts its reads, which shows when the reader fetches a
 * block and when it reuses one. Many block sizes are smaller than the channel, so that lookups
 * cross block boundaries.
 */
#include "counting_fake_source.h"
#include "log_channelsamplereader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::testing::fakeFixedRateChannel;
using ryn::testing::fakeVariableRateChannel;

// Times are counted in nanoseconds, so a period of a hundredth of this gives a sample rate of 100.
constexpr std::int64_t kReaderSecond = 1000000000;

using SampleReaderTest = ryn::testing::CountingSourceTest;

TEST_F(SampleReaderTest, AChannelStartingLateShowsAPlaceholderAtTimeZero)
{
    ryn::ChannelSampleReader reader(
        channelOf(fakeVariableRateChannel(L"Late", {2 * kReaderSecond, 3 * kReaderSecond}, {10, 20})), 4);
    // Two stored samples count as three, because the first lies after time zero and a placeholder
    // takes index 0. The stored values move up by one, so index 1 reads 10.
    EXPECT_EQ(reader.sampleCount(), 3u);
    reader.seekIndex(0);
    ASSERT_TRUE(reader.isValid());
    EXPECT_TRUE(std::isnan(reader.currentAsReal()));
    EXPECT_EQ(reader.currentTime(), 0);
    reader.seekIndex(1);
    EXPECT_EQ(reader.currentAsReal(), 10.0);
    EXPECT_EQ(reader.currentTime(), 2 * kReaderSecond);

    for (auto mode : {ryn::LCInterpolation::Linear, ryn::LCInterpolation::Hold})
    {
        reader.setInterpolationOverride(static_cast<std::int32_t>(mode));
        // One second lies between the placeholder at 0 and the first stored sample at 2 s. There
        // is no value to hold or to blend from, so both modes give NaN.
        EXPECT_TRUE(std::isnan(reader.valueAtTime(kReaderSecond).toDouble()));
    }
    reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
    // 2.5 s is halfway between 10 at 2 s and 20 at 3 s.
    EXPECT_DOUBLE_EQ(reader.valueAtTime(2500000000).toDouble(), 15.0);
}

TEST_F(SampleReaderTest, VariableRateValuesAtTimes)
{
    // Sample 2 repeats the time of sample 1 and is skipped as an interpolation partner.
    ryn::ChannelSampleReader reader(
        channelOf(fakeVariableRateChannel(L"Gear", {0, kReaderSecond, kReaderSecond, 3 * kReaderSecond},
                                          {0, 10, 99, 30})),
        2);
    reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
    // At one second two samples match and the earlier, 10, is the answer. At two seconds the
    // interval starts from the later one, so linear gives (99 + 30) / 2 = 64.5 and hold gives 99.
    const struct
    {
        std::int64_t time;
        double linear;
        double hold;
    } cases[] = {
        {500000000, 5.0, 0.0},
        {kReaderSecond, 10.0, 10.0},
        {2 * kReaderSecond, 64.5, 99.0},
        {50 * kReaderSecond, 30.0, 30.0}, // after the last sample: the last value whatever the mode
    };
    for (const auto& c : cases)
    {
        // The override stays in the reader, so both modes have to be set again in each turn.
        reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
        EXPECT_DOUBLE_EQ(reader.valueAtTime(c.time).toDouble(), c.linear) << c.time;
        reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Hold));
        EXPECT_DOUBLE_EQ(reader.valueAtTime(c.time).toDouble(), c.hold) << c.time;
    }
}

TEST_F(SampleReaderTest, BeforeTheFirstSampleHoldGivesItAndLinearExtrapolates)
{
    ryn::ChannelSampleReader reader(
        channelOf(fakeVariableRateChannel(L"Early", {-2 * kReaderSecond, 0, kReaderSecond}, {0, 10, 20})), 8);
    // A time before the first sample still succeeds and lands on index 0. That is a stored sample
    // here, because the channel starts before time zero and needs no placeholder.
    EXPECT_TRUE(reader.seekTime(-5 * kReaderSecond));
    EXPECT_EQ(reader.absoluteIndex(), 0u);
    reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Hold));
    EXPECT_DOUBLE_EQ(reader.valueAtTime(-4 * kReaderSecond).toDouble(), 0.0);
    reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
    // The first two samples rise by 10 in 2 s, which is 5 per second. Two seconds before the first
    // sample, that slope gives 0 - 10 = -10.
    EXPECT_DOUBLE_EQ(reader.valueAtTime(-4 * kReaderSecond).toDouble(), -10.0);
}

TEST_F(SampleReaderTest, FixedRateTimesBeyondTheDataGiveNothing)
{
    ryn::ChannelSampleReader reader(
        channelOf(fakeFixedRateChannel(L"Speed", kReaderSecond / 10, {1, 2, 3, 4})), 2);
    // The last of the four samples is at 0.3 s, so 0.4 s is one period too late. The answer is an
    // empty value of type 0, and after such lookups the reader stands on no sample.
    EXPECT_EQ(reader.valueAtTime(4 * kReaderSecond / 10).type(), 0u);
    EXPECT_EQ(reader.valueAtTime(-1).type(), 0u);
    EXPECT_FALSE(reader.isValid());
    reader.setInterpolationOverride(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
    EXPECT_DOUBLE_EQ(reader.valueAtTime(kReaderSecond / 4).toDouble(), 3.5);
    // The lookup at 0.25 s blended 3 at 0.2 s with 4 at 0.3 s and left the reader on the later of
    // the two. Callers cannot count on valueAtTime keeping their position.
    EXPECT_EQ(reader.currentTime(), 3 * kReaderSecond / 10);
    EXPECT_TRUE(reader.seekLast());
    EXPECT_EQ(reader.currentAsReal(), 4.0);
}

TEST_F(SampleReaderTest, AConstantChannelAnswersItsOneValueEverywhere)
{
    ryn::ChannelSampleReader reader(channelOf(fakeFixedRateChannel(L"Mass", kReaderSecond, {750})), 16);
    EXPECT_TRUE(reader.seekTime(0));
    // seekTime refuses five seconds although valueAtTime answers there. A single fixed-rate sample
    // counts as a constant for values and for indexes, so index 42 below is valid too.
    EXPECT_FALSE(reader.seekTime(5 * kReaderSecond));
    EXPECT_DOUBLE_EQ(reader.valueAtTime(5 * kReaderSecond).toDouble(), 750.0);
    reader.seekIndex(42);
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.currentAsReal(), 750.0);
}

TEST_F(SampleReaderTest, SteppingBackAcrossABlockReadsOnceAndForwardAgainReadsNothing)
{
    std::vector<double> values(40);
    for (int i = 0; i < 40; ++i)
        values[i] = i;
    ryn::ChannelSampleReader reader(channelOf(fakeFixedRateChannel(L"Ramp", 1000, values)), 10);
    reader.seekIndex(20);
    EXPECT_EQ(source->reads, 1);
    // Stepping back from the block at 20 reads the ten samples that end at 19, not ten that start
    // there. Index 15 is then already in memory, and the block at 20 is kept as the spare.
    reader.seekIndex(19);
    reader.seekIndex(15);
    EXPECT_EQ(source->reads, 2) << "the preceding block is read once";
    EXPECT_EQ(reader.currentAsReal(), 15.0);
    reader.seekIndex(20);
    EXPECT_EQ(source->reads, 2) << "the spare block comes back";
    EXPECT_EQ(reader.currentAsReal(), 20.0);

    // A sequential pass walks every sample once.
    reader.rewind();
    double sum = 0;
    for (; reader.isValid(); reader.next())
        sum += reader.currentAsReal();
    // The numbers 0 to 39 add up to 39 * 40 / 2 = 780, so a sample skipped or repeated at a block
    // boundary would show.
    EXPECT_EQ(sum, 780.0);
}

TEST_F(SampleReaderTest, BlockWiseScanSeesEverySampleOnce)
{
    std::vector<double> values(1000, 1.0);
    ryn::ChannelSampleReader reader(channelOf(fakeFixedRateChannel(L"Ones", 1000, values)), 64);
    reader.rewind();
    std::uint64_t seen = 0;
    // rewind has already loaded the first block, so it is counted before nextBlock is asked. The
    // 1000 samples make fifteen blocks of 64 and a last one of 40.
    do
        seen += reader.block().count;
    while (reader.nextBlock());
    EXPECT_EQ(seen, 1000u);
    EXPECT_FALSE(reader.isValid());
}

TEST_F(SampleReaderTest, TransformsGiveDoublesAndKeepTypesOtherwise)
{
    ryn::testing::FakeChannelData counts;
    counts.name = L"Count";
    counts.period = 1000;
    counts.values = {ryn::PackedVar(ulvocom::Var::fromSigned(-3, ulvocom::Var::kI32)), ryn::PackedVar()};
    ryn::ChannelSampleReader reader(channelOf(counts), 8);
    reader.rewind();
    EXPECT_EQ(reader.currentValue().type(), ulvocom::Var::kI32);
    // The transform acts on the current sample at once, with no new seek: -3 * 2 + 1 = -5. The
    // result is a double, where the same sample read as a 32-bit integer before.
    reader.setLinearTransform(2.0, 1.0);
    EXPECT_EQ(reader.currentValue().type(), ulvocom::Var::kDouble);
    EXPECT_EQ(reader.currentAsReal(), -5.0);
    reader.next();
    EXPECT_TRUE(std::isnan(reader.currentAsReal())) << "an unset sample stays unset";
}

TEST_F(SampleReaderTest, RawWordsAreDecodedThroughTheSensorWithTheirTimes)
{
    ryn::testing::FakeChannelData words;
    words.name = L"Words";
    words.rawType = static_cast<std::int32_t>(ulvocom::Var::kU16);
    words.rawBytes = {10, 0, 20, 0, 0xFF, 0xFF};
    words.times = {0, 5, 9};
    words.sensor = new ryn::LogSensorInfo();
    // The flag goes with the function set below, 0.5 * x + 1, by which 10 reads as 6 and 20 as 11.
    words.sensor->flags |= ryn::LogSensorInfo::kKindRational;
    words.sensor->scaling =
        ulvocom::RationalFunction(ulvocom::Var::fromDouble(0.5), ulvocom::Var::fromDouble(1.0));
    ryn::ChannelSampleReader reader(channelOf(words), 2);
    reader.rewind();
    std::vector<std::pair<std::int64_t, double>> read;
    for (; reader.isValid(); reader.next())
        read.emplace_back(reader.currentTime(), reader.currentAsReal());
    // The last word counts as unsigned: 65535 * 0.5 + 1 = 32768.5, where a signed -1 would give
    // 0.5. It lies in the second block of two, so its time has to come along across the boundary.
    EXPECT_EQ(read, (std::vector<std::pair<std::int64_t, double>>{{0, 6.0}, {5, 11.0}, {9, 32768.5}}));
    reader.seekIndex(2);
    // rawValue gives the word as stored, before the sensor's function.
    EXPECT_EQ(reader.rawValue().payload(), 0xFFFFu);
    EXPECT_EQ(reader.valueAtTime(5).toDouble(), 11.0);
}

TEST_F(SampleReaderTest, CosineAndCubicInterpolation)
{
    const auto setMode = [](ryn::ChannelSampleReader& reader, ryn::LCInterpolation mode)
    { reader.setInterpolationOverride(static_cast<std::int32_t>(mode)); };
    // Fixed rate: squares 0, 1, 4, 9, 16 one second apart.
    ryn::ChannelSampleReader fixed(channelOf(fakeFixedRateChannel(L"Sq", kReaderSecond, {0, 1, 4, 9, 16})),
                                   2);
    setMode(fixed, ryn::LCInterpolation::Cosine);
    // The arc cosine of -1 is pi. A quarter of the way from 0 to 1 the cosine weight is (1 -
    // cos(pi / 4)) / 2, about 0.146, where linear would give 0.25.
    EXPECT_NEAR(fixed.valueAtTime(kReaderSecond / 4).toDouble(), (1 - std::cos(std::acos(-1.0) / 4)) / 2,
                1e-15);
    setMode(fixed, ryn::LCInterpolation::Cubic);
    // Between 1 and 4 with neighbours 0 and 9: 6f^3 - 7f^2 + 4f + 1 at one half.
    EXPECT_DOUBLE_EQ(fixed.valueAtTime(3 * kReaderSecond / 2).toDouble(), 2.0);
    // As with linear lookups, the reader ends on the later sample of the interval, even though the
    // cubic also needs the one after it.
    EXPECT_EQ(fixed.currentTime(), 2 * kReaderSecond);
    // First interval: the missing previous sample is sample 0 itself; last interval: the missing
    // next one is the last sample (16, 16 after 4 and 9).
    EXPECT_DOUBLE_EQ(fixed.valueAtTime(kReaderSecond / 2).toDouble(), 3.0 * 0.125 - 3.0 * 0.25 + 0.5);
    // For samples p0 to p3 the factors are a = p3 - p2 - p0 + p1, b = p0 - p1 - a and c = p2 - p0,
    // added to p1. With 4, 9, 16 and 16 they are 5, -10 and 12, which gives 13.125 at one half.
    EXPECT_DOUBLE_EQ(fixed.valueAtTime(7 * kReaderSecond / 2).toDouble(), 5.0 / 8 - 10.0 / 4 + 12.0 / 2 + 9);

    // Uneven times along a straight line: the time-weighted slopes keep it straight.
    ryn::ChannelSampleReader uneven(
        channelOf(fakeVariableRateChannel(L"Line", {0, kReaderSecond, 4 * kReaderSecond, 5 * kReaderSecond},
                                          {0, 2, 8, 10})),
        2);
    setMode(uneven, ryn::LCInterpolation::Cubic);
    // The middle interval lasts 3 s and its neighbours 1 s each. The evenly spaced formula would
    // give about 4.15 at 2 s instead of 4. The odd nanoseconds test points just beside round
    // times.
    for (std::int64_t t : {kReaderSecond + 1, 2 * kReaderSecond, 3 * kReaderSecond + 7})
        EXPECT_NEAR(uneven.valueAtTime(t).toDouble(), 2.0 * static_cast<double>(t) / kReaderSecond, 1e-12)
            << t;
    // Last interval, 8 to 10 after 2 one second later: the next sample is taken as 10 at 6 s.
    EXPECT_DOUBLE_EQ(uneven.valueAtTime(9 * kReaderSecond / 2).toDouble(), 9.125);
}

TEST_F(SampleReaderTest, TimesIndexesAndRatesWithoutMoving)
{
    ryn::ChannelSampleReader fixed(channelOf(fakeFixedRateChannel(L"Fast", kReaderSecond / 100, {1, 2, 3})),
                                   2);
    // For a fixed rate the time is index times period, and the number of samples sets no limit:
    // index 7 has a time although there are three samples. indexAtTime likewise gives 100 for one
    // second, but does not go below 0.
    EXPECT_EQ(fixed.timeAtIndex(7), 7 * kReaderSecond / 100);
    EXPECT_EQ(fixed.indexAtTime(kReaderSecond), 100);
    EXPECT_EQ(fixed.indexAtTime(-kReaderSecond), 0);
    EXPECT_DOUBLE_EQ(fixed.sampleRate(), 100.0);
    // None of these queries loaded a block or moved the reader.
    EXPECT_FALSE(fixed.isValid());
    fixed.seekIndex(1);
    ASSERT_TRUE(fixed.isValid());
    // clear drops the position but not the channel, so the next seek works as before.
    fixed.clear();
    EXPECT_FALSE(fixed.isValid());
    fixed.seekIndex(2);
    EXPECT_EQ(fixed.currentAsReal(), 3.0);

    // Each channel below comes from a new source, which ends the one before.
    ryn::ChannelSampleReader late(
        channelOf(fakeVariableRateChannel(L"Late", {2 * kReaderSecond, 3 * kReaderSecond}, {10, 20})), 4);
    EXPECT_EQ(late.indexAtTime(kReaderSecond), 0);
    // One nanosecond past the first stored sample still belongs to it, at index 1 after the
    // placeholder. Unlike at a fixed rate, a late time stops at the last index, here 2.
    EXPECT_EQ(late.indexAtTime(2 * kReaderSecond + 1), 1);
    EXPECT_EQ(late.indexAtTime(9 * kReaderSecond), 2);
    EXPECT_EQ(late.timeAtIndex(0), 0);
    EXPECT_EQ(late.timeAtIndex(2), 3 * kReaderSecond);
    EXPECT_EQ(late.sampleRate(), -1.0);

    ryn::ChannelSampleReader constant(channelOf(fakeFixedRateChannel(L"Mass", kReaderSecond, {750})), 16);
    // Zero marks a constant channel, while -1 stands for a variable rate and for a reader without
    // a channel. Callers must test for both before dividing by the rate.
    EXPECT_EQ(constant.sampleRate(), 0.0);
    EXPECT_EQ(constant.indexAtTime(kReaderSecond), -1);
    EXPECT_EQ(ryn::ChannelSampleReader().sampleRate(), -1.0);
}

TEST_F(SampleReaderTest, AReplacedDefinitionIsSeenAtTheNextLookup)
{
    const ryn::LogChannelPtr channel = channelOf(fakeFixedRateChannel(L"Speed", kReaderSecond, {0, 10, 20}));
    ryn::ChannelSampleReader reader(channel, 8);
    // Without an override the reader follows the channel's own setting. Changing that setting on
    // the channel below turns 0 into 5 at half a second, with no new reader and no seek.
    reader.setInterpolationOverride(ryn::ChannelSampleReader::kNoOverride);
    EXPECT_EQ(reader.interpolation(), ryn::LCInterpolation::Hold);
    EXPECT_DOUBLE_EQ(reader.valueAtTime(kReaderSecond / 2).toDouble(), 0.0);
    channel->setInterpolation(static_cast<std::int32_t>(ryn::LCInterpolation::Linear));
    EXPECT_DOUBLE_EQ(reader.valueAtTime(kReaderSecond / 2).toDouble(), 5.0);
}

TEST_F(SampleReaderTest, ConvertsIntoOtherUnitsAndSwapsWhole)
{
    auto data = fakeFixedRateChannel(L"Distance", kReaderSecond, {1, 2});
    const ryn::LogChannelPtr channel = channelOf(data);
    channel->setSourceUnits(ulvo::units::UnitID(L"km", L"distance"));
    ryn::ChannelSampleReader reader(channel, 8);
    EXPECT_TRUE(reader.convertToUnits(ulvo::units::UnitID(L"m", L"distance")));
    reader.rewind();
    EXPECT_DOUBLE_EQ(reader.currentAsReal(), 1000.0);
    // A conversion from distance to time is refused and leaves the earlier one in force, so the
    // multiplier is still 1000.
    EXPECT_FALSE(reader.convertToUnits(ulvo::units::UnitID(L"s", L"time")));
    EXPECT_DOUBLE_EQ(reader.multiplier(), 1000.0);

    ryn::ChannelSampleReader unbound;
    EXPECT_FALSE(unbound.seekTime(0));
    EXPECT_TRUE(std::isnan(unbound.currentAsReal()));
    // The swap carries channel, position and transform together. The reader that had nothing reads
    // 1000 at once, and the other is left without a channel.
    unbound.swap(reader);
    EXPECT_FALSE(reader.channel());
    EXPECT_DOUBLE_EQ(unbound.currentAsReal(), 1000.0);
}

} // namespace
