/*
 * Builds tracks from made-up logs and checks them against an independent Python reckoning, known
 * geometry or expected messages. Fixes on a circle or figure eight become log channels, the
 * fixture opens the log, waits until it is loaded and runs buildTrack(), and the same fixes go as
 * text to the oracle script. Other tests cover tracks made from distance and yaw, the smoothing
 * windows, the value ranges, the status texts of failed builds and the defaults taken from a log.
 * Times are integer nanoseconds, positions and headings radians or metres.
 */
#include "track_creation.h"
#include "track_gpssamplesource.h"
#include "track_valueranges.h"

#include "log_logfilemodel.h"
#include "log_taskprogress.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace
{

using ryn::TrackCreator;
using ryn::TrackPtr;
using ryn::testing::TestLog;

// A tenth of a second in nanoseconds, the sampling period of the logs made here.
constexpr std::int64_t kCreationTenth = 100000000;
// Earth radius in metres, used by course() to turn metre offsets into angles around the centre
// given in radians below.
constexpr double kCreationEarth = 6371072.0;
constexpr double kCreationLatitude0 = 0.9;
constexpr double kCreationLongitude0 = 0.1;

struct GpsFix
{
    // gpsLog() ignores this field and places fix i at i tenths of a second. It has to hold that
    // same time, or the oracle would reckon with other times than the build.
    std::int64_t time;
    double latitude;
    double longitude;
    bool valid = true;
};

ryn::testing::FakeChannelData radiansChannel(const wchar_t* name, const std::vector<double>& values)
{
    ryn::testing::FakeChannelData channel = ryn::testing::fakeFixedRateChannel(name, kCreationTenth, values);
    channel.units = ulvo::units::UnitID(L"rad", L"angle");
    return channel;
}

// Named so that the log makes no distance channel of its own from them: distances come from the
// steps between fixes.
TestLog gpsLog(const std::vector<GpsFix>& fixes)
{
    std::vector<double> latitudes, longitudes, valid;
    for (const GpsFix& fix : fixes)
    {
        latitudes.push_back(fix.latitude);
        longitudes.push_back(fix.longitude);
        // Validity travels as a channel of its own, 1 for a good fix and 0 for a gap; the position
        // of a bad fix stays in the log.
        valid.push_back(fix.valid ? 1.0 : 0.0);
    }
    TestLog log;
    log.name = "gps.fake";
    log.channels.push_back(radiansChannel(L"Fix Lat", latitudes));
    log.channels.push_back(radiansChannel(L"Fix Lon", longitudes));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Fix Ok", kCreationTenth, valid));
    // One period past the last sample. No fixes at all give empty channels and a duration of 0.
    log.duration = std::int64_t(fixes.size()) * kCreationTenth;
    return log;
}

// `laps` of a circle of 150 m, or of a figure eight, 10 samples a second, 40 s a lap.
std::vector<GpsFix> course(bool figureEight, int laps)
{
    std::vector<GpsFix> fixes;
    const int perLap = 400;
    for (int i = 0; i < laps * perLap; ++i)
    {
        const double a = 2 * std::numbers::pi * i / perLap;
        // The circle begins 150 m north of the centre. The figure eight reaches 75 m to either
        // side in this direction and crosses itself at the centre, at a = 0 and a = pi. Laps join
        // without a jump, as fix 400 lies where fix 0 does.
        const double north = figureEight ? 150 * std::sin(2 * a) / 2 : 150 * std::cos(a);
        const double east = 150 * std::sin(a);
        // A radian of longitude covers less ground away from the equator, by the cosine of the
        // latitude. Without that factor the circle would come out squashed from east to west.
        fixes.push_back({i * kCreationTenth, kCreationLatitude0 + north / kCreationEarth,
                         kCreationLongitude0 + east / (kCreationEarth * std::cos(kCreationLatitude0))});
    }
    return fixes;
}

ryn::TrackParams gpsParams()
{
    ryn::TrackParams params;
    params.latitudeChannel = L"Fix Lat";
    params.longitudeChannel = L"Fix Lon";
    params.gpsValidChannel = L"Fix Ok";
    params.timeMin = ryn::TimeValue(0);
    // 2^60 ns is about 36 years, past the end of the logs here, so the range is in effect open
    // upwards.
    params.timeMax = ryn::TimeValue(std::int64_t(1) << 60);
    return params;
}

class TrackCreation : public ::testing::Test
{
protected:
    // Each log under a name of its own.
    TrackPtr build(TestLog log, const ryn::TrackParams& params)
    {
        log.name = std::to_string(++m_logs) + log.name;
        ryn::LogFile* file = project.open(log);
        // The build reads the log's channels, so loading has to be finished first.
        EXPECT_TRUE(project.awaitLoaded(file));
        TrackCreator::Job job{params, ryn::LogFilePtr(file), [] { return false; }, nullptr};
        return ryn::buildTrack(job);
    }

    ryn::testing::TestLogContext project;

private:
    int m_logs = 0;
};

// Sends one line of settings and then one line per fix to the script, and reads back one line of
// six numbers per track point: x, y, a third value that no test compares, distance, heading and
// time. The order of the settings is a contract with the script.
std::vector<std::vector<double>> oraclePoints(const std::vector<GpsFix>& fixes,
                                              const ryn::TrackParams& params)
{
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged; fewer would give the oracle
    // slightly different fixes.
    input.precision(17);
    input << params.gpsSmoothSamples << ' ' << (params.gpsSmoothing ? 1 : 0) << ' '
          << params.pointReductionDistance << ' ' << params.pointReductionAngleDeg << ' '
          << params.timeMin.count() << ' ' << params.timeMax.count() << '\n';
    for (const GpsFix& fix : fixes)
        input << fix.time << ' ' << fix.latitude << ' ' << fix.longitude << ' ' << (fix.valid ? 1 : 0)
              << '\n';
    std::vector<std::vector<double>> points;
    for (const std::string& line :
         ryn::testing::runPythonOracle("views/track_creation_oracle.py", "", input.str()))
    {
        std::istringstream fields(line);
        // The time passes through a double as well. That is exact below 2^53 ns, some 104 days,
        // and the longest course here lasts 1200 s.
        std::vector<double> point(6);
        for (double& value : point)
            fields >> value;
        points.push_back(point);
    }
    return points;
}

// Positions are differences of Mercator metres of some 10^6, so they are compared relative to the
// size of the course rather than to themselves.
void expectClose(double actual, double expected, const std::string& what)
{
    constexpr double kCourseSize = 300.0;
    // Up to a size of 300 the tolerance is a fixed 3e-7; a distance of 1200 is allowed 1.2e-6.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(kCourseSize, std::abs(expected))) << what;
}

TEST_F(TrackCreation, GpsTracksMatchAnIndependentReckoning)
{
    struct Case
    {
        const char* name;
        bool figureEight;
        // Samples on each side of the centre, with 0 for no smoothing.
        std::uint32_t smoothing;
        std::int64_t timeMin;
        std::int64_t timeMax;
    };
    for (const Case c : {Case{"circle", false, 0, 0, std::int64_t(1) << 60},
                         Case{"figure eight smoothed", true, 3, 0, std::int64_t(1) << 60},
                         Case{"circle from 7 s to 95 s smoothed", false, 2, 7 * 10 * kCreationTenth,
                              95 * 10 * kCreationTenth},
                         // Shorter than the length from which points stream through the reduction.
                         Case{"half a circle", false, 0, 0, 20 * 10 * kCreationTenth}})
    {
        // Three laps are 1200 fixes over 120 s. The range from 7 s to 95 s covers fixes 70 to 950
        // and so cuts both ends; the one of 20 s ends near fix 200, before any of the gaps set
        // below.
        std::vector<GpsFix> fixes = course(c.figureEight, 3);
        // A fix repeated, and a stretch without a fix.
        fixes[101].latitude = fixes[100].latitude;
        // The step to the repeated fix has no length and so no direction of its own, which the
        // heading has to get past.
        fixes[101].longitude = fixes[100].longitude;
        fixes[250].valid = fixes[251].valid = false;
        fixes[700].valid = false;
        ryn::TrackParams params = gpsParams();
        params.gpsSmoothing = c.smoothing != 0;
        // With smoothing off a count of 5 is still passed on, so a build that looked at the count
        // and not at the flag would differ from the oracle.
        params.gpsSmoothSamples = c.smoothing != 0 ? c.smoothing : 5;
        params.timeMin = ryn::TimeValue(c.timeMin);
        params.timeMax = ryn::TimeValue(c.timeMax);
        params.segments = {{L"Start", 0.0}, {L"Back", 300.0}};
        const TrackPtr track = build(gpsLog(fixes), params);
        ASSERT_TRUE(track) << c.name;
        EXPECT_EQ(track->statusText, L"") << c.name;
        EXPECT_TRUE(track->builtFromGps);
        EXPECT_EQ(track->lapBeacons, (std::vector<ryn::LapBeacon>{{0.0}, {300.0}})) << "the segments stay";
        const auto expected = oraclePoints(fixes, params);
        // Two empty results would agree with each other, so a fair number of points is demanded
        // first.
        ASSERT_GT(expected.size(), 20u) << c.name;
        ASSERT_EQ(track->points.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const ryn::TrackPoint& p = track->points[i];
            const std::string what = std::string(c.name) + " point " + std::to_string(i);
            expectClose(p.x, expected[i][0], what + " x");
            expectClose(p.y, expected[i][1], what + " y");
            expectClose(p.distance, expected[i][3], what + " distance");
            expectClose(p.heading, expected[i][4], what + " heading");
            // Compared exactly: if the reduction kept a neighbouring fix instead, the time would
            // be off by a whole tenth of a second.
            EXPECT_EQ(p.time.count(), std::int64_t(expected[i][5])) << what;
        }
        EXPECT_LE(track->points.back().time.count(), c.timeMax);
    }
}

// Fixed-rate channels are read a block at a time, stored times one fix at a time: the same fixes
// make the same track, to the bit, whether or not it streams through the reduction.
TEST_F(TrackCreation, BlockReadsMakeTheTrackOfFixesReadOneAtATime)
{
    std::vector<GpsFix> fixes = course(true, 6);
    fixes[101].latitude = fixes[100].latitude;
    fixes[101].longitude = fixes[100].longitude;
    fixes[250].valid = fixes[1700].valid = false;
    for (const std::int64_t timeMax : {std::int64_t(1) << 60, std::int64_t(30 * 10) * kCreationTenth})
    {
        ryn::TrackParams params = gpsParams();
        // Three nanoseconds after fix 7, so the range begins between two samples and fix 8 is the
        // first inside it.
        params.timeMin = ryn::TimeValue(7 * kCreationTenth + 3);
        params.timeMax = ryn::TimeValue(timeMax);
        const TrackPtr blocks = build(gpsLog(fixes), params);
        TestLog stored = gpsLog(fixes);
        std::vector<std::int64_t> times;
        for (const GpsFix& fix : fixes)
            times.push_back(fix.time);
        // Only the latitude channel gets stored times, at the same instants and with the same
        // values. The new channel is built from the old one's name and values, then replaces it,
        // so the unit has to be set again.
        ryn::testing::FakeChannelData& latitude = stored.channels[0];
        latitude = ryn::testing::fakeVariableRateChannel(latitude.name, times, latitude.reals);
        latitude.units = ulvo::units::UnitID(L"rad", L"angle");
        const TrackPtr single = build(stored, params);
        ASSERT_TRUE(blocks && single);
        EXPECT_EQ(blocks->statusText, L"");
        ASSERT_GT(blocks->points.size(), 100u);
        EXPECT_TRUE(blocks->points == single->points) << timeMax;
        EXPECT_EQ(blocks->bounds, single->bounds);
    }
}

// Fixes are handed between threads some thousands at a time: a long log with repeats and gaps
// where the hand-overs fall still follows the reckoning, reports progress to its end and stops
// when cancelled.
TEST_F(TrackCreation, LongLogsFollowTheReckoningAcrossHandOversAndAnswerCancel)
{
    std::vector<GpsFix> fixes = course(true, 30);
    // Repeats on either side of where a hand-over falls, and gaps that move the later ones.
    for (const std::size_t i : {4095u, 4096u, 8190u, 8191u, 11000u})
    {
        // Going upwards makes chains: fix 4096 takes the place of 4095, and then 4097 takes that
        // of 4096, so three fixes in a row coincide. The same happens from 8190 to 8192.
        fixes[i + 1].latitude = fixes[i].latitude;
        fixes[i + 1].longitude = fixes[i].longitude;
    }
    fixes[6000].valid = fixes[6001].valid = false;
    ryn::TrackParams params = gpsParams();
    params.timeMax = ryn::TimeValue(fixes.back().time);
    TestLog log = gpsLog(fixes);
    log.name = "long" + log.name;
    ryn::LogFile* file = project.open(log);
    ASSERT_TRUE(project.awaitLoaded(file));

    ryn::TaskProgress progress(L"Calculate Track");
    const TrackPtr track = ryn::buildTrack({params, ryn::LogFilePtr(file), [] { return false; }, &progress});
    ASSERT_TRUE(track);
    EXPECT_EQ(track->statusText, L"");
    // 1000 is the full scale of the progress value.
    EXPECT_EQ(progress.task()->progress(), 1000);
    const auto expected = oraclePoints(fixes, params);
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_EQ(track->points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const ryn::TrackPoint& p = track->points[i];
        const std::string what = "point " + std::to_string(i);
        expectClose(p.x, expected[i][0], what + " x");
        expectClose(p.y, expected[i][1], what + " y");
        expectClose(p.distance, expected[i][3], what + " distance");
        expectClose(p.heading, expected[i][4], what + " heading");
        EXPECT_EQ(p.time.count(), std::int64_t(expected[i][5])) << what;
    }

    int polls = 0;
    // The first poll answers no and the second yes, so the build is already under way when it is
    // told to stop.
    const TrackPtr cancelled =
        ryn::buildTrack({params, ryn::LogFilePtr(file), [&polls] { return ++polls > 1; }, nullptr});
    // A cancelled build still returns a track, which carries the reason and no points.
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->statusText, L"User cancelled.");
    EXPECT_TRUE(cancelled->points.empty());
    EXPECT_EQ(polls, 2) << "the build stops at the first cancel it sees";
}

