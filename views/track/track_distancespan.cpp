/*
 * Turns pixels of a track band piece into colours by way of lap distance. setPiece() projects the
 * piece's centre chain onto one number per vertex, its place across the axis; generate() projects
 * each pixel the same way, and distanceAt() interpolates the distance between the two vertices
 * around it. The sampler then scales that distance to a position in the series and picks the band
 * colour of the value there. setPiece() must come before generate(), which relies on its axis,
 * places and cursor.
 */
#include "track_distancespan.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// Red sits in the lowest byte and alpha in the highest: 0x80FF0000 is blue at alpha 0x80.
agg::rgba8 toAgg(TrackColour colour)
{
    return agg::rgba8(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, colour >> 24);
}

} // namespace

// Keeps pointers to the series and the bands, so both must outlive the sampler. 1000 samples over
// a 500 m lap give 2 per metre, so 10.25 m becomes position 20.5.
ColourSeriesSampler::ColourSeriesSampler(const std::vector<double>& series, double lapLength,
                                         const TrackColourBands& bands, TrackColour whenNoBands)
    : m_samplesPerMetre(static_cast<double>(series.size()) / lapLength), m_series(series.data()),
      m_bands(&bands), m_lastIndex(static_cast<int>(series.size()) - 1), m_whenNoBands(whenNoBands)
{
}

double ColourSeriesSampler::valueAt(double position) const
{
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
    return value;
}

TrackColour ColourSeriesSampler::colourAt(double distance) const
{
    const double value = valueAt(distance * m_samplesPerMetre);
    // A layer whose log ends before the lap does has no value to show there.
    return std::isnan(value) ? trackColour(0, 0, 0, 0) : m_bands->colourAt(value, m_whenNoBands);
}

// Finds the lowest and highest value on the stretch and asks the bands whether that whole range
// takes one colour.
bool ColourSeriesSampler::isUniform(double from, double to) const
{
    const double first = from * m_samplesPerMetre;
    const double last = to * m_samplesPerMetre;
    double low = valueAt(first);
    double high = valueAt(last);
    // Between the ends the value runs straight from sample to sample.
    const double start = std::clamp(std::ceil(first), 0.0, m_lastIndex + 1.0);
    // Positions 2.3 to 5.7 visit samples 3, 4 and 5. The bounds reach one step outside the series
    // so that a stretch wholly before or after it visits none.
    const double end = std::clamp(std::floor(last), -1.0, static_cast<double>(m_lastIndex));
    for (int i = static_cast<int>(start); i <= static_cast<int>(end); ++i)
    {
        // A gap is drawn transparent, so the stretch cannot count as one colour.
        if (std::isnan(m_series[i]))
        {
            return false;
        }
        low = std::min(low, m_series[i]);
        high = std::max(high, m_series[i]);
    }
    return m_bands->empty() || m_bands->isUniform(low, high);
}

void DistanceSweepSpan::setPiece(const agg::trans_affine& transform, const TrackBandVertex* first,
                                 const TrackBandVertex* last, TrackBandPoint axis)
{
    m_axisX = axis.x;
    m_axisY = axis.y;
    // The axis is a direction, so it takes the transform without its translation.
    transform.transform_2x2(&m_axisX, &m_axisY);
    m_across.clear();
    m_distance.clear();
    for (const TrackBandVertex* vertex = first; vertex != last; ++vertex)
    {
        double x = vertex->x;
        double y = vertex->y;
        transform.transform(&x, &y);
        m_across.push_back(across(x, y));
        m_distance.push_back(vertex->distance);
    }
    // The pen's offset keeps the chain on one side of each line along it, so the places rise or fall.
    if (m_across.size() > 1 && m_across.back() < m_across.front())
    {
        // Pixels are projected with the same axis, so it must flip together with the stored
        // places.
        m_axisX = -m_axisX;
        m_axisY = -m_axisY;
        for (double& place : m_across)
        {
            place = -place;
        }
    }
    // The previous piece may have had more vertices, and its cursor could point past the end of
    // this chain.
    m_cursor = 0;
}

// The cursor stays where the last pixel left it, so neighbouring pixels need few steps. The chain
// needs at least two vertices, because the one after the cursor is always read.
double DistanceSweepSpan::distanceAt(double place)
{
    const std::size_t last = m_across.size() - 1;
    while (m_cursor + 1 < last && place > m_across[m_cursor + 1])
    {
        ++m_cursor;
    }
    while (m_cursor > 0 && place < m_across[m_cursor])
    {
        --m_cursor;
    }
    const double from = m_across[m_cursor];
    const double span = m_across[m_cursor + 1] - from;
    // Places 10 and 14 at distances 100 and 102 give place 11 a k of 0.25 and a distance of 100.5.
    // Pixels beyond the chain take the distance of its end, and two vertices at one place do not
    // divide by zero.
    const double k = span > 0.0 ? std::clamp((place - from) / span, 0.0, 1.0) : 0.0;
    return m_distance[m_cursor] + k * (m_distance[m_cursor + 1] - m_distance[m_cursor]);
}

void DistanceSweepSpan::generate(agg::rgba8* span, int x, int y, unsigned length)
{
    // Pixels are sampled at their centres, hence the half added to both coordinates.
    const double centreY = y + 0.5;
    for (unsigned i = 0; i < length; ++i)
    {
        span[i] = toAgg(m_sampler.colourAt(distanceAt(across(x + i + 0.5, centreY))));
    }
}

} // namespace ryn
