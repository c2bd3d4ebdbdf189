/*
 * Builds colour bands from a configuration and checks the result down to single channels. A
 * ColourBandsConfig goes through calculateColourBands together with a range and a colour for
 * missing values, and comes out as GaugeThresholds; colourTableOf then turns such a set into a
 * table that answers with a packed colour for a value. Besides that path, the tests cover the
 * configuration's way through an XML archive and the conversions between RGB and HSV that hue
 * blends rest on. The fixture keeps an application object alive and registers the predefined
 * gradients before a test body runs, because the configuration refers to its gradient by name.
 */
#include "trackmap_colourbandsconfig.h"
#include "trackmap_colourtable.h"

#include "scoped_ulvo_app.h"

#include "ulvo_archivexml.h"
#include "ulvo_predefinedgradients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

// Builds a colour from plain channel values, opaque unless told otherwise, so that expectations
// can be written as numbers and not as named references.
SmartColour fixed(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    return SmartColour(Colour{r, g, b, a});
}

// Flattens the bands to their plain colours in band order, so a whole set can be compared with one
// expected vector. It reads the band's colour alone; a gradient band's gradient does not show up
// here.
std::vector<Colour> coloursOf(const ryn::GaugeThresholds& bands)
{
    std::vector<Colour> colours;
    for (const ryn::GaugeThreshold& band : bands.bands)
        colours.push_back(band.colour.colour());
    return colours;
}

class ColourBandsTest : public ::testing::Test
{
protected:
    // Runs after the app member is constructed and before the test body, so a configuration built
    // in a test finds Predefined/BlackWhite and Predefined/GreenOrangeRed already registered.
    void SetUp() override { ulvo::gui::wx::registerPredefinedGradients(); }
    ScopedUlvoApp app;
};

TEST_F(ColourBandsTest, TheConfigurationRoundTripsAndAMissingValueKeepsTheDefault)
{
    ryn::ColourBandsConfig config;
    // The flags and numbers set here differ from their defaults (true for the four flags, 100 for
    // the width), so a field that serialize left out would come back as its default and fail
    // below. colourB stays untouched to show that a default survives the trip as well.
    config.autoScale = false;
    config.userRange = {-2.5, 7.0};
    config.singleBand = false;
    config.isBandCount = false;
    config.bandCount = 4;
    config.bandWidth = 12.5;
    config.isHueBlend = false;
    config.colourA = fixed(1, 2, 3);
    config.gradient.parse(L"Predefined/GreenOrangeRed");
    // Saving and loading share serialize; the archive's mode decides the direction. The caller
    // opens the element in both cases, so the loading side has to enter the same
    // colour_bands_config child first.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"colour_bands_config");
    config.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);

    ryn::ColourBandsConfig again;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"colour_bands_config");
    again.serialize(in);
    EXPECT_FALSE(again.autoScale) << text.utf8_string();
    EXPECT_EQ(again.userRange, config.userRange);
    EXPECT_FALSE(again.singleBand);
    EXPECT_FALSE(again.isBandCount);
    EXPECT_EQ(again.bandCount, 4);
    EXPECT_EQ(again.bandWidth, 12.5);
    EXPECT_FALSE(again.isHueBlend);
    EXPECT_TRUE(again.colourA == config.colourA);
    EXPECT_TRUE(again.colourB == ryn::ColourBandsConfig().colourB);
    EXPECT_TRUE(again.gradient == config.gradient);

    ryn::ColourBandsConfig partial;
    ulvo::ArchiveXml sparse(ulvo::Archive::kLoading);
    // With a single attribute present, serialize must overwrite bandCount and leave the rest as
    // the constructor set it, which lets a sparse file load without resetting fields to zero.
    sparse.fromString(L"<colour_bands_config band_count=\"7\"/>");
    sparse.enterChild(L"colour_bands_config");
    partial.serialize(sparse);
    const ryn::ColourBandsConfig defaults;
    EXPECT_EQ(partial.bandCount, 7);
    EXPECT_TRUE(partial.autoScale && partial.singleBand && partial.isBandCount && partial.isHueBlend);
    EXPECT_EQ(partial.bandWidth, 100);
    EXPECT_TRUE(partial.gradient == defaults.gradient);
    EXPECT_TRUE(partial.colourA == defaults.colourA);
}

