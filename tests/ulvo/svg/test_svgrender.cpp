/*
 * Renders small SVG texts and hand-built drawings into memory and checks the resulting bytes. Most
 * tests go through SvgPixels, which owns the pixel block, loads the text into a SvgDrawing and
 * renders it through an AggSurface attached to that block. Gradient tests add svgGradientStrip,
 * which wraps a definition in a picture, and svgNearColour, which allows for rounding. Others call
 * the gradient table, the fitting matrix or the surface directly. View boxes mostly match the
 * pixel size, so coordinates in the SVG text can be read as pixel positions.
 */
#include "ulvo_aggsurface.h"
#include "ulvo_svgdrawing.h"
#include "ulvo_svgexception.h"

#include <agg_path_storage.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Straight-alpha RGBA pixels, transparent black at first, rendered into by a drawing.
struct SvgPixels
{
    int width;
    int height;
    std::vector<unsigned char> bytes;

    SvgPixels(int w, int h) : width(w), height(h), bytes(std::size_t(w) * h * 4, 0) {}

    // Has to return void because ASSERT_TRUE leaves by a plain return. A failed attach therefore
    // ends only this method, and the calling test goes on with its untouched pixels.
    void render(const std::string& svg, double opacity = 1.0)
    {
        ulvo::SvgDrawing drawing;
        drawing.load(svg);
        ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgba32);
        ASSERT_TRUE(surface.attach(bytes.data(), width, height, width * 4));
        drawing.render(surface, 0, 0, width, height, opacity);
    }
    // No range check: x and y must lie inside the picture. With width 10, pixel (2, 1) starts at
    // byte (1 * 10 + 2) * 4 = 48.
    const unsigned char* at(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    std::string rgba(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    }
};

// Gradient tables step 1/256 short of their last stop, and pixel centres sit half a pixel in.
::testing::AssertionResult svgNearColour(const SvgPixels& pixels, int x, int y, const std::string& rgba)
{
    int expected[4];
    // The text must hold four comma-separated integers, the form SvgPixels::rgba() writes, so that
    // each element of expected is set.
    std::sscanf(rgba.c_str(), "%d,%d,%d,%d", &expected[0], &expected[1], &expected[2], &expected[3]);
    for (int i = 0; i < 4; ++i)
    {
        // The bytes are promoted to int before the subtraction, so a difference may be negative.
        // For an expected 255, 252 passes and 251 fails.
        if (std::abs(pixels.at(x, y)[i] - expected[i]) > 3)
        {
            return ::testing::AssertionFailure() << pixels.rgba(x, y) << " is not near " << rgba;
        }
    }
    return ::testing::AssertionSuccess();
}

// A 100 x 10 picture filled with the gradient g, defined by `gradient`.
SvgPixels svgGradientStrip(const std::string& gradient, int width = 100)
{
    SvgPixels pixels(width, 10);
    // The gradient must carry the id g, since the rectangle's fill refers to it. The view box
    // equals the pixel size, so one unit is one pixel.
    pixels.render("<svg viewBox='0 0 " + std::to_string(width) + " 10'>" + gradient + "<rect width='" +
                  std::to_string(width) + "' height='10' fill='url(#g)'/></svg>");
    return pixels;
}

} // namespace

TEST(SvgRender, EvenOddIsTheDefaultFillRule)
{
    // Both squares run in the same direction. The centre is enclosed twice: an even count, hence a
    // hole under even-odd, but a winding number of 2, hence filled under nonzero.
    const char* rings = "M0 0H10V10H0Z M3 3H7V7H3Z";
    SvgPixels evenOdd(10, 10);
    evenOdd.render(std::string("<svg viewBox='0 0 10 10'><path d='") + rings + "'/></svg>");
    EXPECT_EQ(evenOdd.alpha(5, 5), 0);
    EXPECT_EQ(evenOdd.rgba(1, 1), "0,0,0,255");
    SvgPixels nonZero(10, 10);
    nonZero.render(std::string("<svg viewBox='0 0 10 10'><path fill-rule='nonzero' d='") + rings +
                   "'/></svg>");
    EXPECT_EQ(nonZero.alpha(5, 5), 255);
}

TEST(SvgRender, OpacityScalesSolidPaintsOverStraightAlpha)
{
    SvgPixels pixels(4, 4);
    pixels.render(
        "<svg viewBox='0 0 4 4'><rect width='4' height='4' fill='#00ff00' fill-opacity='0.5'/></svg>", 0.5);
    // The two opacities multiply: 0.5 * 0.5 * 255 = 63.75, stored as 64. Green stays 255 because
    // the colour is not premultiplied by alpha.
    EXPECT_EQ(pixels.rgba(2, 2), "0,255,0,64");
}

