#include "track_plot.h"

#include "track_distancespan.h"

#include "log_taskprogress.h"
#include "ulvo_stringarg.h"

#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_span_gouraud.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

agg::rgba8 toAgg(TrackColour colour)
{
    return agg::rgba8(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, colour >> 24);
}

agg::trans_affine fit(const TrackPlotState& state)
{
    const TrackRenderRequest& request = state.request;
    return state.projection.fitTransform(request.zoom, request.panX, request.panY, true);
}

template<class VertexSource>
void stroke(ulvo::gui::AggSurface& surface, VertexSource& path, const agg::trans_affine& transform,
            double width, TrackColour colour)
{
    agg::conv_stroke<VertexSource> outline(path);
    outline.width(width);
    outline.line_cap(agg::butt_cap);
    outline.line_join(agg::round_join);
    outline.inner_join(agg::inner_round);
    agg::conv_transform<agg::conv_stroke<VertexSource>, const agg::trans_affine> pixels(outline, transform);
    surface.fillSolid(pixels, toAgg(colour));
}

// Strokes the projection's current selection, then selects the whole track again.
void strokeSelection(TrackPlotState& state, ulvo::gui::AggSurface& surface,
                     const agg::trans_affine& transform, double width, TrackColour colour)
{
    stroke(surface, state.projection, transform, width, colour);
    state.projection.selectWholeTrack();
}

void strokeSegments(TrackPlotState& state, ulvo::gui::AggSurface& surface, const agg::trans_affine& transform)
{
    const TrackRenderRequest& request = state.request;
    const double width = std::max(1.0, request.lineWidth - 2.0) / 256.0;
    const auto& segments = state.track->params.segments;
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        if (segments[i].kind == TrackSegment::Straight)
        {
            continue;
        }
        const auto colour = segments[i].kind == TrackSegment::LeftTurn ? TrackRenderRequest::TypeOneSegment
                                                                       : TrackRenderRequest::OtherSegment;
        state.projection.selectSegment(static_cast<int>(i));
        strokeSelection(state, surface, transform, width, request.colours[colour]);
    }
}

void strokeStartLine(TrackPlotState& state, ulvo::gui::AggSurface& surface,
                     const agg::trans_affine& transform)
{
    const auto& points = state.projection.points();
    const auto first = std::find_if(points.begin(), points.end(), isDrawable);
    if (first == points.end() || !std::isfinite(first->heading))
    {
        return;
    }
    constexpr double k = 10.0 / 256.0;
    const double x = state.projection.normalisedX(first->x);
    const double y = state.projection.normalisedY(first->y);
    const double c = std::cos(first->heading);
    const double s = std::sin(first->heading);
    agg::path_storage line;
    line.move_to(x - k * c, y - k * s);
    line.line_to(x + k * c, y + k * s);
    stroke(surface, line, transform, 3.0 / 256.0, state.request.colours[TrackRenderRequest::StartLine]);
}

bool usable(const std::vector<double>& series, double lapLength)
{
    return !series.empty() && lapLength > 0.0 && std::isfinite(lapLength);
}

void drawBody(TrackPlotState& state, ulvo::gui::AggSurface& surface, const agg::trans_affine& transform,
              TaskProgress& task)
{
    const TrackRenderRequest& request = state.request;
    const double w = request.lineWidth / 256.0;
    const double lapLength = state.projection.lapLength();
    const std::vector<double>& a = state.series[0];
    const std::vector<double>& b = state.series[1];
    if (!usable(a, lapLength))
    {
        strokeSelection(state, surface, transform, w, request.colours[TrackRenderRequest::Line]);
        strokeSegments(state, surface, transform);
        return;
    }
    const bool two = usable(b, lapLength);
    TaskProgress stage(task, two ? 4 : 2);
    state.triangles.clear();
    if (!two)
    {
        buildFullBand(state.projection, state.triangles, static_cast<float>(w), &stage);
        stage.advance();
        drawBandTriangles(state, surface, a, &stage);
        stage.advance();
        return;
    }
    buildLeftHalfBand(state.projection, state.triangles, static_cast<float>(2 * w), &stage);
    stage.advance();
    drawBandTriangles(state, surface, a, &stage);
    stage.advance();
    state.triangles.clear();
    buildRightHalfBand(state.projection, state.triangles, static_cast<float>(2 * w), &stage);
    stage.advance();
    drawBandTriangles(state, surface, b, &stage);
    stage.advance();
    strokeSelection(state, surface, transform, 1.0 / 256.0, trackColour(0, 0, 0));
}

// Steps 2 and 3: the track and the colour series brought up to date; false to give up.
bool prepare(TrackPlotState& state, ITrackPlotControl& control)
{
    if (state.trackChanged)
    {
        state.projection.setTrack(state.track);
        state.projection.rebuildPoints();
        state.projection.updateScale();
        state.trackChanged = false;
        state.seriesStale = true;
    }
    if (control.isStopping() || control.hasNewerRequest(state.seriesStale))
    {
        return false;
    }
    if (state.seriesStale)
    {
        rebuildColourSeries(state);
        state.seriesStale = false;
    }
    return !control.isStopping() && !control.hasNewerRequest(false);
}

