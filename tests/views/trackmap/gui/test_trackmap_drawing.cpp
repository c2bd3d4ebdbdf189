/*
 * Checks the drawing helpers by looking at the pixels they leave behind. An AggSurface is laid
 * over memory that belongs to someone else, either a rectangle of a wxBitmap through
 * TrackSurfaceBinding or the byte block of TrackRgbCanvas; shapes and pictures are drawn through
 * it and the memory is then read back. Test points are mostly chosen a little away from edges, so
 * that antialiasing does not decide the outcome. The first test stands apart and covers how a
 * channel name is stored in an archive.
 */
#include "trackmap_channelname.h"
#include "trackmap_image.h"
#include "trackmap_shapes.h"
#include "trackmap_surfacebinding.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace
{

using ulvo::gui::AggSurface;

TEST(TrackColourChannelArchive, KeepsTheNameUnderItsElementAndLeavesItWhenAbsent)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"panel");
    // The angle brackets force the archive to escape the text on saving and restore it on loading.
    ulvo::String saved = L"Speed <GPS>";
    EXPECT_TRUE(ryn::serializeChannelName(out, L"cchan", saved));
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"<cchan>"), ulvo::String::npos) << text;

    // xml is the input, found the expected return value and expected the channel name afterwards.
    // A name under another element must not be picked up, and an element without a name counts as
    // absent.
    struct Case
    {
        ulvo::String xml;
        bool found;
        ulvo::String expected;
    };
    const Case cases[] = {
        {text, true, L"Speed <GPS>"},
        {L"<panel><other><name>Rpm</name></other></panel>", false, L"kept"},
        {L"<panel><cchan/></panel>", false, L"kept"},
    };
    for (const Case& c : cases)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(c.xml);
        in.enterChild(L"panel");
        // Starts with a recognisable value so that a failed read that cleared or overwrote the
        // caller's string would show.
        ulvo::String channel = L"kept";
        EXPECT_EQ(ryn::serializeChannelName(in, L"cchan", channel), c.found) << c.xml;
        EXPECT_EQ(channel, c.expected) << c.xml;
        // The archive is back in the element it started from.
        ulvo::String after = L"none";
        // If the call had stayed inside cchan, a name stored there could be read here; from the
        // panel element there is none to find, and the default stays.
        in.serializeNamedText(L"name", after);
        EXPECT_EQ(after, L"none") << c.xml;
        in.leaveChild();
    }
}

wxColour trackImagePixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(TrackSurfaceBinding, ABitmapWithoutPixelsBindsFalseAndLeavesTheSurfaceUnbound)
{
    // The same surface goes through several refused bindings, and its width of 0 at the end shows
    // that none of them left it attached to a bitmap.
    AggSurface surface;
    wxBitmap none;
    const ryn::TrackSurfaceBinding binding(surface, none, wxRect(0, 0, 10, 10));
    EXPECT_FALSE(binding.isBound());
    EXPECT_EQ(surface.width(), 0);
    wxBitmap bitmap(10, 10, 24);
    // A rectangle without width is refused, and so is one that leaves the bitmap: 5 + 10 = 15 is
    // past the 10 pixels there are. It is not trimmed to fit.
    EXPECT_FALSE(ryn::TrackSurfaceBinding(surface, bitmap, wxRect(0, 0, 0, 10)).isBound());
    EXPECT_FALSE(ryn::TrackSurfaceBinding(surface, bitmap, wxRect(5, 5, 10, 10)).isBound())
        << "the rectangle reaches past the bitmap";
    // The surface's pixel format has to match the bitmap's; a four-byte surface is turned down for
    // this 24-bit bitmap.
    AggSurface bgrx(AggSurface::Format::Bgrx32);
    EXPECT_FALSE(ryn::TrackSurfaceBinding(bgrx, bitmap, wxRect(0, 0, 10, 10)).isBound());
    EXPECT_EQ(surface.width(), 0);
}