TEST(SvgRender, LinearGradientRunsBetweenItsEnds)
{
    const SvgPixels strip =
        svgGradientStrip("<linearGradient id='g' x1='20' y1='0' x2='80' y2='0'>"
                         "<stop offset='0' stop-color='#000'/><stop offset='1' stop-color='#fff'/>"
                         "</linearGradient>");
    EXPECT_TRUE(svgNearColour(strip, 0, 5, "0,0,0,255"));
    // Pixel 19 has its centre at 19.5, before x1 = 20, so it takes the first colour unblended.
    EXPECT_EQ(strip.rgba(19, 5), "0,0,0,255");
    // Centre 50.5 is (50.5 - 20) / 60 = 0.508 of the way, about 130, which is inside the
    // tolerance.
    EXPECT_NEAR(strip.at(50, 5)[0], 128, 3);
    // The table's last entry is one step short of the last stop.
    EXPECT_GE(strip.at(80, 5)[0], 252);
    // Both centres lie past x2 = 80, where the last table entry is repeated.
    EXPECT_EQ(strip.rgba(99, 5), strip.rgba(80, 5));
    // The red channel may stay level between neighbours but must not fall, which would show a
    // break in the table or in the position mapping.
    for (int x = 21; x < 80; ++x)
    {
        EXPECT_LE(strip.at(x - 1, 5)[0], strip.at(x, 5)[0]) << x;
    }
}

TEST(SvgRender, RadialGradientReachesItsLastColourAtTheRadius)
{
    SvgPixels pixels(40, 40);
    pixels.render("<svg viewBox='0 0 40 40'><radialGradient id='g' cx='20' cy='20' r='10' fx='30' fy='30'>"
                  "<stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#000'/></radialGradient>"
                  "<rect width='40' height='40' fill='url(#g)'/></svg>");
    // The colours spread from cx, cy although fx, fy name another point. This pixel's centre is
    // 0.707 units out, 0.07 of the radius, giving about 237.
    EXPECT_GE(pixels.at(20, 20)[0], 235);
    // Pixel centre (25.5, 20.5) lies 0.552 of the radius out.
    EXPECT_NEAR(pixels.at(25, 20)[0], 114, 3);
    // Centre 31.5 is 11.5 units from the middle, beyond r = 10, so it has the padded last colour,
    // as the far corner does.
    EXPECT_TRUE(svgNearColour(pixels, 31, 20, "0,0,0,255"));
    EXPECT_EQ(pixels.rgba(0, 0), pixels.rgba(31, 20));
}

TEST(SvgRender, StopsAtThirtyAndSeventyPercentFillTheTableEnds)
{
    agg::svg::linear_gradient g;
    // The later stop is added first: the finished table must not depend on the order of the
    // add_stop() calls. On 256 steps the stops fall at 0.3 * 256 = 76.8 and 0.7 * 256 = 179.2,
    // which is where the loops below place the ends of the plain colours.
    g.add_stop(0.7, agg::rgba8(0, 0, 255, 255));
    g.add_stop(0.3, agg::rgba8(255, 0, 0, 255));
    g.finish();
    for (int i = 0; i <= 77; ++i)
    {
        EXPECT_EQ(g.colors()[i].r, 255) << i;
        EXPECT_EQ(g.colors()[i].b, 0) << i;
    }
    for (int i = 179; i <= 255; ++i)
    {
        EXPECT_EQ(g.colors()[i].b, 255) << i;
        EXPECT_EQ(g.colors()[i].r, 0) << i;
    }
    // Entry 128 lies between the stops, so it must hold a share of both colours.
    EXPECT_GT(g.colors()[128].r, 0);
    EXPECT_GT(g.colors()[128].b, 0);
}

