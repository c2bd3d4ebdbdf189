// The track plot of a 20,000-point track at 1000 x 1000: the plain line against Cairo stroking
// the same polyline with the same width, joins and caps, and the line coloured by two channels.
// Items are plots.
#include "track_plot.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Builds one synthetic circuit and draws it repeatedly into an in-memory RGB image. Each benchmark
// first constructs a Plot, which makes the track, fills in the request and draws once outside the
// timed loop. The plot benchmarks then time further draws on that same state, while the Cairo one
// takes only the projected points and line width from it and strokes them on its own surface.
constexpr int kSide = 1000;
constexpr int kPoints = 20000;

// A closed circuit with bends of every radius.
ryn::TrackPtr benchTrack()
{
    ryn::TrackPtr track = new ryn::Track();
    double distance = 0.0;
    // The inclusive bound gives kPoints + 1 points: the last angle is a full turn, so the line
    // ends where it began, up to rounding.
    for (int i = 0; i <= kPoints; ++i)
    {
        const double t = 2 * M_PI * i / kPoints;
        // The radius stays within 320 to 680 and so never reaches the centre; at t = 0 it is 500 +
        // 0 + 60 = 560, which puts the first point at (560, 0).
        const double r = 500 + 120 * std::sin(3 * t) + 60 * std::cos(7 * t);
        ryn::TrackPoint point;
        point.x = r * std::cos(t);
        point.y = r * std::sin(t);
        if (i > 0)
        {
            // The new point is not appended yet, so back() is still the previous one.
            distance += std::hypot(point.x - track->points.back().x, point.y - track->points.back().y);
        }
        point.distance = distance;
        track->points.push_back(point);
    }
    track->updateBounds();
    return track;
}

class DistanceChannel : public ryn::ITrackColourChannel
{
public:
    void valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values) override
    {
        // Returning the distances themselves yields one value per distance and keeps channel
        // lookup cost out of the timing.
        values = distances;
    }
};

class FreeControl : public ryn::ITrackPlotControl
{
public:
    bool isStopping() const override { return false; }
    bool hasNewerRequest(bool) override { return false; }
};

struct Plot
{
    explicit Plot(int layers)
    {
        state.request.width = state.request.height = kSide;
        state.request.colours = {
            ryn::trackColour(255, 255, 255), 0, 0, ryn::trackColour(0, 0, 0), 0, 0, 0, 0};
        const ryn::TrackPtr track = benchTrack();
        const double lap = track->points.back().distance;
        std::vector<ryn::TrackColourBand> bands;
        // Sixteen bands cover the lap without gaps, each ending where the next starts; the first
        // is coloured (0, 255, 128) and the last (225, 30, 128).
        for (int i = 0; i < 16; ++i)
        {
            bands.push_back(
                {lap * i / 16, lap * (i + 1) / 16, ryn::trackColour(15 * i, 255 - 15 * i, 128), {}});
        }
        state.request.colourBands = ryn::TrackColourBands(bands);
        // All layers share this one channel object; with zero layers the list stays empty.
        state.request.layerChannels.assign(layers, new DistanceChannel());
        state.track = track;
        state.trackChanged = true;
        surface.attach(pixels.data(), kSide, kSide, kSide * 3);
        // The Cairo benchmark reads the projection straight after construction, so this draw has
        // to come first.
        draw();
    }

    void draw() { ryn::plotTrack(state, control, surface); }

    ryn::TrackPlotState state;
    FreeControl control;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(kSide * kSide * 3);
    ulvo::gui::AggSurface surface{ulvo::gui::AggSurface::Format::Rgb24};
};

void BM_TrackPlainLine(benchmark::State& state)
{
    Plot plot(0);
    for (auto _ : state)
    {
        plot.draw();
        benchmark::DoNotOptimize(plot.pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackPlainLine)->Unit(benchmark::kMillisecond);

void BM_TrackPlainLineCairo(benchmark::State& state)
{
    Plot plot(0);
    // The same pixels the plot strokes through.
    const agg::trans_affine transform = plot.state.projection.fitTransform(1.0, 0.0, 0.0, true);
    std::vector<std::pair<double, double>> line;
    for (const ryn::TrackPoint& point : plot.state.projection.points())
    {
        double x = plot.state.projection.normalisedX(point.x);
        double y = plot.state.projection.normalisedY(point.y);
        transform.transform(&x, &y);
        line.emplace_back(x, y);
    }
    // The width is in 1/256 of a normalised unit, scaled to pixels: 512 at a scale of 1.5 would
    // give 3 pixels.
    const double width = plot.state.request.lineWidth / 256.0 * transform.sx;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide), &cairo_surface_destroy);
    for (auto _ : state)
    {
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const auto& [x, y] : line)
        {
            // With no current point the first call acts as a move, so the path needs no separate
            // start.
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackPlainLineCairo)->Unit(benchmark::kMillisecond);

void BM_TrackTwoSeries(benchmark::State& state)
{
    Plot plot(2);
    for (auto _ : state)
    {
        plot.draw();
        benchmark::DoNotOptimize(plot.pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackTwoSeries)->Unit(benchmark::kMillisecond);

} // namespace