TEST_F(ColourBandsTest, TheDefaultsFollowTheNamedColoursAndThePredefinedGradient)
{
    const ryn::ColourBandsConfig config;
    ulvo::String reference;
    // Comparing the reference text rather than the channels shows that the defaults are links to
    // named entries, not copies of their present colours.
    config.colourA.getReferenceText(reference);
    EXPECT_EQ(reference, L"Named/Blue");
    config.colourB.getReferenceText(reference);
    EXPECT_EQ(reference, L"Named/Red");
    config.gradient.referenceText(reference);
    EXPECT_EQ(reference, L"Predefined/BlackWhite");
}

TEST_F(ColourBandsTest, TheCalculationMakesBandsByCountOrWidthOrOneGradient)
{
    ryn::ColourBandsConfig config;
    config.singleBand = false;
    config.isHueBlend = false;
    config.colourA = fixed(0, 0, 255, 255);
    config.colourB = fixed(255, 100, 0, 55);
    const SmartColour missing = fixed(9, 9, 9);

    // The count is truncated, not rounded: 3.9 makes three bands, each a third of the range wide.
    // Their colours lie at 0, 1/2 and 1 of the way from colourA to colourB, so both end colours
    // appear unmixed.
    config.bandCount = 3.9;
    ryn::GaugeThresholds bands = ryn::calculateColourBands(config, 0.0, 1.0, missing);
    ASSERT_EQ(bands.bands.size(), 3u);
    // Compared without a tolerance, so the calculation has to arrive at the very same double as
    // 1.0 / 3.
    EXPECT_EQ(std::next(bands.bands.begin())->minimum, 1.0 / 3);
    EXPECT_EQ(bands.bands.back().maximum, 1.0);
    // Halfway: each channel A + (B - A) / 2 truncated.
    EXPECT_EQ(coloursOf(bands),
              (std::vector<Colour>{{0, 0, 255, 255}, {127, 50, 127, 155}, {255, 100, 0, 55}}));
    // Values outside the range borrow the colour of the nearest band, while the colour for missing
    // values is handed through from the argument.
    EXPECT_TRUE(bands.oorLow == bands.bands.front().colour);
    EXPECT_TRUE(bands.oorHigh == bands.bands.back().colour);
    EXPECT_TRUE(bands.invalid == missing);

    // Blue to red the long way round: through green.
    config.isHueBlend = true;
    // Blue has hue 240 and red hue 0. The short way is 120 degrees up through magenta; the way
    // expected here runs 240 degrees down, so the middle band sits at 120, pure green.
    config.colourB = fixed(255, 0, 0);
    EXPECT_EQ(coloursOf(ryn::calculateColourBands(config, 0.0, 1.0, missing)),
              (std::vector<Colour>{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}));

    // 0.5 truncates to no bands at all, and the answer is an empty set rather than one band.
    config.bandCount = 0.5;
    EXPECT_TRUE(ryn::calculateColourBands(config, 0.0, 1.0, missing).bands.empty());

    config.isBandCount = false;
    // Bands are added while their start lies inside the range: 0 to 40, 40 to 80, 80 to 120. The
    // last one keeps its full width and is not cut at 100.
    config.bandWidth = 40;
    bands = ryn::calculateColourBands(config, 0.0, 100.0, missing);
    ASSERT_EQ(bands.bands.size(), 3u) << "the last band runs past the range";
    EXPECT_EQ(bands.bands.back().maximum, 120.0);
    EXPECT_EQ(bands.bands.size(), 3u);
    // Stepping by zero or by a negative width could not reach the end of the range, so such widths
    // give no bands.
    for (double width : {0.0, -5.0})
    {
        config.bandWidth = width;
        EXPECT_TRUE(ryn::calculateColourBands(config, 0.0, 100.0, missing).bands.empty()) << width;
    }
    config.bandWidth = 10;
    EXPECT_TRUE(ryn::calculateColourBands(config, 5.0, 5.0, missing).bands.empty());

    // singleBand overrides the width settings still in force from above. A width of 10 over 2 to 8
    // would also make one band, so the shading type and the upper limit of 8 are what tell the two
    // apart.
    config.singleBand = true;
    bands = ryn::calculateColourBands(config, 2.0, 8.0, missing);
    ASSERT_EQ(bands.bands.size(), 1u);
    EXPECT_EQ(bands.bands.front().shadingType, ryn::kShadingGradient);
    EXPECT_TRUE(bands.bands.front().gradient == config.gradient);
    EXPECT_EQ(bands.bands.front().minimum, 2.0);
    EXPECT_EQ(bands.bands.front().maximum, 8.0);
}

