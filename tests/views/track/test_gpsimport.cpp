#include "track_gpsfilereader.h"
#include "track_gpsimport.h"

#include "scratch_folder.h"

#include "ulvo_geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace
{

constexpr double kImportDegree = std::numbers::pi / 180.0;

double importLatitude(int i)
{
    return 48.1 + 0.001 * std::cos(2 * std::numbers::pi * i / 8);
}

double importLongitude(int i)
{
    return 11.5 + 0.0015 * std::sin(2 * std::numbers::pi * i / 8);
}

// Eight named points on a circle, as gpsbabel writes them: waypoints, one route and one track.
class GpsbabelImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string csv = "lat,lon,name,ele\n";
        for (int i = 0; i < 8; ++i)
        {
            char row[128];
            std::snprintf(row, sizeof row, "%.9f,%.9f,P%d,%d\n", importLatitude(i), importLongitude(i), i,
                          10 + i);
            csv += row;
        }
        source = folder.write("circle.csv", csv);
    }

    ryn::GPSImportDataPtr read(const std::string& format)
    {
        const std::string path = folder / "circle.gpx";
        const std::string command = "gpsbabel -i unicsv -f '" + source +
                                    "' -x transform,rte=wpt -x transform,trk=wpt -o " + format + " -F '" +
                                    path + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream input(path, std::ios::binary);
        ryn::GPSImportDataPtr data(new ryn::GPSImportData);
        EXPECT_TRUE(ryn::readGpx(input, *data));
        return data;
    }

    ulvo::testing::ScratchFolder folder;
    std::string source;
};

TEST_F(GpsbabelImport, RoutesTracksWaypointsAndSegments)
{
    for (const char* format : {"gpx,gpxver=1.0", "gpx,gpxver=1.1"})
    {
        const ryn::GPSImportDataPtr data = read(format);
        ASSERT_EQ(data->routes.size(), 1u) << format;
        ASSERT_EQ(data->tracks.size(), 1u) << format;
        for (const std::vector<bool>& rows : {std::vector<bool>{true, false}, std::vector<bool>{false, true}})
        {
            ryn::Track track;
            track.params.gpsWaypoints = {{L"Old", {}}};
            track.params.segments = {{L"Kept", 5.0}};
            track.params.alwaysRecalculate = true;
            track.statusText = L"old";
            track.params.pointReductionAngleDeg = -1;
            ryn::applyToTrack(*data, rows, rows[0], track);
            EXPECT_TRUE(track.customData);
            EXPECT_TRUE(track.builtFromGps);
            EXPECT_FALSE(track.params.alwaysRecalculate);
            EXPECT_TRUE(track.statusText.empty());
            ASSERT_EQ(track.points.size(), 8u) << format;
            double distance = 0;
            for (int i = 0; i < 8; ++i)
            {
                const ryn::TrackPoint& point = track.points[std::size_t(i)];
                EXPECT_NEAR(point.latitude / kImportDegree, importLatitude(i), 1e-6) << format << i;
                EXPECT_NEAR(point.longitude / kImportDegree, importLongitude(i), 1e-6) << format << i;
                EXPECT_EQ(point.altitude, 10 + i);
                if (i > 0)
                    distance +=
                        ulvo::geo::distance({track.points[i - 1].longitude, track.points[i - 1].latitude,
                                             track.points[i - 1].altitude},
                                            {point.longitude, point.latitude, point.altitude});
                EXPECT_NEAR(point.distance, distance, 1e-9 * std::max(1.0, distance)) << i;
            }
            if (rows[0])
            {
                // The route: waypoints taken, no segment added.
                ASSERT_EQ(track.params.gpsWaypoints.size(), 8u);
                EXPECT_EQ(track.params.gpsWaypoints[3].name, L"P3");
                EXPECT_NEAR(track.params.gpsWaypoints[3].geo.y / kImportDegree, importLatitude(3), 1e-6);
                EXPECT_EQ(track.params.segments.size(), 1u);
            }
            else
            {
                ASSERT_EQ(track.params.gpsWaypoints.size(), 1u) << "unchecked waypoints stay";
                ASSERT_EQ(track.params.segments.size(), 2u);
                EXPECT_EQ(track.params.segments[1].startDistance, 0.0);
            }
        }
    }
}

TEST(TrackAppendPoints, RepeatsAndPositionsOffTheGlobeAreLeftOut)
{
    ryn::Track track;
    const double nan = std::nan("");
    track.appendPoints({{nan, 0.5, 0},
                        {0.1, 0.5, 3},
                        {0.1, 0.5, 3},
                        {0.1 + 1e-5, 0.5, 3},
                        {0.2, std::numbers::pi / 2, 0},
                        {0.2, -2.0, 0},
                        {INFINITY, 0.5, 0},
                        {0.1 + 2e-5, 0.5, nan},
                        {0.1 + 2e-5, 0.5, nan}});
    ASSERT_EQ(track.points.size(), 4u);
    EXPECT_EQ(track.points[0].x, 0.0);
    EXPECT_EQ(track.points[0].longitude, 0.1);
    EXPECT_EQ(track.points[0].altitude, 3);
    EXPECT_NEAR(track.points[1].x, 6371072.0 * 1e-5, 1e-6);
    EXPECT_NEAR(track.points[0].heading, std::numbers::pi / 2, 1e-5);
    // An unknown altitude never equals, so both are kept.
    EXPECT_TRUE(std::isnan(track.points[2].altitude) && std::isnan(track.points[3].altitude));
    // Appending again goes on from the last point.
    track.appendPoints({{0.1 + 1e-5, 0.5, 3}});
    ASSERT_EQ(track.points.size(), 5u);
    EXPECT_NEAR(track.points[4].x, track.points[1].x, 1e-9);
    track.appendPoints({});
    EXPECT_EQ(track.points.size(), 5u);
}

} // namespace
