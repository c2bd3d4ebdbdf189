/*
 * Draws small tracks into pixel buffers and checks the ink by place and colour. The fixture keeps
 * one plot state, a control that doesn't stop the drawing, and the buffer. Its plot() runs
 * plotTrack on them, and centreLine() then uses the projection left in the state to tell where the
 * line must lie, so it has to come after plot(). Expected shapes come from plain geometry or from
 * a Cairo stroke, expected colours from the band table given to the plot. The last tests do
 * without the fixture: they look values up in colour bands and take images from the render thread
 * through a callback.
 */
#include "track_colourbands.h"
#include "track_plot.h"
#include "track_renderthread.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

using ryn::TrackColour;
using ryn::trackColour;
using ryn::TrackPoint;
using ryn::TrackRenderRequest;

constexpr double kPi = 3.14159265358979323846;
// The colours below differ clearly from each other, so that a pixel tells which part of the plot
// drew it.
constexpr TrackColour kWhite = trackColour(255, 255, 255);
constexpr TrackColour kLine = trackColour(200, 0, 0);
constexpr TrackColour kTurnOne = trackColour(0, 0, 200);
constexpr TrackColour kTurnOther = trackColour(0, 150, 0);
constexpr TrackColour kStart = trackColour(250, 200, 0);
constexpr TrackColour kHighlight = trackColour(0, 220, 220);
// Alpha 0: the start line leaves no ink, which would otherwise count as wrong in the tests of the
// track's shape.
constexpr TrackColour kNoStartLine = trackColour(0, 0, 0, 0);

// x runs east and y north, in metres. The heading is in radians clockwise from north, which is why
// the tracks below compute it as atan2(east, north) or as the angle itself.
TrackPoint trackPoint(double x, double y, double distance, double heading = 0.0)
{
    TrackPoint point;
    point.x = x;
    point.y = y;
    point.distance = distance;
    point.heading = heading;
    return point;
}

// Clockwise from the west, heading north at the start; `turns` times round.
ryn::TrackPtr roundTrack(int count, double radius, int turns)
{
    ryn::TrackPtr track = new ryn::Track();
    // The upper bound is included, so one turn of 400 steps has 401 points and the last lies on
    // the first. At a radius of 100 the lap is 628.3 m long. On a second turn distance and heading
    // go on growing.
    for (int i = 0; i <= count * turns; ++i)
    {
        const double t = 2 * kPi * i / count;
        track->points.push_back(trackPoint(-radius * std::cos(t), radius * std::sin(t), radius * t, t));
    }
    // The bounds are taken once all points are in place.
    track->updateBounds();
    return track;
}

ryn::TrackPtr circleTrack(int count = 400, double radius = 100.0)
{
    return roundTrack(count, radius, 1);
}

// The curve crosses itself at the origin, where a band meets its own earlier stretch. Distance is
// summed over the chords and comes to about 610 m, so the bands up to 640 m cover the whole lap.
ryn::TrackPtr figureEightTrack(int count = 400)
{
    ryn::TrackPtr track = new ryn::Track();
    double distance = 0.0;
    for (int i = 0; i <= count; ++i)
    {
        const double t = 2 * kPi * i / count;
        const double x = 100 * std::sin(t);
        const double y = 100 * std::sin(t) * std::cos(t);
        if (i > 0)
        {
            distance += std::hypot(x - track->points.back().x, y - track->points.back().y);
        }
        track->points.push_back(trackPoint(x, y, distance, std::atan2(std::cos(t), std::cos(2 * t))));
    }
    track->updateBounds();
    return track;
}

ryn::TrackPtr trackOf(std::vector<TrackPoint> points)
{
    ryn::TrackPtr track = new ryn::Track();
    track->points = std::move(points);
    track->updateBounds();
    return track;
}

// The channel's value is the lap distance itself.
class DistanceChannel : public ryn::ITrackColourChannel
{
public:
    // With the distance as the value, the colour expected at a point is the band that holds its
    // lap distance.
    void valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values) override
    {
        values = distances;
    }
};

// A layer whose log ends at `end` metres: no value past it.
class EndingChannel : public ryn::ITrackColourChannel
{
public:
    explicit EndingChannel(double end) : m_end(end) {}
    void valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values) override
    {
        // Values must match the distances one for one, so a missing value is stored as NaN and not
        // left out.
        values.clear();
        for (double d : distances)
            values.push_back(d <= m_end ? d : std::numeric_limits<double>::quiet_NaN());
    }

private:
    double m_end;
};

