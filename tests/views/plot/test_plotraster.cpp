// The reduced plot against drawing every sample: Cairo, without antialiasing and with 1-pixel
// lines, draws both polylines into two image surfaces; every pixel column's ink of all samples is
// covered within a pixel, and the reduced line reaches no further than the neighbours' ink.
#include "plot_logtrace.h"
#include "plot_test_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace
{

using namespace ryn::testing;
using ryn::TracePoint;

constexpr int kRasterWidth = 400;
constexpr int kRasterHeight = 200;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct InkExtent
{
    int top = -1;
    int bottom = -1;
};

template<class Points>
Surface drawPolyline(const Points& points)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, kRasterWidth, kRasterHeight),
                    &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    // Mitred reversals of a dense zigzag would ink pixels beyond the vertices.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    bool pen = false;
    for (const auto& [x, y] : points)
    {
        if (std::isnan(y))
        {
            pen = false;
            continue;
        }
        if (pen)
            cairo_line_to(cr, x, y);
        else
            cairo_move_to(cr, x, y);
        pen = true;
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

std::vector<InkExtent> inkExtents(cairo_surface_t* surface)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<InkExtent> extents(kRasterWidth);
    for (int y = 0; y < kRasterHeight; ++y)
        for (int x = 0; x < kRasterWidth; ++x)
            if (data[y * stride + x] != 0)
            {
                if (extents[x].top < 0)
                    extents[x].top = y;
                extents[x].bottom = y;
            }
    return extents;
}

int differingPixels(cairo_surface_t* a, cairo_surface_t* b)
{
    const unsigned char* da = cairo_image_surface_get_data(a);
    const unsigned char* db = cairo_image_surface_get_data(b);
    const int stride = cairo_image_surface_get_stride(a);
    int count = 0;
    for (int y = 0; y < kRasterHeight; ++y)
        for (int x = 0; x < kRasterWidth; ++x)
            count += (da[y * stride + x] != 0) != (db[y * stride + x] != 0);
    return count;
}

TEST(PlotRaster, EveryColumnsInkMatchesDrawingAllSamples)
{
    constexpr std::size_t n = 400000;
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = std::sin(double(i) * 2e-5) + noise(random) + (i % 50021 == 0 ? 4.0 : 0.0);
    PlotChannel plotChannel(fakeFixedRateChannel(L"Trace", kPlotMs, values));
    plotChannel.hold();
    const std::int64_t start = 0;
    const std::int64_t end = std::int64_t(n) * kPlotMs;
    ryn::TracePlotter plotter;
    TestPlotControl control;
    const auto points = plotPoints(
        plotter, plotRequest(plotChannel.channel, evenBoundaries(start, end, kRasterWidth)), control);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double minimum = *lowest - 0.1;
    const double maximum = *highest + 0.1;

    std::vector<std::pair<double, double>> reduced;
    for (const TracePoint& point : points)
        reduced.emplace_back(point.columnIndex() + 0.5,
                             ryn::valueToPixel(point.value, kRasterHeight, minimum, maximum));
    // Every sample at the centre of its pixel column, as the painter places the reduced points: a
    // 1-pixel line at a column's edge would ink both neighbours.
    std::vector<std::pair<double, double>> every;
    every.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        every.emplace_back(std::floor((double(i) * kPlotMs - start) / double(end - start) * kRasterWidth) +
                               0.5,
                           ryn::valueToPixel(values[i], kRasterHeight, minimum, maximum));

    const Surface a = drawPolyline(reduced);
    const Surface b = drawPolyline(every);
    const std::vector<InkExtent> ra = inkExtents(a.get());
    const std::vector<InkExtent> rb = inkExtents(b.get());
    // The reduced line covers every column's ink; where it reaches further, that is the line
    // between two columns' extremes, which never leaves what the neighbours draw themselves.
    int overshooting = 0;
    for (int x = 0; x < kRasterWidth; ++x)
    {
        SCOPED_TRACE(x);
        ASSERT_GE(ra[x].top, 0);
        ASSERT_GE(rb[x].top, 0);
        EXPECT_LE(ra[x].top, rb[x].top + 1);
        EXPECT_GE(ra[x].bottom, rb[x].bottom - 1);
        int top = rb[x].top;
        int bottom = rb[x].bottom;
        for (int neighbour : {x - 1, x + 1})
            if (neighbour >= 0 && neighbour < kRasterWidth)
            {
                top = std::min(top, rb[neighbour].top);
                bottom = std::max(bottom, rb[neighbour].bottom);
            }
        EXPECT_GE(ra[x].top, top - 1);
        EXPECT_LE(ra[x].bottom, bottom + 1);
        overshooting += std::abs(ra[x].top - rb[x].top) > 1 || std::abs(ra[x].bottom - rb[x].bottom) > 1;
    }
    std::printf("columns reaching beyond their own samples' ink: %d of %d\n", overshooting, kRasterWidth);
    std::printf("reduced plot: %zu points for %zu samples; %d of %d pixels differ\n", points.size(), n,
                differingPixels(a.get(), b.get()), kRasterWidth * kRasterHeight);
}

} // namespace
