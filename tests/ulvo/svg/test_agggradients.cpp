/*
 * Compares the fills and strokes of AggSurface with pictures drawn by cairo and with gradient
 * entries computed by hand. PrimitivePixels owns the pixel memory that a surface draws into, and
 * the tests then read the bytes back from that memory. The gradient tests use a colour table whose
 * red byte gives the entry number, so a wrong entry shows up as a wrong number. The remaining
 * tests cover clipping, vertices out of range and agreement between pixel formats. The
 * out-of-range test lowers a process-wide memory limit and therefore runs in a child process.
 */
#include "ulvo_agggradients.h"

#include <agg_arc.h>
#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

constexpr int kSide = 100;
const agg::rgba8 kWhite(255, 255, 255, 255);
const agg::rgba8 kInk(200, 40, 90, 255);

// Opaque blue, green, red, x words, the layout of a cairo RGB24 image on this machine.
struct PrimitivePixels
{
    // The surface draws through the raw address of this buffer, so the vector must not be resized
    // while the surface is in use. The start value 0xffffffff also serves the tests as the mark of
    // an untouched pixel.
    std::vector<std::uint32_t> words = std::vector<std::uint32_t>(kSide * kSide, 0xffffffff);
    ulvo::gui::AggSurface surface;

    explicit PrimitivePixels(ulvo::gui::AggSurface::Format format = ulvo::gui::AggSurface::Format::Bgrx32)
        : surface(format)
    {
        // The row stride is 400 bytes for each format. Rgb24 uses the first 300 bytes of a row and
        // leaves the rest unused.
        surface.attach(reinterpret_cast<unsigned char*>(words.data()), kSide, kSide, kSide * 4);
        surface.clear(kWhite);
    }
    const unsigned char* at(int x, int y) const
    {
        int pixelBytes = surface.format() == ulvo::gui::AggSurface::Format::Rgb24 ? 3 : 4;
        // Rows step by the fixed stride and columns by the pixel size. Pixel (80, 50) of an Rgb24
        // surface starts at byte 50 * 400 + 80 * 3 = 20240.
        return reinterpret_cast<const unsigned char*>(words.data()) + y * kSide * 4 + x * pixelBytes;
    }
    int red(int x, int y) const
    {
        // Red is the third byte in Bgrx32 and the first in Rgba32 and Rgb24.
        return surface.format() == ulvo::gui::AggSurface::Format::Bgrx32 ? at(x, y)[2] : at(x, y)[0];
    }
};

// The same picture drawn by cairo, an independent rasteriser.
std::vector<std::uint32_t> cairoPicture(const std::function<void(cairo_t*)>& draw)
{
    std::vector<std::uint32_t> words(kSide * kSide, 0xffffffff);
    // cairo draws straight into words. The surface is declared after the vector, so it is
    // destroyed while the memory still exists.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                            CAIRO_FORMAT_RGB24, kSide, kSide, kSide * 4),
        &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, kInk.r / 255.0, kInk.g / 255.0, kInk.b / 255.0);
    draw(cr);
    cairo_destroy(cr);
    // cairo may hold back drawing, so the flush must come before the words are read directly.
    cairo_surface_flush(surface.get());
    return words;
}

// Tells how strictly a pixel is compared. Two rasterisers round partial coverage differently, so
// pixels near an outline get a tolerance.
enum class Region
{
    Inside,
    Outside,
    Edge,
};

