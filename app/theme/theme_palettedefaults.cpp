/*
 * Builds two lists of 30 trace colours from constant tables, one by parsing hex texts and one by
 * splitting packed integers. Each list sits in a function-local static filled on first request, so
 * callers share one copy by reference. A theme flag picks the list, and a wrapping lookup reads
 * single colours from it.
 */
#include "theme_palettedefaults.h"

#include <array>
#include <cstdint>

namespace ryn
{

namespace
{

PaletteColourList parsePaletteTexts()
{
    static constexpr std::array<const char*, 30> texts = {
        "#33BBEE", "#EE7733", "#009988", "#EE3377", "#BBCC33", "#EEDD88", "#BBBBBB", "#0077BB",
        "#AA4499", "#77AADD", "#99DDFF", "#EE8866", "#44BB99", "#FFAABB", "#AAAA00", "#EEEEBB",
        "#DDDDDD", "#CCEEFF", "#BBCCEE", "#CCDDAA", "#88CCEE", "#CC3311", "#117733", "#FFCCCC",
        "#999933", "#DDCC77", "#CC6677", "#6699CC", "#882255", "#44AA99"};
    // Sized at once, not just reserved, because the parser writes into elements that must already
    // exist.
    PaletteColourList colours(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ulvo::gui::wx::Colour::fromHexText(texts[i], colours[i]);
    return colours;
}

PaletteColourList paletteFromRgbValues()
{
    static constexpr std::array<std::uint32_t, 30> values = {
        0x3366CC, 0x999933, 0x99CCFF, 0x666699, 0xCC9933, 0x006666, 0x3399FF, 0x993300, 0xCCCC99, 0x666666,
        0xFFCC66, 0x6699CC, 0x663366, 0x9999CC, 0xCCCCCC, 0x669999, 0xCCCC66, 0xCC6600, 0x9999FF, 0x0066CC,
        0x99CCCC, 0x999999, 0xFFCC00, 0x009999, 0x99CC33, 0xFF9900, 0x999966, 0x66CCCC, 0x339966, 0xCCCC33};
    PaletteColourList colours;
    colours.reserve(values.size());
    // Each cast keeps the low byte after the shift: 0x3366CC gives red 0x33, green 0x66 and blue
    // 0xCC.
    for (std::uint32_t value : values)
        colours.push_back({static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
                           static_cast<unsigned char>(value)});
    return colours;
}

} // namespace

const PaletteColourList& paletteColoursDark()
{
    static const PaletteColourList colours = parsePaletteTexts();
    return colours;
}

const PaletteColourList& paletteColoursStandard()
{
    static const PaletteColourList colours = paletteFromRgbValues();
    return colours;
}

const PaletteColourList& defaultPaletteColours(bool dark)
{
    return dark ? paletteColoursDark() : paletteColoursStandard();
}

bool paletteColourAt(const PaletteColourList& list, std::size_t position, ulvo::gui::wx::Colour& colour)
{
    // A remainder by zero is undefined, so an empty list leaves first, with colour untouched.
    if (list.empty())
        return false;
    // With 30 entries, position 30 gives entry 0 again and position 34 gives entry 4.
    colour = list[position % list.size()];
    return true;
}

} // namespace ryn
