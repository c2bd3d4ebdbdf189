/*
 * Checks two lookups from text to colour: one searches the named colours alone, the other also
 * accepts system colour names and hex notation, and both give the shared invalid source when
 * nothing fits.
 */
#include "ulvo_colourgroups.h"
#include "ulvo_colourshortcuts.h"
#include "ulvo_coloursources.h"

#include <gtest/gtest.h>

namespace
{

namespace uw = ulvo::gui::wx;

TEST(ColourShortcuts, NamedSourceLooksOnlyAtTheNamedGroup)
{
    EXPECT_EQ(uw::namedColourSource("AliceBlue"),
              uw::namedGroup().member(uw::namedGroup().findByName("AliceBlue")));
    // Sources are compared by identity, so both spellings must lead to the same group member, not
    // just to an equal colour.
    EXPECT_EQ(uw::namedColourSource("aliceblue"), uw::namedColourSource("AliceBlue"));
    EXPECT_EQ(uw::namedColourSource("Window"), uw::invalidColourSource()) << "a system colour name";
    EXPECT_EQ(uw::namedColourSource(""), uw::invalidColourSource());
}

TEST(ColourShortcuts, TextsFollowWhatTheyNameAnywhere)
{
    const uw::SmartColour window = uw::smartColourFromText("Window");
    EXPECT_EQ(window.source(), uw::systemGroup().member(uw::systemGroup().findByName("Window")));
    // Six hex digits carry no alpha, so the colour is opaque.
    EXPECT_EQ(uw::smartColourFromText("#102030").colour(), (uw::Colour{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(uw::smartColourFromText("no such colour").source(), uw::invalidColourSource());
}

} // namespace
