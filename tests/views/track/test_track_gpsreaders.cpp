/*
 * The GPX and KML readers are checked in two ways. Seeded random files go through our reader and
 * through a Python script based on ElementTree, and both results are flattened into tab-separated
 * records and compared field by field. Short handwritten snippets then pin the edges: names in
 * pieces, misplaced elements, odd numbers, rejected input, encodings and coordinate tuples. Files
 * give angles in degrees while the imported points hold radians, so expected angles are scaled by
 * kDegree; elevations are compared unscaled.
 */
#include "track_gpsfilereader.h"
#include "track_xmltext.h"

#include "python_oracle.h"
#include "scratch_folder.h"

#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Multiplying by this turns the degrees written in a test into the radians the readers store.
constexpr double kDegree = ryn::kGpsRadiansPerDegree;

// Without `good`, a rejected file fails the test at once; with it, the verdict goes to the caller.
// The data comes back in both cases, so tests can look at what was read before a rejection. An
// exception from the reader passes through and the data is lost with it.
ryn::GPSImportDataPtr readGpxText(const std::string& bytes, bool* good = nullptr)
{
    ryn::GPSImportDataPtr data(new ryn::GPSImportData);
    std::istringstream input(bytes);
    const bool read = ryn::readGpx(input, *data);
    if (good)
        *good = read;
    else
        EXPECT_TRUE(read) << bytes;
    return data;
}

// Follows the same contract as readGpxText, for KML.
ryn::GPSImportDataPtr readKmlText(const std::string& bytes, bool* good = nullptr)
{
    ryn::GPSImportDataPtr data(new ryn::GPSImportData);
    std::istringstream input(bytes);
    const bool read = ryn::readKml(input, *data);
    if (good)
        *good = read;
    else
        EXPECT_TRUE(read) << bytes;
    return data;
}

std::string utf8(const ulvo::String& text)
{
    return ulvo::toUtf8(text);
}

// ---- files written here, read by our readers and by ElementTree ----

// The names the files give, in the forms a file may spell them; each with what it reads as.
const char* const kNames[] = {
    "Start",
    "Ring &amp; Loop",
    "&lt;Pit&gt; &#233;&#x1F600;",
    "<![CDATA[C & D <x>]]>",
    "Sta<!-- split -->rt",
    "Turn &quot;1&quot;",
};

// Returns raw markup to be inserted unescaped. It fits only between tags, since a comment or a
// CDATA section cannot stand inside an attribute value.
std::string pickName(std::mt19937& random)
{
    return kNames[random() % std::size(kNames)];
}

// Draws a value between low and high, then one of four spellings: plain, with an explicit sign,
// with an exponent, or padded with spaces. For instance 12.5 may come out as "+12.500000" or
// "1.250000000e+01".
std::string angle(std::mt19937& random, double low, double high)
{
    const double value = low + (high - low) * std::uniform_real_distribution<double>(0, 1)(random);
    char text[64];
    switch (random() % 4)
    {
    case 0:
        std::snprintf(text, sizeof text, "%.7f", value);
        break;
    case 1:
        std::snprintf(text, sizeof text, "%+.6f", value);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%.9e", value);
        break;
    default:
        std::snprintf(text, sizeof text, " %.5f ", value);
    }
    return text;
}

std::string elevation(std::mt19937& random)
{
    char text[64];
    // The second form wraps the number in line breaks and spaces, so the readers have to trim
    // element text as well as attributes.
    std::snprintf(text, sizeof text, random() % 2 ? "%.1f" : "\n   %.3f\n  ",
                  std::uniform_real_distribution<double>(-20, 900)(random));
    return text;
}

// Writes one point with both quote styles in the same tag. The time and comment never reach the
// compared records; they are there for the reader to step over without disturbing the name or
// elevation.
std::string gpxPoint(std::mt19937& random, const char* tag, bool named)
{
    std::string point = std::string("<") + tag + " lat=\"" + angle(random, -60, 60) + "\" lon='" +
                        angle(random, -179, 179) + "'>";
    // About one point in three has no elevation, so the value used for a missing one is compared
    // too.
    if (random() % 3 != 0)
        point += "<ele>" + elevation(random) + "</ele>";
    point += "<time>2024-05-01T10:00:00Z</time>";
    if (named)
        point += "<name>" + pickName(random) + "</name><cmt>a comment</cmt>";
    return point + "</" + tag + ">\n";
}

