/*
 * Converts between 8-bit RGB and HSL, where hue, saturation and lightness run from 0 to 1, and
 * compares the results with values worked out by hand.
 */
#include "ulvo_hsl.h"

#include <gtest/gtest.h>

namespace ulvo::gui::wx
{
namespace
{

TEST(HslColours, InvertingLightnessKeepsHueAndSaturation)
{
    struct Case
    {
        Rgba8 in;
        Rgba8 out;
    };
    // A channel of 170 gives lightness 1/3, inverted 2/3; at full saturation the channels become 1
    // and 1/3, so 255 and 85. Alpha comes out as 255 whatever went in.
    for (const Case& c : {
             Case{{255, 255, 255, 255}, {0, 0, 0, 255}},
             Case{{0, 0, 0, 10}, {255, 255, 255, 255}},
             Case{{170, 0, 0, 255}, {255, 85, 85, 255}},
             Case{{170, 170, 0, 0}, {255, 255, 85, 255}},
         })
    {
        const Rgba8 got = invertLightness(c.in);
        EXPECT_EQ(got, c.out) << int(got.red) << "," << int(got.green) << "," << int(got.blue);
    }
}

TEST(HslColours, PureRedRoundTripsAndGreysAreTruncated)
{
    const Hsl red = rgbToHsl({255, 0, 0, 255});
    EXPECT_FLOAT_EQ(red.hue, 0);
    EXPECT_FLOAT_EQ(red.saturation, 1);
    EXPECT_FLOAT_EQ(red.lightness, 0.5f);
    EXPECT_EQ(hslToRgb(red), (Rgba8{255, 0, 0, 255}));
    // 0.999 * 255 is 254.7: a grey is truncated, a colour rounded.
    EXPECT_EQ(hslToRgb({0, 0, 0.999f}).red, 254);
    const Hsl blue = rgbToHsl({0, 0, 255, 255});
    EXPECT_FLOAT_EQ(blue.hue, 2.0f / 3);
}

} // namespace
} // namespace ulvo::gui::wx
