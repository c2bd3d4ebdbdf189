#include "trackmap_colourbandsconfig.h"
#include "trackmap_colourtable.h"

#include "scoped_ulvo_app.h"

#include "ulvo_archivexml.h"
#include "ulvo_predefinedgradients.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

SmartColour fixed(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    return SmartColour(Colour{r, g, b, a});
}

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
    void SetUp() override { ulvo::gui::wx::registerPredefinedGradients(); }
    ScopedUlvoApp app;
};

TEST_F(ColourBandsTest, TheConfigurationRoundTripsAndAMissingValueKeepsTheDefault)
{
    ryn::ColourBandsConfig config;
    config.autoScale = false;
    config.userRange = {-2.5, 7.0};
    config.singleBand = false;
    config.isBandCount = false;
    config.bandCount = 4;
    config.bandWidth = 12.5;
    config.isHueBlend = false;
    config.colourA = fixed(1, 2, 3);
    config.gradient.parse(L"Predefined/GreenOrangeRed");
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

    config.bandCount = 3.9;
    ryn::GaugeThresholds bands = ryn::calculateColourBands(config, 0.0, 1.0, missing);
    ASSERT_EQ(bands.bands.size(), 3u);
    EXPECT_EQ(std::next(bands.bands.begin())->minimum, 1.0 / 3);
    EXPECT_EQ(bands.bands.back().maximum, 1.0);
    // Halfway: each channel A + (B - A) / 2 truncated.
    EXPECT_EQ(coloursOf(bands),
              (std::vector<Colour>{{0, 0, 255, 255}, {127, 50, 127, 155}, {255, 100, 0, 55}}));
    EXPECT_TRUE(bands.oorLow == bands.bands.front().colour);
    EXPECT_TRUE(bands.oorHigh == bands.bands.back().colour);
    EXPECT_TRUE(bands.invalid == missing);

    // Blue to red the long way round: through green.
    config.isHueBlend = true;
    config.colourB = fixed(255, 0, 0);
    EXPECT_EQ(coloursOf(ryn::calculateColourBands(config, 0.0, 1.0, missing)),
              (std::vector<Colour>{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}));

    config.bandCount = 0.5;
    EXPECT_TRUE(ryn::calculateColourBands(config, 0.0, 1.0, missing).bands.empty());

    config.isBandCount = false;
    config.bandWidth = 40;
    bands = ryn::calculateColourBands(config, 0.0, 100.0, missing);
    ASSERT_EQ(bands.bands.size(), 3u) << "the last band runs past the range";
    EXPECT_EQ(bands.bands.back().maximum, 120.0);
    EXPECT_EQ(bands.bands.size(), 3u);
    for (double width : {0.0, -5.0})
    {
        config.bandWidth = width;
        EXPECT_TRUE(ryn::calculateColourBands(config, 0.0, 100.0, missing).bands.empty()) << width;
    }
    config.bandWidth = 10;
    EXPECT_TRUE(ryn::calculateColourBands(config, 5.0, 5.0, missing).bands.empty());

    config.singleBand = true;
    bands = ryn::calculateColourBands(config, 2.0, 8.0, missing);
    ASSERT_EQ(bands.bands.size(), 1u);
    EXPECT_EQ(bands.bands.front().shadingType, ryn::kShadingGradient);
    EXPECT_TRUE(bands.bands.front().gradient == config.gradient);
    EXPECT_EQ(bands.bands.front().minimum, 2.0);
    EXPECT_EQ(bands.bands.front().maximum, 8.0);
}

TEST_F(ColourBandsTest, TheColourTableFillsGapsAndBothEndsWithTheSetsColours)
{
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
    const struct
    {
        double value;
        int red;
    } cases[] = {{-5.0, 1}, {0.0, 10}, {5.0, 10}, {15.0, 3}, {25.0, 20}, {29.0, 20}, {31.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(table.colourAt(c.value, 0) & 0xff, std::uint32_t(c.red)) << c.value;

    EXPECT_EQ(ryn::colourTableOf(ryn::GaugeThresholds()).colourAt(5.0, 7), ryn::trackColour(0, 0, 0));
}

} // namespace
