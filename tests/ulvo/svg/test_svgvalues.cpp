/*
 * Checks the readers for SVG colours, opacities and transform lists without drawing anything.
 * Tables pair each text with its expected channels or mapped point, and svgErrorOf turns a thrown
 * exception into its message so that refused texts can be compared as strings.
 */
#include "ulvo_svgcolours.h"
#include "ulvo_svgexception.h"
#include "ulvo_svgtransform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string svgColourText(const agg::rgba8& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// Takes a plain function pointer, so the lambdas passed in must not capture. Only
// agg::svg::exception is caught; another type would reach the test framework and fail the test.
std::string svgErrorOf(void (*read)(const char*), const char* text)
{
    try
    {
        read(text);
    }
    catch (const agg::svg::exception& error)
    {
        return error.message();
    }
    return "no error";
}

} // namespace

TEST(SvgColours, WrittenFormsGiveTheirChannels)
{
    // Three hex digits are each doubled, so #F0C is FF, 00, CC. Other lengths are read as one
    // number: #12345 is 0x012345, giving 1, 35, 69. Half of 255 is 127.5 and rounds up to 128.
    const struct
    {
        const char* text;
        const char* rgba;
    } cases[] = {
        {"#F0C", "255,0,204,255"},
        {"#12345", "1,35,69,255"},
        {"#a0b0c0", "160,176,192,255"},
        {"  #fff", "255,255,255,255"},
        {"#", "0,0,0,255"},
        {"#zz", "0,0,0,255"},
        {"rgb(100%, 0%, 50%)", "255,0,128,255"},
        {"rgba(255, 0, 0, 0.5)", "255,0,0,128"},
        {"rgb( 10, 20, 30)", "10,20,30,255"},
        {"rgba(0,0,255,50%)", "0,0,255,128"},
        // Channels missing before ")" or the end are 0; nothing is read past either.
        {"rgb(10)", "10,0,0,255"},
        {"rgb(10", "10,0,0,255"},
        {"rgb(300, -5, 0)", "255,0,0,255"},
        {"none", "0,0,0,0"},
        {"red", "255,0,0,255"},
        {"aliceblue", "240,248,255,255"},
        {"yellowgreen", "154,205,50,255"},
        {"lightgoldenrodyellow", "250,250,210,255"},
        {"zzzzzzzzzzz", "0,0,0,0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(svgColourText(agg::svg::parse_color(c.text)), c.rgba) << c.text;
    }
}

TEST(SvgColours, UnknownNamesAreRefused)
{
    const auto read = [](const char* text) { agg::svg::parse_color(text); };
    // Names are case-sensitive: "red" is in the table above, "Red" is refused.
    EXPECT_EQ(svgErrorOf(read, "Red"), "parse_color: Invalid color name 'Red'");
    EXPECT_EQ(svgErrorOf(read, "lightgoldenrodyellowish"),
              "parse_color: Invalid color name 'lightgoldenrodyellowish'");
    EXPECT_EQ(svgErrorOf(read, "currentColor"), "parse_color: Invalid color name 'currentColor'");
    // 1e999 is beyond the range of double, so the number reader refuses it before any clamping to
    // 255.
    EXPECT_EQ(svgErrorOf(read, "rgb(1e999,0,0)"), "parse_number: Invalid number '1e999'");
}

TEST(SvgColours, OpacitiesBecomeAlphaBytes)
{
    // Values outside 0 to 1 are clamped first, so 2.0 cannot wrap round in the byte.
    EXPECT_EQ(agg::svg::opacity_to_alpha(2.0), 255);
    EXPECT_EQ(agg::svg::opacity_to_alpha(-1.0), 0);
    EXPECT_EQ(agg::svg::opacity_to_alpha(0.5), 128);
}

TEST(SvgTransforms, ListsApplyRightToLeft)
{
    // The rightmost entry acts first. For "translate(10) rotate(90)", (1, 0) turns to (0, 1) and
    // then moves to (10, 1); swapped, it moves to (11, 0) and turns to (0, 11).
    const struct
    {
        const char* text;
        double x, y;
        double expectedX, expectedY;
    } cases[] = {
        {"translate(10) rotate(90)", 1, 0, 10, 1},
        {"rotate(90) translate(10)", 1, 0, 0, 11},
        {"rotate(90, 1, 1)", 2, 1, 1, 2},
        {"scale(2)", 1, 3, 2, 6},
        {"scale(2 3)", 1, 1, 2, 3},
        {"translate(5,-2)", 0, 0, 5, -2},
        {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
        {"skewX(45)", 0, 2, 2, 2},
        {"skewY(45)", 2, 0, 2, 2},
        {"  scale (2)junk", 1, 1, 2, 2},
        {"translate()", 1, 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        double x = c.x;
        double y = c.y;
        agg::svg::parse_transform(c.text).transform(&x, &y);
        // Sines and cosines of 90 degrees are not exact in floating point, hence a tolerance.
        EXPECT_NEAR(x, c.expectedX, 1e-9) << c.text;
        EXPECT_NEAR(y, c.expectedY, 1e-9) << c.text;
    }
}

TEST(SvgTransforms, ArgumentErrorsHaveTheirMessages)
{
    const auto read = [](const char* text) { agg::svg::parse_transform(text); };
    // rotate takes one argument or three, an angle with or without a centre, so two are refused.
    EXPECT_EQ(svgErrorOf(read, "rotate(1 2)"), "parse_rotate: Invalid number of arguments");
    EXPECT_EQ(svgErrorOf(read, "matrix(1 2 3 4 5)"), "parse_matrix: Invalid number of arguments");
    EXPECT_EQ(svgErrorOf(read, "scale(1 2 3)"), "parse_transform_args: Too many arguments");
    EXPECT_EQ(svgErrorOf(read, "translate 10"), "parse_transform_args: Invalid syntax");
    EXPECT_EQ(svgErrorOf(read, "scale(2"), "parse_transform_args: Invalid syntax");
}
