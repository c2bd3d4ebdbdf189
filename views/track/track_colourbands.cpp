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
    auto entry = static_cast<std::size_t>(std::fmod(position, 256.0));
    return band.gradient[entry % band.gradient.size()];
}

} // namespace

TrackColour TrackColourBands::colourAt(double value, TrackColour whenEmpty) const
{
    if (m_bands.empty())
    {
        return whenEmpty;
    }
    // NaN compares false with every bound, so it finds no band.
    auto found = std::lower_bound(m_bands.begin(), m_bands.end(), value,
                                  [](const TrackColourBand& band, double v) { return band.lower < v; });
    if (std::isnan(value) || found == m_bands.end())
    {
        return m_bands.back().colour;
    }
    if (value < found->lower && found != m_bands.begin())
    {
        --found;
    }
    return bandColour(*found, value);
}

} // namespace ryn
