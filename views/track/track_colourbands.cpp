/*
 * Turns a channel value into a colour in two steps: bandOf picks the band, then the value's
 * position between its bounds picks the gradient entry. The uniformity test repeats both steps on
 * the two ends of a range instead of comparing colours, so it can answer false where the colours
 * happen to match.
 */
#include "track_colourbands.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

TrackColour bandColour(const TrackColourBand& band, double value)
{
    if (band.gradient.empty())
    {
        return band.colour;
    }
    if (!(band.upper > band.lower) || !(value > band.lower))
    {
        return band.gradient.front();
    }
    double position = std::trunc((value - band.lower) * 256.0 / (band.upper - band.lower));
    if (!std::isfinite(position))
    {
        return band.gradient.front();
    }
    // Wrapped while still a double, as a huge position would not fit the integer; with bounds 0
    // and 100, 50 gives entry 128 and 100 wraps to 0.
    auto entry = static_cast<std::size_t>(std::fmod(position, 256.0));
    return band.gradient[entry % band.gradient.size()];
}

// Past the band's lower bound, the gradient position before it wraps; NaN where none is finite.
double gradientStep(const TrackColourBand& band, double value)
{
    if (!(value > band.lower))
    {
        return -1.0;
    }
    const double position = std::trunc((value - band.lower) * 256.0 / (band.upper - band.lower));
    // NaN equals nothing, itself included, so isUniform then answers false.
    return std::isfinite(position) ? position : std::nan("");
}

} // namespace

std::size_t TrackColourBands::bandOf(double value) const
{
    // NaN compares false with every bound, so it finds no band.
    auto found = std::lower_bound(m_bands.begin(), m_bands.end(), value,
                                  [](const TrackColourBand& band, double v) { return band.lower < v; });
    if (std::isnan(value) || found == m_bands.end())
    {
        return m_bands.size();
    }
    // The search stops at the first bound not below the value: with bounds 0, 10 and 20, 15 steps
    // back to band 1, while 10 is already there.
    if (value < found->lower && found != m_bands.begin())
    {
        --found;
    }
    return static_cast<std::size_t>(found - m_bands.begin());
}

TrackColour TrackColourBands::colourAt(double value, TrackColour whenEmpty) const
{
    if (m_bands.empty())
    {
        return whenEmpty;
    }
    const std::size_t band = bandOf(value);
    return band == m_bands.size() ? m_bands.back().colour : bandColour(m_bands[band], value);
}

bool TrackColourBands::isUniform(double low, double high) const
{
    if (m_bands.empty())
    {
        return true;
    }
    if (std::isnan(low) || std::isnan(high))
    {
        return false;
    }
    // Both the band and the gradient step rise with the value.
    const std::size_t band = bandOf(low);
    if (band != bandOf(high))
    {
        return false;
    }
    if (band == m_bands.size() || m_bands[band].gradient.empty() ||
        !(m_bands[band].upper > m_bands[band].lower))
    {
        return true;
    }
    // Unwrapped steps, since 10 and 266 share an entry but span others.
    return gradientStep(m_bands[band], low) == gradientStep(m_bands[band], high);
}

} // namespace ryn