// Lets a plot run to its end unless a test sets `newer`, which makes it look as if a later request
// were waiting.
class FreeControl : public ryn::ITrackPlotControl
{
public:
    bool isStopping() const override { return false; }
    bool hasNewerRequest(bool seriesStale) override
    {
        // Once set this stays set, so a test can ask after the plot whether a newer request was
        // reported while the series was stale.
        keptStale = keptStale || (newer && seriesStale);
        return newer;
    }
    bool newer = false;
    bool keptStale = false;
};

// Eight solid bands over the distances 0 to 640.
ryn::TrackColourBands distanceBands()
{
    // Red and green add up to 255 in each band and blue is 0 or 255. The channel sum is thus 255
    // or 510, far from black (0) and white (765), and neighbouring bands differ by 255 in blue.
    // Tests below rest their thresholds on these sums.
    std::vector<ryn::TrackColourBand> bands;
    for (int i = 0; i < 8; ++i)
    {
        bands.push_back(
            {i * 80.0,
             (i + 1) * 80.0,
             trackColour(static_cast<std::uint8_t>(30 * i), static_cast<std::uint8_t>(255 - 30 * i),
                         static_cast<std::uint8_t>(i % 2 ? 255 : 0)),
             {}});
    }
    return ryn::TrackColourBands(bands);
}

// Alpha defaults to 255, so a pixel from a three-byte buffer can be compared with an opaque
// colour.
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Red sits in the lowest byte, then green, blue and alpha.
Rgb rgbOf(TrackColour colour)
{
    return {int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff), int(colour >> 24)};
}

// Where triangles of the band meet, their edges blend a little of the background in.
bool nearColour(const Rgb& seen, TrackColour colour)
{
    // The tolerance of 8 is well below the 30 by which red and green change from band to band, so
    // a neighbouring band doesn't pass as the expected one. Alpha isn't compared.
    const Rgb expected = rgbOf(colour);
    return std::abs(seen.r - expected.r) <= 8 && std::abs(seen.g - expected.g) <= 8 &&
           std::abs(seen.b - expected.b) <= 8;
}

class TrackPlotTest : public ::testing::Test
{
protected:
    TrackPlotTest()
    {
        auto& request = state.request;
        request.width = 300;
        request.height = 300;
        // The order counts, since the plot picks colours by index: background, left turns, other
        // turns, plain line, start line, and the highlight last.
        request.colours = {kWhite, kTurnOne, kTurnOther, kLine, kNoStartLine, 0, 0, kHighlight};
    }

    void plot(const ryn::TrackPtr& track)
    {
        state.track = track;
        // The state lives on between plots of one test, and the next plot may bring another track
        // or the same one with a new rotation, so the flag is set on each call.
        state.trackChanged = true;
        const int bytes = state.transparent ? 4 : 3;
        // The filler is no colour of the plot, so untouched pixels can be told from a drawn
        // background.
        pixels.assign(static_cast<std::size_t>(state.request.width) * state.request.height * bytes, 0x5a);
        ulvo::gui::AggSurface surface(state.transparent ? ulvo::gui::AggSurface::Format::Rgba32
                                                        : ulvo::gui::AggSurface::Format::Rgb24);
        // Rows follow each other without padding; pixel() relies on this when it computes its
        // index.
        surface.attach(pixels.data(), state.request.width, state.request.height, state.request.width * bytes);
        ryn::plotTrack(state, control, surface);
    }

    // With 0 layers the track is drawn as a plain line. With 2, both layers share one channel and
    // therefore show the same colours at the same place.
    void colourByDistance(int layers)
    {
        state.request.colourBands = distanceBands();
        state.request.layerChannels.assign(layers, new DistanceChannel());
    }

    // x and y must lie inside the image, as the index isn't checked.
    Rgb pixel(int x, int y) const
    {
        const int bytes = state.transparent ? 4 : 3;
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * state.request.width + x) * bytes];
        return {p[0], p[1], p[2], bytes == 4 ? p[3] : 255};
    }

    // The centre line in pixels.
    std::vector<std::pair<double, double>> centreLine() const
    {
        // Uses the zoom and pan of the current request, so changing them after plot() would move
        // this line away from the drawn one.
        const agg::trans_affine transform =
            state.projection.fitTransform(state.request.zoom, state.request.panX, state.request.panY, true);
        std::vector<std::pair<double, double>> line;
        for (const TrackPoint& point : state.projection.points())
        {
            // Points pass through normalised coordinates to pixels, and the transform changes its
            // arguments in place. Each point gives one entry, even one that isn't finite, so
            // line[i] belongs to points()[i].
            double x = state.projection.normalisedX(point.x);
            double y = state.projection.normalisedY(point.y);
            transform.transform(&x, &y);
            line.emplace_back(x, y);
        }
        return line;
    }

    double pixelsPerUnit() const { return state.projection.fitTransform(1.0, 0.0, 0.0, false).sx; }

    // A line width counts 256ths of the normalised unit: at 256 pixels to the unit, a width of 8
    // is 8 pixels.
    double lineWidthPixels() const { return state.request.lineWidth / 256.0 * pixelsPerUnit(); }

    ryn::TrackPlotState state;
    FreeControl control;
    std::vector<unsigned char> pixels;
};