// The version decides where the document name stands: inside metadata for 1.1, directly under gpx
// for 1.0. A seed repeats a file within one build only, because C++ leaves open the order of draws
// inside one expression. That does no harm, as both readers get the same text.
std::string gpxFile(bool version11, unsigned seed)
{
    std::mt19937 random(seed);
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    file += version11 ? "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPS/1/1\">\n"
                        "<metadata><name>" +
                            pickName(random) +
                            "</name><desc>laps</desc>"
                            "<time>2024-05-01</time></metadata>\n"
                      : "<gpx version=\"1.0\" creator=\"test\" xmlns=\"http://www.topografix.com/GPS/1/0\">\n"
                        "<name>" +
                            pickName(random) + "</name><time>2024-05-01</time>\n";
    for (int i = 0; i < 6; ++i)
        file += gpxPoint(random, "wpt", true);
    for (int r = 0; r < 2; ++r)
    {
        file += "<rte><name>" + pickName(random) + "</name><!-- a route -->\n";
        // Points 0, 5 and 10 carry names. Records of route points leave names out, but the route's
        // own name is compared, so a point name leaking into it would show.
        for (int i = 0; i < 12; ++i)
            file += gpxPoint(random, "rtept", i % 5 == 0);
        file += "</rte>\n";
    }
    for (int t = 0; t < 3; ++t)
    {
        file += "<trk><name>" + pickName(random) + "</name><desc>lap</desc>";
        if (version11)
            file += "<extensions><colour>red</colour></extensions>";
        // The tracks get 2, 3 and 4 segments, and inside a track the segments grow from 25 points
        // by 7 each, so swapped or merged segments change the recorded counts.
        for (int s = 0; s < 2 + t; ++s)
        {
            file += "<trkseg>\n";
            for (int i = 0; i < 25 + 7 * s; ++i)
                file += gpxPoint(random, "trkpt", false);
            file += "</trkseg>\n";
        }
        file += "</trk>\n";
    }
    return file + "</gpx>\n";
}

// KML puts longitude first, the reverse of the order in gpxPoint. The altitude is optional.
std::string kmlTuple(std::mt19937& random, bool altitude)
{
    std::string tuple = angle(random, -179, 179) + "," + angle(random, -60, 60);
    if (altitude)
        tuple += "," + elevation(random);
    // No white space inside a tuple.
    std::string packed;
    // White space separates tuples in KML, so the padding that angle() and elevation() may add has
    // to go: " 8.50000 ,47.3" becomes "8.50000,47.3".
    for (char c : tuple)
        if (c != ' ' && c != '\n')
            packed += c;
    return packed;
}

// Builds two folders, each with four point placemarks and one line of 30 tuples. The folders have
// names of their own, which must not end up on the points or the document.
std::string kmlFile(unsigned seed)
{
    std::mt19937 random(seed);
    std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
        "<Document><name>" +
        pickName(random) + "</name>\n";
    for (int f = 0; f < 2; ++f)
    {
        file += "<Folder><name>Folder " + std::to_string(f) + "</name><open>1</open>\n";
        for (int p = 0; p < 4; ++p)
        {
            // Even placemarks give the name before the point, odd ones after it. The position
            // matters to the reader, which names a point only from what it has already seen.
            const bool nameFirst = p % 2 == 0;
            file += "<Placemark>";
            if (nameFirst)
                file += "<name>" + pickName(random) + "</name><description>here</description>";
            // Placemarks 0 and 3 leave the altitude out.
            file += "<Point><extrude>0</extrude><coordinates>" + kmlTuple(random, p % 3 != 0) +
                    "</coordinates></Point>";
            if (!nameFirst)
                file += "<name>" + pickName(random) + "</name>";
            file += "</Placemark>\n";
        }
        file += "<Placemark><name>" + pickName(random) +
                "</name><LineString><tessellate>1</tessellate>"
                "<coordinates>\n";
        // One tuple per line with deep indentation; each fourth one, starting with the first, has
        // no altitude.
        for (int i = 0; i < 30; ++i)
            file += "      " + kmlTuple(random, i % 4 != 0) + "\n";
        file += "    </coordinates></LineString></Placemark>\n</Folder>\n";
    }
    return file + "</Document></kml>\n";
}

