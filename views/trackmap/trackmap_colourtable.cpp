/*
 * Turns a view's colour bands into the table the render worker looks values up in. Every band
 * becomes one entry with its limits in ascending order, and the entries are sorted by lower limit.
 * They are then copied between a low and a high out-of-range entry, with an entry in the invalid
 * colour wherever one band ends before the next begins.
 */
#include "trackmap_colourtable.h"

#include <algorithm>
#include <limits>

namespace ryn
{

namespace
{

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

TrackColour trackColourOf(const ulvo::gui::wx::SmartColour& colour)
{
    const ulvo::gui::wx::Colour& c = colour.colour();
    return trackColour(c.red, c.green, c.blue, c.alpha);
}

TrackColourBand entryOf(const GaugeThreshold& threshold)
{
    // Limits given the wrong way round are swapped, so 20..10 becomes lower 10 and upper 20. The
    // sort and the gap test both rely on that order.
    TrackColourBand entry;
    entry.lower = std::min(threshold.minimum, threshold.maximum);
    entry.upper = std::max(threshold.minimum, threshold.maximum);
    entry.colour = trackColourOf(threshold.colour);
    if (threshold.shadingType == kShadingGradient)
    {
        const ulvo::gui::wx::Gradient& gradient = threshold.gradient.gradient();
        // The samples run from 0 to 255/256. For other shading types the list stays empty and the
        // plain colour stands alone.
        entry.gradient.reserve(256);
        for (int i = 0; i < 256; ++i)
        {
            const ulvo::gui::wx::Colour c = gradient.colourAt(i / 256.0);
            entry.gradient.push_back(trackColour(c.red, c.green, c.blue));
        }
    }
    return entry;
}

} // namespace

TrackColourBands colourTableOf(const GaugeThresholds& thresholds)
{
    if (thresholds.bands.empty())
        return TrackColourBands({TrackColourBand{0.0, 0.0, trackColour(0, 0, 0), {}}});
    std::vector<TrackColourBand> bands;
    for (const GaugeThreshold& threshold : thresholds.bands)
        bands.push_back(entryOf(threshold));
    // Equal starts keep the list's order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TrackColourBand& a, const TrackColourBand& b) { return a.lower < b.lower; });
    std::vector<TrackColourBand> table;
    const TrackColour invalid = trackColourOf(thresholds.invalid);
    table.push_back(
        {bands.front().lower - 1000.0, bands.front().lower - 1000.0, trackColourOf(thresholds.oorLow), {}});
    for (const TrackColourBand& band : bands)
    {
        // The size test keeps the low out-of-range entry from counting as a band, else the 1000
        // below the first band would be filled as a gap. Bands 0..10 and 20..30 get an invalid
        // entry between 10 and 20, while touching bands get none.
        if (table.size() > 1 && table.back().upper < band.lower)
            table.push_back({table.back().upper + kEpsilon, band.lower, invalid, {}});
        table.push_back(band);
    }
    const double highest = bands.back().upper;
    table.push_back({highest + kEpsilon, highest + kEpsilon, trackColourOf(thresholds.oorHigh), {}});
    return TrackColourBands(std::move(table));
}

} // namespace ryn