TEST(TrackSurfaceBinding, DrawsIntoTheRectangleClippedToIt)
{
    wxImage white(20, 16);
    white.SetRGB(wxRect(0, 0, 20, 16), 255, 255, 255);
    wxBitmap bitmap(white, 24);
    AggSurface surface;
    {
        // The inner block ends the binding before the bitmap is converted below, so the pixels are
        // read when the surface no longer has hold of them.
        const ryn::TrackSurfaceBinding binding(surface, bitmap, wxRect(4, 2, 10, 8));
        ASSERT_TRUE(binding.isBound());
        // The clip box is in the surface's own coordinates with inclusive corners: a rectangle of
        // 10 by 8 gives 0,0 to 9,7. Surface pixel 0,0 is bitmap pixel 4,2.
        EXPECT_EQ(surface.clipBox().x1, 0);
        EXPECT_EQ(surface.clipBox().y1, 0);
        EXPECT_EQ(surface.clipBox().x2, 9);
        EXPECT_EQ(surface.clipBox().y2, 7);
        // Much larger than the rectangle: only the rectangle takes colour.
        ryn::fillEllipse(surface, {5, 4, 100, 100}, agg::rgba8(255, 0, 0, 255));
    }
    const wxImage image = bitmap.ConvertToImage();
    // The first and last pixel of the rectangle, 4,2 and 4 + 9, 2 + 7 = 13,9, take the colour;
    // their neighbours just outside stay white.
    EXPECT_EQ(trackImagePixel(image, 4, 2), *wxRED);
    EXPECT_EQ(trackImagePixel(image, 13, 9), *wxRED);
    EXPECT_EQ(trackImagePixel(image, 3, 2), *wxWHITE);
    EXPECT_EQ(trackImagePixel(image, 14, 9), *wxWHITE);
    EXPECT_EQ(trackImagePixel(image, 13, 10), *wxWHITE);
    EXPECT_EQ(trackImagePixel(image, 4, 1), *wxWHITE);
}

// A white RGB block with an AGG surface over it.
struct TrackRgbCanvas
{
    // Fills the block with 255, which is white, and attaches the surface with rows of width * 3
    // bytes and no padding. The surface points into pixels, so the vector must not be resized and
    // the canvas must not be copied while it is drawn on.
    TrackRgbCanvas(int width, int height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width * height * 3), 255)
    {
        surface.attach(pixels.data(), width, height, width * 3);
    }

    // Returns the first of the pixel's three bytes. The coordinates are not checked, so callers
    // must keep them inside the canvas.
    const unsigned char* at(int x, int y) const
    {
        return &pixels[static_cast<std::size_t>((y * width + x) * 3)];
    }
    // Black ink on white darkens the channels alike, so green stands for them; a pixel counts as
    // inked once it is more than about half covered.
    bool inked(int x, int y) const { return at(x, y)[1] < 128; }

    int width;
    int height;
    std::vector<unsigned char> pixels;
    AggSurface surface;
};

const agg::rgba8 kTrackInk(0, 0, 0, 255);

