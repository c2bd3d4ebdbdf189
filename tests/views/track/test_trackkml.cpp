/*
 * Checks the KML text of a track and its markers in three ways: through outside readers, against
 * exact strings, and by writing it to disk. Tracks hold angles in radians and the text holds
 * degrees, so test data is given in degrees and converted on the way in. A first fixture puts the
 * text into a scratch file that command line tools read back. A second one opens a small log and
 * pairs it with a track whose own positions differ from the log's channels, so that a marker's
 * numbers tell which of the two placed it.
 */
#include "track_kmlexport.h"

#include "python_oracle.h"
#include "scratch_folder.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <unistd.h>

namespace
{

// Radians in one degree: a factor on degrees going into a track, and the reason -0.5 times it
// reads "-0.50000000" in the text.
constexpr double kKmlDegree = std::numbers::pi / 180.0;

// Output and exit status of a shell command, without the carriage returns of CSV lines.
std::pair<std::string, int> runTool(const std::string& command)
{
    // popen runs the command through a shell, so the "2>&1" of the callers folds error messages
    // into this text. A pipe that can't be opened gives empty output with status -1, which no
    // caller takes for success.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {out, -1};
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] != '\r')
                out += buffer[i];
    // The loop has read to the end of the output before the pipe closes. The number is the wait
    // status, so on Linux an exit code of 1 reads as 256; compare it with 0 alone.
    return {out, pclose(pipe)};
}

// Point i lies at the angle 2 pi i / count, clockwise from north, so with 8 points number 2 is at
// 11.502, -48.1. The last point stops one step short of the first: the circle isn't closed. A
// count of 0 gives an empty track.
ryn::Track kmlCircleTrack(int count)
{
    ryn::Track track;
    for (int i = 0; i < count; ++i)
    {
        const double a = 2 * std::numbers::pi * i / count;
        ryn::TrackPoint point;
        point.longitude = (11.5 + 0.002 * std::sin(a)) * kKmlDegree;
        point.latitude = (-48.1 + 0.001 * std::cos(a)) * kKmlDegree;
        // Points are 0.1 s apart in nanoseconds. Without the cast the product would be a 32-bit
        // int and overflow from i = 22.
        point.time = ryn::TimeValue(std::int64_t(i) * 100'000'000);
        track.points.push_back(point);
    }
    return track;
}

// Takes degrees, while the marker it returns holds radians.
ryn::TrackKmlMarker kmlMarker(const wchar_t* name, const wchar_t* text, double longitude, double latitude)
{
    return ryn::TrackKmlMarker{name, text, longitude * kKmlDegree, latitude * kKmlDegree};
}

class TrackKmlFile : public ::testing::Test
{
protected:
    std::string write(const std::string& text) { return folder.write("track.kml", text); }
    ulvo::testing::ScratchFolder folder;
};

TEST_F(TrackKmlFile, IndependentReadersTakeTheOutlineAndMarkers)
{
    // The first marker needs XML escapes, CSV quotes and characters of two and three UTF-8 bytes.
    // The second holds code points that XML 1.0 forbids, a lone surrogate among them; they must
    // vanish while the tab stays. The space after \xD800 also ends the hex escape, which would
    // otherwise take in any hex digits that follow.
    const std::vector<ryn::TrackKmlMarker> markers = {
        kmlMarker(L"Lap <1> & \"2\"", L"caf\u00e9 \u20ac", 11.5, -48.099),
        kmlMarker(L"ctl\x01\x1F\uFFFE\uFFFF\xD800 tab\tend", L"", 11.502, -48.1),
    };
    const std::string path = write(ryn::trackKml(kmlCircleTrack(8), markers));

    // With --noout a well-formed file prints nothing, so empty output and status 0 are expected
    // together, and a mere warning fails too.
    EXPECT_EQ(runTool("xmllint --nonet --noout '" + path + "' 2>&1"), std::make_pair(std::string(), 0));
    const std::string checker = ryn::testing::pythonFixturePath("views/track_kml_check.py");
    EXPECT_EQ(runTool("/usr/bin/python3 '" + checker + "' '" + path + "' 2>&1"),
              std::make_pair(std::string(), 0));

    // The -t switch asks gpsbabel for the track; the later call without it reads the waypoints,
    // which are the markers.
    const auto [points, pointsStatus] = runTool("gpsbabel -t -i kml -f '" + path + "' -o unicsv -F - 2>&1");
    ASSERT_EQ(pointsStatus, 0) << points;
    std::istringstream rows(points);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "No,Latitude,Longitude,Altitude");
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(std::getline(rows, row));
        int number = 0;
        double latitude = 0, longitude = 0;
        // Reading stops after the longitude, so the altitude column isn't looked at. The CSV has
        // six decimals, which rounds by up to 5e-7, hence the tolerance of 1e-6.
        ASSERT_EQ(std::sscanf(row.c_str(), "%d,%lf,%lf", &number, &latitude, &longitude), 3) << row;
        const double a = 2 * std::numbers::pi * i / 8;
        EXPECT_NEAR(latitude, -48.1 + 0.001 * std::cos(a), 1e-6) << row;
        EXPECT_NEAR(longitude, 11.5 + 0.002 * std::sin(a), 1e-6) << row;
    }
    // A ninth row would mean that a marker had slipped into the outline.
    EXPECT_FALSE(std::getline(rows, row)) << row;

    const auto [waypoints, waypointsStatus] =
        runTool("gpsbabel -i kml -f '" + path + "' -o unicsv -F - 2>&1");
    ASSERT_EQ(waypointsStatus, 0) << waypoints;
    // gpsbabel gives an empty description the name.
    EXPECT_EQ(waypoints, "No,Latitude,Longitude,Name,Altitude,Description\n"
                         "1,-48.099000,11.500000,\"Lap <1> & \"\"2\"\"\",0.0,\"caf\u00e9 \u20ac\"\n"
                         "2,-48.100000,11.502000,\"ctl tab\tend\",0.0,\"ctl tab\tend\"\n");
}

