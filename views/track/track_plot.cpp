#include "track_plot.h"

#include "track_distancespan.h"

#include "log_taskprogress.h"
#include "ulvo_stringarg.h"

#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>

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
    state.band.clear();
    if (!two)
    {
        buildFullBand(state.projection, state.band, static_cast<float>(w), &stage);
        stage.advance();
        drawBand(state, surface, a, &stage);
        stage.advance();
        return;
    }
    buildLeftHalfBand(state.projection, state.band, static_cast<float>(2 * w), &stage);
    stage.advance();
    drawBand(state, surface, a, &stage);
    stage.advance();
    state.band.clear();
    buildRightHalfBand(state.projection, state.band, static_cast<float>(2 * w), &stage);
    stage.advance();
    drawBand(state, surface, b, &stage);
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

bool closer(const TrackBandVertex& a, const TrackBandVertex& b)
{
    return a.distance < b.distance;
}

// The piece's outline in pixels.
void transformOutline(const TrackBand& band, std::size_t start, std::size_t end,
                      const agg::trans_affine& transform, std::vector<agg::point_d>& outline)
{
    outline.clear();
    for (std::size_t k = start; k < end; ++k)
    {
        double x = band.outline[k].x;
        double y = band.outline[k].y;
        transform.transform(&x, &y);
        outline.emplace_back(x, y);
    }
}

// Squared, the gap below which outline points are dropped: half a pixel.
constexpr double kThinGap = 0.25;

double squaredGap(const agg::point_d& a, const agg::point_d& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Drops points closer than half a pixel to the one kept before, unless they end an edge of the
// stretch.
void thinOutline(std::vector<agg::point_d>& outline, std::size_t centreCount)
{
    const std::size_t size = outline.size();
    const bool sweep = centreCount > 1 && size == 2 * centreCount;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < size; ++k)
    {
        const bool corner = k == 0 || k + 1 == size || (sweep && (k + 1 == centreCount || k == centreCount));
        if (corner || squaredGap(outline[k], outline[kept - 1]) >= kThinGap)
        {
            outline[kept++] = outline[k];
        }
    }
    outline.resize(kept);
}

