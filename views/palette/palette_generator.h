#pragma once
// Computed palettes: per layer a seeded sequence of hues and of brightness values, each colour
// fully saturated, its channels optionally coupled, then moved towards black or white until its
// brightness matches. Brightness starts at the end of the range that contrasts with the graph
// background. The same restrictions always give the same palette.
#include "ulvo_coloursource.h"

#include <cstdint>
#include <vector>

namespace ryn
{

class Palette;

struct ColourRestrictions
{
    // Values come from [minimum, maximum); equal ends give that one value.
    struct Range
    {
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t step = 1;
        bool sequential = false;
    };
    enum class Mode : std::int32_t
    {
        All = 0,
        RedGreen = 1,
        GreenBlue = 2,
        RedBlue = 3,
        Grayscale = 4,
    };

    std::int32_t seed = 0;
    Range brightness{80, 210, 19, false};
    Range hue{0, 360, 36, false};
    Mode mode = Mode::All;
    ulvo::gui::wx::Colour background{0, 0, 0, 255};
    std::uint32_t tolerance = 32;
};

class PaletteGenerator
{
public:
    explicit PaletteGenerator(const ColourRestrictions& restrictions) : m_restrictions(restrictions) {}

    static std::uint32_t noise(std::uint32_t x);
    // Below 100000, from the system clock.
    static std::int32_t newSeed();
    // Brightness of a colour as the palette dialog shows it.
    static std::uint32_t brightnessOf(const ulvo::gui::wx::Colour& colour);
    // std::domain_error "Invalid variance range" when maximum < minimum.
    static std::uint32_t wrapIntoRange(std::uint32_t value, const ColourRestrictions::Range& range);
    static ulvo::gui::wx::Colour coupleChannels(ulvo::gui::wx::Colour colour, ColourRestrictions::Mode mode);
    static ulvo::gui::wx::Colour matchBrightness(ulvo::gui::wx::Colour colour, std::uint32_t target);

    // Computes the background band; std::domain_error "Invalid background brightness tolerance
    // value" when it is empty.
    void validate();
    void generate(Palette& palette);
    void generateLayer(Palette& palette, std::uint64_t layer);
    void prepareLayer(std::uint64_t layer, std::uint64_t channels);
    void colourCell(Palette& palette, std::uint64_t channel, std::uint64_t layer);
    ulvo::gui::wx::Colour makeColour() const;

    const std::vector<std::uint32_t>& brightnessList() const { return m_brightnessList; }
    const std::vector<std::uint32_t>& hueList() const { return m_hueList; }
    std::uint32_t lower() const { return m_lower; }
    std::uint32_t upper() const { return m_upper; }

private:
    std::uint32_t draw();
    void shuffle(std::vector<std::uint32_t>& list, std::uint32_t state);
    std::uint32_t nextBrightness(std::uint32_t previous) const;
    bool inBand(std::uint32_t brightness) const { return brightness >= m_lower && brightness <= m_upper; }

    ColourRestrictions m_restrictions;
    std::uint32_t m_lower = 0;
    std::uint32_t m_upper = 255;
    std::uint32_t m_brightness = 0;
    std::uint32_t m_hue = 0;
    std::uint32_t m_brightnessIndex = 0;
    std::uint32_t m_hueIndex = 0;
    bool m_dark = true;
    std::vector<std::uint32_t> m_brightnessList;
    std::vector<std::uint32_t> m_hueList;
    std::uint32_t m_state = 0;
};

} // namespace ryn
