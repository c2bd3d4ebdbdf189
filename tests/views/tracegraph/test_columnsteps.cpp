// Steps one column sideways between pixel centres, replayed from kept shapes anywhere in the
// image, give every byte the outline renderer's own line0 gives; other segments are left alone.
#include "tracegraph_columnsteps.h"

#include <agg_rasterizer_outline_aa.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int kCanvasWidth = 40;
constexpr int kCanvasHeight = 300;
constexpr int kCanvasStride = kCanvasWidth * 4;

// A pixel centre, in 1/256 pixel.
int pixelCentre(int pixel)
{
    // Pixel 0 gives 128 and pixel -1 gives -128, so places left of or above the image have a
    // centre too.
    return pixel * 256 + 128;
}

// Members are built in the order they are declared, so each finds what it is made from: format
// needs buffer, base needs format, renderer needs base and profile. Keep that order when adding a
// field.
struct StepCanvas
{
    StepCanvas()
        : pixels(static_cast<std::size_t>(kCanvasStride) * kCanvasHeight), profile(1.0, agg::gamma_none())
    {
        // Colour bytes vary between 40 and 239 and the fourth byte is 0, so blending against the
        // wrong pixel tends to show in the comparison.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i % 4 == 3 ? 0 : 40 + (i * 7) % 200);
        buffer.attach(pixels.data(), kCanvasWidth, kCanvasHeight, kCanvasStride);
        // base was built while the buffer had no image attached, so its clip box is set to the
        // whole image here, after attach().
        base.reset_clipping(true);
        // width() works the smoother width into its coverage table, so this comes before pen()
        // calls width().
        profile.smoother_width(1.0);
    }

    void pen(double width, std::uint8_t alpha)
    {
        profile.width(width);
        renderer.profile(profile);
        renderer.color(agg::rgba8(200, 30, 90, alpha));
    }

    std::vector<unsigned char> pixels;
    agg::rendering_buffer buffer;
    ryn::StrokePixels format{buffer};
    ryn::StrokePixels::Renderer base{format};
    agg::line_profile_aa profile;
    ryn::StrokeLineRenderer renderer{base, profile};
};

void drawByLine0(StepCanvas& canvas, int x1, int y1, int x2, int y2)
{
    agg::line_aa_vertex start(x1, y1);
    // Passing the end point to the start stores their distance in start.len, which line_parameters
    // needs: from (128, 128) to (384, 128) it is 256.
    start(agg::line_aa_vertex(x2, y2));
    agg::line_parameters lp(x1, y1, x2, y2, start.len);
    canvas.renderer.line0(lp);
}

TEST(ColumnSteps, StepsDrawTheBytesOfTheOutlineRenderer)
{
    const struct
    {
        const char* name;
        int sideways; // -1 or 1 column
        int rows;     // down when positive
        double width;
        std::uint8_t alpha;
    } shapes[] = {
        {"steep down", 1, 9, 1.0, 255},
        {"steep up", 1, -9, 1.0, 255},
        {"steep down leftwards", -1, 23, 1.0, 255},
        {"steep up leftwards", -1, -23, 1.0, 255},
        {"diagonal", 1, 1, 1.0, 255},
        {"diagonal up leftwards", -1, -1, 1.0, 255},
        {"flat", 1, 0, 1.0, 255},
        {"flat leftwards", -1, 0, 1.0, 255},
        {"tallest kept", 1, ryn::ColumnSteps::kMaxRows, 1.0, 255},
        {"tallest kept up", -1, -ryn::ColumnSteps::kMaxRows, 1.0, 255},
        {"thin", 1, 5, 0.4, 255},
        {"glow", 1, -17, 3.0, 90},
        {"wide", -1, 40, 6.5, 200},
        {"wide flat", 1, 0, 6.5, 200},
        {"translucent", 1, 3, 1.0, 100},
        // A fifth width drops the first one's shapes, which come back when it is used again.
        {"medium", 1, 12, 2.0, 255},
        {"steep down again", 1, 9, 1.0, 255},
        {"thin again", -1, 5, 0.4, 255},
    };
    // Each shape once where it is recorded, then replayed: inside, at the left and right edges,
    // over the top and the bottom, and partly outside the image.
    const struct
    {
        // The last place repeats the first, after replays across the edges. {-1, 100} and
        // {kCanvasWidth, 100} start outside, and a step towards the image ends in its outermost
        // column.
        int x;
        int y;
    } places[] = {
        {20, 150},           {0, 150},  {kCanvasWidth - 1, 140}, {19, 0},  {5, kCanvasHeight - 2}, {-1, 100},
        {kCanvasWidth, 100}, {12, -30}, {30, kCanvasHeight + 5}, {20, 150}};
    // Shared by all shapes and places of this test, because a new instance for each would have
    // nothing kept to replay.
    ryn::ColumnSteps steps;
    for (const auto& shape : shapes)
        for (const auto& place : places)
        {
            StepCanvas kept;
            StepCanvas reference;
            kept.pen(shape.width, shape.alpha);
            reference.pen(shape.width, shape.alpha);
            // Has to match the width given to pen(), since the kept shapes belong to a width.
            steps.setWidth(shape.width);
            const int x1 = pixelCentre(place.x);
            const int y1 = pixelCentre(place.y);
            const int x2 = pixelCentre(place.x + shape.sideways);
            const int y2 = pixelCentre(place.y + shape.rows);
            ASSERT_TRUE(steps.draw(kept.renderer, x1, y1, x2, y2)) << shape.name;
            drawByLine0(reference, x1, y1, x2, y2);
            EXPECT_EQ(kept.pixels, reference.pixels) << shape.name << " at " << place.x << ", " << place.y;
        }
}

TEST(ColumnSteps, OtherSegmentsAreLeftToTheCaller)
{
    // "too tall" runs from row 5 to row 6 + kMaxRows, one row more than the tallest shape accepted
    // above. The off-centre segments miss the 128 within the pixel at one end or at both.
    const struct
    {
        const char* name;
        int x1, y1, x2, y2;
    } segments[] = {
        {"vertical", pixelCentre(5), pixelCentre(5), pixelCentre(5), pixelCentre(50)},
        {"two columns", pixelCentre(5), pixelCentre(5), pixelCentre(7), pixelCentre(50)},
        {"too tall", pixelCentre(5), pixelCentre(5), pixelCentre(6),
         pixelCentre(6 + ryn::ColumnSteps::kMaxRows)},
        {"start off the column centre", pixelCentre(5) + 3, pixelCentre(5), pixelCentre(6) + 3,
         pixelCentre(9)},
        {"start off the row centre", pixelCentre(5), pixelCentre(5) - 1, pixelCentre(6), pixelCentre(9)},
        {"end off the row centre", pixelCentre(5), pixelCentre(5), pixelCentre(6), pixelCentre(9) + 100},
    };
    ryn::ColumnSteps steps;
    steps.setWidth(1.0);
    for (const auto& segment : segments)
    {
        StepCanvas canvas;
        canvas.pen(1.0, 255);
        // A refusal must leave the image as it was: the caller then draws the segment itself, and
        // pixels already touched would be blended twice.
        const std::vector<unsigned char> before = canvas.pixels;
        EXPECT_FALSE(steps.draw(canvas.renderer, segment.x1, segment.y1, segment.x2, segment.y2))
            << segment.name;
        EXPECT_EQ(canvas.pixels, before) << segment.name;
    }
}

} // namespace