// 17 significant digits are enough to bring a double back unchanged, so printing adds no error to
// the comparison.
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The field order is kind, optional name, latitude, longitude, elevation. Tabs separate the
// fields, which works because none of the names in kNames holds one.
std::string pointLine(const char* kind, const ryn::GpsImportPoint& point, bool named)
{
    std::string line = kind;
    if (named)
        line += "\t" + utf8(point.name);
    return line + "\t" + number(point.latitude) + "\t" + number(point.longitude) + "\t" +
           number(point.elevation);
}

// Flattens the imported data in a fixed order: document, waypoints, routes, tracks. The oracle's
// records have to come in the same order, since they are matched by position. Each route, track
// and segment is preceded by its count, because a point that moved to a neighbouring segment would
// leave the total number of lines unchanged.
std::vector<std::string> ourLines(const ryn::GPSImportData& data)
{
    std::vector<std::string> lines{"doc\t" + utf8(data.name)};
    for (const ryn::GpsImportPoint& point : data.waypoints)
        lines.push_back(pointLine("wpt", point, true));
    for (const auto& route : data.routes)
    {
        lines.push_back("rte\t" + utf8(route->name) + "\t" + std::to_string(route->points.size()));
        for (const ryn::GpsImportPoint& point : route->points)
            lines.push_back(pointLine("pt", point, false));
    }
    for (const auto& track : data.tracks)
    {
        lines.push_back("trk\t" + utf8(track->name) + "\t" + std::to_string(track->segments.size()));
        for (const auto& segment : track->segments)
        {
            lines.push_back("seg\t" + std::to_string(segment->size()));
            for (const ryn::GpsImportPoint& point : *segment)
                lines.push_back(pointLine("pt", point, false));
        }
    }
    return lines;
}

// Splits at tabs and keeps empty fields, so a document without a name, "doc\t", still gives two
// fields.
std::vector<std::string> fields(const std::string& line)
{
    // Starting with one empty string makes back() valid from the first character.
    std::vector<std::string> result(1);
    for (char c : line)
        if (c == '\t')
            result.emplace_back();
        else
            result.back() += c;
    return result;
}

// Accepts a text only if the conversion uses all of it, so "12abc" is not a number. The empty text
// is ruled out separately, because there the end pointer also stands on the terminator.
bool readsAsNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// Numbers are compared by value and other fields as text, since two programs may print the same
// double differently.
void expectSameRecords(const std::vector<std::string>& ours, const std::vector<std::string>& oracle)
{
    // Fatal, as the loop reads both lists at the same index.
    ASSERT_EQ(ours.size(), oracle.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        const std::vector<std::string> a = fields(ours[i]);
        const std::vector<std::string> b = fields(oracle[i]);
        ASSERT_EQ(a.size(), b.size()) << ours[i] << " / " << oracle[i];
        for (std::size_t f = 0; f < a.size(); ++f)
        {
            double x = 0, y = 0;
            // Field 0 is the record kind and is compared as text. The tolerance is relative above
            // 1 and absolute below: an elevation of 900 may differ by 9e-10, an angle of 0.5 by
            // 1e-12. Counts take this path too, and a difference of one is far outside it.
            if (f > 0 && readsAsNumber(a[f], x) && readsAsNumber(b[f], y))
                EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::abs(y))) << "line " << i << ": " << ours[i];
            else
                EXPECT_EQ(a[f], b[f]) << "line " << i;
        }
    }
}

class GpsTrackOracle : public ::testing::Test
{
protected:
    // Runs before each test of the fixture. A fatal failure here keeps the test body from running,
    // so a machine without Python reports a failure instead of a pass.
    void SetUp() override
    {
        ASSERT_EQ(std::system("/usr/bin/python3 -c 'import xml.etree.ElementTree' >/dev/null 2>&1"), 0)
            << "no python3 (scripts/install-deps.sh installs it)";
    }

