/*
 * Exports fake logs of GPS fixes with DoTheKmlExport and checks the file byte for byte, by
 * searching it, or by reading it back with xmllint and gpsbabel. The helpers build a log from
 * positions in degrees, and the fixture opens and loads it before handing out options that point
 * at out.kml in a scratch folder. The export returns an error text, which is empty on success.
 * Tests then set segments, units or altitude before exporting, and some count the files in the
 * folder to catch a leftover temporary one.
 */
#include "track_logkmlexport.h"

#include "views_datarangehandler.h"

#include "log_layer.h"
#include "log_logfilemodel.h"
#include "log_taskprogress.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace
{

using ryn::KmlExportOptions;
using ryn::KmlSegment;
using ryn::testing::TestLog;

// A tenth of a second in nanoseconds; sample i of a fake channel lies at i * kKmlTenth.
constexpr std::int64_t kKmlTenth = 100000000;
constexpr double kKmlRadian = std::numbers::pi / 180.0;

ryn::testing::FakeChannelData kmlChannel(const wchar_t* name, const std::vector<double>& values,
                                         const wchar_t* unit, const wchar_t* quantity)
{
    ryn::testing::FakeChannelData channel = ryn::testing::fakeFixedRateChannel(name, kKmlTenth, values);
    channel.units = ulvo::units::UnitID(unit, quantity);
    return channel;
}

// Positions in degrees, one fix each tenth of a second; altitude in metres when given.
TestLog kmlLog(const std::vector<std::pair<double, double>>& latLonDegrees,
               std::vector<double> altitudes = {})
{
    // The values are stored in radians although the caller gives degrees, so an export that forgot
    // to convert would fail the comparisons.
    std::vector<double> latitudes, longitudes, valid;
    for (const auto& [lat, lon] : latLonDegrees)
    {
        latitudes.push_back(lat * kKmlRadian);
        longitudes.push_back(lon * kKmlRadian);
        valid.push_back(1.0);
    }
    TestLog log;
    log.name = "kml.fake";
    log.channels.push_back(kmlChannel(L"Fix Lat", latitudes, L"rad", L"angle"));
    log.channels.push_back(kmlChannel(L"Fix Lon", longitudes, L"rad", L"angle"));
    // This channel stays at index 2, in front of the optional altitude, because a test replaces it
    // by that index.
    log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Fix Ok", kKmlTenth, valid));
    if (!altitudes.empty())
        log.channels.push_back(kmlChannel(L"Fix Alt", altitudes, L"m", L"distance"));
    log.duration = std::int64_t(latLonDegrees.size()) * kKmlTenth;
    return log;
}

// 150 m circles, 40 samples a lap.
std::vector<std::pair<double, double>> kmlCircle(int laps)
{
    std::vector<std::pair<double, double>> fixes;
    for (int i = 0; i < laps * 40; ++i)
    {
        const double a = 2 * std::numbers::pi * i / 40;
        // The divisors are roughly the metres in a degree of latitude and, at 51.5 degrees north,
        // of longitude. Sample 10 is a quarter turn on, at longitude -0.12 + 150 / 69200, about
        // -0.11783. Every lap runs over the same positions.
        fixes.push_back({51.5 + 150 * std::cos(a) / 111195.0, -0.12 + 150 * std::sin(a) / 69200.0});
    }
    return fixes;
}

// Sets the time range directly, so these segments can be exported without resolveKmlSegments.
KmlSegment timeSegment(const char* name, std::int64_t start, std::int64_t end, std::uint32_t colour)
{
    KmlSegment segment;
    segment.name = ulvo::String::FromUTF8(name);
    segment.timeRange = {ryn::TimeValue(start), ryn::TimeValue(end)};
    segment.colour = colour;
    return segment;
}

// Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as an empty
// string.
std::string readKmlFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns what the command printed, with "failed: " in front when its exit status is not zero. An
// empty result therefore means that it succeeded and printed nothing.
std::string runTool(const std::string& command)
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

class KmlExport : public ::testing::Test
{
protected:
    KmlExportOptions optionsFor(TestLog log)
    {
        // The counter keeps log names apart when one test opens several: "1kml.fake", then
        // "2kml.fake".
        log.name = std::to_string(++m_logs) + log.name;
        ryn::LogFile* file = project.open(log);
        // The samples must be loaded before an export reads them. EXPECT_TRUE is used because this
        // function returns a value, which rules out ASSERT_TRUE.
        EXPECT_TRUE(project.awaitLoaded(file));
        KmlExportOptions options;
        options.logSource = ryn::LogFilePtr(file);
        options.isCancelled = [] { return false; };
        options.trackParams.latitudeChannel = L"Fix Lat";
        options.trackParams.longitudeChannel = L"Fix Lon";
        options.trackParams.gpsValidChannel = L"Fix Ok";
        // The unit asked for differs from the radians held in the channels.
        options.trackParams.gpsUnits = ulvo::units::UnitID(L"deg", L"angle");
        options.outputPath = ulvo::String::FromUTF8(path);
        return options;
    }

    std::size_t filesInFolder() const
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }

    ryn::testing::TestLogContext project;
    ulvo::testing::ScratchFolder folder;
    // Initialised from folder, so it has to be declared after it.
    const std::string path = folder / "out.kml";

private:
    int m_logs = 0;
};

