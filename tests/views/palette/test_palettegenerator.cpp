/*
 * Checks the generator without a window, from its parts up to whole palettes. A generator takes
 * its restrictions, validate() works out the brightness band barred around the background, and
 * prepareLayer() fills a brightness and a hue list with one entry per channel. Separate tests
 * cover range wrapping, conversion from HSV, channel coupling and brightness matching, and the
 * last one runs generate() on real palettes.
 */
#include "palette_generator.h"
#include "palette_hsvcolour.h"

#include "log_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{

using ryn::ColourRestrictions;
using ryn::PaletteGenerator;
using Colour = ulvo::gui::wx::Colour;
using List = std::vector<std::uint32_t>;

// With both flags set the lists stay in step order instead of being shuffled, so the tests can
// spell them out as literals.
ColourRestrictions sequentialRestrictions()
{
    ColourRestrictions restrictions;
    restrictions.brightness.sequential = true;
    restrictions.hue.sequential = true;
    return restrictions;
}

TEST(PaletteGeneratorNoise, MatchesTheKnownValues)
{
    // Pins one exact output, so that a change to the noise arithmetic shows up here and not just
    // as different colours.
    EXPECT_EQ(PaletteGenerator::noise(0), 1376312589u);
    for (int i = 0; i < 20; ++i)
        EXPECT_LT(PaletteGenerator::newSeed(), 100000);
}

TEST(PaletteGeneratorLists, StepAwayFromTheBackground)
{
    PaletteGenerator dark(sequentialRestrictions());
    dark.validate();
    dark.prepareLayer(0, 10);
    // Steps down by 19. After 96 comes 77, which lies under the minimum of 80 and wraps to 203,
    // and the descent goes on from there.
    EXPECT_EQ(dark.brightnessList(), (List{191, 172, 153, 134, 115, 96, 203, 184, 165, 146}));
    // Steps up by 36 and wraps at 360: 331 + 36 = 367 becomes 7.
    EXPECT_EQ(dark.hueList(), (List{79, 115, 151, 187, 223, 259, 295, 331, 7, 43}));

    ColourRestrictions white = sequentialRestrictions();
    white.background = Colour{255, 255, 255, 255};
    PaletteGenerator light(white);
    light.validate();
    // The band is the background's brightness give or take the tolerance of 32, cut off at 255:
    // 255 - 32 = 223 up to 255.
    EXPECT_EQ(light.lower(), 223u);
    EXPECT_EQ(light.upper(), 255u);
    light.prepareLayer(0, 9);
    // Against white the steps go up instead: 194 + 19 = 213 is 133 above the minimum, 3 more than
    // the span of 130, and so becomes 83.
    EXPECT_EQ(light.brightnessList(), (List{99, 118, 137, 156, 175, 194, 83, 102, 121}));

    // 230, 240 and 250 lie in the white band: the entry steps on until it leaves it.
    white.brightness = {200, 256, 10, true};
    PaletteGenerator banded(white);
    banded.validate();
    banded.prepareLayer(0, 3);
    // After 250 the next step is 260, which is 60 above the minimum of 200; less the span of 56
    // that leaves 4, hence 204.
    EXPECT_EQ(banded.brightnessList(), (List{210, 220, 204}));
}

TEST(PaletteGeneratorLists, ShufflingKeepsPairsAndValues)
{
    PaletteGenerator sorted(sequentialRestrictions());
    sorted.validate();
    sorted.prepareLayer(0, 10);
    // Braces are needed: with parentheses this line would declare a function taking a function,
    // not an object.
    PaletteGenerator mixed{ColourRestrictions()};
    mixed.validate();
    mixed.prepareLayer(0, 10);
    EXPECT_NE(mixed.brightnessList(), sorted.brightnessList());
    EXPECT_TRUE(std::is_permutation(mixed.brightnessList().begin(), mixed.brightnessList().end(),
                                    sorted.brightnessList().begin()));
    // Both lists move the same way, so each channel keeps its pair.
    for (std::size_t i = 0; i < 10; ++i)
    {
        // The ten brightness values differ from one another, so the search finds the one place an
        // entry had before shuffling.
        const auto at = std::find(sorted.brightnessList().begin(), sorted.brightnessList().end(),
                                  mixed.brightnessList()[i]) -
                        sorted.brightnessList().begin();
        EXPECT_EQ(mixed.hueList()[i], sorted.hueList()[std::size_t(at)]);
    }
}

TEST(PaletteGeneratorRanges, WrapAndRefuse)
{
    const ColourRestrictions::Range range{80, 210, 19, false};
    // 77 - 80 in unsigned 32-bit arithmetic is 4294967293; its remainder by the span of 130 is
    // 123, and 80 + 123 = 203.
    EXPECT_EQ(PaletteGenerator::wrapIntoRange(77, range), 203u);
    // The maximum is exclusive, so 210 itself already wraps to the minimum.
    EXPECT_EQ(PaletteGenerator::wrapIntoRange(210, range), 80u);
    // An empty span yields the minimum, where a remainder by zero would be undefined. An inverted
    // range is refused instead.
    EXPECT_EQ(PaletteGenerator::wrapIntoRange(5, {128, 128, 3, false}), 128u);
    EXPECT_THROW(PaletteGenerator::wrapIntoRange(5, {10, 9, 1, false}), std::domain_error);

    ColourRestrictions grey;
    grey.background = Colour{128, 128, 128, 255};
    grey.tolerance = 0;
    EXPECT_THROW(PaletteGenerator(grey).validate(), std::domain_error);
}

