/*
 * Checks the conversion between log times and distances in metres, in both directions, on small
 * fake channels sampled once a second. The fixture builds a source, opens it and hands out its
 * channel; a test gives that channel to a mapper and compares the answers with values worked out
 * by hand. Later tests add layer offsets, a sparse value index set on the channel, and the locked
 * mapper, which gets its state by swap from one already set up.
 */
#include "fake_log_source.h"
#include "log_channelvaluemapper.h"
#include "log_valueindex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr std::int64_t kMapperSecond = 1000000000;

class ValueMapperTest : public ::testing::Test
{
protected:
    // Distance in km, one sample a second: 0, 10 m, 30 m, 30 m, 60 m ...
    ryn::LogChannelPtr distanceOf(const std::vector<double>& kilometres)
    {
        source = new ryn::testing::FakeLogSource();
        // Five values give a duration of 5 s, one second past the last sample at 4 s.
        source->setDuration(static_cast<std::int64_t>(kilometres.size()) * kMapperSecond);
        source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Distance", kMapperSecond, kilometres));
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        const ryn::LogChannelPtr channel = source->findChannel(L"Distance");
        // The km units are why the mapper's answers are in metres: a stored 0.01 comes back as
        // 10.0.
        channel->setSourceUnits(ulvo::units::UnitID(L"km", L"distance"));
        return channel;
    }

    // Holds the source behind the latest channel; the next call of distanceOf replaces it.
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
};

TEST_F(ValueMapperTest, WithoutAChannelEveryQueryIsZero)
{
    ryn::ChannelValueMapper mapper;
    EXPECT_EQ(mapper.valueAtTime(5), 0.0);
    EXPECT_EQ(mapper.timeAtValue(5.0), 0);
    EXPECT_EQ(mapper.sampleTimeAtValue(5.0), 0);
    EXPECT_EQ(mapper.indexNearValue(5.0), 0u);
}

TEST_F(ValueMapperTest, MapsTimesToMetresAndMetresBackToTimes)
{
    ryn::ChannelValueMapper mapper;
    mapper.setChannel(distanceOf({0.0, 0.01, 0.03, 0.03, 0.06}));
    // 20 m lies halfway between 10 m at 1 s and 30 m at 2 s. 40 m lies a third of the way from the
    // second 30 m sample at 3 s to 60 m at 4 s, which gives 3333333333 ns.
    const struct
    {
        double metres;
        std::int64_t time;
        std::int64_t sampleTime;
    } cases[] = {
        {10.0, kMapperSecond, kMapperSecond},                             // a sample's own value
        {20.0, 3 * kMapperSecond / 2, kMapperSecond},                     // between two samples
        {40.0, 3 * kMapperSecond + kMapperSecond / 3, 3 * kMapperSecond}, // truncated toward zero
        {100.0, 4 * kMapperSecond, 4 * kMapperSecond},                    // beyond the data: the last time
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mapper.timeAtValue(c.metres), c.time) << c.metres;
        EXPECT_EQ(mapper.sampleTimeAtValue(c.metres), c.sampleTime) << c.metres;
    }
    EXPECT_EQ(mapper.timeAtValue(-5.0), 0) << "below the first value: its time";
    EXPECT_DOUBLE_EQ(mapper.valueAtTime(kMapperSecond / 2), 5.0);
    EXPECT_DOUBLE_EQ(mapper.valueAtTime(60 * kMapperSecond), 60.0) << "after the end: the last value";
}

// Invalid or infinite distances leave nothing to interpolate from: the time of the sample before.
TEST_F(ValueMapperTest, ANonFiniteSampleBeforeTheCrossingGivesItsTime)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::vector<double>& kilometres :
         {std::vector<double>{0.0, NAN, 0.03}, std::vector<double>{-inf, 0.03},
          std::vector<double>{0.0, -inf, 0.03}})
    {
        ryn::ChannelValueMapper mapper;
        mapper.setChannel(distanceOf(kilometres));
        // Each list ends in 30 m with the non-finite sample just before it, so size - 2 is that
        // sample's index: 1 s for three values, 0 for two.
        const std::int64_t before = static_cast<std::int64_t>(kilometres.size() - 2) * kMapperSecond;
        EXPECT_EQ(mapper.timeAtValue(20.0), before) << kilometres[kilometres.size() - 2];
    }
}

