/*
 * Opens small in-memory logs of constant channels in a test project and checks what
 * readRadarValues writes into a list of channel tuples. Layer 0 fills the main values and layer 1
 * the overlay values, both taken at the project's cursor. A layer therefore has to be set and its
 * cursor record has to arrive before a read is checked.
 */
#include "gauges_radargauge.h"

#include "log_channelsmodel.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ryn::RadarGaugeChannels;
using ryn::RadarGaugeChannelTuple;
using ryn::testing::TestLog;

constexpr std::int64_t kRadarSecond = 1000000000;

TestLog radarConstantLog(const std::string& name,
                         const std::vector<std::pair<const wchar_t*, double>>& channels)
{
    TestLog log;
    log.name = name;
    // Three equal values per channel make the expected result independent of which record the
    // cursor lands on.
    for (const auto& [channel, value] : channels)
        log.channels.push_back(
            ryn::testing::fakeFixedRateChannel(channel, kRadarSecond, {value, value, value}));
    log.duration = 3 * kRadarSecond;
    return log;
}

RadarGaugeChannelTuple radarTuple(const wchar_t* x, const wchar_t* y, const wchar_t* z)
{
    RadarGaugeChannelTuple made;
    made.x = x;
    made.y = y;
    made.z = z;
    return made;
}

class RadarValuesTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ryn::LogFile* openAt(const TestLog& log)
    {
        ryn::LogFile* file = project.open(log);
        EXPECT_TRUE(project.awaitLoaded(file));
        return file;
    }
    // Cursor records arrive while the project is pumped, so this waits until layers 0 to layers -
    // 1 each have one. Reading straight after setting the cursor could find none.
    void cursorAtOneSecond(unsigned layers)
    {
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(kRadarSecond);
        project.setCursorWithoutFlag(cursor);
        ASSERT_TRUE(project.pumpUntil(
            [&]
            {
                for (unsigned layer = 0; layer < layers; ++layer)
                    if (!project.getLayerCursorRecord(layer))
                        return false;
                return true;
            }));
    }

    ryn::testing::TestLogContext project;
};

// The preset 1, 2, 3 would turn to zero if a null context were treated like a missing channel.
TEST(RadarValuesAlone, NothingIsReadWithoutAContext)
{
    RadarGaugeChannels channels{radarTuple(L"A", L"B", L"C")};
    channels[0].main = {1, 2, 3};
    ryn::readRadarValues(nullptr, channels);
    EXPECT_EQ(channels[0].main.x, 1.0);
    EXPECT_EQ(channels[0].main.z, 3.0);
}

TEST_F(RadarValuesTest, EachLayerAtTheCursorAndMissingNamesAsZero)
{
    ryn::LogFile* main =
        openAt(radarConstantLog("a.fake", {{L"LatG", 1.5}, {L"LongG", -0.5}, {L"Speed", 80}}));
    ryn::LogFile* second = openAt(radarConstantLog("b.fake", {{L"LatG", 0.25}}));
    RadarGaugeChannels channels{radarTuple(L"LatG", L"LongG", L"Speed"),
                                radarTuple(L"Missing", L"LatG", L"")};
    // The nines tell two cases apart: an absent layer leaves them alone, while a present layer
    // lacking the name writes 0.
    channels[1].overlay = {9, 9, 9};
    ryn::readRadarValues(&project, channels);
    EXPECT_EQ(channels[0].main.x, 0.0) << "no main layer: nothing read";

    project.model().getLayers().setMainLayer(main, -1);
    cursorAtOneSecond(1);
    ryn::readRadarValues(&project, channels);
    EXPECT_EQ(channels[0].main.x, 1.5);
    EXPECT_EQ(channels[0].main.y, -0.5);
    EXPECT_EQ(channels[0].main.z, 80.0);
    EXPECT_EQ(channels[1].main.x, 0.0) << "a name the layer lacks";
    EXPECT_EQ(channels[1].main.y, 1.5);
    EXPECT_EQ(channels[1].overlay.x, 9.0) << "no layer 1: the overlay values stay";

    // The second log has only LatG, so LongG reads 0 in the overlay although the main layer has
    // it.
    project.model().getLayers().addLayer(second, -1);
    cursorAtOneSecond(2);
    ryn::readRadarValues(&project, channels);
    EXPECT_EQ(channels[0].overlay.x, 0.25);
    EXPECT_EQ(channels[0].overlay.y, 0.0);
    EXPECT_EQ(channels[1].overlay.y, 0.25);
    EXPECT_EQ(channels[1].main.y, 1.5);
}

} // namespace