    // Gives both readers the same bytes: the oracle gets them as a file on disk, our reader as a
    // string in memory. `kind` is the file extension, the oracle's first argument and the choice
    // of reader.
    void compare(const char* kind, const std::string& file)
    {
        const std::string path = m_folder.write(std::string("track.") + kind, file);
        const std::vector<std::string> oracle =
            ryn::testing::runPythonOracle("views/gps_track_oracle.py", std::string(kind) + " " + path, "");
        // Stops before the comparison when the oracle printed nothing, which points at the script
        // and not at our reader.
        ASSERT_FALSE(oracle.empty());
        // The std::string makes this a comparison of contents; two char pointers would compare
        // addresses.
        const ryn::GPSImportDataPtr data = kind == std::string("gpx") ? readGpxText(file) : readKmlText(file);
        expectSameRecords(ourLines(*data), oracle);
    }

    // The test framework creates a new fixture object for each test, so this folder object is not
    // shared between tests.
    ulvo::testing::ScratchFolder m_folder;
};

TEST_F(GpsTrackOracle, Gpx10AgreesWithElementTree)
{
    for (unsigned seed : {1u, 2u, 3u})
        compare("gpx", gpxFile(false, seed));
}

TEST_F(GpsTrackOracle, Gpx11AgreesWithElementTree)
{
    for (unsigned seed : {4u, 5u, 6u})
        compare("gpx", gpxFile(true, seed));
}

TEST_F(GpsTrackOracle, KmlAgreesWithElementTree)
{
    for (unsigned seed : {7u, 8u, 9u})
        compare("kml", kmlFile(seed));
}

// ---- the builders' own edges ----

TEST(GpxDocumentBuilder, DocumentNameUnderGpxOrMetadata)
{
    // These snippets declare no namespace, unlike the generated files, and the elements are still
    // recognised.
    EXPECT_EQ(readGpxText("<gpx version='1.0'><name>Ten</name></gpx>")->name, "Ten");
    const auto data = readGpxText("<gpx version='1.1'><metadata><name>Eleven</name><desc>d</desc>"
                                  "<time>t</time></metadata></gpx>");
    EXPECT_EQ(data->name, "Eleven");
    EXPECT_EQ(data->description, "d");
    EXPECT_EQ(data->time, "t");
}

TEST(GpxDocumentBuilder, WaypointInRadiansWithElevationAndName)
{
    // A self-closing element has no content to wait for, yet it must still produce a waypoint.
    auto data = readGpxText("<gpx><wpt lat='47.5' lon='8.25'/></gpx>");
    ASSERT_EQ(data->waypoints.size(), 1u);
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 47.5 * kDegree);
    EXPECT_DOUBLE_EQ(data->waypoints[0].longitude, 8.25 * kDegree);

    data = readGpxText("<gpx><wpt lat=\"52.5\" lon=\"-1.25\"><ele>100</ele><name>Start</name>"
                       "<cmt>c</cmt><desc>d</desc></wpt></gpx>");
    ASSERT_EQ(data->waypoints.size(), 1u);
    const ryn::GpsImportPoint& point = data->waypoints[0];
    EXPECT_DOUBLE_EQ(point.latitude, 52.5 * kDegree);
    EXPECT_DOUBLE_EQ(point.longitude, -1.25 * kDegree);
    EXPECT_EQ(point.elevation, 100);
    EXPECT_EQ(point.name, "Start");
    EXPECT_EQ(point.comment, "c");
    EXPECT_EQ(point.description, "d");
    EXPECT_TRUE(data->routes.empty());
    EXPECT_TRUE(data->tracks.empty());
}

