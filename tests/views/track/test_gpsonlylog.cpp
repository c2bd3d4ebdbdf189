// A log that records GPS positions and nothing else, opened on the real loader as a user opens
// it: its distance is the "Calculated Distance" generated from the positions, which the loader
// leaves uncompiled while the log's data is not shown. Its track and its KML export read it.
#include "track_creation.h"
#include "track_logkmlexport.h"

#include "../../fixtures/fixture_folder.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

namespace
{

struct GpsOnlyFix
{
    std::int64_t time = 0;
    double latitude = 0.0;
    double longitude = 0.0;
};

// Three laps and a quarter of a circle of 150 m.
constexpr double kGpsOnlyPath = 3.25 * 2 * std::numbers::pi * 150.0;

std::string gpsOnlyTool(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run";
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    return status == 0 ? output : "failed: " + output;
}

class GpsOnlyLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixtures.generate("gpsonly", {}, "make_wnlog.py"));
        std::ifstream lines(fixtures.path("gpsonly.fixes"));
        for (GpsOnlyFix fix; lines >> fix.time >> fix.latitude >> fix.longitude;)
            fixes.push_back(fix);
        ASSERT_EQ(fixes.size(), 1300u);
        const ryn::LogFilePtr created =
            project.model().createLogFile(ulvo::String::FromUTF8(fixtures.path("gpsonly.wnlog")));
        file = created.get();
        file->open();
        ASSERT_TRUE(project.awaitLoaded(file));
        ASSERT_TRUE(file->getDistanceChannel());
        ASSERT_EQ(file->getDistanceChannel()->getName(), L"Calculated Distance");
        // What the loader does next with the generated channel is its own affair; a build that
        // comes a moment after the load must read it either way.
        ulvo::testing::runEventLoopUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    ryn::TrackParams defaults()
    {
        ryn::TrackParams params;
        params.lapOrMode = -1;
        params.applyDefaults(file);
        return params;
    }

    ulvo::testing::FixtureFolder fixtures;
    ryn::testing::TestLogContext project;
    ryn::LogFile* file = nullptr;
    std::vector<GpsOnlyFix> fixes;
};

// The worker the track panel and the track editor's preview build on, asked right after the load.
TEST_F(GpsOnlyLog, ATrackWorkerBuildsThePositionsAlongTheCalculatedDistance)
{
    const ryn::TrackParams params = defaults();
    ASSERT_EQ(params.latitudeChannel, L"GPS Latitude");
    ASSERT_EQ(params.longitudeChannel, L"GPS Longitude");
    ASSERT_TRUE(params.useGpsTrackMapping);
    ryn::TrackCreator creator(&ryn::buildTrack);
    bool finished = false;
    creator.finished().connect([&] { finished = true; });
    creator.request(params, ryn::LogFilePtr(file));
    ASSERT_TRUE(project.pumpUntil([&] { return finished; }));
    const ryn::TrackPtr track = creator.result();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->statusText, L"");
    ASSERT_GT(track->points.size(), 100u);
    EXPECT_TRUE(track->builtFromGps);
    const double radians = std::numbers::pi / 180.0;
    EXPECT_NEAR(track->points.front().latitude, fixes.front().latitude * radians, 1e-9);
    EXPECT_NEAR(track->points.front().longitude, fixes.front().longitude * radians, 1e-9);
    EXPECT_NEAR(track->points.back().latitude, fixes.back().latitude * radians, 1e-9);
    EXPECT_NEAR(track->points.back().longitude, fixes.back().longitude * radians, 1e-9);
    // The distances are the generated channel's, less its value at the first fix.
    EXPECT_NEAR(track->length(), kGpsOnlyPath, 0.02 * kGpsOnlyPath);
    for (std::size_t i = 1; i < track->points.size(); ++i)
        ASSERT_GE(track->points[i].distance, track->points[i - 1].distance) << i;
}

TEST_F(GpsOnlyLog, TheKmlExportReadsBackByXmllintAndGpsbabelAsTheLogsPositions)
{
    ryn::KmlExportOptions options;
    options.logSource = ryn::LogFilePtr(file);
    options.isCancelled = [] { return false; };
    options.trackParams = defaults();
    options.trackParams.useGpsTrackMapping = true;
    options.trackParams.gpsUnits = ulvo::units::UnitID(L"deg", L"angle");
    const std::string path = fixtures.path("gpsonly.kml");
    options.outputPath = ulvo::String::FromUTF8(path);
    ryn::KmlSegment all;
    all.name = L"All";
    all.timeRange = {ryn::TimeValue(0), ryn::TimeValue(fixes.back().time)};
    options.segments.push_back(all);
    ASSERT_EQ(ryn::DoTheKmlExport(options), L"");
    EXPECT_EQ(gpsOnlyTool("xmllint --nonet --noout '" + path + "' 2>&1"), "");
    const std::string csv =
        gpsOnlyTool("gpsbabel -i kml -f '" + path + "' -x transform,wpt=trk -o unicsv -F - 2>&1");
    ASSERT_EQ(csv.rfind("failed", 0), std::string::npos) << csv;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    std::size_t read = 0;
    while (std::getline(lines, line))
    {
        double latitude = 0, longitude = 0;
        int number = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf", &number, &latitude, &longitude), 3) << line;
        ASSERT_LT(read, fixes.size()) << line;
        // Eight significant digits in the file, six decimals from gpsbabel.
        EXPECT_NEAR(latitude, fixes[read].latitude, 1.5e-6) << read;
        EXPECT_NEAR(longitude, fixes[read].longitude, 1.5e-6) << read;
        ++read;
    }
    EXPECT_EQ(read, fixes.size());
}

} // namespace
