#include "track_lapbeaconthread.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace
{

using ryn::testing::TestLog;

constexpr std::int64_t kBeaconTenth = 100000000;
constexpr double kBeaconEarth = 6371072.0;
constexpr double kBeaconLatitude0 = 0.9;
// Near the seam, so that longitudes of the trace wrap past 2 pi.
constexpr double kBeaconLongitude0 = 2 * std::numbers::pi - 1e-6;

struct Fix
{
    std::int64_t time;
    double latitude;
    double longitude;
};

constexpr double kBeaconCircle = 2 * std::numbers::pi * 150;

// A circle of 150 m at 10 samples a second, `perLap` samples a lap (400: 40 s a lap), starting a
// quarter lap before the top (0 degrees); `laps` laps and a quarter more.
std::vector<Fix> circleTrace(int laps, double perLap = 400)
{
    std::vector<Fix> fixes;
    for (int i = 0; i < laps * perLap + perLap / 4; ++i)
    {
        const double a = 2 * std::numbers::pi * (i - perLap / 4) / perLap;
        fixes.push_back(
            {i * kBeaconTenth, kBeaconLatitude0 + 150 * std::cos(a) / kBeaconEarth,
             kBeaconLongitude0 + 150 * std::sin(a) / (kBeaconEarth * std::cos(kBeaconLatitude0))});
    }
    return fixes;
}

ryn::GpsLapBeacon beaconAt(double degrees, bool split)
{
    const double a = degrees * std::numbers::pi / 180;
    ryn::GpsLapBeacon beacon;
    beacon.geo = {kBeaconLongitude0 + 150 * std::sin(a) / (kBeaconEarth * std::cos(kBeaconLatitude0)),
                  kBeaconLatitude0 + 150 * std::cos(a) / kBeaconEarth, 0.0};
    beacon.isSplit = split;
    return beacon;
}

TestLog traceLog(const std::vector<Fix>& fixes, const std::string& name)
{
    std::vector<double> latitudes, longitudes;
    for (const Fix& fix : fixes)
    {
        latitudes.push_back(fix.latitude);
        longitudes.push_back(fix.longitude);
    }
    TestLog log;
    log.name = name;
    for (const auto& [channel, values] :
         {std::pair{L"Fix Lat", &latitudes}, std::pair{L"Fix Lon", &longitudes}})
    {
        ryn::testing::FakeChannelData data =
            ryn::testing::fakeFixedRateChannel(channel, kBeaconTenth, *values);
        data.units = ulvo::units::UnitID(L"rad", L"angle");
        log.channels.push_back(data);
    }
    log.duration = std::int64_t(fixes.size()) * kBeaconTenth;
    return log;
}

struct ExpectedMarker
{
    std::int64_t time;
    bool split;
    std::string title;
};

std::vector<ExpectedMarker> oracleMarkers(const ryn::LapBeaconJob& job, const std::vector<Fix>& fixes)
{
    std::ostringstream input;
    input.precision(17);
    input << job.lapStartBeacon << ' ' << job.range << ' ' << job.timeWindow.count() << ' '
          << job.beacons.size() << '\n';
    for (const ryn::GpsLapBeacon& b : job.beacons)
        input << b.geo.x << ' ' << b.geo.y << ' ' << b.geo.z << ' ' << b.isSplit << ' ' << b.rangeMetres
              << ' ' << b.rangeMetresEnabled << ' ' << b.window.count() << ' ' << b.windowEnabled << '\n';
    for (const Fix& fix : fixes)
        input << fix.time << ' ' << fix.latitude << ' ' << fix.longitude << '\n';
    std::vector<ExpectedMarker> markers;
    for (const std::string& line :
         ryn::testing::runPythonOracle("views/lap_beacon_oracle.py", "", input.str()))
    {
        std::istringstream fields(line);
        ExpectedMarker marker;
        int split = 0;
        fields >> marker.time >> split;
        std::getline(fields >> std::ws, marker.title);
        marker.split = split != 0;
        markers.push_back(marker);
    }
    return markers;
}

class LapBeacons : public ::testing::Test
{
protected:
    ryn::LapBeaconJob jobFor(const TestLog& log)
    {
        ryn::LogFile* file = project.open(log);
        EXPECT_TRUE(project.awaitLoaded(file));
        ryn::LapBeaconJob job;
        job.logFile = ryn::LogFilePtr(file);
        job.latitudeLogChannel = file->findChannel(L"Fix Lat");
        job.longitudeLogChannel = file->findChannel(L"Fix Lon");
        return job;
    }

    ryn::testing::TestLogContext project;
};

TEST_F(LapBeacons, PassesMatchAnIndependentReckoningToTheNanosecond)
{
    const std::vector<Fix> fixes = circleTrace(5);
    struct Case
    {
        const char* name;
        std::int64_t window;
        double splitRange;
        bool splitRangeEnabled;
        double splitAt;
        std::size_t markers;
    };
    // A split passed before the first lap beacon, then five laps with a split each; a window
    // longer than a lap merges the passes; a split range that is not enabled is the set's.
    // Half-way between two fixes, the split lies some 5 mm off every step.
    for (const Case c : {Case{"lap and split", 1000000000, 10.0, true, 180.0, 10},
                         Case{"split range not enabled", 1000000000, 0.001, false, 182.25, 10},
                         Case{"split range too small", 1000000000, 0.001, true, 182.25, 5},
                         Case{"window longer than a lap", 50 * 1000000000LL, 10.0, true, 180.0, 4}})
    {
        ryn::LapBeaconJob job = jobFor(traceLog(fixes, std::string(c.name) + ".fake"));
        job.lapStartBeacon = 0x1234;
        job.range = 20.0;
        job.timeWindow = ryn::TimeValue(c.window);
        job.beacons = {beaconAt(0, false), beaconAt(c.splitAt, true)};
        job.beacons[1].rangeMetres = c.splitRange;
        job.beacons[1].rangeMetresEnabled = c.splitRangeEnabled;
        const std::deque<ryn::Marker> markers = ryn::generateLapMarkers(job, {});
        const std::vector<ExpectedMarker> expected = oracleMarkers(job, fixes);
        ASSERT_EQ(expected.size(), c.markers) << c.name;
        ASSERT_EQ(markers.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(markers[i].time, expected[i].time) << c.name << " " << i;
            EXPECT_EQ(markers[i].isSplit, expected[i].split) << c.name << " " << i;
            EXPECT_EQ(markers[i].title.utf8_string(), expected[i].title) << c.name << " " << i;
            EXPECT_EQ(markers[i].type, ryn::MarkerType::Beacon);
            EXPECT_EQ(markers[i].beacon, 0x34);
            EXPECT_TRUE(markers[i].enabledLap);
        }
    }
    ryn::LapBeaconJob job = jobFor(traceLog(fixes, "titles.fake"));
    job.range = 20.0;
    // The car reaches the split before its first lap beacon.
    job.beacons = {beaconAt(0, false), beaconAt(300, true)};
    const std::deque<ryn::Marker> markers = ryn::generateLapMarkers(job, {});
    ASSERT_GE(markers.size(), 3u);
    EXPECT_EQ(markers[0].title, L"Split 1 (Lap 0)");
    EXPECT_EQ(markers[1].title, L"Lap 1");
    EXPECT_EQ(markers[2].title, L"Split 1 (Lap 1)");
}

TEST_F(LapBeacons, EachPassGivesOneMarkerAtTheDefaultRangeAndWindowWhateverTheSpeed)
{
    // Below 50 m/s the car is still within the range a window after its closest point.
    for (const double speed : {10.0, 25.0, 60.0})
    {
        const double perLap = 10 * kBeaconCircle / speed;
        const std::vector<Fix> fixes = circleTrace(3, perLap);
        ryn::LapBeaconJob job = jobFor(traceLog(fixes, "speed" + std::to_string(int(speed)) + ".fake"));
        job.beacons = {beaconAt(0, false)};
        const std::deque<ryn::Marker> markers = ryn::generateLapMarkers(job, {});
        const std::vector<ExpectedMarker> expected = oracleMarkers(job, fixes);
        ASSERT_EQ(markers.size(), 3u) << speed << " m/s";
        ASSERT_EQ(expected.size(), 3u) << speed << " m/s";
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            EXPECT_EQ(markers[i].title.utf8_string(), "Lap " + std::to_string(i + 1)) << speed << " m/s";
            EXPECT_EQ(markers[i].time, expected[i].time) << speed << " m/s";
            // At the top of the circle, to within a sample.
            EXPECT_NEAR(double(markers[i].time), (perLap / 4 + double(i) * perLap) * kBeaconTenth,
                        kBeaconTenth)
                << speed << " m/s";
        }
    }
}