double signedArea(const std::vector<agg::point_d>& outline)
{
    double area = 0.0;
    for (std::size_t k = 0; k < outline.size(); ++k)
    {
        const agg::point_d& a = outline[k];
        const agg::point_d& b = outline[(k + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// Every outline turned the same way, so that where pieces overlap their windings add up.
void addOutline(agg::rasterizer_scanline_aa<>& rasterizer, const std::vector<agg::point_d>& outline)
{
    const auto add = [&](const agg::point_d& point, bool first)
    { first ? rasterizer.move_to_d(point.x, point.y) : rasterizer.line_to_d(point.x, point.y); };
    if (signedArea(outline) >= 0.0)
    {
        for (std::size_t k = 0; k < outline.size(); ++k)
        {
            add(outline[k], k == 0);
        }
    }
    else
    {
        for (std::size_t k = outline.size(); k-- > 0;)
        {
            add(outline[k], k + 1 == outline.size());
        }
    }
}

// Consecutive pieces of one side as one outline, the centre chain out and the offsets back, so
// that the edges between them are not drawn. A fan that turns inwards overlaps the stretches
// beside it and is filled on its own.
class SideOutline
{
public:
    bool continues(const agg::point_d& from) const
    {
        return !m_out.empty() && m_out.back().x == from.x && m_out.back().y == from.y;
    }
    // A stretch's outline: its centre chain, then its offsets from the far end.
    void addSweep(const std::vector<agg::point_d>& outline)
    {
        const std::size_t half = outline.size() / 2;
        for (std::size_t k = 0; k < half; ++k)
        {
            push(m_out, outline[k]);
        }
        for (std::size_t k = outline.size(); k-- > half;)
        {
            push(m_back, outline[k]);
        }
    }
    // A fan's outline: its corner, then its offsets.
    void addArc(const std::vector<agg::point_d>& outline)
    {
        for (std::size_t k = 1; k < outline.size(); ++k)
        {
            push(m_back, outline[k]);
        }
    }
    void fill(agg::rasterizer_scanline_aa<>& rasterizer)
    {
        if (m_out.empty())
        {
            return;
        }
        m_out.insert(m_out.end(), m_back.rbegin(), m_back.rend());
        addOutline(rasterizer, m_out);
        m_out.clear();
        m_back.clear();
    }

private:
    // The last point stands in for those closer than half a pixel to the one before it.
    static void push(std::vector<agg::point_d>& chain, const agg::point_d& point)
    {
        const std::size_t n = chain.size();
        if (n > 1 && squaredGap(chain[n - 1], chain[n - 2]) < kThinGap)
        {
            chain.back() = point;
        }
        else
        {
            chain.push_back(point);
        }
    }

    std::vector<agg::point_d> m_out;
    std::vector<agg::point_d> m_back;
};

// Whether a fan turning inwards at the corner `from`..`corner` | `corner`..`to` lies within both
// stretches beside it: its cancelled winding is then made up by theirs and it needs no second
// fill. Each stretch is taken as its chord; its directions stay within one pen edge of it.
bool fanWithinStretches(const std::vector<agg::point_d>& fan, const agg::point_d& from,
                        const agg::point_d& corner, const agg::point_d& to)
{
    const double before = std::sqrt(squaredGap(from, corner)), after = std::sqrt(squaredGap(corner, to));
    if (before <= 0.0 || after <= 0.0)
    {
        return false;
    }
    const double bx = (corner.x - from.x) / before, by = (corner.y - from.y) / before;
    const double ax = (to.x - corner.x) / after, ay = (to.y - corner.y) / after;
    // Short of the stretches' far ends by a pixel, for the chords' error and the thinned outline;
    // the fan's first and last offsets lie on the stretches' end edges, a little either side.
    constexpr double kSlack = 1.0;
    constexpr double kEdge = 0.25;
    for (const agg::point_d& point : fan)
    {
        const double dx = point.x - corner.x, dy = point.y - corner.y;
        const double back = -(dx * bx + dy * by), ahead = dx * ax + dy * ay;
        if (back < -kEdge || back > before - kSlack || ahead < -kEdge || ahead > after - kSlack)
        {
            return false;
        }
    }
    return true;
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

void drawBand(TrackPlotState& state, ulvo::gui::AggSurface& surface, const std::vector<double>& series,
              TaskProgress* stage)
{
    const TrackBand& band = state.band;
    if (band.empty())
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
    DistanceSweepSpan generator(sampler);
    const agg::trans_affine transform = fit(state);
    const std::size_t count = band.pieces.size();
    // Where each piece starts in the band's lists, and the colour it takes throughout if it has one.
    std::vector<std::size_t> outlineStarts(count + 1, 0);
    std::vector<std::size_t> centreStarts(count + 1, 0);
    std::vector<bool> uniform(count);
    std::vector<TrackColour> colours(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        outlineStarts[i + 1] = band.pieces[i].outlineEnd;
        centreStarts[i + 1] = band.pieces[i].centreEnd;
        const auto [near, far] = std::minmax_element(band.centre.begin() + centreStarts[i],
                                                     band.centre.begin() + centreStarts[i + 1], closer);
        uniform[i] = sampler.isUniform(near->distance, far->distance);
        colours[i] = sampler.colourAt(near->distance);
    }
    std::vector<agg::point_d> outline;
    auto add = [&](std::size_t i)
    {
        transformOutline(band, outlineStarts[i], outlineStarts[i + 1], transform, outline);
        thinOutline(outline, centreStarts[i + 1] - centreStarts[i]);
        addOutline(rasterizer, outline);
    };
    SideOutline side;
    double sweepArea = 0.0;
    std::vector<agg::point_d> innerFans;
    std::vector<std::size_t> innerFanEnds;
    // The last stretch's chord, and an inward fan waiting for the stretch after it.
    agg::point_d sweepFrom, sweepTo;
    std::vector<agg::point_d> waitingFan;
    auto keepWaitingFan = [&]
    {
        if (!waitingFan.empty())
        {
            innerFans.insert(innerFans.end(), waitingFan.begin(), waitingFan.end());
            innerFanEnds.push_back(innerFans.size());
            waitingFan.clear();
        }
    };
    // One side's stretches and the fans round the outside of their corners join up.
    auto join = [&](std::size_t i)
    {
        transformOutline(band, outlineStarts[i], outlineStarts[i + 1], transform, outline);
        if (centreStarts[i + 1] - centreStarts[i] > 1)
        {
            const agg::point_d from = outline.front(), to = outline[outline.size() / 2 - 1];
            if (!side.continues(outline.front()))
            {
                keepWaitingFan();
                side.fill(rasterizer);
            }
            else if (!waitingFan.empty())
            {
                if (!fanWithinStretches(waitingFan, sweepFrom, sweepTo, to))
                {
                    keepWaitingFan();
                }
                waitingFan.clear();
            }
            sweepFrom = from;
            sweepTo = to;
            side.addSweep(outline);
            // Every stretch of one side winds the same way.
            sweepArea = sweepArea == 0.0 ? signedArea(outline) : sweepArea;
        }
        else if (side.continues(outline.front()))
        {
            side.addArc(outline);
            // The outline runs back along the arc: a fan turning the stretches' way then winds
            // against them and cancels where it overlaps them, so it fills again in a second pass.
            if (signedArea(outline) * sweepArea > 0.0)
            {
                keepWaitingFan();
                waitingFan = outline;
            }
        }
        else
        {
            keepWaitingFan();
            side.fill(rasterizer);
            addOutline(rasterizer, outline);
        }
    };
    constexpr std::size_t kNeighbours = 3;
    // Neighbouring pieces of one colour fill in one pass, so no seam shows between them.
    bool pending = false;
    surface.withRenderer(
        [&](auto& renderer)
        {
            auto flush = [&](std::size_t i)
            {
                keepWaitingFan();
                if (pending)
                {
                    side.fill(rasterizer);
                    agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, toAgg(colours[i]));
                    rasterizer.reset();
                    pending = false;
                }
                if (!innerFanEnds.empty())
                {
                    std::size_t start = 0;
                    for (std::size_t end : innerFanEnds)
                    {
                        outline.assign(innerFans.begin() + start, innerFans.begin() + end);
                        addOutline(rasterizer, outline);
                        start = end;
                    }
                    agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, toAgg(colours[i]));
                    rasterizer.reset();
                    innerFans.clear();
                    innerFanEnds.clear();
                }
            };
            for (std::size_t i = 0; i < count; ++i)
            {
                if (uniform[i])
                {
                    if (pending && colours[i] != colours[i - 1])
                    {
                        flush(i - 1);
                    }
                    band.oneSide ? join(i) : add(i);
                    pending = true;
                }
                else
                {
                    if (pending)
                    {
                        flush(i - 1);
                    }
                    // Over the neighbours too, each at the distance of its end, so no seam shows.
                    // A full band's corner holds two fans between its stretches.
                    for (std::size_t k = i; k > 0 && k + kNeighbours > i && uniform[k - 1]; --k)
                    {
                        add(k - 1);
                    }
                    for (std::size_t k = i; k < std::min(count, i + kNeighbours + 1); ++k)
                    {
                        add(k);
                    }
                    generator.setPiece(transform, band.centre.data() + centreStarts[i],
                                       band.centre.data() + centreStarts[i + 1], band.pieces[i].axis);
                    agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, generator);
                    rasterizer.reset();
                }
                if (stage)
                {
                    stage->report(i + 1, count);
                }
            }
            flush(count - 1);
        });
}

} // namespace ryn