TEST(SvgRender, DegenerateGradientsPaintNothingOrOneColour)
{
    // Without stops there is no colour to paint, and the pixels keep their initial zeros.
    EXPECT_EQ(svgGradientStrip("<linearGradient id='g'/>").rgba(50, 5), "0,0,0,0");
    const SvgPixels one = svgGradientStrip("<linearGradient id='g'><stop offset='0.4' stop-color='#f00'/>"
                                           "</linearGradient>");
    // A single stop colours both sides of its offset, here 0.4.
    EXPECT_EQ(one.rgba(0, 5), "255,0,0,255");
    EXPECT_EQ(one.rgba(99, 5), "255,0,0,255");
    const SvgPixels same = svgGradientStrip("<linearGradient id='g'><stop offset='0.5' stop-color='#f00'/>"
                                            "<stop offset='0.5' stop-color='#00f'/></linearGradient>");
    // With two stops on one offset the later one wins everywhere, even at pixel 0, which lies
    // before the offset.
    EXPECT_EQ(same.rgba(0, 5), "0,0,255,255");
    EXPECT_EQ(same.rgba(99, 5), "0,0,255,255");
    // Ends on one point give no direction: the last colour covers the shape.
    const SvgPixels point =
        svgGradientStrip("<linearGradient id='g' x1='5' y1='5' x2='5' y2='5'>"
                         "<stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>"
                         "</linearGradient>");
    EXPECT_TRUE(svgNearColour(point, 50, 5, "0,0,255,255"));
    // Naming a gradient that does not exist paints nothing.
    EXPECT_EQ(svgGradientStrip("").rgba(50, 5), "0,0,0,0");
}

TEST(SvgRender, LinkedGradientTakesColoursAndKeepsItsGeometry)
{
    const SvgPixels strip = svgGradientStrip(
        "<linearGradient id='colours'><stop offset='0' stop-color='#f00'/><stop offset='1' "
        "stop-color='#00f'/>"
        "</linearGradient><linearGradient id='g' xlink:href='#colours' x1='100' y1='0' x2='0' y2='0'/>");
    // The referring gradient runs from x = 100 back to 0, so the borrowed red first stop appears
    // at the right. Losing its own geometry would swap the two ends.
    EXPECT_TRUE(svgNearColour(strip, 0, 5, "0,0,255,255"));
    EXPECT_TRUE(svgNearColour(strip, 99, 5, "255,0,0,255"));
    // A link to an unknown id supplies no stops, so the result is the same as for a gradient
    // without any.
    EXPECT_EQ(svgGradientStrip("<linearGradient id='g' xlink:href='#none'/>").rgba(50, 5), "0,0,0,0");
}

TEST(SvgRender, UnfinishedGradientsAreFinished)
{
    const char* stops = "<stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>";
    // A second start tag before the first one's end: both are finished, with a message.
    testing::internal::CaptureStderr();
    SvgPixels overlapping(100, 10);
    overlapping.render(
        std::string("<svg viewBox='0 0 100 10'><linearGradient id='g' x1='0' y1='0' x2='100' y2='0'>") +
        stops + "<linearGradient id='h'>" + stops +
        "</linearGradient><rect width='100' height='10' fill='url(#g)'/></svg>");
    // The whole captured text is compared, so any further message on stderr fails the test too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "path_renderer::StartGradient() - ERROR: previous gradient (g) not finished!\n");
    EXPECT_TRUE(svgNearColour(overlapping, 0, 5, "255,0,0,255"));
    EXPECT_TRUE(svgNearColour(overlapping, 99, 5, "0,0,255,255"));
    // A document that ends inside a gradient.
    SvgPixels cut(100, 10);
    // The rectangle comes before the gradient it names, so the fill has to be looked up after the
    // definition was read. The text also lacks both end tags.
    cut.render(std::string("<svg viewBox='0 0 100 10'><rect width='100' height='10' fill='url(#g)'/>"
                           "<linearGradient id='g' x1='0' y1='0' x2='100' y2='0'>") +
               stops);
    EXPECT_TRUE(svgNearColour(cut, 0, 5, "255,0,0,255"));
}

TEST(SvgRender, RadialDistancesFarOutInGradientSpaceStayPadded)
{
    // A gradient squeezed to a sliver maps the picture's far pixels to huge gradient distances.
    SvgPixels pixels(48, 48);
    // The matrix maps x to 0.001x + 24 and y to 20y + 24. Going back, the centre of pixel 0 is at
    // -23.5 / 0.001 = -23500 radii.
    pixels.render("<svg viewBox='0 0 48 48'><radialGradient id='g' cx='0' cy='0' r='1'"
                  " gradientTransform='matrix(0.001 0 0 20 24 24)'>"
                  "<stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#000' stop-opacity='0'/>"
                  "</radialGradient><rect width='48' height='48' fill='url(#g)'/></svg>");
    // Row 2 is outside the circle by y alone: (2.5 - 24) / 20 = -1.075. A distance that wrapped
    // round would show here as visible alpha.
    for (int x = 0; x < 48; x += 4)
    {
        EXPECT_LE(pixels.alpha(x, 2), 1) << x;
    }
    // This centre is still 0.5 / 0.001 = 500 radii out; its slight alpha comes from the last table
    // entry, one step short of the transparent stop.
    EXPECT_GT(pixels.alpha(24, 24), 0);
}