TEST_F(ValueMapperTest, ReferenceValuesAreCachedPerOffsetAndAlignmentShiftsTimes)
{
    ryn::ChannelValueMapper mapper;
    mapper.setChannel(distanceOf({0.0, 0.01, 0.02, 0.03, 0.04}));
    // The two times add up to 2 s, where the channel reads 20 m. At 3 s it reads 30 m, hence 10 m
    // relative to the reference, and 10 m leads back to 3 s.
    const ryn::LayerOffset offset{kMapperSecond, kMapperSecond, 0.0};
    EXPECT_DOUBLE_EQ(mapper.referenceValue(offset), 20.0);
    EXPECT_DOUBLE_EQ(mapper.relativeValueAtTime(3 * kMapperSecond, offset), 10.0);
    EXPECT_EQ(mapper.timeAtRelativeValue(10.0, offset), 3 * kMapperSecond);
    EXPECT_EQ(mapper.alignedTime(5, offset), 5 + kMapperSecond);

    // A distance offset of 10 m moves the reference point by one second.
    const ryn::LayerOffset byDistance{kMapperSecond, 0, 10.0};
    // 1 s is at 10 m; 10 m further is 20 m, reached at 2 s, so times move by the difference of 1
    // s.
    EXPECT_EQ(mapper.alignedTime(0, byDistance), kMapperSecond);
}

TEST_F(ValueMapperTest, TheValueIndexStartsSearchesNearTheirTarget)
{
    std::vector<double> kilometres(6400);
    for (std::size_t i = 0; i < kilometres.size(); ++i)
        kilometres[i] = static_cast<double>(i) / 1000.0;
    const ryn::LogChannelPtr channel = distanceOf(kilometres);
    ryn::ValueIndex index;
    ryn::buildValueIndex(index, channel);
    // There is one entry for each 64 samples, so 6400 samples give 100 entries and entry 1 stands
    // at sample 64.
    ASSERT_EQ(index.size(), 100u);
    EXPECT_EQ(index[1].index, 64u);
    channel->setValueIndex(index);

    ryn::ChannelValueMapper mapper;
    mapper.setChannel(channel);
    // 130 m lies between the entries at samples 128 and 192; the lower one is the starting point.
    EXPECT_EQ(mapper.indexNearValue(130.0), 128u);
    EXPECT_EQ(mapper.timeAtValue(130.5), 130 * kMapperSecond + kMapperSecond / 2);

    // Fewer than 64 samples give no index; a falling value ends it.
    ryn::buildValueIndex(index, distanceOf({1, 2, 3}));
    EXPECT_TRUE(index.empty());
    std::vector<double> falling(128, 1.0);
    falling[64] = 0.0;
    ryn::buildValueIndex(index, distanceOf(falling));
    EXPECT_EQ(index.size(), 1u) << "the fall at the second step ends the index";
}

TEST_F(ValueMapperTest, TheLockedMapperAnswersTheSmallerTimeFirst)
{
    ryn::ChannelValueMapper built;
    built.setChannel(distanceOf({0.0, 0.01, 0.02}));
    ryn::LockedChannelValueMapper locked;
    locked.swap(built);
    // The swap leaves the empty state of the new locked mapper in the built one.
    EXPECT_FALSE(built.channel());
    const ryn::LayerOffset offset{0, -3 * kMapperSecond, 0.0};
    // The shift of -3 s turns 2 s and 1 s into -1 s and -2 s. The ends are then put in rising
    // order, and negative times are kept.
    EXPECT_EQ(locked.mapRange({2 * kMapperSecond, kMapperSecond}, offset),
              std::make_pair(-2 * kMapperSecond, -kMapperSecond));
    EXPECT_EQ(locked.mapRange({kMapperSecond, kMapperSecond}, offset),
              std::make_pair(-2 * kMapperSecond, -2 * kMapperSecond));
}

} // namespace