TEST_F(LapBeacons, APassEndingTooCloseToTheEndOfTheLogGivesNoMarker)
{
    std::vector<Fix> fixes = circleTrace(2);
    // The trace stops half a second after the second pass of the top.
    fixes.resize(500 + 5);
    ryn::LapBeaconJob job = jobFor(traceLog(fixes, "short.fake"));
    job.range = 20.0;
    job.beacons = {beaconAt(0, false)};
    const std::deque<ryn::Marker> markers = ryn::generateLapMarkers(job, {});
    ASSERT_EQ(markers.size(), 1u) << "the first pass only";
    EXPECT_EQ(markers[0].time, 100 * kBeaconTenth);
}

TEST_F(LapBeacons, TheWorkerHandsBackOnlyTheNewestJob)
{
    ryn::LapBeaconJob lap = jobFor(traceLog(circleTrace(5), "worker.fake"));
    lap.range = 20.0;
    lap.beacons = {beaconAt(0, false)};
    ryn::LapBeaconJob split = lap;
    split.beacons = {beaconAt(180, true)};
    ryn::LapBeaconThread worker;
    // What each finished run handed back, taken as its signal arrives.
    std::vector<std::deque<ryn::Marker>> handed;
    worker.finished().connect(&worker, [&] { worker.takeResults(handed.emplace_back()); });
    const auto lastIsSplit = [&]
    { return !handed.empty() && !handed.back().empty() && handed.back().front().isSplit; };
    worker.post(lap);
    worker.post(split);
    // The lap run stands only when it ended before the split came; the split's markers always do.
    ASSERT_TRUE(project.pumpUntil(lastIsSplit));
    EXPECT_LE(handed.size(), 2u);
    EXPECT_FALSE(handed.front().empty()) << "a run that stood found its pass";

    // An empty latitude channel completes with no markers, after any signal the split's run left.
    ryn::LapBeaconJob empty = jobFor(traceLog({}, "empty.fake"));
    empty.beacons = {beaconAt(0, false)};
    worker.post(empty);
    ASSERT_TRUE(project.pumpUntil([&] { return handed.back().empty(); }));
}

} // namespace
