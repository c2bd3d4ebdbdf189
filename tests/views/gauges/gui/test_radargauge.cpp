/*
 * Checks the radar gauge by drawing it into a bitmap and reading or counting pixels, and by
 * setting, saving and loading its properties. The drawing tests share a fixture that fixes
 * resolution, text size and colours, so positions can be worked out by hand: a 400 x 300 gauge has
 * its centre at 200.5, 150.5 and a radius of 134 pixels. Point values are put straight into the
 * entries, so no project is needed. The list setter ignores a list that differs only in its
 * values, so cases that change just these also change a name. The archive tests load XML into a
 * new gauge and compare.
 */
#include "gauges_radargauge.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_propertymodel.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ryn::RadarGauge;
using ryn::RadarGaugeChannels;
using ryn::RadarGaugeChannelTuple;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

constexpr double kRadarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRadarInfinity = std::numeric_limits<double>::infinity();

// Every text is 13 pixels high and 6 pixels per character wide.
class RadarFixedMeasurer : public ulvo::gui::IFontMeasurer
{
public:
    int verticalPixelsPerInch() const override { return 96; }
    // The font is ignored, so legend rows and labels are placed the same on a machine with other
    // fonts.
    wxSize textExtent(const wxFont&, const wxString& text) override
    {
        return wxSize(6 * static_cast<int>(text.length()), 13);
    }
};

// No channel is named: the values go straight into main and the overlay keeps its defaults, so a
// point can be drawn without a project or a log.
RadarGaugeChannelTuple radarPoint(const char* colour, double x, double y, double z = 0,
                                  const wchar_t* name = L"")
{
    RadarGaugeChannelTuple made;
    made.name = name;
    made.colour = SmartColour(colour);
    made.main = {x, y, z};
    return made;
}

// A gauge drawn in plain colours: black background, white lines, labels and legend off.
class RadarGaugeTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so dpi has to stand before
    // dpiScope, which is given it here.
    RadarGaugeTest() : dpi(96), dpiScope(dpi)
    {
        gauge.setBackgroundColour(SmartColour("#000000"));
        gauge.setLineColour(SmartColour("#FFFFFF"));
        gauge.setLabelColour(SmartColour("#00FF00"));
        gauge.setShowLabels(false);
        gauge.setShowLegend(false);
        gauge.setTextMeasurer(&measurer);
    }

    // Gives the gauge a new rectangle and paints the chosen layers, points after the graticule, so
    // that a marker covers the lines under it. The rectangle starts at 0, 0, so image and gauge
    // coordinates agree.
    wxImage drawn(int width, int height, bool graticule = true, bool points = true)
    {
        wxBitmap bitmap(width, height, 24);
        gauge.setRect(wxRect(0, 0, width, height));
        if (graticule)
            gauge.drawGraticule(bitmap, gauge.rect(), 0);
        if (points)
            gauge.drawPoints(bitmap, gauge.rect());
        return bitmap.ConvertToImage();
    }
    // Coordinates are cut to whole pixels, so the centre 200.5 reads pixel 200. The text is six
    // hexadecimal digits, which with the closing zero take 7 of the 8 bytes.
    static std::string rgb(const wxImage& image, double x, double y)
    {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X%02X", image.GetRed(px, py), image.GetGreen(px, py),
                      image.GetBlue(px, py));
        return text;
    }
    // Bright on the red channel alone: a red marker's fill.
    static bool red(const wxImage& image, double x, double y)
    {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        return image.GetRed(px, py) > 200 && image.GetGreen(px, py) < 60 && image.GetBlue(px, py) < 60;
    }
    // Looks at the red channel only: white lines count even where smoothing dims them, green
    // labels do not. Red markers count too.
    static bool lit(const wxImage& image, double x, double y)
    {
        return image.GetRed(static_cast<int>(x), static_cast<int>(y)) > 40;
    }
    int modifications() const
    {
        int count = 0;
        for (const std::string& call : mainFrame.calls)
            count += call == "modified" ? 1 : 0;
        return count;
    }

    ulvo::gui::wx::FixedDpiSource dpi;
    ulvo::gui::wx::ScopedDpiSource dpiScope;
    projecttest::RecordingFrame mainFrame;
    RadarFixedMeasurer measurer;
    RadarGauge gauge{nullptr};
};

