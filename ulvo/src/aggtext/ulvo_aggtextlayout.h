#pragma once
// Where the glyphs of a text go: line feeds, wrapping and kerning over any glyph source, so the
// layout is the same for the FreeType engine and for fixed test glyphs.
//
// A glyph source offers `const agg::glyph_cache* glyph(unsigned code)`, null for a glyph the font
// lacks, and `void addKerning(const agg::glyph_cache& previous, const agg::glyph_cache& current,
// double& x, double& y)`.
#include "ulvo_aggtextstyle.h"

#include <agg_font_cache_manager.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ulvo::gui
{

struct AggTextExtent
{
    int width = 0;
    int height = 0;
};

// Where drawn text starts and how it wraps.
struct AggTextPlacement
{
    double x = 0;     // left of the first line
    double y = 0;     // top of the first line
    double scale = 1; // multiplies the baseline offset and the line advance
    int limit = -1;   // wrap limit in pixels; negative never wraps
};

namespace detail
{

// Walks the text up to its first NUL, handing each present glyph and its pen position to
// `place` and the pen x after each character to `after`; `wrap(x)` says whether a glyph at pen x
// starts a new line first. Returns the last baseline.
template<class Glyphs, class Wrap, class Place, class After>
double walkText(std::wstring_view text, Glyphs& glyphs, const AggTextStyle& style, double x0, double y,
                double lineAdvance, Wrap&& wrap, Place&& place, After&& after)
{
    double x = x0;
    const agg::glyph_cache* previous = nullptr;
    for (wchar_t code : text)
    {
        if (code == L'\0')
        {
            break;
        }
        if (code == L'\n')
        {
            y += lineAdvance;
            x = x0;
            previous = nullptr;
        }
        else if (code != L'\r')
        {
            if (const agg::glyph_cache* glyph = glyphs.glyph(static_cast<unsigned>(code)))
            {
                if (style.kerning && previous)
                {
                    glyphs.addKerning(*previous, *glyph, x, y);
                }
                previous = glyph;
                if (wrap(x))
                {
                    y += lineAdvance;
                    x = x0;
                }
                place(*glyph, x, y);
                x += glyph->advance_x;
                y += glyph->advance_y;
            }
        }
        after(x);
    }
    return y;
}

} // namespace detail

// The text's size as drawn unwrapped at scale 1.
template<class Glyphs>
AggTextExtent measureText(std::wstring_view text, Glyphs& glyphs, const AggTextStyle& style)
{
    double widest = 0;
    double y = detail::walkText(
        text, glyphs, style, 0, style.height - style.descent, style.lineHeight, [](double) { return false; },
        [](const agg::glyph_cache&, double, double) {}, [&](double x) { widest = std::max(widest, x); });
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(y + style.descent))};
}

// Hands each glyph of the drawn text and its baseline origin to `place`.
template<class Glyphs, class Place>
void layOutText(std::wstring_view text, Glyphs& glyphs, const AggTextStyle& style, const AggTextPlacement& at,
                Place&& place)
{
    bool wraps = style.wrap && at.limit >= 0;
    double wrapAt = at.limit - style.width;
    detail::walkText(
        text, glyphs, style, at.x, at.y + (style.height - style.descent) * at.scale,
        at.scale * style.lineHeight, [&](double x) { return wraps && x >= wrapAt; }, place, [](double) {});
}

} // namespace ulvo::gui
