/*
 * Pins how an 8-bit colour is written as hex and decimal text and how both forms are read back.
 * The parsers return success and fill a colour passed in, so each case starts from a known
 * previous value that shows which bytes were touched.
 */
#include "colour_printer.h"
#include "string_printer.h"

#include <gtest/gtest.h>

#include "ulvo_colourtext.h"

using namespace ulvo;

namespace
{

using Colour = ColourRgba<unsigned char>;

TEST(ColourText, DefaultIsOpaqueBlack)
{
    EXPECT_EQ((Colour{0, 0, 0, 255}), Colour());
}

TEST(ColourText, WritesHexAlphaFirstAndDecimalAlphaLast)
{
    // An opaque colour is written without its alpha. An alpha of 0x80 appears as a leading "80" in
    // hex and a trailing 128 in decimal.
    const struct
    {
        Colour colour;
        const char* hex;
        const char* rgb;
    } cases[] = {
        {{255, 255, 255, 255}, "#FFFFFF", "255, 255, 255"},
        {{255, 0, 0, 255}, "#FF0000", "255, 0, 0"},
        {{255, 0, 0, 0x80}, "#80FF0000", "255, 0, 0, 128"},
        {{0x0A, 0x0B, 0x0C, 0}, "#000A0B0C", "10, 11, 12, 0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(String(c.hex), c.colour.toString());
        EXPECT_EQ(String(c.rgb), c.colour.toRgbText());
    }
}

TEST(ColourText, ReadsHexPairs)
{
    const Colour previous{1, 2, 3, 4};
    // Six digits set the alpha to 255, not the previous 4. Digits after the eighth are ignored, so
    // the last 55 of "#1122334455" is dropped.
    const struct
    {
        const char* text;
        bool ok;
        Colour result;
    } cases[] = {
        {"#ff8000", true, {255, 128, 0, 255}},
        {"#80FF0000", true, {255, 0, 0, 128}},
        {"#FF0000x", true, {255, 0, 0, 255}},
        {"#1122334455", true, {0x22, 0x33, 0x44, 0x11}},
        {"#F80", false, previous},
        {"#FF00", false, previous},
        {"#GG0000", false, previous},
        {"#", false, previous},
        {"", false, previous},
        {"FF0000", false, previous},
    };
    for (const auto& c : cases)
    {
        Colour colour = previous;
        EXPECT_EQ(c.ok, Colour::fromHexText(c.text, colour)) << c.text;
        EXPECT_EQ(c.result, colour) << c.text;
        // The colour is reset because the first call may have changed it.
        colour = previous;
        EXPECT_EQ(c.ok, Colour::fromText(c.text, colour)) << c.text;
        EXPECT_EQ(c.result, colour) << c.text;
    }
}

TEST(ColourText, ReadsDecimalLists)
{
    const Colour previous{1, 2, 3, 4};
    // Three numbers keep the previous alpha, unlike hex. Values wrap to a byte: 300 - 256 = 44,
    // and -1 becomes 255.
    const struct
    {
        const char* text;
        bool ok;
        Colour result;
    } cases[] = {
        {"12 , 34 , 56", true, {12, 34, 56, 4}},
        {"12,34,56,78,90", true, {12, 34, 56, 78}},
        {"300, 0, 0", true, {44, 0, 0, 4}},
        {"-1, 0, 0", true, {255, 0, 0, 4}},
        {"12,,34", false, previous},
        {"12,34", false, previous},
        // Bytes read before the bad part stay.
        {"12, x, 56", false, {12, 2, 3, 4}},
        {"12, 34, ", false, {12, 34, 3, 4}},
    };
    for (const auto& c : cases)
    {
        Colour colour = previous;
        EXPECT_EQ(c.ok, Colour::fromText(c.text, colour)) << c.text;
        EXPECT_EQ(c.result, colour) << c.text;
    }
}

} // namespace