TEST(SvgRender, MiterLimitsBelowOneDrawNoSpikes)
{
    SvgPixels pixels(40, 40);
    pixels.render(
        "<svg viewBox='0 0 40 40'><path d='M 10 20 L 20 21 L 10 22' fill='none' stroke='#000'"
        " stroke-width='2' stroke-miterlimit='0'/><rect x='39' y='39' width='1' height='1'/></svg>");
    // An unlimited miter would reach about 10 units past the tip at x = 20, to x = 30, well inside
    // this range. Starting at 24 leaves room for the ordinary join.
    for (int x = 24; x < 39; ++x)
    {
        EXPECT_EQ(pixels.alpha(x, 21), 0) << x;
    }
}

TEST(SvgRender, FittingKeepsTheAspectRatioAndMargins)
{
    ulvo::SvgDrawing drawing;
    drawing.setViewBox(0, 0, 24, 24);
    agg::trans_affine m = drawing.fitMatrix(0, 0, 48, 32);
    // The smaller of 48 / 24 and 32 / 24 is used for both axes. The picture becomes 32 wide, and
    // the 16 left over are halved into tx = 8.
    EXPECT_DOUBLE_EQ(m.sx, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(m.tx, 8);
    EXPECT_DOUBLE_EQ(m.ty, 0);
    // The view box's margins around the drawing are kept.
    drawing.addPath("M 6 6 H 18 V 18 H 6 Z", agg::rgba8(255, 0, 0, 255));
    SvgPixels pixels(24, 24);
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgba32);
    surface.attach(pixels.bytes.data(), 24, 24, 96);
    drawing.render(surface, 0, 0, 24, 24);
    // At scale 1 the square starts exactly at x = 6. Fitting to the path's own bounds instead
    // would colour pixel 5.
    EXPECT_EQ(pixels.alpha(5, 12), 0);
    EXPECT_EQ(pixels.rgba(6, 12), "255,0,0,255");
    EXPECT_THROW(drawing.addPath("M 0 0 L", agg::rgba8(0, 0, 0, 255)), agg::svg::exception);
    // A failed path leaves the attribute stack balanced for the next one.
    drawing.addPath("M 0 0 H 1 V 1 Z", agg::rgba8(0, 0, 255, 255));
    EXPECT_EQ(drawing.drawing().path_attr(drawing.drawing().path_count() - 1).fill_color.b, 255);
    // An empty drawing without a view box, or a mirrored view box, draws nothing.
    ulvo::SvgDrawing empty;
    empty.render(surface, 0, 0, 24, 24);
    empty.setViewBox(0, 0, -24, 24);
    empty.addPath("M 0 0 H 24 V 24 H 0 Z", agg::rgba8(0, 255, 0, 255));
    empty.render(surface, 0, 0, 24, 24);
    // Pixel (2, 2) is outside the red square drawn earlier on this same surface, so green from the
    // mirrored drawing would show.
    EXPECT_EQ(pixels.alpha(2, 2), 0);
}

TEST(AggSurface, AttachesToTopDownAndBottomUpBlocks)
{
    ulvo::gui::AggSurface surface;
    // Clip box corners are inclusive, so x2 < x1 means an empty box. Refused attach() calls must
    // leave it so.
    EXPECT_LT(surface.clipBox().x2, surface.clipBox().x1);
    // Two rows of three pixels at three bytes each, so a row takes 9 bytes without padding.
    unsigned char block[3 * 2 * 3] = {};
    EXPECT_FALSE(surface.attach(nullptr, 3, 2, 9));
    EXPECT_FALSE(surface.attach(block, 0, 2, 9));
    EXPECT_LT(surface.clipBox().x2, surface.clipBox().x1);
    // Bottom-up: the first row as shown is the last in memory.
    ASSERT_TRUE(surface.attach(block + 9, 3, 2, -9));
    EXPECT_EQ(surface.clipBox().x2, 2);
    EXPECT_EQ(surface.clipBox().y2, 1);
    surface.clear(agg::rgba8(1, 2, 3, 255));
    agg::path_storage dot;
    // A stroke of width 1 along y = 0.5 covers y from 0 to 1, which fills the first pixel
    // completely.
    dot.move_to(0, 0.5);
    dot.line_to(1, 0.5);
    surface.strokePath(dot, 1.0, agg::rgba8(255, 0, 0, 255));
    EXPECT_EQ(block[9], 255);
    EXPECT_EQ(block[10], 0);
    // Memory row 0 is the lower row as shown; it keeps the clearing colour because the dot went to
    // the upper one.
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[3], 1);
}