TEST(GpxDocumentBuilder, TextsInPiecesJoinAndPointsOutOfPlaceAreDropped)
{
    // Two name elements append to each other, and a comment inside a name does not split it. The
    // trkpt directly under trk, the rtept outside a rte and the trkseg outside a trk have no valid
    // parent, so only the point at 2, 3 remains.
    const auto data =
        readGpxText("<gpx><trk><name>Ring</name><name> Loop</name>"
                    "<trkpt lat='1' lon='1'/>"
                    "<trkseg><trkpt lat='2' lon='3'><name>A<!-- x -->B</name></trkpt></trkseg></trk>"
                    "<rtept lat='4' lon='5'/><trkseg/></gpx>");
    ASSERT_EQ(data->tracks.size(), 1u);
    EXPECT_EQ(data->tracks[0]->name, "Ring Loop");
    ASSERT_EQ(data->tracks[0]->segments.size(), 1u);
    ASSERT_EQ(data->tracks[0]->segments[0]->size(), 1u);
    EXPECT_EQ(data->tracks[0]->segments[0]->front().name, "AB");
    EXPECT_DOUBLE_EQ(data->tracks[0]->segments[0]->front().latitude, 2 * kDegree);
    EXPECT_TRUE(data->routes.empty());
    EXPECT_TRUE(data->waypoints.empty());
}

TEST(GpxDocumentBuilder, UnknownAndPrefixedElementsAreIgnored)
{
    // Element names match exactly, including prefix and case, and a name below extensions is not
    // the document's. The elevation stays 0 because `ele` counts as an element, not as an
    // attribute.
    const auto data = readGpxText("<gpx><gpx:name>no</gpx:name><Name>no</Name><extensions><name>no</name>"
                                  "</extensions><wpt lat='1' lon='2' ele='3'><geoidheight>7</geoidheight>"
                                  "<time>x</time></wpt></gpx>");
    EXPECT_EQ(data->name, "");
    ASSERT_EQ(data->waypoints.size(), 1u);
    EXPECT_EQ(data->waypoints[0].elevation, 0);
}

TEST(GpxDocumentBuilder, NumbersTrimmedOrEmptyOrNot)
{
    // Three rules at once: surrounding spaces are trimmed, an empty value reads as 0, and a number
    // followed by other text keeps its leading part, so " 12abc" gives 12.
    auto data = readGpxText("<gpx><wpt lat=' 47.5 ' lon=''><ele> 12abc</ele></wpt></gpx>");
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 47.5 * kDegree);
    EXPECT_EQ(data->waypoints[0].longitude, 0);
    EXPECT_EQ(data->waypoints[0].elevation, 12);
    // The reader is called directly so that this object outlives the exception. Two points are
    // expected afterwards, which means the second is already in the list when its latitude fails
    // to convert.
    ryn::GPSImportData partial;
    std::istringstream input("<gpx><wpt lat='1' lon='2'/><wpt lat='north' lon='2'/></gpx>");
    try
    {
        ryn::readGpx(input, partial);
        FAIL() << "no exception";
    }
    catch (const ulvo::BadStringConversion& error)
    {
        // The message quotes the text that failed, so the exact wording is part of what is
        // checked.
        EXPECT_STREQ(error.what(), "Converting: \"north\" to type: double");
    }
    // What came before the bad number stays.
    EXPECT_EQ(partial.waypoints.size(), 2u);
}

// A decimal comma in the program's locale does not change how a file's numbers read.
TEST(GpxDocumentBuilder, NumbersReadInTheClassicLocale)
{
    // Narrow and wide characters have separate facets, so both are replaced to cover a conversion
    // through either kind of stream.
    struct CommaPoint : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    struct WideCommaPoint : std::numpunct<wchar_t>
    {
        wchar_t do_decimal_point() const override { return L','; }
    };
    // The locale takes ownership of the two facets, hence no delete. The previous global locale is
    // kept so it can be put back.
    const std::locale previous = std::locale::global(
        std::locale(std::locale(std::locale::classic(), new CommaPoint), new WideCommaPoint));
    // If the comma counted as the decimal sign, 47.5 would stop at 47 and "1,5" would give 1.5. In
    // the classic locale the comma ends the number, leaving 1.
    const auto data = readGpxText("<gpx><wpt lat='47.5' lon='8.25x'><ele>1,5</ele></wpt></gpx>");
    // Restored before the checks, so they and later tests run under the usual locale.
    std::locale::global(previous);
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 47.5 * kDegree);
    EXPECT_DOUBLE_EQ(data->waypoints[0].longitude, 8.25 * kDegree);
    EXPECT_EQ(data->waypoints[0].elevation, 1);
}

