/*
 * Covers reading positions from a log's GPS channels and handing a track calculation to a worker.
 * A TestLog with known samples is opened in a test project and put on the main layer, and a track
 * names the channels to use; TrackGpsChannels::open then looks those names up and binds its
 * readers. Log and track must both be in place before open, and later changes take effect when
 * open is called again. The remaining tests follow the ownership of a track through newTrack and
 * TrackCalculationRequest.
 */
#include "trackmap_gpschannels.h"
#include "trackmap_trackcalculation.h"

#include "log_layer.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using ryn::testing::TestLog;

constexpr std::int64_t kGpsSecond = 1000000000;
constexpr double kGpsDegree = std::numbers::pi / 180.0;

ryn::testing::FakeChannelData gpsDegreesChannel(const wchar_t* name, const std::vector<double>& values)
{
    // Marks the values as degrees, the unit from which the positions in radians are derived.
    ryn::testing::FakeChannelData channel = ryn::testing::fakeFixedRateChannel(name, kGpsSecond, values);
    channel.units = ulvo::units::UnitID(L"deg", L"angle");
    return channel;
}

// A log sampled once a second: longitude 10, 12, 14 degrees, latitude 50, 51, 52, GPS valid 1.
TestLog trackGpsLog(bool withLatitude)
{
    TestLog log;
    log.channels.push_back(gpsDegreesChannel(L"GPS Lon", {10, 12, 14}));
    if (withLatitude)
        log.channels.push_back(gpsDegreesChannel(L"GPS Lat", {50, 51, 52}));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"GPS Ok", kGpsSecond, {1, 1, 1}));
    log.duration = 3 * kGpsSecond;
    return log;
}

class TrackGpsChannelsTest : public ::testing::Test
{
protected:
    // The log must be loaded before it becomes the main layer. A failed ASSERT here leaves just
    // this helper, not the test that called it.
    void openLog(bool withLatitude)
    {
        ryn::LogFile* file = project.open(trackGpsLog(withLatitude));
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
    }
    // Names GPS Lat even when the log was opened without it, which is how the missing-latitude
    // case comes about. The name of the validity channel is the part that varies.
    void setTrack(const wchar_t* gpsValid)
    {
        ryn::TrackParams params;
        params.longitudeChannel = L"GPS Lon";
        params.latitudeChannel = L"GPS Lat";
        params.gpsValidChannel = gpsValid;
        project.setTrack(*ryn::newTrack(params));
    }

    // Declared before gps, so it is destroyed after it and the readers do not outlive the log they
    // read from.
    ryn::testing::TestLogContext project;
    ryn::TrackGpsChannels gps;
};

TEST_F(TrackGpsChannelsTest, PositionsAreInRadiansWithZeroHeight)
{
    openLog(true);
    setTrack(L"GPS Ok");
    gps.open(project);
    ASSERT_TRUE(gps.isBound());
    EXPECT_TRUE(gps.gpsValid().channel());
    struct Case
    {
        std::int64_t time;
        double longitude, latitude;
    };
    for (const Case c : {Case{0, 10, 50}, Case{kGpsSecond, 12, 51}, Case{2 * kGpsSecond, 14, 52}})
    {
        const ulvo::GeoPointZ position = gps.positionAt(ryn::TimeValue(c.time));
        EXPECT_NEAR(position.x, c.longitude * kGpsDegree, 1e-9) << c.time;
        EXPECT_NEAR(position.y, c.latitude * kGpsDegree, 1e-9) << c.time;
        EXPECT_EQ(position.z, 0.0) << c.time;
    }
    // Between samples each reader answers as the channel interpolates.
    const std::int64_t between = kGpsSecond * 3 / 2;
    // The expected value comes from a reader on the same channel rather than from an assumed 13
    // degrees, so the test holds whichever way the channel interpolates.
    ryn::ChannelSampleReader longitude(gps.longitude().channel());
    const ulvo::GeoPointZ position = gps.positionAt(ryn::TimeValue(between));
    EXPECT_NEAR(position.x, longitude.valueAtTime(between).toDouble() * kGpsDegree, 1e-9);
    EXPECT_EQ(position.z, 0.0);
    // close releases the optional validity reader along with the position readers.
    gps.close();
    EXPECT_FALSE(gps.isBound());
    EXPECT_FALSE(gps.gpsValid().channel());
}

TEST_F(TrackGpsChannelsTest, AMissingGpsValidChannelStillGivesPositions)
{
    openLog(true);
    // Longitude and latitude decide whether the channels count as bound; the validity channel is
    // optional and just stays empty when its name is not found.
    setTrack(L"No Such Channel");
    gps.open(project);
    ASSERT_TRUE(gps.isBound());
    EXPECT_FALSE(gps.gpsValid().channel());
    EXPECT_NEAR(gps.positionAt(ryn::TimeValue(2 * kGpsSecond)).x, 14 * kGpsDegree, 1e-9);
}