TEST_F(TrackCreation, ErrorRejectionDropsAFarOutlierOnly)
{
    std::vector<GpsFix> fixes = course(false, 2);
    // 0.01 radians is almost 64 km to the north, while the whole course is 300 m across.
    fixes[333].latitude += 0.01;
    for (const bool rejection : {false, true})
    {
        ryn::TrackParams params = gpsParams();
        params.gpsErrorRejection = rejection;
        // Without a validity channel it is left to the rejection alone to drop the fix.
        params.gpsValidChannel.clear();
        // Zero limits keep the reduction from thinning out the 800 fixes, which the count below
        // relies on.
        params.pointReductionDistance = 0.0;
        params.pointReductionAngleDeg = 0.0;
        const TrackPtr track = build(gpsLog(fixes), params);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->statusText, L"");
        // Only the outlier can push the bound past 1000, so it must show without rejection and be
        // gone with it.
        EXPECT_EQ(track->bounds.maxY > 1000.0, !rejection) << rejection;
        // Just 333 fixes come before the outlier, so more than 700 points prove that those after
        // it were kept.
        EXPECT_GT(track->points.size(), 700u) << "a rejected fix leaves the later ones valid";
    }
}

TEST(GpsSmoothing, WindowsGrowAndTheTailShrinks)
{
    ryn::GpsSampleSource source;
    // The log is empty and serves only to open the source; the samples are written in by hand
    // below.
    TestLog log = gpsLog({});
    ryn::testing::TestLogContext project;
    ryn::LogFile* file = project.open(log);
    ASSERT_TRUE(project.awaitLoaded(file));
    ryn::TrackParams params = gpsParams();
    params.gpsSmoothing = true;
    // Two samples on each side of the centre. Near an end the window gets narrower on both sides
    // at once, so it stays centred.
    params.gpsSmoothSamples = 2;
    source.open(*file, params, nullptr);
    // Empties the output after reading it, so checks on the smoothed values have to come before
    // the call.
    auto emittedTimes = [&source]
    {
        std::vector<std::int64_t> times;
        for (const ryn::GpsSample& sample : source.output())
            times.push_back(sample.time.count());
        source.output().clear();
        return times;
    };
    // Pushing s0..s4 directly: centres s0, s1, s2.
    auto pushed = [&source](std::int64_t i)
    {
        // current() returns a const sample; the cast lets the test fill it where a read from the
        // channels otherwise would, and push() then takes it into the window.
        ryn::GpsSample& sample = const_cast<ryn::GpsSample&>(source.current());
        sample.time = ryn::TimeValue(i);
        sample.latitude = double(i);
        sample.longitude = double(10 * i);
        source.push();
    };
    // A centre comes out once two later samples are there, so five pushes yield three. It keeps
    // its own time while its position is averaged: s2 gets the longitude (0 + 10 + 20 + 30 + 40) /
    // 5 = 20.
    for (std::int64_t i = 0; i < 5; ++i)
        pushed(i);
    EXPECT_EQ(source.output()[1].latitude, 1.0) << "mean of s0..s2";
    EXPECT_EQ(source.output()[2].longitude, 20.0) << "mean of s0..s4";
    EXPECT_EQ(emittedTimes(), (std::vector<std::int64_t>{0, 1, 2}));
    // Emits the two centres still waiting for later samples, s3 and s4, with what there is.
    source.flush();
    ASSERT_EQ(source.output().size(), 2u);
    EXPECT_EQ(source.output()[0].latitude, 3.0) << "mean of s2..s4";
    EXPECT_EQ(emittedTimes(), (std::vector<std::int64_t>{3, 4}));
    // Times start at 0 again, so flush() must have left nothing of the earlier samples in the
    // window. Of the ten, s8 and s9 are still waiting at the end.
    for (std::int64_t i = 0; i < 10; ++i)
        pushed(i);
    EXPECT_EQ(emittedTimes(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "no flush at the end";
}

TEST(GpsValueRangeSet, MergesToFourIntervalsAndDropsLoneValues)
{
    ryn::ValueRangeSet set;
    for (double x : {0.0, 10.0, 20.0, 30.0})
        set.insert(x);
    EXPECT_EQ(set.intervals().size(), 4u);
    // A fifth interval would be one too many. The gaps are 10, 10, 10 and 70, so two low
    // neighbours are joined; that 5.0 is now inside shows that they are 0 and 10.
    set.insert(100.0);
    EXPECT_LE(set.intervals().size(), 4u);
    EXPECT_TRUE(set.contains(5.0)) << "the smallest gaps were merged";
    EXPECT_FALSE(set.contains(-1.0));
    ryn::ValueRangeSet lone;
    // Leaves the intervals 1 to 1 and 2 to 2, both without width. Dropping each narrow one would
    // empty the set, which must not happen.
    for (double x : {1.0, 1.0, 2.0})
        lone.insert(x);
    lone.dropNarrow(1e-10);
    EXPECT_FALSE(lone.intervals().empty()) << "all narrow: all kept";
}

// Constant speed and constant turning: 201 samples, one distance unit apart, over 20 s. At 18
// degrees a second that adds up to 18 * 20 = 360 degrees, one full circle.
TestLog speedLog(double degreesPerSecond)
{
    TestLog log;
    log.name = "speed.fake";
    std::vector<double> distance, yaw;
    for (int i = 0; i <= 200; ++i)
    {
        distance.push_back(1.0 * i);
        yaw.push_back(degreesPerSecond);
    }
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Distance", kCreationTenth, distance));
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Yaw", kCreationTenth, yaw));
    // 201 periods, so the sample at 20 s, where the range of speedParams() ends, still lies within
    // the log.
    log.duration = 201 * kCreationTenth;
    return log;
}

// The type is 1 for a circuit and 0 for a stage. No distance channel is named here, so distances
// have to come from the log itself.
ryn::TrackParams speedParams(std::int32_t type)
{
    ryn::TrackParams params;
    params.useGpsTrackMapping = false;
    params.isGSensor = false;
    params.yawGChannel = L"Yaw";
    params.trackType = type;
    params.useAverageOffset = false;
    params.startAngle = 0.5;
    params.timeMin = ryn::TimeValue(0);
    params.timeMax = ryn::TimeValue(200 * kCreationTenth);
    return params;
}

TEST_F(TrackCreation, SpeedTracksCloseACircuitAndRunStraightOnAStage)
{
    const TrackPtr circuit = build(speedLog(18.0), speedParams(1));
    ASSERT_TRUE(circuit);
    EXPECT_EQ(circuit->statusText, L"");
    EXPECT_FALSE(circuit->builtFromGps);
    ASSERT_GE(circuit->points.size(), 10u);
    EXPECT_NEAR(circuit->points.back().x, circuit->points.front().x, 1e-9);
    EXPECT_NEAR(circuit->points.back().y, circuit->points.front().y, 1e-9);
    // The heading is not wrapped: a closed lap ends one full turn above the start angle instead of
    // back at 0.5.
    EXPECT_NEAR(circuit->points.back().heading - 0.5, 2 * std::numbers::pi, 1e-9);

    const TrackPtr stage = build(speedLog(18.0), speedParams(0));
    ASSERT_TRUE(stage);
    for (const ryn::TrackPoint& p : stage->points)
    {
        // The log turns just as it does for the circuit, but a stage holds its start angle.
        // Heading counts from the y axis towards x, hence the sine for x and the cosine for y.
        EXPECT_NEAR(p.x, std::sin(0.5) * p.distance, 1e-9);
        EXPECT_NEAR(p.y, std::cos(0.5) * p.distance, 1e-9);
    }
    EXPECT_EQ(stage->points.size(), 2u) << "a straight keeps its ends";

    // No turning at all: the circuit has nothing to scale and stays finite.
    const TrackPtr flat = build(speedLog(0.0), speedParams(1));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->statusText, L"");
    // A total turn of zero used as a divisor would spread infinity or NaN into the points, which
    // these checks catch.
    for (const ryn::TrackPoint& p : flat->points)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.heading));
    EXPECT_TRUE(std::isfinite(flat->aspectRatio));
}

