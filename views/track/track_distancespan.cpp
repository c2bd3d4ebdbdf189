#include "track_distancespan.h"

#include <agg_basics.h>
#include <agg_math.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace ryn
{

namespace
{

constexpr int kSubpixelShift = 4;
constexpr int kSubpixelScale = 1 << kSubpixelShift;

agg::rgba8 toAgg(TrackColour colour)
{
    return agg::rgba8(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, colour >> 24);
}

} // namespace

ColourSeriesSampler::ColourSeriesSampler(const std::vector<double>& series, double lapLength,
                                         const TrackColourBands& bands, TrackColour whenNoBands)
    : m_samplesPerMetre(static_cast<double>(series.size()) / lapLength), m_series(series.data()),
      m_bands(&bands), m_lastIndex(static_cast<int>(series.size()) - 1), m_whenNoBands(whenNoBands)
{
}

TrackColour ColourSeriesSampler::colourAt(double distance) const
{
    const double position = distance * m_samplesPerMetre;
    int i = 0;
    if (position > m_lastIndex)
    {
        i = m_lastIndex;
    }
    else if (position > 0.0)
    {
        i = static_cast<int>(position);
    }
    double value = m_series[i];
    if (position > 0.0 && i + 1 < m_lastIndex)
    {
        value += (position - i) * (m_series[i + 1] - value);
    }
    return m_bands->colourAt(value, m_whenNoBands);
}

void DistanceGouraudSpan::Edge::init(const Corner& from, const Corner& to)
{
    x1 = from.x - 0.5;
    y1 = from.y - 0.5;
    dx = to.x - from.x;
    const double dy = to.y - from.y;
    inverseDy = dy < 1e-5 ? 1e5 : 1.0 / dy;
    d1 = from.distance;
    dd = to.distance - from.distance;
}

void DistanceGouraudSpan::Edge::calc(double y)
{
    const double k = std::clamp((y - y1) * inverseDy, 0.0, 1.0);
    distance = d1 + dd * k;
    x = agg::iround((x1 + dx * k) * kSubpixelScale);
}

void DistanceGouraudSpan::setTriangle(double x1, double y1, double d1, double x2, double y2, double d2,
                                      double x3, double y3, double d3)
{
    m_corners[0] = {x1, y1, d1};
    m_corners[1] = {x2, y2, d2};
    m_corners[2] = {x3, y3, d3};
}

void DistanceGouraudSpan::prepare()
{
    Corner sorted[3] = {m_corners[0], m_corners[1], m_corners[2]};
    if (sorted[0].y > sorted[2].y)
    {
        std::swap(sorted[0], sorted[2]);
    }
    if (sorted[0].y > sorted[1].y)
    {
        std::swap(sorted[0], sorted[1]);
    }
    if (sorted[1].y > sorted[2].y)
    {
        std::swap(sorted[1], sorted[2]);
    }
    m_middleY = static_cast<int>(sorted[1].y);
    m_swap = agg::cross_product(sorted[0].x, sorted[0].y, sorted[2].x, sorted[2].y, sorted[1].x,
                                sorted[1].y) < 0.0;
    m_long.init(sorted[0], sorted[2]);
    m_upper.init(sorted[0], sorted[1]);
    m_lower.init(sorted[1], sorted[2]);
}

void DistanceGouraudSpan::generate(agg::rgba8* span, int x, int y, unsigned length)
{
    m_long.calc(y);
    const Edge* first = &m_long;
    const Edge* second = &m_upper;
    if (y <= m_middleY)
    {
        m_upper.calc(y + m_upper.inverseDy);
    }
    else
    {
        m_lower.calc(y - m_lower.inverseDy);
        second = &m_lower;
    }
    if (m_swap)
    {
        std::swap(first, second);
    }
    int edgeLength = std::abs(second->x - first->x);
    if (edgeLength <= 0)
    {
        edgeLength = 1;
    }
    const double step = (second->distance - first->distance) * kSubpixelScale / edgeLength;
    int start = first->x - (x << kSubpixelShift);
    double distance = first->distance - step * start / kSubpixelScale;
    int left = edgeLength + start;
    // Before the first edge and past the second the distance stays at the edge's.
    while (length && start > 0)
    {
        *span++ = toAgg(m_sampler.colourAt(first->distance));
        distance += step;
        left -= kSubpixelScale;
        start -= kSubpixelScale;
        --length;
    }
    while (length && left > 0)
    {
        *span++ = toAgg(m_sampler.colourAt(distance));
        distance += step;
        left -= kSubpixelScale;
        --length;
    }
    while (length)
    {
        *span++ = toAgg(m_sampler.colourAt(second->distance));
        --length;
    }
}

} // namespace ryn