TEST(RadarGeometry, ThePlotSquareAndTheTicksOfTheExample)
{
    // The square is centred: (400 - 268) / 2 = 66 and (300 - 268) / 2 = 16. Its middle is 66 + 134
    // plus half a pixel, so 200.5.
    const ryn::RadarPlot plot = ryn::RadarPlot::in(wxRect(0, 0, 400, 300));
    EXPECT_EQ(plot.x, 66);
    EXPECT_EQ(plot.y, 16);
    EXPECT_EQ(plot.side, 268);
    EXPECT_EQ(plot.radius(), 134);
    EXPECT_EQ(plot.centreX(), 200.5);
    EXPECT_EQ(plot.centreY(), 150.5);
    EXPECT_EQ(ryn::RadarPlot::in(wxRect(10, 10, 1, 1)).side, 0) << "too small to shrink";

    // Each row gives the divisions and the range, then the label and the distance from the centre
    // expected for each tick at a radius of 134. In the second row the labels end at 1230 rather
    // than 1234.5, but the last ring still has the full radius.
    const struct
    {
        unsigned divisions;
        double range;
        std::vector<std::string> labels;
        std::vector<double> distances;
    } rows[] = {
        {4, 2.0, {"0", "0.5", "1", "1.5", "2"}, {0, 33.5, 67, 100.5, 134}},
        {4, 1234.5, {"0", "307.5", "615", "922.5", "1230"}, {0, 33.5, 67, 100.5, 134}},
        // A range of 0 is drawn as one of 1.
        {2, 0.0, {"0", "0.5", "1"}, {0, 67, 134}},
        {2, kRadarNaN, {"0", "0.5", "1"}, {0, 67, 134}},
        // No divisions: the finest 1-2-5 step at least a pixel apart.
        {0, 1.0, {}, {}},
    };
    for (const auto& row : rows)
    {
        const ryn::ScaleDivisions ticks = ryn::radarTicks(row.divisions, row.range, 134);
        // Empty labels mark the row without divisions. 1 / 134 is about 0.0075, and the next 1-2-5
        // step above it is 0.01; from 0 to 1 that makes 101 ticks, both ends counted.
        if (row.labels.empty())
        {
            EXPECT_EQ(ticks.step, 0.01) << "1 over 134 pixels";
            EXPECT_EQ(ticks.count, 101);
            continue;
        }
        ASSERT_EQ(ticks.count, static_cast<int>(row.labels.size())) << row.range;
        for (int i = 0; i < ticks.count; ++i)
        {
            EXPECT_EQ(ulvo::toString(ticks.minimum + i * ticks.step).utf8_string(), row.labels[i])
                << row.range;
            EXPECT_DOUBLE_EQ(ryn::radarTickDistance(ticks, i, 134), row.distances[i]) << row.range;
        }
    }
}

TEST_F(RadarGaugeTest, RingsTouchTheSquareAndThreeDimensionsHalveTheirHeight)
{
    const double cx = 200.5;
    const double cy = 150.5;
    // Half a radian, about 29 degrees, keeps the samples away from both axes, whose own pixels
    // would be taken for a ring.
    const double angle = 0.5;
    for (const bool flat : {true, false})
    {
        gauge.setIs3d(!flat);
        const wxImage image = drawn(400, 300, true, false);
        EXPECT_EQ(rgb(image, 3, 3), "000000") << "the background";
        EXPECT_TRUE(lit(image, cx, 20)) << "the vertical axis";
        EXPECT_TRUE(lit(image, 70, cy)) << "the horizontal axis";
        for (const double r : {33.5, 67.0, 100.5, 134.0})
        {
            const double ry = flat ? r : r / 2;
            const double x = cx + r * std::cos(angle);
            const double y = cy - ry * std::sin(angle);
            // The ring's exact place falls between pixels, so one lit pixel of three neighbours is
            // enough.
            EXPECT_TRUE(lit(image, x - 0.5, y - 0.5) || lit(image, x - 0.5, y + 0.5) ||
                        lit(image, x + 0.5, y - 0.5))
                << "ring " << r << (flat ? " flat" : " 3D");
            // Rings are 33.5 pixels apart, so 16.75 inside one is half-way to the next, or to the
            // centre for the first.
            const double between = r - 16.75;
            EXPECT_FALSE(lit(image, cx + between * std::cos(angle),
                             cy - (flat ? between : between / 2) * std::sin(angle)))
                << "between the rings inside " << r;
        }
    }
}