double distanceToLine(const std::vector<std::pair<double, double>>& line, double x, double y)
{
    // Stays infinite for a line of fewer than two points.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i)
    {
        const auto [ax, ay] = line[i - 1];
        const auto [bx, by] = line[i];
        const double dx = bx - ax;
        const double dy = by - ay;
        // This is the squared length, so t is the foot of the perpendicular as a fraction of the
        // segment, clamped to its ends. For the segment (0,0) to (10,0) and the point (13,4), t is
        // 130 / 100, clamped to 1, and the distance is 5. A segment of no length counts as its
        // start point.
        const double length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return best;
}

struct BandCase
{
    const char* name;
    // Default arguments don't apply through a function pointer, so callers give both numbers.
    ryn::TrackPtr (*track)(int, double);
    int layers;
};

// Fits the figure eight to the signature that BandCase needs; the radius is ignored.
ryn::TrackPtr figureEight(int count, double)
{
    return figureEightTrack(count);
}

TEST_F(TrackPlotTest, EveryPixelNearTheCentreLineIsInkedAndNoneFarFromIt)
{
    const BandCase cases[] = {
        {"circle, plain", circleTrack, 0},
        {"circle, one series", circleTrack, 1},
        {"circle, two series", circleTrack, 2},
        {"figure eight, plain", figureEight, 0},
        {"figure eight, one series", figureEight, 1},
        {"figure eight, two series", figureEight, 2},
    };
    for (const BandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh state keeps a case free of the projection and series of the one before. It also
        // drops the constructor's settings, so size and colours are set again.
        state = {};
        state.request.width = state.request.height = 240;
        state.request.colours = {kWhite, kTurnOne, kTurnOther, kLine, kNoStartLine, 0, 0, kHighlight};
        colourByDistance(c.layers);
        plot(c.track(200, 100.0));
        // Two series each take a band of the full width beside the centre line.
        const double half = lineWidthPixels() / 2 * (c.layers == 2 ? 2 : 1);
        const auto line = centreLine();
        int wrong = 0;
        for (int y = 0; y < state.request.height; ++y)
        {
            for (int x = 0; x < state.request.width; ++x)
            {
                // Distances are measured from the middle of the pixel, hence the 0.5.
                const double distance = distanceToLine(line, x + 0.5, y + 0.5);
                const bool inked = pixel(x, y) != rgbOf(kWhite);
                // Pixels within one pixel of the edge aren't judged, since smoothing may cover
                // them in part.
                if ((distance < half - 1 && !inked) || (distance > half + 1 && inked))
                {
                    // All wrong pixels are counted, but the first five alone are printed.
                    if (++wrong <= 5)
                    {
                        ADD_FAILURE() << x << "," << y << " at " << distance << (inked ? " inked" : " blank");
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A sharp corner turned at one point, and a lap with its band bounds in mid stretch: the band's
// stretches and the fans round their corners fill together without gaps or bleeding colours.
TEST_F(TrackPlotTest, SharpCornersAndColourChangesLeaveNoGapInTheBand)
{
    // Turning by 120 degrees at one point, the fan round its inside reaches past the stretch after it.
    const auto hairpin = trackOf({trackPoint(-100, 0, 0), trackPoint(100, 0, 200), trackPoint(0, 173.2, 400),
                                  trackPoint(-100, 173.2, 500)});
    // The hairpin is 500 m long, so this band covers it in one colour. The eight bands change at
    // 80 m and 160 m, inside its first stretch of 200 m.
    const ryn::TrackColourBands oneBand({{0.0, 1000.0, trackColour(0, 0, 255), {}}});
    for (int layers : {1, 2})
        for (bool eightBands : {false, true})
        {
            SCOPED_TRACE(testing::Message() << layers << (eightBands ? " eight bands" : " one band"));
            state.request.width = state.request.height = 240;
            colourByDistance(layers);
            if (!eightBands)
            {
                // Must follow colourByDistance, which puts the eight bands into the request.
                state.request.colourBands = oneBand;
            }
            plot(hairpin);
            const double half = lineWidthPixels() / 2 * (layers == 2 ? 2 : 1);
            const auto line = centreLine();
            int gaps = 0;
            for (int y = 0; y < state.request.height; ++y)
            {
                for (int x = 0; x < state.request.width; ++x)
                {
                    // The band's ends are square.
                    const bool pastAnEnd =
                        std::hypot(x + 0.5 - line.front().first, y + 0.5 - line.front().second) < half + 1 ||
                        std::hypot(x + 0.5 - line.back().first, y + 0.5 - line.back().second) < half + 1;
                    const bool near = !pastAnEnd && distanceToLine(line, x + 0.5, y + 0.5) < half - 1;
                    // White sums to 765 and the brightest band to 510. The limit of 600 lies
                    // between them, so it finds background showing through while a change from
                    // band to band passes.
                    const Rgb seen = pixel(x, y);
                    // Far from the thin black centre line, a pixel is a band colour or blank.
                    if (near && seen.r + seen.g + seen.b > 3 * 200 && ++gaps <= 5)
                    {
                        ADD_FAILURE() << x << "," << y << ": " << seen.r << "," << seen.g << "," << seen.b;
                    }
                }
            }
            EXPECT_EQ(gaps, 0);
        }
}

TEST_F(TrackPlotTest, ThePlainLineCoversWhatCairoStrokes)
{
    for (auto track : {circleTrack(400, 100.0), figureEightTrack(400)})
    {
        // With black on white, 255 minus red is the coverage of a pixel, the same quantity that
        // Cairo stores in its A8 image.
        state.request.colours[TrackRenderRequest::Line] = trackColour(0, 0, 0);
        plot(track);
        const int width = state.request.width;
        const int height = state.request.height;
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), &cairo_surface_destroy);
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_line_width(cr, lineWidthPixels());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const auto& [x, y] : centreLine())
        {
            // Without a current point cairo_line_to acts as a move, so the first point needs no
            // call of its own.
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_destroy(cr);
        // Cairo may hold back drawing, so the surface is flushed before its memory is read.
        cairo_surface_flush(surface.get());
        const unsigned char* cairoPixels = cairo_image_surface_get_data(surface.get());
        // Cairo pads its rows, so the stride may exceed the width and must be used for the row
        // offset.
        const int stride = cairo_image_surface_get_stride(surface.get());
        int worst = 0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                worst = std::max(worst, std::abs((255 - pixel(x, y).r) - cairoPixels[y * stride + x]));
            }
        }
        // The two rasterisers may differ by about a quarter of a pixel's coverage at an edge. A
        // pixel missing from the line would differ by up to 255.
        EXPECT_LE(worst, 64);
    }
}

// The pixel under the centre line at each point, where the band is widest around it.
TEST_F(TrackPlotTest, OneSeriesColoursTheTrackByTheBandOfTheSampledDistance)
{
    colourByDistance(1);
    plot(circleTrack());
    // The lap is sampled at a fixed number of steps, and this is the distance between two samples.
    const double step = state.projection.lapLength() / ryn::TrackPlotState::kSeriesLength;
    const auto line = centreLine();
    const auto& points = state.projection.points();
    const ryn::TrackColourBands& bands = state.request.colourBands;
    int wrong = 0;
    // The first point of the closed lap lies under its last.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        const Rgb seen = pixel(static_cast<int>(line[i].first), static_cast<int>(line[i].second));
        const double d = points[i].distance;
        // Near a band bound the colour may come from the sample on the other side, so the colours
        // one step before and after the point are accepted too.
        const bool near = nearColour(seen, bands.colourAt(d, 0)) ||
                          nearColour(seen, bands.colourAt(d - step, 0)) ||
                          nearColour(seen, bands.colourAt(d + step, 0));
        if (!near && ++wrong <= 5)
        {
            ADD_FAILURE() << "point " << i << " at " << d << " m: " << seen.r << "," << seen.g << ","
                          << seen.b;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Twice round one circle, the second time without values: the first time's colours stay on show.
TEST_F(TrackPlotTest, WhereTheSeriesHoldsNoValueNothingIsDrawn)
{
    const ryn::TrackPtr track = roundTrack(400, 100.0, 2);
    // Point 400 closes the first turn at 628.3 m. The channel gives NaN from there on.
    const double once = track->points[400].distance;
    state.request.colourBands = distanceBands();
    state.request.layerChannels.assign(1, new EndingChannel(once));
    plot(track);
    const double step = state.projection.lapLength() / ryn::TrackPlotState::kSeriesLength;
    const auto line = centreLine();
    const auto& points = state.projection.points();
    const ryn::TrackColourBands& bands = state.request.colourBands;
    int wrong = 0;
    // The second turn runs over the same pixels. If it were drawn, it would cover the first turn's
    // colours, since colourAt gives the last band for NaN as well as for values past the bands.
    for (std::size_t i = 1; i < 400; ++i)
    {
        const Rgb seen = pixel(static_cast<int>(line[i].first), static_cast<int>(line[i].second));
        const double d = points[i].distance;
        if (!nearColour(seen, bands.colourAt(d, 0)) && !nearColour(seen, bands.colourAt(d - step, 0)) &&
            !nearColour(seen, bands.colourAt(d + step, 0)) && ++wrong <= 5)
            ADD_FAILURE() << "point " << i << " at " << d << " m: " << seen.r << "," << seen.g << ","
                          << seen.b;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(TrackPlotTest, TwoSeriesDrawABlackCentreLineBetweenTheirHalves)
{
    colourByDistance(2);
    plot(circleTrack());
    const auto line = centreLine();
    // Each series takes the full line width on its own side, so half of the double band is one
    // whole width.
    const double half = lineWidthPixels();
    int dark = 0;
    for (std::size_t i = 10; i < line.size(); i += 10)
    {
        const int x = static_cast<int>(line[i].first);
        const int y = static_cast<int>(line[i].second);
        // The line is thinner than two pixels: the darkest pixel round the point.
        int darkest = 3 * 255;
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const Rgb centre = pixel(x + dx, y + dy);
                darkest = std::min(darkest, centre.r + centre.g + centre.b);
            }
        }
        // Bands sum to at least 255, so a value below 150 needs the black line.
        dark += darkest < 150 ? 1 : 0;
        // Both halves lie in the band colour of the place, not in black.
        const double cx = state.request.width / 2.0;
        const double cy = state.request.height / 2.0;
        const double r = std::hypot(line[i].first - cx, line[i].second - cy);
        for (double side : {-half / 2, half / 2})
        {
            // Scaling the vector from the centre moves the spot along the radius: with r = 100 and
            // side = 4, k is 1.04 and the spot lies 4 pixels further out. The two sides test the
            // middle of either half.
            const double k = (r + side) / r;
            const Rgb band = pixel(static_cast<int>(cx + (line[i].first - cx) * k),
                                   static_cast<int>(cy + (line[i].second - cy) * k));
            EXPECT_GT(band.r + band.g + band.b, 200) << i;
        }
    }
    // The loop visits points 10, 20 and so on to 400, which makes 40. Two may miss the dark line.
    EXPECT_GE(dark, static_cast<int>(line.size() / 10) - 2);
}

TEST_F(TrackPlotTest, TheHighlightIsAWideUnderlayAndAHalfTransparentOverlay)
{
    const auto track = circleTrack();
    const double lap = track->points.back().distance;
    // The highlight covers the second quarter of the lap, so 3/8 of the lap is its middle and 3/4
    // lies well outside.
    state.request.highlightFrom = lap / 4;
    state.request.highlightTo = lap / 2;
    plot(track);
    const double half = lineWidthPixels() / 2;
    const double cx = state.request.width / 2.0;
    const double cy = state.request.height / 2.0;
    // Radius of the circle in pixels, from the first point.
    const auto line = centreLine();
    const double radius = std::hypot(line[0].first - cx, line[0].second - cy);
    auto at = [&](double distance, double beyond)
    {
        // Distance over the radius of 100 m gives the angle. `beyond` counts pixels outwards from
        // the centre line, and negative values go inwards.
        const double t = distance / 100.0;
        const double r = radius + beyond;
        // West at the start, clockwise on the map: north is up on the screen.
        return pixel(static_cast<int>(cx - r * std::cos(t)), static_cast<int>(cy - r * std::sin(t)));
    };
    const Rgb underlay = rgbOf(kHighlight);
    // One pixel past the edge of the line, the wider underlay shows unmixed on both sides.
    EXPECT_EQ(at(lap * 3 / 8, half + 1.0), underlay);
    EXPECT_EQ(at(lap * 3 / 8, -half - 1.0), underlay);
    EXPECT_NE(at(lap * 3 / 4, half + 1.0), underlay);
    // The overlay mixes the highlight half into the line.
    const Rgb mixed = at(lap * 3 / 8, 0.0);
    // Half of the line's (200, 0, 0) and half of the highlight's (0, 220, 220) give (100, 110,
    // 110).
    EXPECT_NEAR(mixed.r, 100, 3);
    EXPECT_NEAR(mixed.g, 110, 3);
    EXPECT_NEAR(mixed.b, 110, 3);
    EXPECT_EQ(at(lap * 3 / 4, 0.0), rgbOf(kLine));
}

TEST_F(TrackPlotTest, NoHighlightWhenItsRangeIsEmpty)
{
    state.request.highlightFrom = state.request.highlightTo = 100.0;
    plot(circleTrack());
    const auto& data = pixels;
    for (std::size_t i = 0; i + 2 < data.size(); i += 3)
    {
        // Red 0 with green 220 belongs to the highlight alone: the line and white both have red of
        // at least 200, and so has any blend of them. The message gives the pixel's index, three
        // bytes to a pixel.
        ASSERT_FALSE(data[i] == 0 && data[i + 1] == 220) << i / 3;
    }
}

TEST_F(TrackPlotTest, SegmentsTakeTheColourOfTheirType)
{
    auto track = circleTrack();
    const double lap = track->points.back().distance;
    // A segment names its start and runs to the start of the next. The last has a type number
    // outside the named ones used here, and it must take the colour of the right turns.
    track->params.segments = {{L"a", 0.0, ryn::TrackSegment::Straight},
                              {L"b", lap / 4, ryn::TrackSegment::LeftTurn},
                              {L"c", lap / 2, ryn::TrackSegment::RightTurn},
                              {L"d", lap * 3 / 4, static_cast<ryn::TrackSegment::Type>(7)}};
    plot(track);
    const auto line = centreLine();
    auto colourAt = [&](std::size_t i)
    { return pixel(static_cast<int>(line[i].first), static_cast<int>(line[i].second)); };
    // With 400 steps the points checked are 50, 150 and 250, the middles of the first three
    // quarters, away from the changes of colour.
    const std::size_t n = line.size() - 1;
    EXPECT_EQ(colourAt(n / 8), rgbOf(kLine));
    EXPECT_EQ(colourAt(n * 3 / 8), rgbOf(kTurnOne));
    EXPECT_EQ(colourAt(n * 5 / 8), rgbOf(kTurnOther));
    // The last segment runs to the last point.
    EXPECT_EQ(colourAt(n - 2), rgbOf(kTurnOther));
}

TEST_F(TrackPlotTest, TheStartLineLiesSquareAcrossTheTrack)
{
    state.request.colours[TrackRenderRequest::StartLine] = kStart;
    for (double rotation : {0.0, 30.0})
    {
        SCOPED_TRACE(rotation);
        auto track = circleTrack();
        track->params.rotation = rotation;
        plot(track);
        const auto line = centreLine();
        const auto [x0, y0] = line[0];
        // The track runs up the screen at the start, turned with the plot.
        const double a = rotation * kPi / 180.0;
        // Unit vector along the track on the screen, where y grows downwards: (0, -1) without
        // rotation and about (0.5, -0.87) at 30 degrees clockwise.
        const double alongX = std::sin(a);
        const double alongY = -std::cos(a);
        const double reach = lineWidthPixels() / 2 + 3;
        auto at = [&](double x, double y) { return pixel(static_cast<int>(x), static_cast<int>(y)); };
        // (-alongY, alongX) is at right angles to the track. Three pixels past its edge there is
        // no track colour, so the start line must show there on both sides.
        EXPECT_EQ(at(x0 - alongY * reach, y0 + alongX * reach), rgbOf(kStart));
        EXPECT_EQ(at(x0 + alongY * reach, y0 - alongX * reach), rgbOf(kStart));
        // Six pixels ahead along the track the start line must have ended, which rules out one
        // that lies lengthwise.
        EXPECT_NE(at(x0 + alongX * 6, y0 + alongY * 6), rgbOf(kStart));
    }
}

TEST_F(TrackPlotTest, TheTransparentInstanceLeavesAlphaZeroOutsideTheTrack)
{
    // Set before plot(), which chooses the surface format and the bytes per pixel by it.
    state.transparent = true;
    colourByDistance(1);
    plot(circleTrack());
    const auto line = centreLine();
    const double half = lineWidthPixels() / 2;
    int inked = 0;
    for (int y = 0; y < state.request.height; y += 2)
    {
        for (int x = 0; x < state.request.width; x += 2)
        {
            const Rgb seen = pixel(x, y);
            if (distanceToLine(line, x + 0.5, y + 0.5) > half + 1)
            {
                // Colour as well as alpha must be 0, so the white background must not be left
                // behind in the transparent pixels.
                ASSERT_EQ(seen, (Rgb{0, 0, 0, 0})) << x << "," << y;
            }
            inked += seen.a == 255 ? 1 : 0;
        }
    }
    // Keeps an image that is blank throughout from passing.
    EXPECT_GT(inked, 100);
}

TEST_F(TrackPlotTest, ANewerPendingRequestDrawsNothingAndKeepsTheSeriesStale)
{
    control.newer = true;
    colourByDistance(1);
    plot(circleTrack());
    // The filler is still there in all bytes, so not even the background was painted.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](unsigned char v) { return v == 0x5a; }));
    EXPECT_TRUE(control.keptStale);
}

TEST_F(TrackPlotTest, RotationAndPanMoveTheTrackAboutTheDrawingCentre)
{
    // An L: east 100 m, then north 50 m; the middle of the second leg is (0.5, 0) normalised.
    const auto track = trackOf({trackPoint(0, 0, 0), trackPoint(100, 0, 100), trackPoint(100, 50, 150)});
    state.request.width = 800;
    state.request.height = 400;
    // The drawing keeps a margin of the line width plus 4 on each side, and the shorter side sets
    // the scale. Here `size` is the number of pixels to one normalised unit, and the centre is
    // (400, 200) whatever the margin.
    const double m = state.request.lineWidth + 4;
    const double size = std::min(800 - 2 * m, 400 - 2 * m) - 1;
    const double cx = (800 - 2 * m) / 2 + m;
    const double cy = (400 - 2 * m) / 2 + m;
    auto inked = [&](double x, double y) { return pixel(int(x), int(y)) != rgbOf(kWhite); };

    plot(track);
    EXPECT_TRUE(inked(cx + size / 2, cy));

    track->params.rotation = 90.0;
    plot(track);
    // A quarter turn clockwise takes the spot from the right of the centre to below it.
    EXPECT_TRUE(inked(cx, cy + size / 2));
    EXPECT_FALSE(inked(cx + size / 2, cy));

    track->params.rotation = 0.0;
    // Half a unit moves the plot by size / 2, so the spot goes from cx + size / 2 to cx + size.
    // The image is twice as wide as high, which keeps it inside.
    state.request.panX = 0.5;
    plot(track);
    EXPECT_TRUE(inked(cx + size, cy));
    EXPECT_FALSE(inked(cx + size / 2, cy));
}

TEST_F(TrackPlotTest, ALapOfNoLengthOrNoBandsDrawsThePlainLineColour)
{
    // Every point at distance 0: no steps along the lap to sample.
    std::vector<TrackPoint> points;
    for (int i = 0; i <= 100; ++i)
    {
        points.push_back(trackPoint(100 * std::cos(i / 16.0), 100 * std::sin(i / 16.0), 0.0));
    }
    colourByDistance(1);
    plot(trackOf(points));
    // The channel is there, but a lap of length 0 yields no samples, and the plot goes back to the
    // plain line.
    EXPECT_TRUE(state.series[0].empty());
    const auto line = centreLine();
    EXPECT_EQ(pixel(int(line[50].first), int(line[50].second)), rgbOf(kLine));

    state = {};
    state.request.width = state.request.height = 300;
    state.request.colours = {kWhite, kTurnOne, kTurnOther, kLine, kNoStartLine, 0, 0, kHighlight};
    // This time a series is sampled but the request has no bands, so the values find no colour and
    // the line colour stands in. It is drawn as a band, hence the comparison with a tolerance.
    state.request.layerChannels.assign(1, new DistanceChannel());
    plot(circleTrack());
    ASSERT_FALSE(state.series[0].empty());
    const auto circle = centreLine();
    EXPECT_TRUE(nearColour(pixel(int(circle[100].first), int(circle[100].second)), kLine));
}

TEST_F(TrackPlotTest, APointThatIsNotFiniteBreaksTheLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A square open at its east side, where the NaN point lies between two corners.
    const auto track = trackOf({trackPoint(0, 0, 0), trackPoint(100, 0, 100), trackPoint(nan, 50, 150),
                                trackPoint(100, 100, 200), trackPoint(0, 100, 300)});
    for (int layers : {0, 1})
    {
        SCOPED_TRACE(layers);
        colourByDistance(layers);
        plot(track);
        const auto line = centreLine();
        // Entry 2 is the NaN point, so the middle of the gap is taken from its neighbours, entries
        // 1 and 3.
        const double eastX = (line[1].first + line[3].first) / 2;
        const double eastY = (line[1].second + line[3].second) / 2;
        EXPECT_EQ(pixel(int(eastX), int(eastY)), rgbOf(kWhite));
        const double southX = (line[0].first + line[1].first) / 2;
        // The stretches before and after the gap must still be drawn, by the plain line as well as
        // by the coloured band.
        EXPECT_NE(pixel(int(southX), int(line[0].second)), rgbOf(kWhite));
        const double northX = (line[3].first + line[4].first) / 2;
        EXPECT_NE(pixel(int(northX), int(line[3].second)), rgbOf(kWhite));
    }
}

TEST(TrackColourBands, ColourAtLooksTheValueUpAmongTheBands)
{
    std::vector<TrackColour> gradient(256);
    for (int i = 0; i < 256; ++i)
    {
        gradient[i] = trackColour(static_cast<std::uint8_t>(i), 0, 0);
    }
    const TrackColour solid = trackColour(0, 0, 255);
    const TrackColour gradientSolid = trackColour(0, 255, 0);
    // The two tables swap the gradient and the solid band, and both leave a gap from 10 to 20.
    const ryn::TrackColourBands gradientFirst(
        {{0.0, 10.0, gradientSolid, gradient}, {20.0, 30.0, solid, {}}});
    const ryn::TrackColourBands solidFirst({{0.0, 10.0, solid, {}}, {20.0, 30.0, gradientSolid, gradient}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const ryn::TrackColourBands& bands;
        double value;
        TrackColour expected;
    };
    // The place within a band picks one of 256 entries: 5 in 0 to 10 gives 128, and 9.99 gives
    // 255. Values in the gap stay with the band before it and the index starts over, so 10 gives
    // entry 0 and 15 gives 384 - 256 = 128. Below the first band entry 0 holds. In the last band
    // the start reads the gradient, while 25, 35 and NaN give the solid colour.
    const Case cases[] = {
        {gradientFirst, 5.0, gradient[128]}, {gradientFirst, 9.99, gradient[255]},
        {gradientFirst, -5.0, gradient[0]},  {gradientFirst, 15.0, gradient[128]},
        {gradientFirst, 10.0, gradient[0]},  {gradientFirst, 35.0, solid},
        {gradientFirst, nan, solid},         {solidFirst, -5.0, solid},
        {solidFirst, 25.0, gradientSolid},   {solidFirst, 20.0, gradient[0]},
        {solidFirst, 35.0, gradientSolid},   {solidFirst, nan, gradientSolid},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bands.colourAt(c.value, 7), c.expected) << c.value;
    }
    // Without bands the second argument comes back, so a caller's default colour gets through.
    EXPECT_EQ(ryn::TrackColourBands().colourAt(1.0, 7), 7u);
}

TEST(TrackRenderThread, RendersEachRequestIntoAnImageItHandsOver)
{
    // Declared before the thread, these are destroyed after it, so the callback doesn't meet dead
    // objects while the thread still exists.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ryn::TrackImage> images;
    ryn::TrackRenderThread thread(
        [&](ryn::TrackImage image)
        {
            std::lock_guard lock(mutex);
            images.push_back(std::move(image));
            arrived.notify_all();
        },
        true);
    TrackRenderRequest request;
    request.width = 240;
    request.height = 160;
    request.colours[TrackRenderRequest::Line] = kLine;
    request.colourBands = distanceBands();
    request.layerChannels.assign(1, new DistanceChannel());
    request.oneShotFlag = 1;
    thread.render(request, circleTrack());
    std::unique_lock lock(mutex);
    // The condition is checked before waiting, so an image that arrived earlier isn't missed, and
    // a wake-up without an image goes back to waiting.
    arrived.wait(lock, [&] { return !images.empty(); });
    // The reference holds while the lock does: a further push_back by the callback could move the
    // images.
    const ryn::TrackImage& image = images.back();
    EXPECT_EQ(image.width, 240);
    EXPECT_EQ(image.height, 160);
    ASSERT_EQ(image.pixels.size(), 240u * 160 * 4);
    // Byte 3 is the alpha of the first pixel, a corner that the circle doesn't reach.
    EXPECT_EQ(image.pixels[3], 0);
    int opaque = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
    {
        opaque += image.pixels[i] > 200 ? 1 : 0;
    }
    EXPECT_GT(opaque, 100);
    // Released before the next request, because the callback needs this mutex to hand over its
    // image.
    lock.unlock();

    request.width = 0;
    thread.render(request, nullptr);
    lock.lock();
    // Waits for the image of width 0 itself, so a further image of the first request wouldn't be
    // taken for the answer.
    arrived.wait(lock, [&] { return images.size() >= 2 && images.back().width == 0; });
    EXPECT_TRUE(images.back().pixels.empty());
}

} // namespace
