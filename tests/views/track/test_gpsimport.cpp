/*
 * Sends eight known points through gpsbabel into GPX, KML and KMZ, imports the result and applies
 * one route or track at a time to a Track that already holds other values. This shows both what
 * applyToTrack replaces and what it leaves alone. A separate test feeds appendPoints directly with
 * repeated and impossible positions. Imported positions are in radians, while the generated ones
 * are in degrees.
 */
#include "track_gpsfileimport.h"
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

// The larger factor makes up for the shorter degree of longitude at this latitude: 0.0015 *
// cos(48.1 degrees) is about 0.001, so the points lie on a near circle on the ground. Point 2 is
// furthest east, at 11.5015.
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
            // The altitude 10 + i and the name P0 to P7 identify a point after the import, so a
            // changed order would show.
            std::snprintf(row, sizeof row, "%.9f,%.9f,P%d,%d\n", importLatitude(i), importLongitude(i), i,
                          10 + i);
            csv += row;
        }
        source = folder.write("circle.csv", csv);
    }

    // Through the file import, as the track editor reads it; "kmz" zips gpsbabel's KML.
    ryn::GPSImportDataPtr read(const std::string& format)
    {
        const bool zipped = format == "kmz";
        // Anything after "gpx" is an option for gpsbabel: "gpx,gpxver=1.0" writes circle.gpx.
        const std::string extension = zipped ? "kml" : format.substr(0, 3);
        const std::string path = folder / ("circle." + extension);
        // The two transforms copy the waypoints into a route and a track, so one list of points
        // feeds all three kinds.
        std::string command = "gpsbabel -i unicsv -f '" + source +
                              "' -x transform,rte=wpt -x transform,trk=wpt -o " + (zipped ? "kml" : format) +
                              " -F '" + path + "' 2>&1";
        // The KML is removed after zipping, so the import can get its data from the archive alone.
        // The && chain passes a failure of any step on to the exit status.
        if (zipped)
            command +=
                " && cd '" + folder.path().string() + "' && zip -q circle.kmz circle.kml && rm circle.kml";
        // ASSERT_EQ would not compile here, as it returns without a value from a function that has
        // to return one.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        ryn::GPSImportDataPtr data(new ryn::GPSImportData);
        const std::string file = zipped ? folder / "circle.kmz" : path;
        EXPECT_EQ(ryn::readGpsTrackFile(ulvo::String::FromUTF8(file), *data), L"") << format;
        return data;
    }

    ulvo::testing::ScratchFolder folder;
    std::string source;
};