TEST_F(RadarGaugeTest, PointsSitByTheirValuesAndThe3dStyleHalvesYOnly)
{
    const double cx = 200.5;
    const double cy = 150.5;
    // X = 1 of range 2 lies half-way to the edge: 134 / 2 pixels right.
    gauge.setChannels({radarPoint("#FF0000", 1.0, 0.0)});
    wxImage image = drawn(400, 300);
    EXPECT_TRUE(red(image, cx + 67, cy));
    EXPECT_FALSE(red(image, cx + 67 + 6, cy)) << "marker size 3";
    EXPECT_FALSE(red(image, cx, cy));

    // Entries that differ only in their values are the same list: each case names its own.
    gauge.setChannels({radarPoint("#FF0000", 0.0, 1.0, 0.0, L"Y")});
    EXPECT_TRUE(red(drawn(400, 300), cx, cy + 67)) << "a positive Y lies below the centre";
    gauge.setIs3d(true);
    image = drawn(400, 300);
    EXPECT_TRUE(red(image, cx, cy + 33.5)) << "3D halves the Y scale";
    EXPECT_FALSE(red(image, cx, cy + 67));

    // Z = 1 with no Z range takes the X scale: the stem's head stands 67 pixels above the point.
    gauge.setChannels({radarPoint("#FF0000", 0.0, 0.0, 1.0, L"Z")});
    image = drawn(400, 300);
    EXPECT_TRUE(red(image, cx, cy - 67)) << "the head";
    // Sampled about half-way between the marker and the head, so two separate marks without a line
    // would not pass.
    EXPECT_TRUE(red(image, cx, cy - 33)) << "the stem";
    EXPECT_TRUE(red(image, cx, cy)) << "the marker";
    EXPECT_FALSE(red(image, cx, cy - 75));

    // The range of 0 plots as one of 1.
    gauge.setIs3d(false);
    gauge.setValueRange(0);
    gauge.setChannels({radarPoint("#FF0000", 0.5, 0.0, 0.0, L"Half")});
    // 0.5 of 1 is half the radius, 67 pixels; with the range still at 2 the point would stand at
    // 33.5 and miss this pixel.
    EXPECT_TRUE(red(drawn(400, 300), cx + 67, cy));
}

TEST_F(RadarGaugeTest, MarkersGrowWithTheSquare)
{
    // 808 / 80: a marker of radius 10 around the centre of a 900 x 900 gauge.
    gauge.setChannels({radarPoint("#FF0000", 0.0, 0.0)});
    // The side is 808, so the middle is 46 + 404 + 0.5 = 450.5. The first sample is about 6 pixels
    // from it: inside a radius of 10, but outside the 3 of the 400 x 300 gauge.
    const wxImage image = drawn(900, 900, true, true);
    const double c = 450.5;
    EXPECT_TRUE(red(image, c + 6, c + 2));
    EXPECT_FALSE(red(image, c + 13, c + 2));
}

TEST_F(RadarGaugeTest, PointsWithoutAFiniteCoordinateAreNotDrawn)
{
    for (const bool flat : {true, false})
    {
        gauge.setIs3d(!flat);
        // The entries are equal apart from their values, so the second pass leaves the first
        // pass's list in place; its values are the same.
        gauge.setChannels({radarPoint("#FF0000", kRadarNaN, 0.0), radarPoint("#FF0000", kRadarInfinity, 0.0),
                           radarPoint("#FF0000", 0.0, -kRadarInfinity),
                           radarPoint("#FF0000", 0.0, 0.0, kRadarNaN),
                           radarPoint("#FF0000", 0.0, 0.0, kRadarInfinity)});
        const wxImage image = drawn(400, 300, false, true);
        // The whole image is searched, as a coordinate that is not finite has no known pixel to
        // look at.
        int inked = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                inked += red(image, x, y) ? 1 : 0;
        // The last two only lack a finite Z: flat they are drawn, in 3D they are not.
        EXPECT_EQ(inked > 0, flat) << (flat ? "flat" : "3D");
    }
}

TEST_F(RadarGaugeTest, WithoutAnOverlayLayerNoOverlayMarkers)
{
    RadarGaugeChannelTuple point = radarPoint("#FF0000", 1.0, 0.0);
    point.overlay = {-1.0, 0.0, 0.0};
    gauge.setChannels({point});
    const wxImage image = drawn(400, 300);
    EXPECT_TRUE(red(image, 200.5 + 67, 150.5));
    EXPECT_FALSE(lit(image, 200.5 - 67, 140)) << "nothing of the overlay's point";
}

