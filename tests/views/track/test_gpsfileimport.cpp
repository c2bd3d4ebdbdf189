/*
 * Writes small GPX, KML and KMZ files into a scratch folder, reads them with readGpsTrackFile and
 * compares both the returned message and the GPSImportData it fills. An empty message stands for a
 * read that raised no error. The naming tests hand the same data to importedTrackName, together
 * with the checked rows and the file path. Two tests build their input with zip and gpsbabel
 * through std::system, so both tools must be on the path.
 */
#include "track_gpsfileimport.h"
#include "track_gpsimport.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace
{

const char* const kGpxText = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>"
                             "<trkpt lat=\"48.1\" lon=\"11.5\"/><trkpt lat=\"48.2\" lon=\"11.6\"/>"
                             "</trkseg></trk></gpx>\n";

class GpsFileImport : public ::testing::Test
{
protected:
    // Builds the name without creating anything, so it also serves for a file that is meant to be
    // missing.
    ulvo::String path(const std::string& name) { return ulvo::String::FromUTF8(folder / name); }
    ulvo::testing::ScratchFolder folder;
};

// The dot must belong to the last path component: "/a.gpx/track" has it in a directory, "/a/gpx"
// has none, and in "track.gpx.txt" the final ".txt" decides, so all three give None.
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

    // KMZ: the first entry matching *.kml, taken in memory.
    const std::string kml =
        "<kml><Placemark><name>First</name><Point><coordinates>-1.5,52.1</coordinates></Point>"
        "</Placemark></kml>";
    folder.write("doc/a.txt", "not kml");
    folder.write("doc/first.kml", kml);
    folder.write("doc/second.kml", "<kml><Placemark><name>Second</name></Placemark></kml>");
    // The cd keeps directory names out of the archive. a.txt goes in ahead of first.kml, so the
    // reader has to match the extension and cannot just take entry one; empty.kmz gets no KML at
    // all.
    const std::string zip = "cd '" + (folder / "doc") +
                            "' && zip -q ../track.kmz a.txt first.kml second.kml && " +
                            "zip -q ../empty.kmz a.txt";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    ryn::GPSImportData kmz;
    EXPECT_EQ(ryn::readGpsTrackFile(path("track.kmz"), kmz), L"");
    ASSERT_EQ(kmz.waypoints.size(), 1u);
    EXPECT_EQ(kmz.waypoints[0].name, L"First");
    // KML puts longitude first, so 52.1 is the latitude; it is stored in radians, about 0.9093.
    EXPECT_NEAR(kmz.waypoints[0].latitude, 52.1 * std::numbers::pi / 180, 1e-12);

    // Shared by all the failing reads, so the check after the loop proves that none of them left a
    // track or waypoint behind.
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
    // other.txt holds valid GPX but has an unknown extension: it yields an empty message and no
    // data, so an empty message alone does not prove that something was imported.
    for (const auto& f : failures)
        EXPECT_EQ(ryn::readGpsTrackFile(f.file, failed), f.message) << f.file;
    EXPECT_TRUE(failed.tracks.empty() && failed.waypoints.empty());
}