double hueOf(const Colour& colour)
{
    return ryn::rgbToHsv(colour.red, colour.green, colour.blue).hue;
}

// Hue blends take the longer way round the circle; a grey counts as hue 0.
TEST_F(ColourBandsTest, HueBlendsTravelTheLongerWayRoundTheCircle)
{
    // One blend from a to b over count bands, with the hue in degrees expected for each band. The
    // step is the long way round divided by count - 1: blue to red covers 240 degrees in 9 steps
    // of 26.67.
    struct Case
    {
        const char* what;
        Colour a, b;
        double count;
        std::vector<double> hues;
    };
    // Red to green is 120 degrees the short way, so the blend goes 240 down in three steps of 80:
    // 0, then -80 which is 280, then 200 and 120. Equal hues differ by nothing the short way, so
    // the long way is a full turn, four steps of 90.
    const Case cases[] = {
        {"blue to red through green",
         {0, 0, 255, 255},
         {255, 0, 0, 255},
         10,
         {240, 213.33, 186.67, 160, 133.33, 106.67, 80, 53.33, 26.67, 0}},
        {"red to green through magenta", {255, 0, 0, 255}, {0, 255, 0, 255}, 4, {0, 280, 200, 120}},
        {"one hue makes a full turn", {128, 0, 0, 255}, {255, 0, 0, 255}, 5, {0, 270, 180, 90, 0}},
        {"from a grey", {128, 128, 128, 255}, {0, 255, 0, 255}, 3, {0, 240, 120}},
    };
    for (const Case& c : cases)
    {
        ryn::ColourBandsConfig config;
        config.singleBand = false;
        config.colourA = SmartColour(c.a);
        config.colourB = SmartColour(c.b);
        config.bandCount = c.count;
        const ryn::GaugeThresholds bands = ryn::calculateColourBands(config, 0.0, 100.0, fixed(0, 0, 0));
        const std::vector<Colour> colours = coloursOf(bands);
        ASSERT_EQ(colours.size(), c.hues.size()) << c.what;
        // Adding 360 before fmod brings a negative hue into 0 to 360, so -80 and 280 compare as
        // equal. The tolerance of one degree absorbs the rounding of channels to whole bytes.
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_NEAR(std::fmod(hueOf(colours[i]) + 360.0, 360.0), c.hues[i], 1.0)
                << c.what << ", band " << i;
        // Through hue, saturation and value: within one unit of the end colours.
        for (auto [ours, end] : {std::pair{colours.front(), c.a}, std::pair{colours.back(), c.b}})
            for (auto [x, y] : {std::pair{ours.red, end.red}, {ours.green, end.green}, {ours.blue, end.blue}})
                EXPECT_NEAR(x, y, 1) << c.what;
    }
}