TEST_F(RadarGaugeTest, TheLegendEndsAtTheBottomLeftCorner)
{
    gauge.setShowLegend(true);
    gauge.setChannels({radarPoint("#FF0000", 0, 0, 0, L"A"), radarPoint("#0000FF", 0, 0, 0, L"B"),
                       radarPoint("#FFFF00", 0, 0, 0, L"C")});
    const wxImage image = drawn(400, 300, true, false);
    // Text height 13: pitch 14, the first row 300 - 1 - 3 x 14 = 257, swatches from x = 6, 13 wide.
    EXPECT_EQ(rgb(image, 10, 262), "FF0000");
    // The rows start at 257, 271 and 285, and each sample lies 5 pixels below the top of its row,
    // inside the outline.
    EXPECT_EQ(rgb(image, 10, 276), "0000FF");
    EXPECT_EQ(rgb(image, 10, 290), "FFFF00");
    EXPECT_EQ(rgb(image, 10, 255), "000000") << "above the legend";
    EXPECT_GT(image.GetGreen(6, 262), 200) << "the outline in the label colour";
    EXPECT_LT(image.GetRed(6, 262), 60);
    EXPECT_EQ(rgb(image, 3, 262), "000000") << "left of the swatch";
}

TEST_F(RadarGaugeTest, AnUnnamedEntryIsNamedInTheLegendByItsChannels)
{
    gauge.setTextMeasurer(nullptr);
    gauge.setShowLegend(true);
    // The name column of the single row: text 13 high from 300 - 1 - 14, names from x = 26.
    const auto nameInk = [&](const RadarGaugeChannelTuple& entry)
    {
        gauge.setChannels({entry});
        const wxImage image = drawn(400, 300, true, false);
        int count = 0;
        // Counts label-coloured pixels in the 14 rows from 285 to 298. Starting at column 26
        // leaves out the swatch, whose outline has the same colour.
        for (int y = 285; y < 299; ++y)
            for (int x = 26; x < 200; ++x)
                count += image.GetGreen(x, y) > 100 && image.GetRed(x, y) < 100 ? 1 : 0;
        return count;
    };
    RadarGaugeChannelTuple entry = radarPoint("#FF0000", 0, 0);
    EXPECT_EQ(nameInk(entry), 0) << "nothing to name it by";
    entry.x = ryn::ChannelName(L"LatG");
    entry.y = ryn::ChannelName(L"LongG");
    // Z is empty and adds neither text nor a separator.
    EXPECT_EQ(entry.legendName(), L"LatG / LongG");
    EXPECT_GT(nameInk(entry), 20);
    entry.name = L"Car";
    EXPECT_EQ(entry.legendName(), L"Car");
}

TEST_F(RadarGaugeTest, TextsTakeTheirSizeFromTheContextsResolution)
{
    // The fixed measurer answers 13 whatever the font, so it has to go before the resolution can
    // show in the legend.
    gauge.setTextMeasurer(nullptr);
    gauge.setShowLegend(true);
    gauge.setChannels({radarPoint("#FF0000", 0, 0, 0, L"A")});
    // 8 points: 13 pixels of text at 96 pixels per inch, a swatch row from 300 - 1 - 14 = 285;
    // twice as high at 192.
    EXPECT_EQ(rgb(drawn(400, 300, true, false), 8, 286), "FF0000");
    EXPECT_EQ(rgb(drawn(400, 300, true, false), 8, 280), "000000");
    // The next drawing picks up the new resolution without a new gauge. The row now starts above
    // 285: 272 is inside it, 268 is not.
    dpi.setDpi(192);
    EXPECT_EQ(rgb(drawn(400, 300, true, false), 16, 272), "FF0000");
    EXPECT_EQ(rgb(drawn(400, 300, true, false), 16, 268), "000000");
}

TEST_F(RadarGaugeTest, LabelsSitUnderTheAxisAtEachRingMirrored)
{
    gauge.setShowLabels(true);
    const wxImage image = drawn(400, 300, true, false);
    // Counts label-coloured pixels in a window 9 wide and 18 high just under the horizontal axis;
    // the white lines fail the test on red.
    const auto labelInk = [&](double centre)
    {
        int count = 0;
        for (int y = 152; y < 170; ++y)
            for (int x = static_cast<int>(centre) - 4; x <= static_cast<int>(centre) + 4; ++x)
                count += image.GetGreen(x, y) > 100 && image.GetRed(x, y) < 100 ? 1 : 0;
        return count;
    };
    for (const double d : {0.0, 33.5, 67.0, 100.5})
    {
        EXPECT_GT(labelInk(200.5 + d), 0) << d;
        EXPECT_GT(labelInk(200.5 - d), 0) << -d;
    }
    EXPECT_EQ(labelInk(200.5 + 16.75), 0) << "between labels";
}

