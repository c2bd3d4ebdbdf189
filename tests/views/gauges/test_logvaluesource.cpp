/*
 * Checks the source that gives a gauge the values of one log channel at the project's cursor. The
 * first tests use a source without a project, which has to answer neutrally. The others open two
 * logs as layers 0 and 1, wait until the cursor's values have arrived, and then compare the
 * answers per layer. Whether a layer exists, whether its log has the channel and whether the value
 * is finite are separate questions here.
 */
#include "gauges_logvaluesource.h"

#include "log_channelsmodel.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ryn::LogValueSource;
using ryn::testing::TestLog;

constexpr std::int64_t kSecond = 1000000000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Builds a log three seconds long in which each channel repeats one value, so a reading does not
// depend on which of the three samples the cursor meets.
TestLog constantLog(const std::string& name, const std::vector<std::pair<const wchar_t*, double>>& channels)
{
    TestLog log;
    log.name = name;
    for (const auto& [channel, value] : channels)
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(channel, kSecond, {value, value, value}));
    log.duration = 3 * kSecond;
    return log;
}

TEST(LogValueSourceAlone, AnswersNeutrallyWithoutAProject)
{
    LogValueSource source;
    EXPECT_TRUE(source.setChannel(L"Speed"));
    EXPECT_FALSE(source.isValid());
    EXPECT_FALSE(source.hasLayer(0));
    EXPECT_EQ(source.getValue(), 0.0);
    // Starts as true, so the false below must have been written by the call.
    bool valid = true;
    EXPECT_EQ(source.getLayerValue(0, &valid), 0.0);
    EXPECT_FALSE(valid);
    // The flag is optional; null is accepted.
    EXPECT_EQ(source.getLayerValue(0, nullptr), 0.0);
    EXPECT_FALSE(source.hasValue(0));
    ulvo::String text = L"old";
    EXPECT_FALSE(source.formatLayerValue(0, text));
    // The old text is cleared although the call reports failure.
    EXPECT_EQ(text, L"");
    double min = 7.0;
    double max = 9.0;
    source.getRange(&min, &max);
    // Without a project the range outputs keep what the caller put in them.
    EXPECT_EQ(min, 7.0);
    EXPECT_EQ(max, 9.0);
    EXPECT_EQ(source.getDecimalPlaces(), 0);
    ulvo::String label = L"old";
    source.getDefaultLabel(label);
    EXPECT_EQ(label, L"");
    EXPECT_TRUE(source.isReal());
    EXPECT_TRUE(source.isActive());
}

TEST(LogValueSourceAlone, SetChannelAnswersWhetherTheNameChanged)
{
    LogValueSource source;
    EXPECT_FALSE(source.setChannel(L"")) << "a fresh source has the empty name";
    EXPECT_TRUE(source.setChannel(L"Speed"));
    EXPECT_FALSE(source.setChannel(L"Speed"));
    // Names are compared with their case, so this counts as a change.
    EXPECT_TRUE(source.setChannel(L"SPEED"));
    EXPECT_EQ(source.channelName(), L"SPEED");
}

// Two layers at one cursor: the main log has every channel, the second only "Speed".
class LogValueSourceTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        main = project.open(constantLog("a.fake", {{L"Speed", 50},
                                                   {L"Gear", 3.25},
                                                   {L"NotANumber", std::nan("")},
                                                   {L"Rising", kInfinity},
                                                   {L"Falling", -kInfinity}}));
        second = project.open(constantLog("b.fake", {{L"Speed", 42.5}}));
        // Both logs have to be loaded before they are made layers and read.
        ASSERT_TRUE(project.awaitLoaded(main));
        ASSERT_TRUE(project.awaitLoaded(second));
        // The main layer answers to index 0 and the one added after it to index 1.
        project.model().getLayers().setMainLayer(main, -1);
        project.model().getLayers().addLayer(second, -1);
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(kSecond);
        project.setCursorWithoutFlag(cursor);
        ryn::ChannelsModel& channels = *project.getChannelsModel();
        // The cursor's values reach the channels model only while events are pumped. Without this
        // wait a test could read the sources before there is anything to read.
        ASSERT_TRUE(project.pumpUntil(
            [&] {
                return channels.cursorValue(L"Speed", 0) == 50 && channels.cursorValue(L"Speed", 1) == 42.5;
            }));
    }

    LogValueSource bound(const wchar_t* name)
    {
        LogValueSource bound;
        // The source refers to the fixture's project, which outlives the sources made in the test
        // bodies.
        bound.setProject(&project);
        bound.setChannel(name);
        return bound;
    }

    ryn::testing::TestLogContext project;
    ryn::LogFile* main = nullptr;
    ryn::LogFile* second = nullptr;
};