TEST(TrackShapes, FillAndStrokeTheirShapesWhereTheTransformPutsThem)
{
    const agg::trans_affine shift = agg::trans_affine_translation(20, 10);
    const agg::trans_affine scaleTwice = agg::trans_affine_scaling(2.0);
    // inked and clear list pixels that must and must not be covered. The clear ones matter as
    // much, because they catch a shape that is too large, filled when it should be stroked, or
    // drawn in the wrong place.
    struct Case
    {
        const char* name;
        std::function<void(AggSurface&)> draw;
        std::vector<std::pair<int, int>> inked;
        std::vector<std::pair<int, int>> clear;
    };
    const Case cases[] = {
        {"filled ellipse",
         [](AggSurface& s) {
             // An ellipse is given as centre and radii: 20,20 with 10 and 5 spans 10 to 30 across
             // and 15 to 25 down, which leaves 20,27 and 32,20 outside.
             ryn::fillEllipse(s, {20, 20, 10, 5}, kTrackInk);
         },
         {{20, 20}, {28, 20}, {20, 23}},
         {{20, 27}, {32, 20}}},
        {"filled ellipse, shifted",
         [&](AggSurface& s) {
             ryn::fillEllipse(s, {20, 20, 10, 5}, kTrackInk, shift);
         },
         {{40, 30}, {48, 30}},
         {{20, 20}, {40, 37}}},
        {"stroked ellipse",
         [](AggSurface& s) {
             ryn::strokeEllipse(s, {30, 30, 10, 10}, 2, kTrackInk);
         },
         {{40, 30}, {20, 30}, {30, 20}},
         {{30, 30}, {36, 30}, {43, 30}}},
        // The stroke is widened with the rest of the shape.
        {"stroked ellipse, scaled",
         [&](AggSurface& s) {
             // Doubling gives centre 30,30, radius 10 and a stroke 4 wide, so the ring runs from 8
             // to 12 and covers x from 38 to 42. With an unscaled width of 2 it would cover 39 to
             // 41, and pixels 38 and 41 would stay clear.
             ryn::strokeEllipse(s, {15, 15, 5, 5}, 2, kTrackInk, scaleTwice);
         },
         {{40, 30}, {41, 30}, {38, 30}},
         {{30, 30}, {35, 30}, {43, 30}}},
        {"stroked line, shifted",
         [&](AggSurface& s) { ryn::strokeLine(s, 0, 0, 20, 0, 4, kTrackInk, shift); },
         {{20, 10}, {39, 9}, {30, 11}},
         {{19, 10}, {40, 10}, {30, 13}, {30, 6}}},
        // Half a disc: the arc from 0 to pi closed by its chord.
        {"filled arc",
         [](AggSurface& s) {
             // Y grows downwards here, so the angles from 0 to pi sweep the lower half and the
             // points above the centre row must stay clear.
             ryn::fillArc(s, {{30, 30, 10, 10}, 0, 3.14159265358979, true}, kTrackInk, {});
         },
         {{30, 33}, {30, 39}, {22, 31}},
         {{30, 27}, {30, 21}}},
        {"stroked arc",
         [](AggSurface& s) {
             ryn::strokeArc(s, {{30, 30, 10, 10}, 0, 3.14159265358979, true}, 2, kTrackInk, {});
         },
         {{40, 30}, {30, 40}, {20, 30}},
         {{30, 20}, {30, 35}}},
        {"pentagon",
         [](AggSurface& s) {
             ryn::fillPolygon(s, {{{30, 10}, {50, 25}, {42, 50}, {18, 50}, {10, 25}}}, kTrackInk);
         },
         {{30, 30}, {30, 12}, {47, 25}, {20, 48}},
         {{12, 12}, {48, 12}, {30, 52}}},
    };
    for (const Case& c : cases)
    {
        // A fresh canvas for each case keeps ink from an earlier shape from satisfying a later
        // check.
        TrackRgbCanvas canvas(60, 60);
        c.draw(canvas.surface);
        for (const auto& [x, y] : c.inked)
            EXPECT_TRUE(canvas.inked(x, y)) << c.name << " at " << x << "," << y;
        for (const auto& [x, y] : c.clear)
            EXPECT_FALSE(canvas.inked(x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(TrackShapes, ANonFiniteShapeDrawsNothing)
{
    // The NaN is placed in an end point, a radius and a centre in turn, so each kind of argument
    // is covered, stroked as well as filled.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TrackRgbCanvas canvas(20, 20);
    ryn::strokeLine(canvas.surface, 0, 0, nan, 10, 3, kTrackInk, {});
    ryn::strokeEllipse(canvas.surface, {10, 10, nan, 5}, 3, kTrackInk, agg::trans_affine());
    ryn::fillEllipse(canvas.surface, {10, nan, 5, 5}, kTrackInk);
    for (unsigned char byte : canvas.pixels)
        ASSERT_EQ(byte, 255);
}

// A smooth picture: the filter's weights reproduce a ramp exactly away from the edges.
std::vector<unsigned char> trackRampPicture(int width, int height, int channels)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Red climbs 4 per column and green drops 3 per row, so a picture that is shifted or
            // transposed shows at once. At 24 by 20 red reaches 132 and green falls to 143, well
            // inside a byte.
            bytes.push_back(static_cast<unsigned char>(40 + 4 * x));
            bytes.push_back(static_cast<unsigned char>(200 - 3 * y));
            bytes.push_back(static_cast<unsigned char>(90));
            if (channels == 4)
                bytes.push_back(255);
        }
    return bytes;
}

TEST(TrackImageDrawing, AnIdentityDrawReproducesTheSourceFromEitherPixelSize)
{
    constexpr int kWidth = 24;
    constexpr int kHeight = 20;
    for (const int channels : {3, 4})
    {
        const std::vector<unsigned char> source = trackRampPicture(kWidth, kHeight, channels);
        TrackRgbCanvas canvas(kWidth, kHeight);
        // Holds a bare pointer into source, with the row length in bytes; source has to stay alive
        // while the picture is drawn.
        const ryn::TrackImagePixels image{source.data(), kWidth, kHeight, kWidth * channels};
        if (channels == 4)
            ryn::drawImageRgba(canvas.surface, image, agg::trans_affine());
        else
            ryn::drawImageRgb(canvas.surface, image, agg::trans_affine());
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < 3; ++k)
                {
                    const int expected = source[static_cast<std::size_t>((y * kWidth + x) * channels + k)];
                    worst = std::max(worst, std::abs(canvas.at(x, y)[k] - expected));
                }
        // The edges read the clamped edge pixel, which moves them by under a level per step.
        EXPECT_LE(worst, 1) << channels << " bytes a pixel";
    }
}

TEST(TrackImageDrawing, TransparentPixelsLeaveTheSurfaceAndABottomUpPictureStandsUpright)
{
    constexpr int kSize = 12;
    // Top half opaque red, bottom half transparent, stored bottom row first.
    std::vector<unsigned char> bottomUp;
    // Row 11 is written first and row 0 last, so the upper, opaque rows end up at the end of the
    // block.
    for (int row = kSize - 1; row >= 0; --row)
        for (int x = 0; x < kSize; ++x)
        {
            const bool top = row < kSize / 2;
            bottomUp.insert(bottomUp.end(), {255, 0, 0, static_cast<unsigned char>(top ? 255 : 0)});
        }
    // The picture is described by its top row, 11 * 12 * 4 = 528 bytes in, and a negative row
    // length that steps backwards through memory to reach the rows below.
    const unsigned char* topRow = bottomUp.data() + (kSize - 1) * kSize * 4;
    TrackRgbCanvas canvas(40, 40);
    // Doubled and moved to (10, 10).
    agg::trans_affine toSurface = agg::trans_affine_scaling(2.0) * agg::trans_affine_translation(10, 10);
    // Source x lands at 10 + 2x, so the picture covers 10 to 34 each way. 20,12 shows source row
    // 1, which is red; 20,30 shows row 10, which is transparent; 5 and 35 lie outside on either
    // side.
    ryn::drawImageRgba(canvas.surface, {topRow, kSize, kSize, -kSize * 4}, toSurface);
    const unsigned char* inside = canvas.at(20, 12);
    EXPECT_EQ(inside[0], 255);
    EXPECT_LE(inside[1], 1);
    const unsigned char* below = canvas.at(20, 30);
    EXPECT_EQ(below[0], 255);
    EXPECT_EQ(below[1], 255) << "transparent source pixels leave the white";
    const unsigned char* outside = canvas.at(5, 12);
    EXPECT_EQ(outside[1], 255) << "nothing beyond the picture's outline";
    const unsigned char* right = canvas.at(35, 12);
    EXPECT_EQ(right[1], 255);
}

} // namespace
