#include "track_gpsfileimport.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace
{

const char* const kGpxText = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>"
                             "<trkpt lat=\"48.1\" lon=\"11.5\"/><trkpt lat=\"48.2\" lon=\"11.6\"/>"
                             "</trkseg></trk></gpx>\n";

class GpsFileImport : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) { return ulvo::String::FromUTF8(folder / name); }
    ulvo::testing::ScratchFolder folder;
};

TEST_F(GpsFileImport, KindsByTheLastExtensionInAnyCase)
{
    const struct
    {
        const wchar_t* path;
        ryn::GpsFileKind kind;
    } cases[] = {
        {L"/a/TRACK.GPX", ryn::GpsFileKind::Gpx},  {L"/a/b.Kml", ryn::GpsFileKind::Kml},
        {L"/a/c.KMZ", ryn::GpsFileKind::Kmz},      {L"/a/track.gpx.txt", ryn::GpsFileKind::None},
        {L"/a.gpx/track", ryn::GpsFileKind::None}, {L"/a/gpx", ryn::GpsFileKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::gpsFileKind(c.path), c.kind) << c.path;
}

TEST_F(GpsFileImport, GpxKmlAndKmzWithTheirMessages)
{
    ryn::GPSImportData gpx;
    EXPECT_EQ(ryn::readGpsTrackFile(ulvo::String::FromUTF8(folder.write("Ride.GPX", kGpxText)), gpx), L"");
    ASSERT_EQ(gpx.tracks.size(), 1u);
    EXPECT_EQ(gpx.tracks[0]->segments[0]->size(), 2u);
    EXPECT_EQ(ryn::importedTrackName(gpx, path("Ride.GPX")), L"Ride");
    gpx.name = L"Named";
    EXPECT_EQ(ryn::importedTrackName(gpx, path("Ride.GPX")), L"Named");

    // KMZ: the first entry matching *.kml, taken in memory.
    const std::string kml =
        "<kml><Placemark><name>First</name><Point><coordinates>-1.5,52.1</coordinates></Point>"
        "</Placemark></kml>";
    folder.write("doc/a.txt", "not kml");
    folder.write("doc/first.kml", kml);
    folder.write("doc/second.kml", "<kml><Placemark><name>Second</name></Placemark></kml>");
    const std::string zip = "cd '" + (folder / "doc") +
                            "' && zip -q ../track.kmz a.txt first.kml second.kml && " +
                            "zip -q ../empty.kmz a.txt";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    ryn::GPSImportData kmz;
    EXPECT_EQ(ryn::readGpsTrackFile(path("track.kmz"), kmz), L"");
    ASSERT_EQ(kmz.waypoints.size(), 1u);
    EXPECT_EQ(kmz.waypoints[0].name, L"First");
    EXPECT_NEAR(kmz.waypoints[0].latitude, 52.1 * std::numbers::pi / 180, 1e-12);

    ryn::GPSImportData failed;
    const struct
    {
        ulvo::String file;
        ulvo::String message;
    } failures[] = {
        {path("empty.kmz"), L"kmz file does not contain kml data"},
        {ulvo::String::FromUTF8(folder.write("broken.kmz", "PK not a zip")),
         L"kmz file does not contain kml data"},
        {path("missing.gpx"), L"Failed to open " + path("missing.gpx")},
        {ulvo::String::FromUTF8(folder.write("empty.gpx", "")), L"Failed to parse GPX file"},
        {ulvo::String::FromUTF8(folder.write("empty.kml", "")), L"Failed to parse KML file"},
        {ulvo::String::FromUTF8(folder.write("other.txt", kGpxText)), L""},
    };
    for (const auto& f : failures)
        EXPECT_EQ(ryn::readGpsTrackFile(f.file, failed), f.message) << f.file;
    EXPECT_TRUE(failed.tracks.empty() && failed.waypoints.empty());
}

TEST_F(GpsFileImport, AnUnconvertibleNumberIsAParseFailureWithItsMessage)
{
    ryn::GPSImportData data;
    const ulvo::String message = ryn::readGpsTrackFile(
        ulvo::String::FromUTF8(folder.write("bad.gpx", "<gpx><wpt lat=\"x48\" lon=\"1\"/></gpx>")), data);
    EXPECT_TRUE(message.StartsWith(L"Failed to parse GPX file\n")) << message;
    EXPECT_GT(message.size(), std::wcslen(L"Failed to parse GPX file\n")) << message;
}

TEST_F(GpsFileImport, FilesOverTheLimitAreRefused)
{
    const std::string big = folder.write("big.gpx", kGpxText);
    std::filesystem::resize_file(big, ryn::kMaxGpsFileBytes + 1);
    ryn::GPSImportData data;
    EXPECT_EQ(ryn::readGpsTrackFile(ulvo::String::FromUTF8(big), data), L"Failed to parse GPX file");
    EXPECT_TRUE(data.tracks.empty());
}

} // namespace