// The quick way through plain numbers reads exactly as the general conversion.
TEST(GpxDocumentBuilder, PlainNumbersReadAsTheGeneralConversion)
{
    // The entries carry no expected values; the general conversion supplies them below. They cover
    // signs, exponents, trailing text, missing digits and the limits of double. 9007199254740993
    // is 2^53 + 1, which a double cannot hold, so it tests rounding, and 1e400 is beyond the
    // largest double.
    std::vector<std::string> texts = {"47.5",
                                      " 47.5 ",
                                      "+8.25",
                                      "-0",
                                      "1e3",
                                      "1E-3",
                                      "4.75e+1",
                                      "0001.5000",
                                      "47.5ab",
                                      "5.",
                                      ".5",
                                      "1e",
                                      "1e400",
                                      "0x10",
                                      "",
                                      "nan",
                                      "-",
                                      "\t-12\n",
                                      "0.1",
                                      "-.",
                                      "+",
                                      "1.2.3",
                                      "12345678901234567",
                                      "9007199254740993",
                                      "123456789012345678901234567890",
                                      "2.2250738585072014e-308"};
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i)
    {
        char text[64];
        // Between 0 and 11 decimals, so some texts have no decimal point at all.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 12),
                      std::uniform_real_distribution<double>(-400, 400)(random));
        texts.push_back(text);
    }
    for (const std::string& ascii : texts)
    {
        const char* text = ascii.c_str();
        // Copying char by char is a valid conversion only because these texts are ASCII.
        const std::u16string units(ascii.begin(), ascii.end());
        double general = 0;
        bool generalThrows = false;
        try
        {
            // The reference result: trim both ends, then convert. Either both ways throw or both
            // give exactly the same value. Since NaN never equals itself, "nan" can pass only by
            // throwing.
            ulvo::String trimmed(text);
            general = trimmed.trimLeft().trimRight().toDouble();
        }
        catch (const ulvo::BadStringConversion&)
        {
            generalThrows = true;
        }
        if (generalThrows)
        {
            EXPECT_THROW(ryn::xmlNumber(units, true), ulvo::BadStringConversion) << text;
        }
        else
        {
            EXPECT_EQ(ryn::xmlNumber(units, true), general) << text;
        }
    }
}

TEST(GpxDocumentBuilder, ReferencesFromTheFixedTableOnly)
{
    // No DTD is read: an entity it would declare stays as written, and so does an unknown one.
    const auto data = readGpxText("<!DOCTYPE gpx SYSTEM \"file:///etc/passwd\">"
                                  "<gpx><name>&eacute;&amp;&#x41;&#66;&xxe;</name>"
                                  "<wpt lat='&#52;7' lon='1'><name><![CDATA[&amp;]]></name></wpt></gpx>");
    // Named, hexadecimal and decimal references all decode: 0x41 is A and 66 is B.
    EXPECT_EQ(data->name, L"\u00E9&AB&xxe;");
    // References decode in attributes as well: &#52; is the digit 4, so the latitude reads as 47.
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 47 * kDegree);
    // CDATA content is literal, so the reference inside it stays as five characters.
    EXPECT_EQ(data->waypoints[0].name, "&amp;");
    // An internal subset ends the declaration at its first '>', and what follows is rejected.
    bool good = true;
    readGpxText("<!DOCTYPE gpx [<!ENTITY x \"boom\">]><gpx><name>&x;</name></gpx>", &good);
    EXPECT_FALSE(good);
}

TEST(GpxDocumentBuilder, EmptyOrWhiteSpaceStreams)
{
    // An empty stream is rejected, while one holding only white space is accepted and gives no
    // data.
    bool good = true;
    readGpxText("", &good);
    EXPECT_FALSE(good);
    EXPECT_TRUE(readGpxText(" \n\t")->waypoints.empty());
}

