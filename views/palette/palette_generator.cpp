/*
 * Fills a palette with colours that are reproducible from a seed and kept apart from the
 * background's brightness. For each layer prepareLayer() derives a random state, then builds one
 * list of brightnesses and one of hues, shuffled unless set to sequential. colourCell() takes the
 * next entry of both and makeColour() turns them into a colour. The lists, their indexes and the
 * random state are members, so a layer has to be prepared before its cells are coloured.
 */
#include "palette_generator.h"

#include "palette_hsvcolour.h"

#include "log_palette.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::uint32_t kGeneratorNoiseMax = 2147483647u;
// Steps one brightness may take to leave the background band.
constexpr int kBandSteps = 10;
// A limit is needed because truncation can stall matchBrightness() one short of its target.
constexpr int kMatchSteps = 16;

// Moves x the fraction n / 256 of its way to 255: x = 100 and n = 128 give 177.5, cut to 177.
// darkenTowards() does the same towards 0 and gives 50.
unsigned char lightenTowards(unsigned char x, std::uint32_t n)
{
    return static_cast<unsigned char>(std::trunc((255.0 - x) * n / 256.0 + x));
}

unsigned char darkenTowards(unsigned char x, std::uint32_t n)
{
    return static_cast<unsigned char>(std::trunc((0.0 - x) * n / 256.0 + x));
}

} // namespace

// A pure function of x, relying on unsigned arithmetic wrapping at 2^32. The mask clears the top
// bit, so results run from 0 to 2147483647; noise(0) is 1376312589.
std::uint32_t PaletteGenerator::noise(std::uint32_t x)
{
    std::uint32_t n = x * 57u;
    n = n ^ (n << 13);
    return (n * (n * n * 15731u + 789221u) - 771171059u) & kGeneratorNoiseMax;
}

std::int32_t PaletteGenerator::newSeed()
{
    // 100-nanosecond intervals since 1601, as the seed has always been drawn.
    constexpr std::int64_t kEpochOffset = 116444736000000000LL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const std::int64_t ticks = since1970.count() / 100 + kEpochOffset;
    // Only the low 32 bits of the time go in; the remainder keeps the seed within 0 to 99999.
    return static_cast<std::int32_t>(noise(noise(static_cast<std::uint32_t>(ticks))) % 100000u);
}

std::uint32_t PaletteGenerator::brightnessOf(const ulvo::gui::wx::Colour& colour)
{
    // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76, green
    // 149 and blue 29.
    return (299u * colour.red + 587u * colour.green + 114u * colour.blue) / 1000u;
}

// The maximum itself is not returned unless it equals the minimum: 370 in 0 to 360 becomes 10, and
// 360 becomes 0. A value below the minimum wraps through 2^32 first and still lands inside: 50 in
// 60 to 160 becomes 146.
std::uint32_t PaletteGenerator::wrapIntoRange(std::uint32_t value, const ColourRestrictions::Range& range)
{
    if (range.maximum < range.minimum)
        throw std::domain_error("Invalid variance range");
    if (range.maximum == range.minimum)
        return std::uint32_t(range.minimum);
    const std::uint32_t minimum = std::uint32_t(range.minimum);
    const std::uint32_t span = std::uint32_t(range.maximum) - minimum;
    return minimum + (value - minimum) % span;
}

ulvo::gui::wx::Colour PaletteGenerator::coupleChannels(ulvo::gui::wx::Colour colour,
                                                       ColourRestrictions::Mode mode)
{
    using Mode = ColourRestrictions::Mode;
    // Taken before any channel is overwritten, and wide enough for sums up to 510.
    const unsigned r = colour.red, g = colour.green, b = colour.blue;
    switch (mode)
    {
    case Mode::RedGreen:
        colour.red = colour.green = static_cast<unsigned char>((r + g) / 2);
        break;
    case Mode::GreenBlue:
        colour.green = colour.blue = static_cast<unsigned char>((g + b) / 2);
        break;
    case Mode::RedBlue:
        colour.red = colour.blue = static_cast<unsigned char>((r + b) / 2);
        break;
    case Mode::Grayscale:
        colour.red = colour.green = colour.blue = static_cast<unsigned char>(((r + b) / 2 + b) / 2);
        break;
    case Mode::All:
        break;
    }
    return colour;
}

// Lightens or darkens by the remaining gap until the brightness matches or the passes run out.
// Black with target 128 becomes grey 127 in the first pass; the next would add half a step, which
// is cut off, so it stays at 127.
ulvo::gui::wx::Colour PaletteGenerator::matchBrightness(ulvo::gui::wx::Colour colour, std::uint32_t target)
{
    for (int pass = 0; pass < kMatchSteps; ++pass)
    {
        const std::uint32_t level = brightnessOf(colour);
        if (level == target)
            break;
        if (level < target)
        {
            const std::uint32_t n = target - level;
            colour.red = lightenTowards(colour.red, n);
            colour.green = lightenTowards(colour.green, n);
            colour.blue = lightenTowards(colour.blue, n);
        }
        else
        {
            const std::uint32_t n = level - target;
            colour.red = darkenTowards(colour.red, n);
            colour.green = darkenTowards(colour.green, n);
            colour.blue = darkenTowards(colour.blue, n);
        }
        // An opaque colour stays opaque, as 255 has no distance left to go.
        colour.alpha = lightenTowards(colour.alpha, level < target ? target - level : level - target);
    }
    return colour;
}