TEST_F(TrackGpsChannelsTest, EveryReaderStaysUnboundWithoutLatitudeTrackOrLog)
{
    // The stages run from nothing to almost enough: no log, then a log without a track, then both
    // without a latitude. In the last one the longitude could be bound but must not be, so that
    // half a position is not mistaken for a whole one.
    ryn::TrackGpsChannels fresh;
    fresh.open(project);
    EXPECT_FALSE(fresh.longitude().channel()) << "no log";

    openLog(false);
    gps.open(project);
    EXPECT_FALSE(gps.longitude().channel()) << "no track";

    setTrack(L"GPS Ok");
    gps.open(project);
    EXPECT_FALSE(gps.isBound());
    EXPECT_FALSE(gps.longitude().channel()) << "the longitude exists, the latitude does not";
    EXPECT_FALSE(gps.gpsValid().channel());
    // positionAt may be called while unbound and still returns a point with zero height.
    EXPECT_EQ(gps.positionAt(ryn::TimeValue(kGpsSecond)).z, 0.0);
}

TEST_F(TrackGpsChannelsTest, ReopeningAfterTheLatitudeWentMissingUnbindsEveryReader)
{
    openLog(true);
    setTrack(L"GPS Ok");
    gps.open(project);
    ASSERT_TRUE(gps.isBound());
    // Works on a copy and sets it as the project's track. The readers are still bound from the
    // first open, so the second one has to drop them before it finds the latitude gone.
    ryn::Track renamed = *project.getTrack();
    renamed.params.latitudeChannel = L"Gone";
    project.setTrack(renamed);
    gps.open(project);
    EXPECT_FALSE(gps.longitude().channel());
    EXPECT_FALSE(gps.gpsValid().channel());
}

TEST(NewTrack, IsEmptyOverACopyOfTheParameters)
{
    ryn::TrackParams params;
    params.speedChannel = L"Speed";
    params.rotation = 30;
    const ryn::TrackPtr track = ryn::newTrack(params);
    // Changing the caller's parameters after the call shows that the track holds its own copy.
    params.speedChannel = L"changed";
    EXPECT_EQ(track->params.speedChannel, L"Speed");
    EXPECT_EQ(track->params.rotation, 30);
    EXPECT_FALSE(track->hasPoints());
    EXPECT_FALSE(track->customData);
    EXPECT_TRUE(track->lapBeacons.empty());
    EXPECT_EQ(track->getSourceLogFile(), nullptr);
}

TEST_F(TrackGpsChannelsTest, ACalculationRequestOwnsItsTrackAndAsksTheWorkerForTheLayersLog)
{
    openLog(true);
    ryn::LogFile* file = project.getMainLogFile();
    ryn::TrackParams params;
    params.speedChannel = L"Speed";
    ryn::TrackPtr track = ryn::newTrack(params);
    // Keeps the bare address, because the request takes the pointer over and leaves track null.
    ryn::Track* given = track.get();
    ryn::TrackCalculationRequest request(track, ryn::LayerPtr(project.getLayers().getMainLayer()));
    EXPECT_FALSE(track) << "the caller's pointer is null";
    EXPECT_EQ(request.track().get(), given);
    // The log and the result stay empty until takeResult has run, not merely until the request is
    // built.
    EXPECT_FALSE(request.logFile());
    EXPECT_FALSE(request.result());

    ryn::TrackPtr answer = ryn::newTrack(ryn::TrackParams());
    std::vector<std::pair<std::wstring, ryn::LogFile*>> asked;
    // Stands in for the calculation: it notes what was asked and returns a known track. It
    // captures answer and asked by reference, and both are declared before the creator so that
    // they outlive it.
    ryn::TrackCreator creator(
        [&](const ryn::TrackCreator::Job& job)
        {
            asked.emplace_back(job.params.speedChannel.ToStdWstring(), job.logFile.get());
            return answer;
        });
    bool finished = false;
    // Connected before submit so that the completion cannot be missed; pumpUntil then runs the
    // event loop until the flag is set.
    creator.finished().connect(&project.events, [&] { finished = true; });
    request.submit(creator);
    ASSERT_TRUE(project.pumpUntil([&] { return finished; }));
    request.takeResult(creator);
    EXPECT_EQ(request.logFile().get(), file);
    EXPECT_EQ(request.result(), answer);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, L"Speed");
    EXPECT_EQ(asked[0].second, file);
}

} // namespace
