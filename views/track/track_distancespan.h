#pragma once
// Colouring the track band by lap distance: a span generator that finds the distance under each
// pixel of a band piece, and the sampler that turns it into the colour of the channel's value there.
#include "track_bandgeometry.h"
#include "track_colourbands.h"

#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

#include <vector>

namespace ryn
{

class ColourSeriesSampler
{
public:
    // `series` holds the channel's values at equal steps over a lap of `lapLength` metres.
    ColourSeriesSampler(const std::vector<double>& series, double lapLength, const TrackColourBands& bands,
                        TrackColour whenNoBands);

    // Fully transparent where the series holds no value, so nothing is drawn there.
    TrackColour colourAt(double distance) const;
    // Whether every distance from `from` to `to` takes one colour.
    bool isUniform(double from, double to) const;

private:
    double valueAt(double position) const;

    double m_samplesPerMetre;
    const double* m_series;
    const TrackColourBands* m_bands;
    int m_lastIndex;
    TrackColour m_whenNoBands;
};

// The colour of a band piece at each pixel: the distance along the piece's centre chain where the
// line through the pixel along the piece's axis crosses it.
class DistanceSweepSpan
{
public:
    explicit DistanceSweepSpan(const ColourSeriesSampler& sampler) : m_sampler(sampler) {}

    // The chain in pixels, from `first` to `last`, with the axis in pixels.
    void setPiece(const agg::trans_affine& transform, const TrackBandVertex* first,
                  const TrackBandVertex* last, TrackBandPoint axis);

    void prepare() {}
    void generate(agg::rgba8* span, int x, int y, unsigned length);

private:
    double across(double x, double y) const { return m_axisX * y - m_axisY * x; }
    double distanceAt(double across);

    const ColourSeriesSampler& m_sampler;
    double m_axisX = 0.0;
    double m_axisY = 0.0;
    // Each chain vertex's place across the axis, rising, and its distance.
    std::vector<double> m_across;
    std::vector<double> m_distance;
    std::size_t m_cursor = 0;
};

} // namespace ryn
