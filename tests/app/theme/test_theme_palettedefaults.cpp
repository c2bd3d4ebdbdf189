/*
 * Checks the two built-in palette lists for length, opacity and sample colours, and that the dark
 * flag picks between them.
 */
#include "theme_palettedefaults.h"

#include <gtest/gtest.h>

namespace
{

struct PaletteProbe
{
    bool dark;
    std::size_t index;
    const char* text;
};

TEST(PaletteDefaults, ListsHoldThirtyOpaqueColoursInOrder)
{
    for (bool dark : {false, true})
    {
        const ryn::PaletteColourList& list = ryn::defaultPaletteColours(dark);
        ASSERT_EQ(list.size(), 30u);
        for (const ulvo::gui::wx::Colour& colour : list)
            EXPECT_EQ(colour.alpha, 255);
    }
    // Addresses are compared, so the selector must return the lists themselves, not equal copies.
    EXPECT_EQ(&ryn::defaultPaletteColours(true), &ryn::paletteColoursDark());
    EXPECT_EQ(&ryn::defaultPaletteColours(false), &ryn::paletteColoursStandard());

    // Indices count from zero, while the theme keys count from one: index 9 is the colour that
    // Palette10 shows.
    const PaletteProbe probes[] = {{true, 0, "#33BBEE"},   {true, 9, "#77AADD"},  {true, 10, "#99DDFF"},
                                   {true, 29, "#44AA99"},  {false, 0, "#3366CC"}, {false, 5, "#006666"},
                                   {false, 19, "#0066CC"}, {false, 29, "#CCCC33"}};
    for (const PaletteProbe& probe : probes)
        EXPECT_EQ(ryn::defaultPaletteColours(probe.dark)[probe.index].toString(), probe.text)
            << probe.dark << " " << probe.index;
}

} // namespace
