/*
 * Reduces a wxFont to its numeric slant and weight, and turns such a pair into translated words.
 */
#include "ulvo_gui_wx_fontstyle.h"

#include "ulvo_stringarg.h"

#include <wx/font.h>

namespace ulvo::gui::wx
{

FontStyle fontStyleOf(const wxFont& font)
{
    return FontStyle{static_cast<std::int32_t>(font.GetStyle()), static_cast<std::int32_t>(font.GetWeight())};
}

String fontStyleText(const FontStyle& style)
{
    // Only the exact bold weight counts: an upright font of weight 600 or 800 reads as Normal.
    const bool bold = style.weight == wxFONTWEIGHT_BOLD;
    const bool italic = style.style == wxFONTSTYLE_ITALIC;
    if (bold && italic)
        return translate("Bold") + L" " + translate("Italic");
    if (bold)
        return translate("Bold");
    if (italic)
        return translate("Italic");
    return translate("Normal");
}

} // namespace ulvo::gui::wx