TEST_F(GpsFileImport, TheTrackIsNamedAfterTheChosenTrackThenTheDocumentThenTheFile)
{
    const std::string points = "<trkseg><trkpt lat=\"48.1\" lon=\"11.5\"/></trkseg>";
    const std::string exported = "<metadata><name>Export</name></metadata>";
    // Rows count routes first, then tracks. In c.gpx {true, false, true} checks the route "Out"
    // and the track "B", and the track's name wins. In b.gpx the first checked track is nameless,
    // so the next one supplies the name. In e.gpx nothing is checked, which leaves the document's
    // name.
    const struct
    {
        const char* file;
        std::string text;
        // One per route, then one per track.
        std::vector<bool> rows;
        const wchar_t* name;
    } cases[] = {
        {"a.gpx",
         "<gpx version=\"1.1\">" + exported + "<trk><name>Club</name>" + points + "</trk></gpx>",
         {true},
         L"Club"},
        {"b.gpx",
         "<gpx><trk>" + points + "</trk><trk><name>Second</name>" + points + "</trk></gpx>",
         {true, true},
         L"Second"},
        {"c.gpx",
         "<gpx><rte><name>Out</name></rte><trk><name>A</name>" + points + "</trk><trk><name>B</name>" +
             points + "</trk></gpx>",
         {true, false, true},
         L"B"},
        {"d.gpx", "<gpx version=\"1.1\">" + exported + "<trk>" + points + "</trk></gpx>", {true}, L"Export"},
        {"e.gpx",
         "<gpx version=\"1.1\">" + exported + "<trk><name>Club</name>" + points + "</trk></gpx>",
         {false},
         L"Export"},
        {"f.gpx", "<gpx version=\"1.0\"><name>Old</name><trk>" + points + "</trk></gpx>", {true}, L"Old"},
        {"Ride.GPX", "<gpx><trk>" + points + "</trk></gpx>", {true}, L"Ride"},
    };
    for (const auto& c : cases)
    {
        ryn::GPSImportData data;
        const ulvo::String file = ulvo::String::FromUTF8(folder.write(c.file, c.text));
        ASSERT_EQ(ryn::readGpsTrackFile(file, data), L"") << c.file;
        // The file is the last resort and gives its name without the extension: "Ride.GPX" becomes
        // "Ride".
        EXPECT_EQ(ryn::importedTrackName(data, c.rows, file), ulvo::String(c.name)) << c.file;
    }
}

// gpsbabel, as most tools, names the track and leaves the document without a name.
TEST_F(GpsFileImport, AGpxWrittenByGpsbabelIsNamedAfterItsTrack)
{
    folder.write("in.kml", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark>"
                           "<name>Club &amp; Circuit</name><LineString><coordinates>11.5,48.1 11.6,48.2"
                           "</coordinates></LineString></Placemark></Document></kml>");
    const std::string command =
        "gpsbabel -t -i kml -f '" + (folder / "in.kml") + "' -o gpx -F '" + (folder / "lap.gpx") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ryn::GPSImportData data;
    ASSERT_EQ(ryn::readGpsTrackFile(path("lap.gpx"), data), L"");
    ASSERT_EQ(data.tracks.size(), 1u);
    // With the document name empty, the expected name below can come from the track alone.
    EXPECT_EQ(data.name, L"");
    EXPECT_EQ(ryn::importedTrackName(data, {true}, path("lap.gpx")), L"Club & Circuit");
}

TEST_F(GpsFileImport, AnUnconvertibleNumberIsAParseFailureWithItsMessage)
{
    ryn::GPSImportData data;
    const ulvo::String message = ryn::readGpsTrackFile(
        ulvo::String::FromUTF8(folder.write("bad.gpx", "<gpx><wpt lat=\"x48\" lon=\"1\"/></gpx>")), data);
    EXPECT_TRUE(message.StartsWith(L"Failed to parse GPX file\n")) << message;
    // The fixed first line must be followed by some detail, whose wording is left open.
    EXPECT_GT(message.size(), std::wcslen(L"Failed to parse GPX file\n")) << message;
}

TEST_F(GpsFileImport, FilesOverTheLimitAreRefused)
{
    const std::string big = folder.write("big.gpx", kGpxText);
    // Growing the file pads it with zero bytes to one byte past the limit, while its start remains
    // valid GPX.
    std::filesystem::resize_file(big, ryn::kMaxGpsFileBytes + 1);
    ryn::GPSImportData data;
    EXPECT_EQ(ryn::readGpsTrackFile(ulvo::String::FromUTF8(big), data), L"Failed to parse GPX file");
    EXPECT_TRUE(data.tracks.empty());
}

} // namespace