TEST_F(RadarGaugeTest, ScaledFontFollowsTheSmallerSide)
{
    EXPECT_EQ(gauge.labelFontSize(wxRect(0, 0, 400, 300)), 8.0);
    gauge.setScaleFont(true);
    EXPECT_EQ(gauge.labelFontSize(wxRect(0, 0, 400, 300)), 6.0);
    // Even a tiny gauge draws its texts at a size the toolkit takes.
    gauge.setShowLabels(true);
    // There is nothing to compare here: the drawing only has to finish, with labels on and a font
    // scaled to 3 pixels of gauge.
    drawn(3, 3);
}

TEST_F(RadarGaugeTest, SettersReportChangesAsTheirKindSays)
{
    // reports is the number of modifications expected from one call of set. The rows share one
    // gauge and run in order, so each starts from what the earlier ones left. The second NaN
    // reports again because NaN is unequal even to itself. The show labels and font size setters
    // report even when the value stays; the divisions, legend, 3D and range setters do not.
    const struct
    {
        const char* what;
        std::function<void()> set;
        int reports;
    } rows[] = {
        {"divisions unchanged", [&] { gauge.setDivisions(4); }, 0},
        {"divisions", [&] { gauge.setDivisions(5); }, 1},
        {"show labels unchanged", [&] { gauge.setShowLabels(false); }, 1},
        {"font size unchanged", [&] { gauge.setFontSize(8); }, 1},
        {"show legend unchanged", [&] { gauge.setShowLegend(false); }, 0},
        {"3D unchanged", [&] { gauge.setIs3d(false); }, 0},
        {"range unchanged", [&] { gauge.setValueRange(2); }, 0},
        {"range NaN", [&] { gauge.setValueRange(kRadarNaN); }, 1},
        {"range NaN again", [&] { gauge.setValueRange(kRadarNaN); }, 1},
        {"colour", [&] { gauge.setLineColour(SmartColour("#123456")); }, 1},
    };
    for (const auto& row : rows)
    {
        const int before = modifications();
        row.set();
        EXPECT_EQ(modifications() - before, row.reports) << row.what;
    }
}

TEST_F(RadarGaugeTest, DivisionsAreHeldToAHundred)
{
    // The setter accepts a negative number: -3 must become 0, not wrap to a huge unsigned value
    // that would be cut to 100.
    gauge.setDivisions(-3);
    EXPECT_EQ(gauge.divisions(), 0u);
    gauge.setDivisions(1000000);
    EXPECT_EQ(gauge.divisions(), 100u);
}

TEST_F(RadarGaugeTest, AnEqualListIsSilentWhateverItsValues)
{
    gauge.setChannels({radarPoint("#FF0000", 1, 2, 3, L"A")});
    const int before = modifications();
    // Equality leaves out the values, so this list counts as the one already set and is dropped
    // whole; 7, 8 and 9 never arrive.
    gauge.setChannels({radarPoint("#FF0000", 7, 8, 9, L"A")});
    EXPECT_EQ(modifications(), before);
    EXPECT_EQ(gauge.channels().front().main.x, 1.0) << "the values stay";
    gauge.setChannels({radarPoint("#FF0001", 1, 2, 3, L"A")});
    EXPECT_EQ(modifications(), before + 1) << "the colour counts";
}

TEST_F(RadarGaugeTest, ARenameReachesEveryFieldAndReportsOnce)
{
    RadarGaugeChannelTuple first = radarPoint("#FF0000", 0, 0);
    first.x = L"Speed";
    first.y = L"Lat";
    RadarGaugeChannelTuple second = radarPoint("#00FF00", 0, 0);
    second.z = L"Speed";
    gauge.setChannels({first, second});
    // Brings the values up to date first, so that valuesStale below can only come from the rename.
    gauge.updateValues();
    const int before = modifications();
    gauge.onChannelRenamed(L"Speed", L"Velocity");
    EXPECT_EQ(gauge.channels()[0].x.text(), L"Velocity");
    EXPECT_EQ(gauge.channels()[0].y.text(), L"Lat");
    EXPECT_EQ(gauge.channels()[1].z.text(), L"Velocity");
    EXPECT_TRUE(gauge.valuesStale());
    EXPECT_EQ(modifications(), before + 1);
    gauge.onChannelRenamed(L"Nothing", L"Else");
    EXPECT_EQ(modifications(), before + 1);
}