TEST(TrackKml, ExactTextOfAnEmptyTrackAndEscapes)
{
    // An empty track still gives a whole document with a LineString. The blanks between the
    // coordinate tags are part of the expected text, so a change of indentation shows here.
    EXPECT_EQ(ryn::trackKml(ryn::Track(), {}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                                               "  <Document>\n"
                                               "    <Placemark>\n"
                                               "       <name>Track</name>\n"
                                               "       <description></description>\n"
                                               "       <LineString>\n"
                                               "         <tessellate>1</tessellate>\n"
                                               "         <coordinates>          </coordinates> "
                                               "       </LineString>\n"
                                               "    </Placemark>\n"
                                               "  </Document>\n"
                                               "</kml>\n");
    // Characters beyond ASCII become hexadecimal references in capitals, as does 0x7F, which XML
    // allows. Forbidden controls, U+FFFE, U+FFFF and a lone surrogate are dropped, while tab,
    // carriage return and newline pass unchanged.
    const struct
    {
        const wchar_t* text;
        const char* expected;
    } cases[] = {
        {L"a<b>&", "a&lt;b&gt;&amp;"}, {L"\u00fc\U0001F600", "&#xFC;&#x1F600;"},
        {L"x\x01y\x7F", "xy&#x7F;"},   {L"\uFFFE\uFFFF\xDC00", ""},
        {L"\t\r\n", "\t\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::kmlText(c.text), c.expected) << c.expected;
}

TEST(TrackKml, MarkerPlacemarkText)
{
    ryn::Track track;
    ryn::TrackPoint point;
    point.longitude = -0.5 * kKmlDegree;
    point.latitude = 45.25 * kKmlDegree;
    track.points.push_back(point);
    // Eight decimals are written: 179.999999994 must round down to 179.99999999 and not up to 180.
    const std::string text = ryn::trackKml(track, {kmlMarker(L"M", L"d", 179.999999994, -90)});
    EXPECT_NE(text.find("<coordinates> -0.50000000,45.25000000,0\n         </coordinates> "),
              std::string::npos);
    // Ending the search text with the closing Document tag pins the order: marker placemarks
    // follow the track's.
    EXPECT_NE(text.find("<Placemark>\n<name>M</name>\n<description>d</description>\n<Point>\n"
                        "<coordinates>179.99999999,-90.00000000,0</coordinates>\n</Point>\n</Placemark>\n"
                        "  </Document>"),
              std::string::npos)
        << text;
}

} // namespace

namespace
{

constexpr std::int64_t kKmlSecond = 1'000'000'000;

ryn::testing::FakeChannelData kmlRadianChannel(const wchar_t* name, std::vector<double> values)
{
    ryn::testing::FakeChannelData channel =
        ryn::testing::fakeFixedRateChannel(name, kKmlSecond / 10, std::move(values));
    channel.units = ulvo::units::UnitID(L"rad", L"angle");
    return channel;
}

// 10 s at 10 Hz: longitude = 0.001 rad per second, latitude constant; no fix from 4 s to 6 s.
class TrackKmlMarkers : public ::testing::Test
{
protected:
    // The track's points have longitudes from -1 down to -11 and latitude 0.5, values the channels
    // don't hold. A marker placed from a channel therefore can't be mistaken for one placed from a
    // track point.
    void SetUp() override
    {
        std::vector<double> longitudes, latitudes, valid;
        for (int i = 0; i < 100; ++i)
        {
            longitudes.push_back(0.001 * i / 10.0);
            latitudes.push_back(0.8);
            // Samples 40 to 59 are invalid, that is 4.0 s to 5.9 s.
            valid.push_back(i >= 40 && i < 60 ? 0.0 : 1.0);
        }
        ryn::testing::TestLog log;
        log.duration = 10 * kKmlSecond;
        log.channels.push_back(kmlRadianChannel(L"Lon", longitudes));
        log.channels.push_back(kmlRadianChannel(L"Lat", latitudes));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Ok", kKmlSecond / 10, valid));
        file = context.open(log);
        context.awaitLoaded(file);
        track.params.longitudeChannel = L"Lon";
        track.params.latitudeChannel = L"Lat";
        track.params.gpsValidChannel = L"Ok";
        // With -2 the window is timeMin to timeMax, here 1 s to 8 s with both ends included.
        track.params.lapOrMode = -2;
        track.params.timeMin = ryn::TimeValue(kKmlSecond);
        track.params.timeMax = ryn::TimeValue(8 * kKmlSecond);
        for (int i = 0; i <= 10; ++i)
        {
            ryn::TrackPoint point;
            point.time = ryn::TimeValue(i * kKmlSecond);
            point.longitude = -1.0 - i;
            point.latitude = 0.5;
            track.points.push_back(point);
        }
    }

    void addMarker(std::int64_t time, const wchar_t* title, ryn::MarkerType type = ryn::MarkerType::Hand)
    {
        ryn::Marker marker(type, time);
        marker.title = title;
        // The division drops fractions: a marker at 5.5 s gets the message "at 5".
        marker.message = L"at " + std::to_wstring(time / kKmlSecond);
        file->addMarker(marker);
    }

    ryn::testing::TestLogContext context;
    ryn::LogFile* file = nullptr;
    ryn::Track track;
};

TEST_F(TrackKmlMarkers, WindowEndsTypeNamesAndTheTrackWhereNoFix)
{
    addMarker(0, L"start");
    addMarker(kKmlSecond / 2, L"before");
    addMarker(kKmlSecond, L"first");
    addMarker(5 * kKmlSecond + kKmlSecond / 2, L"no fix");
    // An untitled marker must come out under the name of its type.
    addMarker(8 * kKmlSecond, L"", ryn::MarkerType::Record);
    addMarker(9 * kKmlSecond, L"after");
    addMarker(3 * kKmlSecond, L"filtered");
    const auto all = [](const ryn::Marker& marker) { return marker.title != L"filtered"; };

    const std::vector<ryn::TrackKmlMarker> placed = ryn::trackKmlMarkers(track, *file, all);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].name, L"first");
    EXPECT_EQ(placed[0].description, L"at 1");
    EXPECT_NEAR(placed[0].longitude, 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(placed[0].latitude, 0.8);
    // The first track point at or after 5.5 s.
    EXPECT_EQ(placed[1].name, L"no fix");
    // Points lie at whole seconds, so 5.5 s leads to the one at 6 s, with longitude -1 - 6 = -7.
    EXPECT_EQ(placed[1].longitude, -7.0);
    EXPECT_EQ(placed[1].latitude, 0.5);
    EXPECT_EQ(placed[2].name, L"Record");
    EXPECT_NEAR(placed[2].longitude, 0.008, 1e-12);

    // Main layer, view and undefined lap settings give the window 0 to 0.
    for (const std::int32_t setting : {-4, -5, -6})
    {
        track.params.lapOrMode = setting;
        const std::vector<ryn::TrackKmlMarker> atZero = ryn::trackKmlMarkers(track, *file, all);
        ASSERT_EQ(atZero.size(), 1u) << setting;
        EXPECT_EQ(atZero[0].name, L"start");
    }
    // Without a latitude channel: no markers.
    track.params.lapOrMode = -2;
    // The window is back at 1 s to 8 s. The track's own points don't stand in for a missing
    // channel as they do for a missing fix.
    track.params.latitudeChannel = L"Missing";
    EXPECT_TRUE(ryn::trackKmlMarkers(track, *file, all).empty());
}

} // namespace

namespace
{

TEST_F(TrackKmlFile, WrittenWholeOrNotAtAll)
{
    ryn::Track track = kmlCircleTrack(4);
    // The writer refuses a track without this flag. It returns an error text, and an empty one
    // means success.
    track.builtFromGps = true;
    const std::string path = write("old");
    EXPECT_EQ(ryn::writeTrackKmlFile(ulvo::String::FromUTF8(path), track, {}), L"");
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), ryn::trackKml(track, {}));

    // A folder that takes no new file: the old one stays.
    const std::string locked = folder.write("locked/track.kml", "old");
    // Making a new file needs write permission on the folder, whereas the file in it keeps its own
    // permissions.
    std::filesystem::permissions(folder.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes over permission bits, so the write would succeed there.
    if (::geteuid() != 0)
    {
        EXPECT_EQ(ryn::writeTrackKmlFile(ulvo::String::FromUTF8(locked), track, {}),
                  L"Failed to write KML file.");
        std::ifstream kept(locked);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
    }
    EXPECT_EQ(ryn::writeTrackKmlFile(ulvo::String::FromUTF8(folder / "missing/track.kml"), track, {}),
              L"Failed to write KML file.");
    // Deleting files needs write permission on their folder, so it is given back before the
    // scratch folder is cleared away.
    std::filesystem::permissions(folder.path() / "locked", std::filesystem::perms::owner_all);

    track.builtFromGps = false;
    // This path was written without error above, so the refusal comes from the flag.
    EXPECT_EQ(ryn::writeTrackKmlFile(ulvo::String::FromUTF8(path), track, {}),
              L"The track is not built from GPS positions.");
}

} // namespace