TEST_F(ColourBandsTest, BandBoundsByCountAndWidthOverTheirRanges)
{
    // amount is a number of bands or a band width, depending on byCount. bounds holds the expected
    // minimum and maximum of each band and is compared exactly.
    struct Case
    {
        const char* what;
        bool byCount;
        double amount, min, max;
        std::vector<std::pair<double, double>> bounds;
    };
    // A reversed range is treated differently by the two modes: by count the step is simply
    // negative, (0 - 10) / 2 = -5, while by width no band starts inside it and the set is empty.
    // Widths over 0 to 95 and 0 to 100 both give ten bands, since a band starting exactly at the
    // end is not added.
    const Case cases[] = {
        {"count 2.7 makes 2", true, 2.7, 0, 10, {{0, 5}, {5, 10}}},
        {"count 1 spans the range", true, 1, 3, 9, {{3, 9}}},
        {"a reversed range descends", true, 2, 10, 0, {{10, 5}, {5, 0}}},
        {"width past the end",
         false,
         10,
         0,
         95,
         {{0, 10},
          {10, 20},
          {20, 30},
          {30, 40},
          {40, 50},
          {50, 60},
          {60, 70},
          {70, 80},
          {80, 90},
          {90, 100}}},
        {"width to the end",
         false,
         10,
         0,
         100,
         {{0, 10},
          {10, 20},
          {20, 30},
          {30, 40},
          {40, 50},
          {50, 60},
          {60, 70},
          {70, 80},
          {80, 90},
          {90, 100}}},
        {"an empty range", false, 10, 5, 5, {}},
        {"a reversed range by width", false, 10, 10, 0, {}},
        {"a width that is no number", false, NAN, 0, 10, {}},
        {"an endless width", false, INFINITY, 0, 10, {}},
    };
    for (const Case& c : cases)
    {
        ryn::ColourBandsConfig config;
        config.singleBand = false;
        config.isBandCount = c.byCount;
        (c.byCount ? config.bandCount : config.bandWidth) = c.amount;
        const ryn::GaugeThresholds bands = ryn::calculateColourBands(config, c.min, c.max, fixed(0, 0, 0));
        std::vector<std::pair<double, double>> bounds;
        for (const ryn::GaugeThreshold& band : bands.bands)
            bounds.emplace_back(band.minimum, band.maximum);
        EXPECT_EQ(bounds, c.bounds) << c.what;
        // A lone band has no second colour to blend towards, and a share worked out as i / (count
        // - 1) would divide zero by zero; the band must take colourA.
        if (bounds.size() == 1)
        {
            EXPECT_EQ(bands.bands.front().colour.colour(), config.colourA.colour()) << c.what;
        }
    }

    // A tiny width over a huge range still ends.
    ryn::ColourBandsConfig config;
    // These numbers ask for 1e21 bands. The calculation stops at 1000, which bounds both time and
    // memory whatever width is configured.
    config.singleBand = false;
    config.isBandCount = false;
    config.bandWidth = 1e-9;
    EXPECT_EQ(ryn::calculateColourBands(config, 0.0, 1e12, fixed(0, 0, 0)).bands.size(), 1000u);
}

TEST_F(ColourBandsTest, ASingleBandTakesLowAndHighFromItsGradientsEnds)
{
    // Left at its defaults, the configuration makes one gradient band from black to white. The
    // colours beyond the range come from the first and last gradient stops, because the band's own
    // colour stays unset in this mode.
    ryn::ColourBandsConfig config;
    const ryn::GaugeThresholds bands = ryn::calculateColourBands(config, 0.0, 1.0, fixed(1, 2, 3));
    ASSERT_EQ(bands.bands.size(), 1u);
    const ulvo::gui::wx::Gradient& gradient = config.gradient.gradient();
    EXPECT_EQ(bands.oorLow.colour(), gradient.stopColour(0).colour());
    EXPECT_EQ(bands.oorHigh.colour(), gradient.stopColour(gradient.stopCount() - 1).colour());
    EXPECT_NE(bands.oorLow.colour(), bands.oorHigh.colour()) << "black to white";
    EXPECT_EQ(bands.bands.front().colour, ryn::GaugeThreshold().colour) << "the band's own default";
}