// Inside and outside pixels must match exactly, edge pixels within 64 per channel.
void expectLikeCairo(const PrimitivePixels& agg, const std::vector<std::uint32_t>& cairo,
                     const std::function<Region(double, double)>& region)
{
    int inside = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            // The region is asked about the pixel centre, half a pixel from its corner.
            Region where = region(x + 0.5, y + 0.5);
            inside += where == Region::Inside;
            const auto* theirs = reinterpret_cast<const unsigned char*>(&cairo[std::size_t(y) * kSide + x]);
            // The fourth byte is skipped because cairo leaves it undefined in RGB24.
            for (int c = 0; c < 3; ++c)
            {
                int difference = std::abs(agg.at(x, y)[c] - theirs[c]);
                // ASSERT leaves this helper at the first bad pixel, which avoids thousands of
                // messages for one misplaced shape.
                ASSERT_LE(difference, where == Region::Edge ? 64 : 0) << "pixel " << x << "," << y;
            }
        }
    }
    // Guards against an empty comparison: two blank pictures, or a region function that hardly
    // ever answers Inside, must not pass.
    EXPECT_GT(inside, 100);
}

TEST(AggPrimitives, EllipseMatchesCairo)
{
    const double cx = 50.3, cy = 45.7, rx = 38, ry = 24;
    PrimitivePixels agg;
    agg::ellipse ellipse(cx, cy, rx, ry);
    agg.surface.fillSolid(ellipse, kInk);
    auto cairo = cairoPicture(
        [&](cairo_t* cr)
        {
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            // cairo transforms path points as they are added, so the ellipse keeps its shape when
            // the matrix is reset before the fill.
            cairo_identity_matrix(cr);
            cairo_fill(cr);
        });
    expectLikeCairo(
        agg, cairo,
        [&](double x, double y)
        {
            // The distance is scaled so that the outline lies at 1. The margin is 1.5 / 24 =
            // 0.0625, which is 1.5 pixels along the short axis and about 2.4 along the long one.
            double r = std::hypot((x - cx) / rx, (y - cy) / ry);
            double margin = 1.5 / ry;
            return r < 1 - margin ? Region::Inside : r > 1 + margin ? Region::Outside : Region::Edge;
        });
}

TEST(AggPrimitives, StrokedArcMatchesCairo)
{
    const double cx = 50, cy = 50, r = 35, width = 7, from = 0.4, to = 2.6;
    PrimitivePixels agg;
    agg::arc arc(cx, cy, r, r, from, to, true);
    agg::conv_curve<agg::arc> curve(arc);
    agg::conv_stroke<agg::conv_curve<agg::arc>> stroke(curve);
    stroke.width(width);
    agg.surface.fillSolid(stroke, kInk);
    auto cairo = cairoPicture(
        [&](cairo_t* cr)
        {
            cairo_set_line_width(cr, width);
            // Butt caps end the stroke exactly at the two angles, which the angular limits below
            // depend on.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_arc(cr, cx, cy, r, from, to);
            cairo_stroke(cr);
        });
    expectLikeCairo(agg, cairo,
                    [&](double x, double y)
                    {
                        double distance = std::hypot(x - cx, y - cy);
                        double angle = std::atan2(y - cy, x - cx);
                        double margin = 1.5;
                        // An angle covers less length closer to the centre. Dividing by 28, which
                        // is less than the stroke's inner radius of 31.5, makes the margin at
                        // least 1.5 pixels long across the whole stroke, about 0.054 radians.
                        double angleMargin = margin / (r - width);
                        // Half the width is 3.5, so radii between 33 and 37 count as inside and
                        // those below 30 or above 40 as outside.
                        bool radiallyIn = std::abs(distance - r) < width / 2 - margin;
                        bool radiallyOut = std::abs(distance - r) > width / 2 + margin;
                        bool angularIn = angle > from + angleMargin && angle < to - angleMargin;
                        bool angularOut = angle < from - angleMargin || angle > to + angleMargin;
                        // Inside needs both tests to hold, while failing either one clearly is
                        // enough for Outside. What remains is the band around the sides and the
                        // two ends.
                        return radiallyIn && angularIn     ? Region::Inside
                               : radiallyOut || angularOut ? Region::Outside
                                                           : Region::Edge;
                    });
}