TEST(PaletteGeneratorColours, HsvSectorsCouplingAndMatching)
{
    const struct
    {
        float hue;
        // Hues past 360 are not reduced by a full turn: 390 gives the colour of 330, not of 30.
        // Both such rows fit the last sector's form, with red full and blue falling with the
        // fraction: 390 / 60 = 6.5 leaves half of 255, cut to 127.
        Colour colour;
    } hues[] = {
        {0, {255, 0, 0, 255}},     {30, {255, 127, 0, 255}},  {90, {127, 255, 0, 255}},
        {180, {0, 255, 255, 255}}, {240, {0, 0, 255, 255}},   {300, {255, 0, 255, 255}},
        {330, {255, 0, 127, 255}}, {390, {255, 0, 127, 255}}, {719, {255, 0, 4, 255}},
    };
    for (const auto& c : hues)
        EXPECT_EQ(ryn::hsvToColour(c.hue, 1, 1), c.colour) << c.hue;
    EXPECT_EQ(ryn::hsvToColour(200, 0, 0.5f), (Colour{127, 127, 127, 255}));

    // Where a channel lands on a whole number, single precision rounds up and double down or the
    // other way: the palette keeps its single-precision colours, the colour bands take double.
    const struct
    {
        int hue;
        Colour single, twice;
    } precisions[] = {
        {20, {255, 85, 0, 255}, {255, 84, 0, 255}},
        {64, {237, 255, 0, 255}, {238, 255, 0, 255}},
        {124, {0, 255, 16, 255}, {0, 255, 17, 255}},
        {260, {85, 0, 255, 255}, {84, 0, 255, 255}},
    };
    for (const auto& c : precisions)
    {
        EXPECT_EQ(ryn::hsvToColour(float(c.hue), 1.0f, 1.0f), c.single) << c.hue;
        EXPECT_EQ(ryn::hsvToColour(double(c.hue), 1.0, 1.0), c.twice) << c.hue;
    }
    // Values beyond the range end at 255 and NaN ends at 0. Converting either straight to an
    // integer would be undefined, so the limits have to apply before the cast.
    EXPECT_EQ(ryn::hsvToColour(0.0, 0.0, 1.5), (Colour{255, 255, 255, 255}));
    EXPECT_EQ(ryn::hsvToColour(0.0, 0.0, std::nan("")), (Colour{0, 0, 0, 255}));

    using Mode = ColourRestrictions::Mode;
    const Colour c{200, 100, 50, 255};
    // A coupled pair shares its mean, and the third channel stays as it was: (200 + 100) / 2 = 150
    // beside an untouched 50.
    EXPECT_EQ(PaletteGenerator::coupleChannels(c, Mode::RedGreen), (Colour{150, 150, 50, 255}));
    EXPECT_EQ(PaletteGenerator::coupleChannels(c, Mode::GreenBlue), (Colour{200, 75, 75, 255}));
    EXPECT_EQ(PaletteGenerator::coupleChannels(c, Mode::RedBlue), (Colour{125, 100, 125, 255}));
    EXPECT_EQ(PaletteGenerator::coupleChannels(c, Mode::Grayscale), (Colour{87, 87, 87, 255}));

    for (const std::uint32_t target : {20u, 128u, 200u})
    {
        const Colour matched = PaletteGenerator::matchBrightness(Colour{0, 0, 255, 255}, target);
        EXPECT_NEAR(double(PaletteGenerator::brightnessOf(matched)), double(target), 3.0) << target;
        EXPECT_EQ(matched.alpha, 255);
    }
}

TEST(PaletteGeneratorRun, SameInputsSamePaletteAndOneBrightnessPerLayer)
{
    ryn::Palette first;
    first.setNumChannels(8);
    first.setNumLayers(3);
    ryn::Palette second;
    second.setNumChannels(8);
    second.setNumLayers(3);
    ColourRestrictions restrictions;
    restrictions.seed = 4711;
    PaletteGenerator(restrictions).generate(first);
    PaletteGenerator(restrictions).generate(second);
    for (std::uint64_t c = 0; c < 8; ++c)
        for (std::uint64_t k = 0; k < 3; ++k)
            EXPECT_EQ(first.getColour(c, k).colour(), second.getColour(c, k).colour());
    EXPECT_NE(first.getColour(0, 0).colour(), first.getColour(0, 1).colour()) << "layers seed apart";

    // Reuses the first palette, so the new run has to replace its colours. Equal minimum and
    // maximum leave 128 as the one brightness, and the check allows 2 either way.
    restrictions.brightness = {128, 128, 19, false};
    restrictions.mode = ColourRestrictions::Mode::Grayscale;
    PaletteGenerator(restrictions).generate(first);
    for (std::uint64_t c = 0; c < 8; ++c)
    {
        const Colour colour = first.getColour(c, 0).colour();
        EXPECT_EQ(colour.red, colour.green);
        EXPECT_EQ(colour.green, colour.blue);
        EXPECT_NEAR(double(PaletteGenerator::brightnessOf(colour)), 128.0, 2.0);
    }
}

} // namespace
