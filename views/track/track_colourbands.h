#pragma once
// The value-to-colour map that colours the track line by a channel: bands sorted by lower bound,
// each a solid colour or a 256-entry gradient across the band.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ryn
{

// Bytes r, g, b, a from the lowest.
using TrackColour = std::uint32_t;

constexpr TrackColour trackColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return TrackColour(r) | TrackColour(g) << 8 | TrackColour(b) << 16 | TrackColour(a) << 24;
}

struct TrackColourBand
{
    double lower = 0.0;
    double upper = 0.0;
    TrackColour colour = 0;
    // Empty for a solid band.
    std::vector<TrackColour> gradient;

    friend bool operator==(const TrackColourBand&, const TrackColourBand&) = default;
};

class TrackColourBands
{
public:
    TrackColourBands() = default;
    explicit TrackColourBands(std::vector<TrackColourBand> bands) : m_bands(std::move(bands)) {}

    const std::vector<TrackColourBand>& bands() const { return m_bands; }
    bool empty() const { return m_bands.empty(); }

    // `whenEmpty` without bands; a value above every lower bound, or NaN, takes the last band's
    // solid colour; a value below the first band takes that band's first gradient entry.
    TrackColour colourAt(double value, TrackColour whenEmpty) const;
    // Whether every value from `low` to `high` takes one colour; false for NaN.
    bool isUniform(double low, double high) const;

    friend bool operator==(const TrackColourBands&, const TrackColourBands&) = default;

private:
    // The band the value looks up, or the count of bands for the last band's solid colour.
    std::size_t bandOf(double value) const;

    std::vector<TrackColourBand> m_bands;
};

} // namespace ryn