// Entry i is red i, so a pixel's red byte names the entry it was painted with.
ulvo::gui::GradientColours indexColours()
{
    ulvo::gui::GradientColours colours;
    for (unsigned i = 0; i < 256; ++i)
    {
        colours[i] = agg::rgba8(i, 255 - i, 0, 255);
    }
    return colours;
}

// Fills a disc of radius 45 round the centre of the picture, gradient space centred on it.
template<class GradientF, class ColourF>
void gradientDisc(PrimitivePixels& pixels, GradientF gradient, const ColourF& colours, double d1, double d2)
{
    agg::ellipse disc(50, 50, 45, 45);
    // The matrix leads from picture to gradient space, so the centre of the disc becomes the
    // origin there.
    pixels.surface.fillGradient(disc, gradient, colours, d1, d2, agg::trans_affine_translation(-50, -50));
}

// A pixel centre's position in gradient space, in the 1/16 pixel the gradient functions see.
double gradientUnits(int pixel)
{
    // Pixel 60 has its centre at 60.5, which gives 10.5 * 16 = 168.
    return (pixel + 0.5 - 50) * 16;
}

int tableEntry(double value, double d1, double d2)
{
    // Maps d1 to d2 onto 256 entries and drops the fraction. With d1 = 5 and d2 = 40, a value of
    // 189 gives (189 - 80) * 256 / 560 = 49.8, so entry 49. Values outside the range end at entry
    // 0 or 255 through the clamp.
    int entry = static_cast<int>((value - d1 * 16) * 256 / ((d2 - d1) * 16));
    return std::clamp(entry, 0, 255);
}

TEST(AggPrimitives, RadialAndConicGradientsPickTheComputedEntry)
{
    const double d1 = 5, d2 = 40;
    PrimitivePixels radial;
    PrimitivePixels conic;
    gradientDisc(radial, agg::gradient_radial(), indexColours(), d1, d2);
    gradientDisc(conic, agg::gradient_conic(), indexColours(), d1, d2);
    // The points lie in different quadrants, since a conic gradient depends on direction. (50, 50)
    // is closer to the centre than d1 and tests the lower clamp of the radial gradient.
    const int points[][2] = {{50, 50}, {60, 55}, {20, 70}, {77, 30}, {50, 88}, {13, 50}};
    for (const auto& point : points)
    {
        double gx = gradientUnits(point[0]);
        double gy = gradientUnits(point[1]);
        // AGG's radial gradient takes its own fast integer square root.
        double distance = agg::fast_sqrt(static_cast<unsigned>(gx * gx + gy * gy));
        // The conic gradient spreads a half turn over d2 and mirrors it for negative angles. At
        // (50, 50) the angle is pi/4, which gives 160 and then entry 80 * 256 / 560 = 36.
        double angle = std::round(std::abs(std::atan2(gy, gx)) * d2 * 16 / std::numbers::pi);
        EXPECT_EQ(radial.red(point[0], point[1]), tableEntry(distance, d1, d2))
            << point[0] << "," << point[1];
        EXPECT_EQ(conic.red(point[0], point[1]), tableEntry(angle, d1, d2)) << point[0] << "," << point[1];
    }
}

