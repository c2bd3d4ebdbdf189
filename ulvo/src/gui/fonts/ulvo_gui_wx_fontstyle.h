#pragma once
// A font's slant and weight as the font choosers list them, and the words they are shown with.
#include "ulvo_string.h"

#include <cstdint>

class wxFont;

namespace ulvo::gui::wx
{

struct FontStyle
{
    // wxFONTSTYLE_NORMAL (90) or wxFONTSTYLE_ITALIC (93).
    std::int32_t style = 90;
    // 400 normal, 700 bold.
    std::int32_t weight = 400;

    bool operator==(const FontStyle&) const = default;
};

FontStyle fontStyleOf(const wxFont& font);

// "Bold", "Italic", "Bold Italic" or "Normal", translated; other weights and the slant style
// count as neither.
String fontStyleText(const FontStyle& style);

} // namespace ulvo::gui::wx
