/*
 * Checks the model that lays the named colours out as a grid of swatches, 16 to a row. Entries are
 * numbered row by row, and the tests turn such a number into a model index to read the swatch's
 * name, colour or source. They cover the size of the grid, the blank cells after the last colour,
 * the sort order, and the HSV conversion whose results the order is checked against.
 */
#include "ulvo_colourgroups.h"
#include "ulvo_gui_wx_colourswatchmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// Entry 35, for example, is row 2, column 3. The name is read from the tooltip text.
ulvo::String swatchName(const uw::ColourSwatchModel& model, int entry)
{
    return model.text(model.index(entry / 16, entry % 16), uw::ColourSwatchModel::kToolTipRole);
}

TEST(ColourSwatchModel, EveryNamedColourHasASwatchAndTheRestOfTheLastRowIsBlank)
{
    const uw::ColourSwatchModel model;
    const int named = uw::namedGroup().count();
    EXPECT_EQ(model.entryCount(), named);
    // Rounds up, so that a partly filled last row counts: 33 colours would need (33 + 15) / 16 = 3
    // rows.
    EXPECT_EQ(model.rowCount(), (named + 15) / 16);
    EXPECT_EQ(model.columnCount(), 16);
    std::set<ulvo::String> names;
    for (int entry = 0; entry < named; ++entry)
        names.insert(swatchName(model, entry));
    EXPECT_EQ(int(names.size()), named) << "each named colour once";
    // Both names stand for the same RGB value, so this shows that equal colours are not merged
    // into one swatch.
    EXPECT_TRUE(names.count("Fuchsia"));
    EXPECT_TRUE(names.count("Magenta"));

    const int rows = model.rowCount();
    for (int entry = named; entry < rows * 16; ++entry)
    {
        const ulvo::ModelIndex blank = model.index(entry / 16, entry % 16);
        // The odd starting value shows that a refused request leaves the output argument
        // untouched.
        std::uint32_t colour = 0x12345678;
        EXPECT_FALSE(model.roleValue(blank, 16, colour)) << entry;
        EXPECT_EQ(colour, 0x12345678u);
        EXPECT_EQ(model.text(blank, 6), "");
        EXPECT_EQ(model.colourAt(blank), uw::SmartColour());
    }
}

TEST(ColourSwatchModel, GreysComeFirstDarkestFirstThenBySaturationValueAndHue)
{
    const uw::ColourSwatchModel model;
    const std::vector<ulvo::String> greys = {"Black",     "DimGray",   "Gray",       "DarkGray", "Silver",
                                             "LightGray", "Gainsboro", "WhiteSmoke", "White"};
    // Identical greys (Gray and Grey) keep the group's order next to each other.
    std::vector<ulvo::String> leading;
    // Counts collected names, not entries, because the entries spelled "grey" are skipped and do
    // not add to the list.
    for (int entry = 0; int(leading.size()) < int(greys.size()); ++entry)
    {
        const ulvo::String name = swatchName(model, entry);
        if (name.Lower().Contains("grey"))
            continue;
        leading.push_back(name);
    }
    EXPECT_EQ(leading, greys);

    // Lower than any real saturation, so the first entry passes and its value and hue are not
    // compared.
    uw::Hsv previous{-1, -1, -1};
    for (int entry = 0; entry < model.entryCount(); ++entry)
    {
        uw::Colour colour;
        model.sourceAt(model.index(entry / 16, entry % 16))->getColour(colour);
        const uw::Hsv hsv = uw::rgbToHsv(colour.red, colour.green, colour.blue);
        ASSERT_GE(hsv.saturation, previous.saturation) << swatchName(model, entry);
        // A later key counts only where the earlier ones are equal: value within one saturation,
        // hue within one value.
        if (hsv.saturation == previous.saturation)
        {
            ASSERT_GE(hsv.value, previous.value) << swatchName(model, entry);
            // Greys have NaN as their hue, and a comparison with NaN is false, so the assertion
            // would fail for two equal greys without this test.
            if (hsv.value == previous.value && !std::isnan(hsv.hue) && !std::isnan(previous.hue))
            {
                ASSERT_GE(hsv.hue, previous.hue) << swatchName(model, entry);
            }
        }
        previous = hsv;
    }
    uw::Colour colour;
    model.sourceAt(model.index(0, 0))->getColour(colour);
    std::uint32_t word = 0;
    EXPECT_TRUE(model.roleValue(model.index(0, 1), 15, word));
    // The colour handed out stays linked to the swatch's source and is not just a copy of its RGB
    // value.
    EXPECT_EQ(model.colourAt(model.index(0, 0)).source(), model.sourceAt(model.index(0, 0)));
}

TEST(ColourSwatchModel, HsvOfPrimariesGreysAndBlack)
{
    const uw::Hsv red = uw::rgbToHsv(255, 0, 0);
    EXPECT_EQ(red.hue, 0);
    EXPECT_EQ(red.saturation, 1);
    EXPECT_EQ(red.value, 255);
    EXPECT_EQ(uw::rgbToHsv(0, 255, 0).hue, 120);
    EXPECT_EQ(uw::rgbToHsv(0, 0, 255).hue, 240);
    // Red is the largest channel and green minus blue is negative, so the hue of about -30.1
    // degrees is lifted by 360 to about 329.9.
    EXPECT_EQ(uw::rgbToHsv(255, 0, 128).hue, 360 + 60 * (-128.0 / 255));
    EXPECT_TRUE(std::isnan(uw::rgbToHsv(128, 128, 128).hue));
    // Black has -1 as its hue, unlike the other greys, which have NaN.
    EXPECT_EQ(uw::rgbToHsv(0, 0, 0).hue, -1);
}

} // namespace