TEST(AggPrimitives, AngleSweepRunsOnceFromStartToEndAndRepeats)
{
    for (auto format : {ulvo::gui::AggSurface::Format::Bgrx32, ulvo::gui::AggSurface::Format::Rgba32,
                        ulvo::gui::AggSurface::Format::Rgb24})
    {
        PrimitivePixels pixels(format);
        agg::ellipse disc(50.5, 50.5, 45, 45);
        // Pixel centres land on whole pixels of gradient space.
        pixels.surface.fillGradient(disc, ulvo::gui::AngleSweepGradient(0, std::numbers::pi / 2),
                                    indexColours(), 0, 100, agg::trans_affine_translation(-50.5, -50.5));
        // The sweep covers a quarter turn, so pi/4 is half way and gives entry 128. At pi/2 and pi
        // it starts again at entry 0 and does not reach 255.
        EXPECT_EQ(pixels.red(80, 50), 0);   // 0
        EXPECT_EQ(pixels.red(71, 71), 128); // pi/4
        EXPECT_EQ(pixels.red(50, 80), 0);   // pi/2
        EXPECT_EQ(pixels.red(29, 71), 128); // 3 pi/4
        EXPECT_EQ(pixels.red(20, 50), 0);   // pi
    }
    PrimitivePixels flat;
    // A sweep of zero length would divide by zero if its share were computed directly. Entry 0 is
    // expected on both sides of the disc, and it differs from the white background, whose red is
    // 255.
    gradientDisc(flat, ulvo::gui::AngleSweepGradient(1, 1), indexColours(), 0, 100);
    EXPECT_EQ(flat.red(71, 71), 0);
    EXPECT_EQ(flat.red(29, 30), 0);
}

TEST(AggPrimitives, TwoColourGradientStopsOneStepShortOfTheSecondColour)
{
    // Entry i lies i / 256 of the way to the second colour. Entry 255 therefore has red 255 * 255
    // / 256 = 254 and green 1, while blue is 10 in both colours and stays put.
    ulvo::gui::TwoColourGradient colours(agg::rgba8(0, 255, 10, 0), agg::rgba8(255, 0, 10, 255));
    EXPECT_EQ(colours[0].r, 0);
    EXPECT_EQ(colours[128].r, 128);
    EXPECT_EQ(colours[255].r, 254);
    EXPECT_EQ(colours[255].g, 1);
    EXPECT_EQ(colours[255].a, 254);
    EXPECT_EQ(colours[255].b, 10);

    // Vertical gradient through the two colours, once with the shape given, once prepared.
    ulvo::gui::TwoColourGradient opaque(agg::rgba8(0, 0, 0, 255), agg::rgba8(255, 255, 255, 255));
    PrimitivePixels filled;
    gradientDisc(filled, agg::gradient_y(), opaque, -40, 40);
    PrimitivePixels prepared;
    agg::ellipse disc(50, 50, 45, 45);
    // The shape has to be in the surface before fillTwoColourGradient, which takes no shape of its
    // own.
    ASSERT_TRUE(prepared.surface.addShape(disc));
    ulvo::gui::fillTwoColourGradient(prepared.surface, agg::gradient_y(), opaque, -40, 40,
                                     agg::trans_affine_translation(-50, -50));
    for (int y : {12, 30, 50, 71, 89})
    {
        // Row 12 lies at -600 and gives entry 40 * 256 / 1280 = 8, and row 89 lies at 632 and
        // gives 254, so the probes reach close to both ends of the table.
        int expected = opaque[tableEntry(gradientUnits(y), -40, 40)].r;
        EXPECT_EQ(filled.red(50, y), expected) << y;
        EXPECT_EQ(prepared.red(50, y), expected) << y;
    }
}

TEST(AggPrimitives, ClipBoxLimitsEveryFill)
{
    PrimitivePixels pixels;
    // Both corners belong to the box: columns 10 to 29 and rows 20 to 39 make 20 * 20 = 400
    // pixels.
    pixels.surface.setClipBox(agg::rect_i(10, 20, 29, 39));
    // The farthest corner of the box is about 50 from the centre, so a radius of 70 covers the
    // whole box and partial coverage plays no part.
    agg::ellipse disc(50, 50, 70, 70);
    pixels.surface.fillSolid(disc, kInk);
    agg::ellipse gradient(50, 50, 70, 70);
    // With the identity matrix the gradient is centred on the picture's corner. The box starts
    // more than 10 away from it, so its pixels take the last entry, red, and cannot pass for
    // untouched white.
    pixels.surface.fillGradient(gradient, agg::gradient_radial(), indexColours(), 0, 10, agg::trans_affine());
    int painted = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            bool inBox = x >= 10 && x <= 29 && y >= 20 && y <= 39;
            bool changed = pixels.words[std::size_t(y) * kSide + x] != 0xffffffff;
            painted += changed;
            ASSERT_EQ(changed, inBox) << x << "," << y;
        }
    }
    EXPECT_EQ(painted, 400);
}