// Both conversions against Python's colorsys, within one unit.
TEST_F(ColourBandsTest, HsvConversionsAgreeWithColorsys)
{
    // popen succeeds as soon as the shell starts, so without this check a missing interpreter
    // would show up only as an unreadable first line further down.
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import colorsys' >/dev/null 2>&1"), 0)
        << "no python3 (scripts/install-deps.sh installs it)";
    // The fixed seed gives the same 300 colours on each run, so a failure can be repeated.
    std::mt19937 random(140);
    // The hand-picked colours hit the special branches: black has no value, white and grey have no
    // saturation, and 255,0,254 has a hue of 60 * -254/255 = -59.76 that must wrap to 300.24.
    std::vector<Colour> colours{{0, 0, 0, 255}, {255, 255, 255, 255}, {200, 0, 0, 255},
                                {7, 7, 7, 255}, {0, 255, 255, 255},   {255, 0, 254, 255}};
    for (int i = 0; i < 300; ++i)
        colours.push_back({static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                           static_cast<unsigned char>(random()), 255});
    // Each colour becomes one word such as 7,7,7 so that the shell splits the list into arguments.
    // The casts to int matter: an unsigned char would be streamed as a character.
    std::ostringstream list;
    for (const Colour& c : colours)
        list << int(c.red) << ',' << int(c.green) << ',' << int(c.blue) << ' ';
    // The script prints one line per argument, in order: hue in degrees, saturation and value from
    // 0 to 1, then the colour converted back. int(x * 255) truncates, which can land one below the
    // original channel and is why the comparisons allow one unit.
    const std::string command = "/usr/bin/python3 -c 'import colorsys, sys\n"
                                "for c in sys.argv[1:]:\n"
                                "    r, g, b = (int(x) / 255 for x in c.split(\",\"))\n"
                                "    h, s, v = colorsys.rgb_to_hsv(r, g, b)\n"
                                "    back = colorsys.hsv_to_rgb(h, s, v)\n"
                                "    print(h * 360, s, v, *(int(x * 255) for x in back))' " +
                                list.str();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    for (const Colour& c : colours)
    {
        double h = 0, s = 0, v = 0;
        int r = 0, g = 0, b = 0;
        ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf %d %d %d", &h, &s, &v, &r, &g, &b), 6);
        const ryn::BandHsv ours = ryn::rgbToHsv(c.red, c.green, c.blue);
        const std::string what =
            std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
        EXPECT_NEAR(ours.hue, h, 0.01) << what;
        EXPECT_NEAR(ours.saturation * 255, s * 255, 1.0) << what;
        EXPECT_NEAR(ours.value * 255, v * 255, 1.0) << what;
        // The way back starts from the unrounded HSV values, so the two conversions are tested as
        // a pair as well as singly against the script's answers.
        const Colour back = ryn::hsvToRgb(ours.hue, ours.saturation, ours.value);
        EXPECT_NEAR(back.red, r, 1) << what;
        EXPECT_NEAR(back.green, g, 1) << what;
        EXPECT_NEAR(back.blue, b, 1) << what;
        EXPECT_NEAR(back.red, c.red, 1) << what;
        EXPECT_EQ(back.alpha, 255) << what;
    }
    // pclose waits for the script and returns its exit status, so a script that failed after
    // printing its lines is still noticed.
    EXPECT_EQ(::pclose(pipe), 0);
}

TEST_F(ColourBandsTest, TheColourTableFillsGapsAndBothEndsWithTheSetsColours)
{
    // The red channel serves as a label: 1 for below, 2 for above, 3 for gaps, 10 and 20 for the
    // two bands.
    ryn::GaugeThresholds bands;
    bands.oorLow = fixed(1, 0, 0);
    bands.oorHigh = fixed(2, 0, 0);
    bands.invalid = fixed(3, 0, 0);
    // Out of order and reversed: the table sorts by the smaller limit.
    for (auto [a, b, red] : {std::tuple{30.0, 20.0, 20}, std::tuple{0.0, 10.0, 10}})
    {
        ryn::GaugeThreshold& band = bands.bands.emplace_back();
        band.minimum = a;
        band.maximum = b;
        band.colour = fixed(std::uint8_t(red), 0, 0);
    }
    const ryn::TrackColourBands table = ryn::colourTableOf(bands);
    // The value 0.0 belongs to the band that starts there, 15.0 falls in the gap between 10 and 20
    // and takes the colour for invalid values, and -5.0 and 31.0 lie outside both bands.
    const struct
    {
        double value;
        int red;
    } cases[] = {{-5.0, 1}, {0.0, 10}, {5.0, 10}, {15.0, 3}, {25.0, 20}, {29.0, 20}, {31.0, 2}};
    // Red sits in the lowest byte of the packed colour, so the mask recovers the label.
    for (const auto& c : cases)
        EXPECT_EQ(table.colourAt(c.value, 0) & 0xff, std::uint32_t(c.red)) << c.value;

    // A set without bands still makes a table that can be asked, and the answer is trackColour(0,
    // 0, 0).
    EXPECT_EQ(ryn::colourTableOf(ryn::GaugeThresholds()).colourAt(5.0, 7), ryn::trackColour(0, 0, 0));
}

} // namespace