// Sets the band of brightnesses around the background, clipped to 0 to 255: level 20 with
// tolerance 50 gives 0 to 70. The sum is formed in 64 bits so a large tolerance cannot wrap. A
// tolerance of 0 leaves no band and throws.
void PaletteGenerator::validate()
{
    const std::uint32_t level = brightnessOf(m_restrictions.background);
    const std::uint32_t t = m_restrictions.tolerance;
    m_lower = level > t ? level - t : 0;
    m_upper = std::min<std::uint64_t>(std::uint64_t(level) + t, 255u);
    if (m_upper <= m_lower)
        throw std::domain_error("Invalid background brightness tolerance value");
}

std::uint32_t PaletteGenerator::draw()
{
    return noise(m_state++);
}

// Restarts the random sequence at the given state, so equal states and list lengths give the same
// permutation.
void PaletteGenerator::shuffle(std::vector<std::uint32_t>& list, std::uint32_t state)
{
    m_state = state;
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        // Draws above the last whole multiple of i + 1 would favour the low indexes.
        const std::uint32_t choices = std::uint32_t(i + 1);
        // With three choices the limit is 2147483646, and the two highest draws are thrown away
        // and drawn again.
        const std::uint32_t limit = (kGeneratorNoiseMax + 1u) - (kGeneratorNoiseMax + 1u) % choices;
        std::uint32_t value = draw();
        while (value >= limit)
            value = draw();
        std::swap(list[i], list[value % choices]);
    }
}

// Steps down on a dark background and up on a light one, wrapping at the range's ends, until the
// value leaves the band. After ten steps it returns what it has, even if that still lies in the
// band.
std::uint32_t PaletteGenerator::nextBrightness(std::uint32_t previous) const
{
    const ColourRestrictions::Range& range = m_restrictions.brightness;
    const std::uint32_t step = std::uint32_t(range.step);
    std::uint32_t value = previous;
    for (int steps = 0; steps < kBandSteps; ++steps)
    {
        value = wrapIntoRange(m_dark ? value - step : value + step, range);
        if (!inBand(value))
            break;
    }
    return value;
}

void PaletteGenerator::prepareLayer(std::uint64_t layer, std::uint64_t channels)
{
    // Depends only on layer and seed, so a layer's colours do not hinge on which layers were
    // generated before it.
    const std::uint32_t layerState = noise(std::uint32_t(layer * 1000u) + std::uint32_t(m_restrictions.seed));
    m_state = layerState;
    const ulvo::gui::wx::Colour& background = m_restrictions.background;
    // Compares the weighted sum before its division by 1000, so dark means a brightness below 127.
    m_dark = 299u * background.red + 587u * background.green + 114u * background.blue < 127000u;
    m_brightness =
        std::uint32_t(m_dark ? m_restrictions.brightness.maximum : m_restrictions.brightness.minimum);
    std::uint32_t hue = std::uint32_t(std::trunc(draw() * 360.0 / 2147483647.0));
    m_brightnessList.clear();
    m_hueList.clear();
    std::uint32_t brightness = m_brightness;
    for (std::uint64_t c = 0; c < channels; ++c)
    {
        // Steps before storing, so the starting value is not the first entry: down from 255 by 20,
        // the first candidate is 235.
        brightness = nextBrightness(brightness);
        hue = wrapIntoRange(hue + std::uint32_t(m_restrictions.hue.step), m_restrictions.hue);
        m_brightnessList.push_back(brightness);
        m_hueList.push_back(hue);
    }
    // Both shuffles start from the same state and the lists are equally long, so when both run,
    // each hue keeps the brightness it was built with.
    if (!m_restrictions.brightness.sequential)
        shuffle(m_brightnessList, layerState);
    if (!m_restrictions.hue.sequential)
        shuffle(m_hueList, layerState);
    m_brightnessIndex = 0;
    m_hueIndex = 0;
}

ulvo::gui::wx::Colour PaletteGenerator::makeColour() const
{
    ulvo::gui::wx::Colour colour = hsvToColour(float(m_hue), 1.0f, 1.0f);
    // Coupling comes first because averaging channels alters the brightness, which the last step
    // then corrects.
    colour = coupleChannels(colour, m_restrictions.mode);
    return matchBrightness(colour, m_brightness);
}

void PaletteGenerator::colourCell(Palette& palette, std::uint64_t channel, std::uint64_t layer)
{
    // A palette without channels leaves the lists empty, and the remainders below would divide by
    // zero.
    if (m_hueList.empty())
        return;
    m_hue = m_hueList[m_hueIndex];
    m_hueIndex = (m_hueIndex + 1) % std::uint32_t(m_hueList.size());
    m_brightness = m_brightnessList[m_brightnessIndex];
    m_brightnessIndex = (m_brightnessIndex + 1) % std::uint32_t(m_brightnessList.size());
    palette.setColour(channel, layer, ulvo::gui::wx::SmartColour(makeColour()));
}

void PaletteGenerator::generateLayer(Palette& palette, std::uint64_t layer)
{
    // Rebuilds the lists and resets both indexes, so channel c gets entry c.
    prepareLayer(layer, palette.numChannels());
    for (std::uint64_t c = 0; c < palette.numChannels(); ++c)
        colourCell(palette, c, layer);
}

void PaletteGenerator::generate(Palette& palette)
{
    for (std::uint64_t k = 0; k < palette.numLayers(); ++k)
        generateLayer(palette, k);
}

} // namespace ryn