// Limits this process to what it has mapped now plus `extra` bytes.
void limitAddressSpace(std::size_t extra)
{
    // The first number in statm is the whole mapped size in pages, the quantity that RLIMIT_AS
    // restricts.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlimit limit{};
    // The hard limit drops too, and an unprivileged process cannot raise it again, so this must
    // not run in the main test process.
    limit.rlim_cur = limit.rlim_max = pages * sysconf(_SC_PAGESIZE) + extra;
    setrlimit(RLIMIT_AS, &limit);
}

// True when the shapes through (bad, ...) left the pixels alone.
bool undrawableShapesDrawNothing()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1e300 is finite, so a test for NaN and infinity alone would let it through to coordinates
    // that no integer can hold.
    for (double bad : {nan, inf, -inf, 1e300})
    {
        PrimitivePixels pixels;
        agg::ellipse ellipse(bad, 50, 30, 30);
        pixels.surface.fillSolid(ellipse, kInk);
        agg::path_storage path;
        path.move_to(10, 10);
        // One bad coordinate between two good vertices must drop the whole path, not just the
        // segments that touch it.
        path.line_to(90, bad);
        path.line_to(10, 90);
        agg::conv_curve<agg::path_storage> curve(path);
        pixels.surface.fillSolid(curve, kInk);
        ulvo::gui::strokeSolid(pixels.surface, curve, 4, kInk);
        agg::ellipse gradient(50, 50, bad, 30);
        pixels.surface.fillGradient(gradient, agg::gradient_radial(), indexColours(), 0, 10,
                                    agg::trans_affine());
        for (std::uint32_t word : pixels.words)
        {
            if (word != 0xffffffffu)
            {
                // A plain result is returned because the caller runs in a child process and
                // reports through its exit code.
                return false;
            }
        }
    }
    return true;
}

// A vertex the rasteriser cannot hold drops the whole shape: AGG would spend its whole cell
// budget (over 100 MB) on it.
TEST(AggPrimitives, ShapeWithAnUndrawableVertexDrawsNothing)
{
    // The child may map 32 MiB more, far less than the full cell budget, so a shape that reaches
    // the rasteriser's limit fails there. Exit code 0 means untouched pixels and 1 means something
    // was painted.
    EXPECT_EXIT(
        {
            limitAddressSpace(std::size_t(32) << 20);
            std::exit(undrawableShapesDrawNothing() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AggPrimitives, BgrxAndStraightRgbaGiveTheSameColours)
{
    auto draw = [](PrimitivePixels& pixels)
    {
        agg::ellipse disc(50, 50, 40, 30);
        pixels.surface.fillGradient(disc, agg::gradient_radial(), indexColours(), 0, 40,
                                    agg::trans_affine_translation(-50, -50));
        agg::ellipse ring(45.5, 52.2, 30, 20);
        // The ring is translucent and lies within the disc, so this also compares blending over
        // gradient colours.
        ulvo::gui::strokeSolid(pixels.surface, ring, 3.5, agg::rgba8(20, 60, 230, 160));
    };
    PrimitivePixels bgrx(ulvo::gui::AggSurface::Format::Bgrx32);
    PrimitivePixels rgba(ulvo::gui::AggSurface::Format::Rgba32);
    draw(bgrx);
    draw(rgba);
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                // Index 2 - c reverses blue, green, red into red, green, blue.
                ASSERT_EQ(bgrx.at(x, y)[2 - c], rgba.at(x, y)[c]) << x << "," << y;
            }
            // Translucent paint over an opaque pixel must leave it opaque.
            ASSERT_EQ(rgba.at(x, y)[3], 255);
        }
    }
}

} // namespace