TEST_F(TrackCreation, FailuresBecomeTheStatusText)
{
    // Without a log there is no track at all. The failures below return one, with the message as
    // its status text and no points.
    EXPECT_FALSE(ryn::buildTrack(TrackCreator::Job{gpsParams(), {}, {}, nullptr})) << "no log";
    struct Case
    {
        const char* name;
        std::function<void(ryn::TrackParams&)> change;
        const wchar_t* message;
    };
    // An empty channel name and a name the log does not hold give different messages. The last
    // case puts speed parameters on a log of fixes, which has no distance channel because of the
    // names gpsLog() uses.
    const std::vector<Case> cases{
        {"no latitude", [](ryn::TrackParams& p) { p.latitudeChannel.clear(); }, L"Invalid Latitude Channel"},
        {"no longitude", [](ryn::TrackParams& p) { p.longitudeChannel.clear(); },
         L"Invalid Longitude Channel"},
        {"altitude without name", [](ryn::TrackParams& p) { p.altitudeMode = 3; },
         L"Invalid Altitude Channel"},
        {"unknown latitude", [](ryn::TrackParams& p) { p.latitudeChannel = L"Nope"; },
         L"Latitude Channel has no data"},
        {"empty range", [](ryn::TrackParams& p) { p.timeMax = p.timeMin; }, L"Empty time range"},
        {"speed without distance", [](ryn::TrackParams& p) { p = speedParams(1); },
         L"Invalid Distance Channel"},
    };
    for (const Case& c : cases)
    {
        ryn::TrackParams params = gpsParams();
        c.change(params);
        TestLog log = gpsLog(course(false, 1));
        log.name = std::string(c.name) + ".fake";
        const TrackPtr track = build(log, params);
        ASSERT_TRUE(track) << c.name;
        EXPECT_EQ(track->statusText, c.message) << c.name;
        EXPECT_TRUE(track->points.empty()) << c.name;
    }
    // These start from good speed parameters. A lateral g sensor gives a turning rate only
    // together with the speed, and speedLog() has no speed channel, hence the last message.
    const std::vector<std::pair<std::function<void(ryn::TrackParams&)>, const wchar_t*>> speedCases{
        {[](ryn::TrackParams& p) { p.trackType = 2; }, L"Internal Error: Invalid Track Type"},
        {[](ryn::TrackParams& p) { p.yawGChannel = L"Nope"; }, L"Invalid Yaw Sensor Channel"},
        {[](ryn::TrackParams& p) { p.isGSensor = true; }, L"Invalid Speed Channel"},
    };
    int n = 0;
    for (const auto& [change, message] : speedCases)
    {
        ryn::TrackParams params = speedParams(1);
        change(params);
        TestLog log = speedLog(18.0);
        log.name = "speed" + std::to_string(n++) + ".fake";
        const TrackPtr track = build(log, params);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->statusText, message);
    }
}

