#pragma once
// Colouring the track band by lap distance: a span generator laid out like AGG's Gouraud span,
// carrying a distance per triangle vertex instead of a colour, and the sampler that turns the
// distance under a pixel into the colour of the channel's value there.
#include "track_colourbands.h"

#include <agg_color_rgba.h>

#include <vector>

namespace ryn
{

class ColourSeriesSampler
{
public:
    // `series` holds the channel's values at equal steps over a lap of `lapLength` metres.
    ColourSeriesSampler(const std::vector<double>& series, double lapLength, const TrackColourBands& bands,
                        TrackColour whenNoBands);

    TrackColour colourAt(double distance) const;

private:
    double m_samplesPerMetre;
    const double* m_series;
    const TrackColourBands* m_bands;
    int m_lastIndex;
    TrackColour m_whenNoBands;
};

class DistanceGouraudSpan
{
public:
    explicit DistanceGouraudSpan(const ColourSeriesSampler& sampler) : m_sampler(sampler) {}

    // Pixel positions with their lap distances.
    void setTriangle(double x1, double y1, double d1, double x2, double y2, double d2, double x3, double y3,
                     double d3);

    void prepare();
    void generate(agg::rgba8* span, int x, int y, unsigned length);

private:
    struct Corner
    {
        double x = 0.0;
        double y = 0.0;
        double distance = 0.0;
    };

    struct Edge
    {
        void init(const Corner& from, const Corner& to);
        void calc(double y);

        double x1 = 0.0;
        double y1 = 0.0;
        double dx = 0.0;
        double inverseDy = 0.0;
        double d1 = 0.0;
        double dd = 0.0;
        double distance = 0.0;
        // In 1/16 pixel.
        int x = 0;
    };

    const ColourSeriesSampler& m_sampler;
    Corner m_corners[3];
    int m_middleY = 0;
    bool m_swap = false;
    Edge m_long;
    Edge m_upper;
    Edge m_lower;
};

} // namespace ryn
