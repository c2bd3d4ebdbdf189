#pragma once
// The default trace colours of a palette: one list for the dark theme, one for every other. The
// theme's "Palette" colours and the palette's own reset take colour i modulo the list's length.
#include "ulvo_coloursource.h"

#include <vector>

namespace ryn
{

using PaletteColourList = std::vector<ulvo::gui::wx::Colour>;

// Both lists hold 30 opaque colours, built on first use.
const PaletteColourList& paletteColoursDark();
const PaletteColourList& paletteColoursStandard();

// The list that goes with the theme kind.
const PaletteColourList& defaultPaletteColours(bool dark);

// Colour `position` of the list, which repeats from its start when it is shorter; false for an
// empty list.
bool paletteColourAt(const PaletteColourList& list, std::size_t position, ulvo::gui::wx::Colour& colour);

} // namespace ryn