TEST_F(KmlExport, TwoSegmentsWriteStylesFirstInDegreesWithCrLf)
{
    // Coordinates are written with eight significant digits and no trailing zeros: 28.6478897565
    // becomes 28.64789 and -122.4194155 becomes -122.41942.
    KmlExportOptions options =
        optionsFor(kmlLog({{28.6478897565, -122.4194155}, {28.6, -122.4}, {28.5, -122.3}, {28.4, -122.2}}));
    options.name = L"A & B <1>";
    options.description = L"two\nlines";
    options.lineWidth = 2.5;
    // No altitude channel is set, so mode 2 writes relativeToGround with a height of 0.
    options.trackParams.altitudeMode = 2;
    // Both ends of a range count: 0 to one tenth takes in samples 0 and 1, and the second segment
    // samples 2 and 3.
    options.segments = {timeSegment("Lap 1", 0, kKmlTenth, 0xFF0000FF),
                        timeSegment("Lap 2", 2 * kKmlTenth, 3 * kKmlTenth, 0xFF000000)};
    ASSERT_EQ(ryn::DoTheKmlExport(options), L"");
    // All styles come before the first placemark, each placemark refers to its style by index, and
    // the line feed in the description turns into CR LF.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
        "<Document>\r\n"
        "<name>A &amp; B &lt;1&gt;</name>\r\n"
        "<description>two\r\nlines</description>\r\n"
        "<Style id=\"Segment0\">\r\n<LineStyle>\r\n<color>FF0000FF</color>\r\n<width>2.5</width>\r\n"
        "</LineStyle>\r\n<PolyStyle>\r\n<color>FF0000FF</color>\r\n</PolyStyle>\r\n</Style>\r\n"
        "<Style id=\"Segment1\">\r\n<LineStyle>\r\n<color>FF000000</color>\r\n<width>2.5</width>\r\n"
        "</LineStyle>\r\n<PolyStyle>\r\n<color>FF000000</color>\r\n</PolyStyle>\r\n</Style>\r\n"
        "<Placemark>\r\n<name>Lap 1</name>\r\n<styleUrl>#Segment0</styleUrl>\r\n<LineString>\r\n"
        "<extrude>1</extrude>\r\n<tessellate>1</tessellate>\r\n<altitudeMode>relativeToGround</"
        "altitudeMode>\r\n"
        "<coordinates>\r\n-122.41942,28.64789,0\r\n-122.4,28.6,0\r\n</coordinates>\r\n</LineString>\r\n"
        "</Placemark>\r\n"
        "<Placemark>\r\n<name>Lap 2</name>\r\n<styleUrl>#Segment1</styleUrl>\r\n<LineString>\r\n"
        "<extrude>1</extrude>\r\n<tessellate>1</tessellate>\r\n<altitudeMode>relativeToGround</"
        "altitudeMode>\r\n"
        "<coordinates>\r\n-122.3,28.5,0\r\n-122.2,28.4,0\r\n</coordinates>\r\n</LineString>\r\n"
        "</Placemark>\r\n"
        "</Document>\r\n</kml>\r\n";
    EXPECT_EQ(readKmlFile(path), expected);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(KmlExport, AbsoluteAltitudeAndRadianUnitsStillWriteDegrees)
{
    KmlExportOptions options = optionsFor(kmlLog({{10.0, 20.0}, {10.5, 20.5}}, {123.4567, 99.0}));
    options.trackParams.altitudeMode = 3;
    options.trackParams.altitudeChannel = L"Fix Alt";
    options.trackParams.gpsUnits = ulvo::units::UnitID(L"rad", L"angle");
    options.segments = {timeSegment("All", 0, kKmlTenth, 0xFF000000)};
    ASSERT_EQ(ryn::DoTheKmlExport(options), L"");
    // Longitude comes first, then latitude and altitude. The altitude has six significant digits,
    // so 123.4567 becomes 123.457. Asking for radians does not change the degrees in the file.
    EXPECT_NE(
        readKmlFile(path).find("<altitudeMode>absolute</altitudeMode>\r\n<coordinates>\r\n20,10,123.457\r\n"
                               "20.5,10.5,99\r\n</coordinates>"),
        std::string::npos);
}

// XML 1.0 has no place for most controls, U+FFFE/U+FFFF or surrogates: a reader refuses the file.
TEST(KmlText, DropsWhatXmlCannotCarryAndEscapesTheRest)
{
    // The input is plain text, so an existing "&amp;" is escaped once more. Tab, CR and LF stay
    // while other controls go, and quotes need no escape in element text. The last case puts a
    // whole code point into one wchar_t, which needs a 32-bit wchar_t.
    struct Case
    {
        std::wstring text;
        std::string kml;
    } cases[] = {
        {L"A & B <1>", "A &amp; B &lt;1&gt;"},     {L"&amp;", "&amp;amp;"},
        {L"\"quoted\" 'n'", "\"quoted\" 'n'"},     {std::wstring(L"a\x01\x1F\tb\rc\nd"), "a\tb\rc\nd"},
        {std::wstring(L"x\xFFFE\xFFFFy"), "xy"},   {std::wstring(1, wchar_t(0xD800)) + L"z", "z"},
        {L"\x00E9\x20AC", "\xC3\xA9\xE2\x82\xAC"}, {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ryn::toKmlText(ulvo::String(c.text)), c.kml) << c.kml;
    EXPECT_EQ(ryn::kmlColourText(0xFF0000FF), "FF0000FF");
    // The eight hex digits follow the value from its highest byte down and keep leading zeros, as
    // in 0A and 01.
    EXPECT_EQ(ryn::kmlColourText(0x80FF0A01), "80FF0A01");
    EXPECT_EQ(ryn::altitudeModeText(0), "");
}

TEST_F(KmlExport, LapsReadBackByXmllintAndGpsbabelInDegrees)
{
    const std::vector<std::pair<double, double>> fixes = kmlCircle(3);
    TestLog log = kmlLog(fixes);
    // Two markers divide the 120 samples into laps 0, 1 and 2 of 40 samples.
    log.lapMarkers = {40 * kKmlTenth, 80 * kKmlTenth};
    KmlExportOptions options = optionsFor(log);
    // The control character has to be dropped on export, or xmllint would reject the file.
    options.name = std::wstring(L"bad\x0001name");
    project.model().getLayers().setMainLayer(options.logSource.get(), 1);
    for (int lap = 0; lap < 3; ++lap)
    {
        KmlSegment segment;
        segment.name = ulvo::String::Format(L"Lap %d", lap);
        segment.dataRange.mode = DataRangeMode::Lap;
        segment.dataRange.lap = lap;
        options.segments.push_back(segment);
    }
    ryn::DataRangeHandler handler;
    handler.setContext(&project);
    // Turns the lap numbers into time ranges. It has to run before the export, which refuses an
    // empty range.
    ryn::resolveKmlSegments(options, handler);
    ASSERT_LT(options.segments[1].timeRange.start, options.segments[1].timeRange.end);
    ASSERT_EQ(ryn::DoTheKmlExport(options), L"");
    EXPECT_EQ(runTool("xmllint --nonet --noout '" + path + "' 2>&1"), "");
    // The transform turns the track points into waypoints, so that the CSV has a line for each.
    const std::string csv =
        runTool("gpsbabel -i kml -f '" + path + "' -x transform,wpt=trk -o unicsv -F - 2>&1");
    ASSERT_EQ(csv.rfind("failed", 0), std::string::npos) << csv;
    std::istringstream lines(csv);
    std::string line;
    // Skips the header line of the CSV.
    std::getline(lines, line);
    std::size_t read = 0;
    while (std::getline(lines, line))
    {
        double lat = 0, lon = 0;
        int number = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf", &number, &lat, &lon), 3) << line;
        bool found = false;
        // Compares with every fix and not by index, as the number of samples at the lap boundaries
        // is left open. Rounding to six decimals in the file and again in gpsbabel can add up to
        // 1e-6, just inside the tolerance.
        for (const auto& [fixLat, fixLon] : fixes)
            found = found || (std::abs(lat - fixLat) < 1.5e-6 && std::abs(lon - fixLon) < 1.5e-6);
        EXPECT_TRUE(found) << line;
        ++read;
    }
    // Allows for one missing sample a lap: at least 117 of 120.
    EXPECT_GE(read, fixes.size() - 3);
}

TEST_F(KmlExport, FailuresLeaveTheDestinationAndNoTemporaryFile)
{
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before any export starts.
    std::ofstream(path) << "previous";
    struct Case
    {
        const char* name;
        // Applied to options that are otherwise valid, so each case has a single cause of failure.
        std::function<void(KmlExportOptions&)> change;
        const wchar_t* error;
    } cases[] = {
        {"empty range", [](KmlExportOptions& o) { o.segments[0].timeRange = {}; },
         L"Track Error: Empty time range"},
        {"absolute without altitude", [](KmlExportOptions& o) { o.trackParams.altitudeMode = 3; },
         L"Track Error: Invalid Altitude Channel"},
        {"cancel in segment 2",
         [](KmlExportOptions& o)
         {
             // The counter is held by pointer so that copies of the function share one count.
             // Calls 1 to 45 return false and the 46th cancels; with some 40 samples a segment, a
             // check for each sample reaches that in the second.
             auto calls = std::make_shared<int>(0);
             o.isCancelled = [calls] { return ++*calls > 45; };
         },
         L"Track Error: User cancelled."},
    };
    for (const Case& c : cases)
    {
        KmlExportOptions options = optionsFor(kmlLog(kmlCircle(2)));
        options.segments = {timeSegment("One", 0, 40 * kKmlTenth, 0xFF000000),
                            timeSegment("Two", 40 * kKmlTenth, 80 * kKmlTenth, 0xFF000000)};
        c.change(options);
        EXPECT_EQ(ryn::DoTheKmlExport(options), c.error) << c.name;
        // A failed export must neither empty nor replace the file that was there.
        EXPECT_EQ(readKmlFile(path), "previous") << c.name;
        EXPECT_EQ(filesInFolder(), 1u) << c.name;
    }
    KmlExportOptions options = optionsFor(kmlLog(kmlCircle(1)));
    options.segments = {timeSegment("One", 0, 40 * kKmlTenth, 0xFF000000)};
    // The directory does not exist, so the export already fails at its temporary file.
    options.outputPath = ulvo::String::FromUTF8(folder / "missing/out.kml");
    EXPECT_EQ(ryn::DoTheKmlExport(options), L"Failed to write temporary file.");
}

TEST_F(KmlExport, SegmentWithoutValidSamplesWritesAnEmptyLineStringAndProgressReachesTheEnd)
{
    TestLog log = kmlLog(kmlCircle(1));
    // Marks all 40 samples as invalid while the positions themselves stay good.
    log.channels[2] = ryn::testing::fakeFixedRateChannel(L"Fix Ok", kKmlTenth, std::vector<double>(40, 0.0));
    KmlExportOptions options = optionsFor(log);
    options.segments = {timeSegment("Invalid", 0, 40 * kKmlTenth, 0xFF000000)};
    ryn::TaskProgress progress(L"Exporting KML");
    options.progress = &progress;
    ASSERT_EQ(ryn::DoTheKmlExport(options), L"");
    // A segment without usable samples is no error: its line string is written with nothing
    // between the coordinates tags.
    EXPECT_NE(readKmlFile(path).find("<coordinates>\r\n</coordinates>\r\n"), std::string::npos);

    KmlExportOptions valid = optionsFor(kmlLog(kmlCircle(1)));
    valid.segments = {timeSegment("A", 0, 20 * kKmlTenth, 0),
                      timeSegment("B", 20 * kKmlTenth, 39 * kKmlTenth, 0)};
    // The same progress object serves a second export, which has two segments and must still end
    // at the full 1000.
    valid.progress = &progress;
    ASSERT_EQ(ryn::DoTheKmlExport(valid), L"");
    EXPECT_EQ(progress.task()->progress(), 1000);
}

} // namespace