TEST(RadarGaugeTuple, ANewEntryIsWhiteAndEmpty)
{
    const RadarGaugeChannelTuple made;
    String reference;
    made.colour.getReferenceText(reference);
    EXPECT_EQ(reference, L"Named/White");
    EXPECT_TRUE(made.name.empty() && made.x.empty() && made.y.empty() && made.z.empty());
    EXPECT_EQ(made.main.x, 0.0);
    EXPECT_EQ(made.overlay.z, 0.0);
}

// Returns a copy, as the gauge ends with the function. enterChild is checked with EXPECT because
// ASSERT needs a function that returns void; serialize has to run between enterChild and
// leaveChild, while the archive stands on the view.
RadarGaugeChannels loadedRadarChannels(const String& xml)
{
    RadarGauge gauge(nullptr);
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(xml);
    EXPECT_TRUE(loading.enterChild(L"view"));
    gauge.serialize(loading);
    loading.leaveChild();
    return gauge.channels();
}

TEST(RadarGaugeArchive, TheItemsCountNotTheStoredLength)
{
    projecttest::RecordingFrame mainFrame;
    const wchar_t* item = L"<item x=\"A\" y=\"B\" z=\"C\" name=\"N\"><colour>Named/Red</colour></item>";
    // Two items are stored each time, while the length claims three, the largest 32-bit unsigned
    // number, or none. Reading two in each case shows that no item is made up and none is lost.
    for (const wchar_t* length : {L"3", L"4294967295", L"0"})
    {
        const String xml =
            String(L"<view><channels length=\"") + length + L"\">" + item + item + L"</channels></view>";
        const RadarGaugeChannels read = loadedRadarChannels(xml);
        ASSERT_EQ(read.size(), 2u) << String(length).utf8_string();
        EXPECT_EQ(read[1].x.text(), L"A");
        EXPECT_EQ(read[1].z.text(), L"C");
        EXPECT_EQ(read[1].name, L"N");
    }
}

TEST(RadarGaugeArchive, EntriesAndPropertiesComeBack)
{
    projecttest::RecordingFrame mainFrame;
    RadarGauge gauge(nullptr);
    RadarGaugeChannelTuple point = radarPoint("#102030", 5, 6, 7, L"Front");
    point.x = L"LatG";
    point.y = L"LongG";
    gauge.setChannels({point, RadarGaugeChannelTuple()});
    // The starting font size is the declared default, so a chosen 12 is stored; likewise a range
    // of 0 and no divisions.
    gauge.setFontSize(12);
    gauge.setValueRange(0);
    gauge.setDivisions(0);
    gauge.setIs3d(true);
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    saving.enterChild(L"view");
    gauge.serialize(saving);
    saving.leaveChild();
    String xml;
    saving.toString(xml, false);
    if (std::getenv("RYN_RADAR_XML"))
        std::printf("%s\n", xml.utf8_string().c_str());

    // A new gauge starts from the defaults, so the changed settings checked below have to come
    // from the XML.
    RadarGauge restored(nullptr);
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(xml);
    ASSERT_TRUE(loading.enterChild(L"view"));
    restored.serialize(loading);
    loading.leaveChild();
    ASSERT_EQ(restored.channels().size(), 2u);
    EXPECT_EQ(restored.channels(), gauge.channels());
    // The comparison above leaves out the values, so one is looked at directly: 5 was set, and 0
    // is what a loaded entry starts with.
    EXPECT_EQ(restored.channels()[0].main.x, 0.0) << "values are not stored";
    EXPECT_EQ(restored.fontSize(), 12.0);
    EXPECT_EQ(restored.valueRange(), 0.0);
    EXPECT_EQ(restored.divisions(), 0u);
    EXPECT_TRUE(restored.is3d());
}

TEST(RadarGaugeArchive, AStoredDivisionCountIsHeldToAHundred)
{
    projecttest::RecordingFrame mainFrame;
    RadarGauge gauge(nullptr);
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    // 4294967295 taken as a signed 32-bit number would be -1 and end as 0; the 100 expected below
    // shows that it counts as a large number.
    loading.fromString(
        L"<view><properties><appearance><divisions value=\"4294967295\"/></appearance></properties></view>");
    ASSERT_TRUE(loading.enterChild(L"view"));
    gauge.serialize(loading);
    loading.leaveChild();
    EXPECT_EQ(gauge.divisions(), 100u);
}

} // namespace