void fitInto(TrackPlotState& state, int width, int height)
{
    const double margin = state.request.lineWidth + 4.0;
    state.projection.setMargins(margin, margin);
    state.projection.setDrawingArea(width - 2 * margin, height - 2 * margin);
    state.projection.updateScale();
}

} // namespace

void rebuildColourSeries(TrackPlotState& state)
{
    for (auto& series : state.series)
    {
        series.clear();
    }
    const double lapLength = state.projection.lapLength();
    // No length gives no steps along the lap: the plain line is drawn then.
    if (state.projection.points().empty() || !(lapLength > 0.0) || !std::isfinite(lapLength))
    {
        return;
    }
    std::vector<double> distances(TrackPlotState::kSeriesLength);
    for (std::size_t j = 0; j < distances.size(); ++j)
    {
        distances[j] = static_cast<double>(j) * lapLength / (TrackPlotState::kSeriesLength - 1);
    }
    const auto& channels = state.request.layerChannels;
    for (std::size_t i = 0; i < std::min(channels.size(), state.series.size()); ++i)
    {
        if (channels[i])
        {
            state.series[i].resize(distances.size());
            channels[i]->valuesAtDistances(distances, state.series[i]);
        }
    }
}

void plotTrack(TrackPlotState& state, ITrackPlotControl& control, ulvo::gui::AggSurface& surface)
{
    TaskProgress task(ulvo::translate(L"Track Plot"));
    if (!prepare(state, control))
    {
        return;
    }
    const TrackRenderRequest& request = state.request;
    surface.clear(state.transparent ? agg::rgba8(0, 0, 0, 0)
                                    : toAgg(request.colours[TrackRenderRequest::Background]));
    if (!state.track || state.projection.points().empty())
    {
        return;
    }
    fitInto(state, request.width, request.height);
    const agg::trans_affine transform = fit(state);
    const bool highlight = request.highlightFrom < request.highlightTo;
    const TrackColour highlightColour = request.colours[TrackRenderRequest::Highlight];
    if (highlight)
    {
        state.projection.selectRange(request.highlightFrom, request.highlightTo);
        strokeSelection(state, surface, transform, (request.lineWidth + 4.0) / 256.0, highlightColour);
    }
    drawBody(state, surface, transform, task);
    if (highlight)
    {
        state.projection.selectRange(request.highlightFrom, request.highlightTo);
        strokeSelection(state, surface, transform, request.lineWidth / 256.0,
                        (highlightColour & 0x00ffffffu) | 0x7f000000u);
    }
    strokeStartLine(state, surface, transform);
}

void drawBandTriangles(TrackPlotState& state, ulvo::gui::AggSurface& surface,
                       const std::vector<double>& series, TaskProgress* stage)
{
    if (state.triangles.empty())
    {
        return;
    }
    const TrackRenderRequest& request = state.request;
    const ColourSeriesSampler sampler(series, state.projection.lapLength(), request.colourBands,
                                      request.colours[TrackRenderRequest::Line]);
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.gamma(agg::gamma_linear(0.0, 0.809));
    rasterizer.clip_box(0, 0, request.width, request.height);
    agg::scanline_u8 scanline;
    agg::span_allocator<agg::rgba8> spans;
    DistanceGouraudSpan generator(sampler);
    agg::span_gouraud<agg::rgba8> shape;
    const agg::trans_affine transform = fit(state);
    const double width = request.width;
    const double height = request.height;
    const std::size_t count = state.triangles.size();
    surface.withRenderer(
        [&](auto& renderer)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                const TrackBandTriangle& triangle = state.triangles[i];
                double x[3] = {triangle.a.x, triangle.b.x, triangle.c.x};
                double y[3] = {triangle.a.y, triangle.b.y, triangle.c.y};
                for (int k = 0; k < 3; ++k)
                {
                    transform.transform(&x[k], &y[k]);
                }
                const double left = std::trunc(std::min({x[0], x[1], x[2]}));
                const double right = std::trunc(std::max({x[0], x[1], x[2]}));
                const double top = std::trunc(std::min({y[0], y[1], y[2]}));
                const double bottom = std::trunc(std::max({y[0], y[1], y[2]}));
                if (right >= 0.0 && left < width && bottom >= 0.0 && top < height)
                {
                    shape.triangle(x[0], y[0], x[1], y[1], x[2], y[2], 0.175);
                    rasterizer.reset();
                    rasterizer.add_path(shape);
                    generator.setTriangle(x[0], y[0], triangle.a.distance, x[1], y[1], triangle.b.distance,
                                          x[2], y[2], triangle.c.distance);
                    agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, generator);
                }
                if (stage)
                {
                    stage->report(i + 1, count);
                }
            }
        });
}

} // namespace ryn