TEST_F(TrackCreation, DefaultsComeFromTheLogsChannelsAndLaps)
{
    TestLog log;
    log.name = "laps.fake";
    // Only the names matter, not the values. LATERAL G has to be recognised in capitals and wins
    // over Yaw Rate, although that comes first; no channel fits the longitude, so that name stays
    // empty.
    for (const wchar_t* name : {L"Yaw Rate", L"LATERAL G", L"Gps Latitude", L"Ground Speed"})
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(name, kCreationTenth, {1, 2, 3}));
    const std::int64_t second = 1000000000;
    // Four markers make five laps of 95, 90, 90, 91 and 100 s. The two of 90 s tie, and the
    // earlier one, index 1, runs from 95 s to 185 s.
    log.lapMarkers = {95 * second, 185 * second, 275 * second, 366 * second};
    log.duration = 466 * second;
    ryn::LogFile* file = project.open(log);
    ASSERT_TRUE(project.awaitLoaded(file));
    ASSERT_EQ(file->getLapCount(), 5u);
    ryn::TrackParams params;
    params.applyDefaults(file);
    EXPECT_EQ(params.yawGChannel, L"LATERAL G");
    EXPECT_TRUE(params.isGSensor);
    EXPECT_EQ(params.speedChannel, L"Ground Speed");
    EXPECT_EQ(params.latitudeChannel, L"Gps Latitude");
    EXPECT_TRUE(params.longitudeChannel.empty());
    EXPECT_TRUE(params.useGpsTrackMapping);
    EXPECT_EQ(params.altitudeMode, 1);
    EXPECT_EQ(params.trackType, 1);
    EXPECT_EQ(params.lapOrMode, 1) << "the fastest inner lap, the earliest of equals";
    EXPECT_EQ(params.timeMin.count(), 95 * second);
    EXPECT_EQ(params.timeMax.count(), 185 * second);

    TestLog two;
    two.name = "two.fake";
    two.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Yaw", kCreationTenth, {1, 2}));
    // One marker makes two laps and so none between the first and the last. The track becomes a
    // stage that runs to the end of the log, with -1 in place of a lap index.
    two.lapMarkers = {50 * second};
    two.duration = 80 * second;
    ryn::LogFile* other = project.open(two);
    ASSERT_TRUE(project.awaitLoaded(other));
    ryn::TrackParams stage;
    stage.applyDefaults(other);
    EXPECT_EQ(stage.yawGChannel, L"Yaw");
    EXPECT_FALSE(stage.isGSensor);
    EXPECT_EQ(stage.trackType, 0);
    EXPECT_EQ(stage.lapOrMode, -1);
    EXPECT_EQ(stage.timeMax.count(), other->getTimeRange().second);

    ryn::TrackParams kept;
    kept.alwaysRecalculate = false;
    kept.applyDefaults(file);
    EXPECT_TRUE(kept.yawGChannel.empty()) << "a track that is not calculated again keeps its choice";
}

} // namespace