TEST(GpxDocumentBuilder, RejectedHalfwayKeepsWhatWasRead)
{
    bool good = true;
    // The unquoted attribute ends the reading with a false result, not an exception. The point it
    // belongs to is already in the list, which makes two.
    const auto data = readGpxText("<gpx><wpt lat='1' lon='2'/><wpt lat='3' lon=4/></gpx>", &good);
    EXPECT_FALSE(good);
    EXPECT_EQ(data->waypoints.size(), 2u);
}

// Broken UTF-8 costs one U+FFFD per byte and reading goes on: FF gives one, C0 AF two, ED A0 80
// three. The literals in that check are split because b and c are hex digits and would otherwise
// be taken into the escape before them.
TEST(GpsTrackFile, EncodingsOfTheFile)
{
    // Covers one, two and four UTF-8 bytes; the last character needs a surrogate pair in UTF-16.
    const std::u16string name = u"R\u00E9\U0001F600";
    // Writes a byte order mark and then each unit in the chosen order, so "g" is 00 67 in big
    // endian and 67 00 in little endian. The braces build two-character strings, which keeps the
    // zero bytes.
    const auto utf16 = [&](bool big)
    {
        const std::u16string text = u"<gpx><name>" + name + u"</name></gpx>";
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text)
        {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const ulvo::String expected(L"R\u00E9\U0001F600");
    EXPECT_EQ(readGpxText(utf16(false))->name, expected);
    EXPECT_EQ(readGpxText(utf16(true))->name, expected);
    EXPECT_EQ(readGpxText("\xEF\xBB\xBF<gpx><name>R\xC3\xA9\xF0\x9F\x98\x80</name></gpx>")->name, expected);
    // A byte that starts no sequence, an overlong form and an encoded surrogate.
    EXPECT_EQ(readGpxText("<gpx><name>a\xFF"
                          "b\xC0\xAF"
                          "c\xED\xA0\x80</name></gpx>")
                  ->name,
              ulvo::String(L"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD"));
}

// Files are decoded in pieces: sequences cut by a piece's end still decode whole.
TEST(GpsTrackFile, EncodingsAcrossLongFiles)
{
    std::wstring name;
    std::string utf8Name;
    // Characters of 2, 4 and 3 bytes repeat, 9 bytes a round, which makes 90,000 bytes of name.
    for (int i = 0; i < 30000; ++i)
    {
        name += i % 3 == 0 ? L"\u00E9" : i % 3 == 1 ? L"\U0001F600" : L"\u20AC";
        utf8Name += i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "\xF0\x9F\x98\x80" : "\xE2\x82\xAC";
    }
    // The leading spaces shift the whole text by 0, 1 or 2 bytes, so a cut at a fixed offset falls
    // at a different place in a sequence each time.
    for (const std::string prefix : {"", " ", "  "})
        EXPECT_EQ(readGpxText(prefix + "<gpx><name>" + utf8Name + "</name></gpx>")->name, ulvo::String(name))
            << prefix.size();
    std::string utf16 = "\xFF\xFE";
    const std::string text = " <gpx><name>" + utf8Name + "</name></gpx>";
    const ulvo::String wide = ulvo::String::FromUTF8(text.data(), text.size());
    for (const wchar_t c : std::wstring(wide.wc_str()))
    {
        const auto put = [&utf16](unsigned unit)
        {
            utf16 += static_cast<char>(unit & 0xFF);
            utf16 += static_cast<char>(unit >> 8);
        };
        // Splits a character above U+FFFF into a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // whose upper bits give D83D and lower ten bits DE00. Where wchar_t has 16 bits the pair
        // is already split and goes through the other branch.
        if (c >= 0x10000)
        {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            put(static_cast<unsigned>(c));
    }
    EXPECT_EQ(readGpxText(utf16)->name, ulvo::String(name));
}

TEST(KmlDocumentBuilder, PointsTakeThePlacemarkNameGivenBeforeThem)
{
    // Names occur at four levels here. The document's goes to the data, the folder's is ignored,
    // and a placemark's reaches only a point that follows it.
    const auto data = readKmlText("<kml><Document><name>Doc</name><description>D</description>"
                                  "<Folder><name>ignored</name>"
                                  "<Placemark><name>First</name><description>one</description>"
                                  "<Point><coordinates>-1.5,52.1</coordinates></Point></Placemark>"
                                  "<Placemark><Point><coordinates>1,2</coordinates></Point><name>Late</name>"
                                  "</Placemark></Folder></Document></kml>");
    EXPECT_EQ(data->name, "Doc");
    EXPECT_EQ(data->description, "D");
    ASSERT_EQ(data->waypoints.size(), 2u);
    EXPECT_EQ(data->waypoints[0].name, "First");
    EXPECT_EQ(data->waypoints[0].description, "one");
    EXPECT_DOUBLE_EQ(data->waypoints[0].longitude, -1.5 * kDegree);
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 52.1 * kDegree);
    EXPECT_EQ(data->waypoints[0].elevation, 0);
    // Neither "Late", which comes after the point, nor "First", left over from the placemark
    // before.
    EXPECT_EQ(data->waypoints[1].name, "");
}

// Points are listed in the file's order: longitude and latitude in degrees, then altitude.
struct CoordinateCase
{
    const char* text;
    std::vector<std::array<double, 3>> points;
};

TEST(KmlDocumentBuilder, CoordinateTuples)
{
    // White space ends a tuple and commas separate its values. Values after the third are dropped,
    // and an empty one is skipped without taking a place, so "1,,2" gives latitude 2. A missing
    // altitude reads as 0.
    const CoordinateCase cases[] = {
        {"8.5,47.3", {{8.5, 47.3, 0}}},
        {"8.5,47.3,410", {{8.5, 47.3, 410}}},
        {"\n  8.5,47.3,410\n  9,48\n\t10,49,1\n", {{8.5, 47.3, 410}, {9, 48, 0}, {10, 49, 1}}},
        {"1,2,3,4,5 6,7", {{1, 2, 3}, {6, 7, 0}}},
        {"1,,2", {{1, 2, 0}}},
        {"1x,2y", {{1, 2, 0}}},
        {"  ", {}},
        {"1e1,-2E0,+3", {{10, -2, 3}}},
    };
    for (const CoordinateCase& c : cases)
    {
        const auto data = readKmlText(std::string("<kml><Placemark><LineString><coordinates>") + c.text +
                                      "</coordinates></LineString></Placemark></kml>");
        // Blank coordinates still produce a route, one with no points.
        ASSERT_EQ(data->routes.size(), 1u);
        const ryn::GpsImportPoints& points = data->routes[0]->points;
        ASSERT_EQ(points.size(), c.points.size()) << c.text;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(points[i].longitude, c.points[i][0] * kDegree) << c.text;
            EXPECT_DOUBLE_EQ(points[i].latitude, c.points[i][1] * kDegree) << c.text;
            EXPECT_DOUBLE_EQ(points[i].elevation, c.points[i][2]) << c.text;
        }
    }
}

TEST(KmlDocumentBuilder, PointKeepsTheLastTupleAndStrayCoordinatesAreDropped)
{
    // A Point holds one position, so the second tuple replaces the first. The coordinates at 5,5
    // and 6,6 lie outside a placemark and produce nothing.
    const auto data = readKmlText("<kml><coordinates>5,5</coordinates><Placemark><Point>"
                                  "<coordinates>1,2 3,4,5</coordinates></Point></Placemark>"
                                  "<coordinates>6,6</coordinates></kml>");
    EXPECT_TRUE(data->routes.empty());
    ASSERT_EQ(data->waypoints.size(), 1u);
    EXPECT_DOUBLE_EQ(data->waypoints[0].longitude, 3 * kDegree);
    EXPECT_DOUBLE_EQ(data->waypoints[0].latitude, 4 * kDegree);
    EXPECT_EQ(data->waypoints[0].elevation, 5);
    // A lone "-" has no digits to read, so it throws, unlike "1x", which still yields its leading
    // number.
    EXPECT_THROW(
        readKmlText("<kml><Placemark><Point><coordinates>-,1</coordinates></Point></Placemark></kml>"),
        ulvo::BadStringConversion);
}

} // namespace