TEST_F(GpsbabelImport, RoutesTracksWaypointsAndSegments)
{
    // gpsbabel's KML draws the route and the track each as a path, and marks every one of their
    // points besides the waypoints.
    const struct
    {
        const char* format;
        // The KML count of 24 is three times the eight points: the waypoints, the route's points
        // and the track's points.
        std::size_t routes, tracks, waypoints;
    } formats[] = {
        {"gpx,gpxver=1.0", 1, 1, 8},
        {"gpx,gpxver=1.1", 1, 1, 8},
        {"kml", 2, 0, 24},
        {"kmz", 2, 0, 24},
    };
    for (const auto& f : formats)
    {
        const ryn::GPSImportDataPtr data = read(f.format);
        ASSERT_EQ(data->routes.size(), f.routes) << f.format;
        ASSERT_EQ(data->tracks.size(), f.tracks) << f.format;
        ASSERT_EQ(data->waypoints.size(), f.waypoints) << f.format;
        for (std::size_t row = 0; row < f.routes + f.tracks; ++row)
        {
            // Routes come before tracks in the rows. For GPX, row 0 is the route and row 1 the
            // track; for KML both rows are routes.
            std::vector<bool> rows(f.routes + f.tracks, false);
            rows[row] = true;
            const bool withWaypoints = row == 0;
            ryn::Track track;
            // Old values are planted so that the checks below can tell replaced fields from kept
            // ones.
            track.params.gpsWaypoints = {{L"Old", {}}};
            track.params.segments = {{L"Kept", 5.0}};
            track.params.alwaysRecalculate = true;
            track.statusText = L"old";
            track.params.pointReductionAngleDeg = -1;
            ryn::applyToTrack(*data, rows, withWaypoints, track);
            EXPECT_TRUE(track.customData);
            EXPECT_TRUE(track.builtFromGps);
            EXPECT_FALSE(track.params.alwaysRecalculate);
            EXPECT_TRUE(track.statusText.empty());
            ASSERT_EQ(track.points.size(), 8u) << f.format << row;
            double distance = 0;
            for (int i = 0; i < 8; ++i)
            {
                const ryn::TrackPoint& point = track.points[std::size_t(i)];
                EXPECT_NEAR(point.latitude / kImportDegree, importLatitude(i), 1e-6) << f.format << i;
                EXPECT_NEAR(point.longitude / kImportDegree, importLongitude(i), 1e-6) << f.format << i;
                EXPECT_EQ(point.altitude, 10 + i);
                // The expected distance is summed from point to point with altitude included, and
                // starts at 0.
                if (i > 0)
                    distance +=
                        ulvo::geo::distance({track.points[i - 1].longitude, track.points[i - 1].latitude,
                                             track.points[i - 1].altitude},
                                            {point.longitude, point.latitude, point.altitude});
                // The tolerance grows with the distance but does not fall below 1e-9, as it would
                // be zero at the first point.
                EXPECT_NEAR(point.distance, distance, 1e-9 * std::max(1.0, distance)) << i;
            }
            if (withWaypoints)
            {
                // The count equals the imported waypoints, so the planted "Old" was replaced and
                // not added to.
                ASSERT_EQ(track.params.gpsWaypoints.size(), f.waypoints);
                EXPECT_EQ(track.params.gpsWaypoints[3].name, L"P3");
                EXPECT_NEAR(track.params.gpsWaypoints[3].geo.y / kImportDegree, importLatitude(3), 1e-6);
            }
            else
            {
                ASSERT_EQ(track.params.gpsWaypoints.size(), 1u) << "unchecked waypoints stay";
            }
            // Only a track's segment adds a segment, at the distance its points start.
            if (row < f.routes)
            {
                EXPECT_EQ(track.params.segments.size(), 1u) << f.format << row;
            }
            else
            {
                // The planted segment stays at index 0 and the new one follows it.
                ASSERT_EQ(track.params.segments.size(), 2u);
                EXPECT_EQ(track.params.segments[1].startDistance, 0.0);
            }
        }
    }
}

// Fields are longitude, latitude, altitude. Of the nine inputs four remain: the first 0.1, then
// 0.1 + 1e-5, and the two with a NaN altitude. The pole itself counts as off the globe, as does a
// latitude of -2.0.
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
    // x is the longitude difference times the earth's radius, about 63.71 m here, with no
    // shrinking by the cosine of the latitude.
    EXPECT_NEAR(track.points[1].x, 6371072.0 * 1e-5, 1e-6);
    EXPECT_NEAR(track.points[0].heading, std::numbers::pi / 2, 1e-5);
    // An unknown altitude never equals, so both are kept.
    EXPECT_TRUE(std::isnan(track.points[2].altitude) && std::isnan(track.points[3].altitude));
    // Appending again goes on from the last point.
    track.appendPoints({{0.1 + 1e-5, 0.5, 3}});
    // The new point equals points[1] yet is kept: a repeat is judged against the point just before
    // it. Its x matches too, so the origin is still the first point.
    ASSERT_EQ(track.points.size(), 5u);
    EXPECT_NEAR(track.points[4].x, track.points[1].x, 1e-9);
    track.appendPoints({});
    EXPECT_EQ(track.points.size(), 5u);
}

} // namespace