TEST_F(LogValueSourceTest, ReadsEachLayerAtTheCursor)
{
    // One decimal place is what makes the text "42.5" further down.
    project.getChannelsModel()->setDecimalPlaces(L"Speed", 1);
    const LogValueSource speed = bound(L"Speed");
    EXPECT_TRUE(speed.isValid());
    EXPECT_EQ(speed.getValue(), 50.0);
    bool valid = false;
    EXPECT_EQ(speed.getLayerValue(1, &valid), 42.5);
    EXPECT_TRUE(valid);
    ulvo::String text;
    EXPECT_TRUE(speed.formatLayerValue(1, text));
    EXPECT_EQ(text, L"42.5");
    EXPECT_TRUE(speed.hasLayer(1));
}

TEST_F(LogValueSourceTest, ALayerWithoutTheChannelIsValidWithZeroAndADash)
{
    const LogValueSource gear = bound(L"Gear");
    bool valid = false;
    // Layer 1 exists but its log has no "Gear". The layer counts as valid and reads 0, and only
    // hasValue() tells this from a measured zero.
    EXPECT_EQ(gear.getLayerValue(1, &valid), 0.0);
    EXPECT_TRUE(valid);
    ulvo::String text;
    EXPECT_TRUE(gear.formatLayerValue(1, text));
    EXPECT_EQ(text, L"-");
    EXPECT_TRUE(gear.hasValue(0));
    EXPECT_FALSE(gear.hasValue(1)) << "the zero is no measurement";
    // isValid() depends on the main layer having the channel, not just on the project being set.
    EXPECT_FALSE(bound(L"Missing").isValid()) << "the main log has no such channel";
    EXPECT_EQ(bound(L"Missing").getValue(), 0.0);
    EXPECT_FALSE(bound(L"Missing").hasValue(0));
}

TEST_F(LogValueSourceTest, ALayerAtOrPastTheCountIsMissing)
{
    const LogValueSource speed = bound(L"Speed");
    // 2^32 must not wrap onto the main layer.
    for (std::uint64_t layer : {std::uint64_t{2}, std::uint64_t{3}, std::uint64_t{1} << 32,
                                std::numeric_limits<std::uint64_t>::max()})
    {
        // The count is 2, so index 2 is the first one missing. The flag and the text start with
        // the opposite of what is expected, so both must have been written.
        bool valid = true;
        EXPECT_EQ(speed.getLayerValue(layer, &valid), 0.0) << layer;
        EXPECT_FALSE(valid) << layer;
        ulvo::String text = L"old";
        EXPECT_FALSE(speed.formatLayerValue(layer, text)) << layer;
        EXPECT_EQ(text, L"") << layer;
        EXPECT_FALSE(speed.hasLayer(layer)) << layer;
        EXPECT_FALSE(speed.hasValue(layer)) << layer;
    }
}

TEST_F(LogValueSourceTest, NonFiniteValuesArePassedOn)
{
    EXPECT_TRUE(std::isnan(bound(L"NotANumber").getValue()));
    EXPECT_EQ(bound(L"Rising").getValue(), kInfinity);
    bool valid = false;
    // An infinite reading is still a valid one; the flag speaks of the layer, not of the number.
    EXPECT_EQ(bound(L"Falling").getLayerValue(0, &valid), -kInfinity);
    EXPECT_TRUE(valid);
}

TEST_F(LogValueSourceTest, RangeAndDecimalsComeFromTheChannelList)
{
    ryn::ChannelsModel& channels = *project.getChannelsModel();
    const LogValueSource gear = bound(L"Gear");
    double expectedMin = 0;
    double expectedMax = 0;
    // The expected range is asked of the model instead of being written out, so the test holds for
    // whatever range the model works out.
    channels.getViewRange(L"Gear", &expectedMin, &expectedMax);
    double min = -1;
    double max = -1;
    // Each end is asked for alone, with null for the other.
    gear.getRange(&min, nullptr);
    gear.getRange(nullptr, &max);
    EXPECT_EQ(min, expectedMin);
    EXPECT_EQ(max, expectedMax);
    const int ownDecimals = gear.getDecimalPlaces();
    EXPECT_EQ(ownDecimals, channels.decimalPlacesFor(L"Gear"));
    // Three more than before differs from any earlier number, and the source has to show it
    // without being bound again.
    channels.setDecimalPlaces(L"Gear", ownDecimals + 3);
    EXPECT_EQ(gear.getDecimalPlaces(), ownDecimals + 3);
}

TEST_F(LogValueSourceTest, ClosingTheMainLogEndsValidity)
{
    LogValueSource gear = bound(L"Gear");
    LogValueSource speed = bound(L"Speed");
    project.model().closeLogFile(main);
    // With the main log closed one layer is left, so index 1 disappears. The second log moves up
    // to index 0; it has "Speed" but no "Gear", which is why only one of the two sources stays
    // valid.
    ASSERT_TRUE(project.pumpUntil([&] { return !gear.hasLayer(1); }));
    EXPECT_FALSE(gear.isValid());
    EXPECT_TRUE(speed.isValid()) << "the second log is the main layer now";
    // Taking the project away brings back the neutral answers of a source that never had one.
    speed.setProject(nullptr);
    EXPECT_FALSE(speed.isValid());
    EXPECT_FALSE(speed.hasLayer(0));
    EXPECT_EQ(speed.getValue(), 0.0);
}

} // namespace
