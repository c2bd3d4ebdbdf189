#pragma once
// TrueType text on an AggSurface through AGG's FreeType engine: fonts chosen from a style
// record, texts measured and drawn with line breaks, optional wrapping and kerning.
#include "ulvo_aggsurface.h"
#include "ulvo_aggtextlayout.h"
#include "ulvo_aggtextstyle.h"

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_trans_affine.h>

#include <string_view>

namespace ulvo::gui
{

class AggTextRenderer
{
public:
    using Engine = agg::font_engine_freetype_int32;

    // No font is selected yet. Each renderer has an engine of its own: an engine is not shared
    // between threads.
    AggTextRenderer();
    AggTextRenderer(const AggTextRenderer&) = delete;
    AggTextRenderer& operator=(const AggTextRenderer&) = delete;

    // Selects the style's font; true also when nothing changed, false when no font file can be
    // loaded for it. The style is kept either way, so repeating a failed style does not retry.
    bool setFont(const AggTextStyle& style);
    const AggTextStyle& style() const { return m_style; }

    // Multiplies the baseline offset and line advance of drawn text by its scale.
    void setTransform(const agg::trans_affine& transform) { m_transform = transform; }

    // Width and height as the text would be drawn unwrapped at scale 1.
    AggTextExtent measure(std::wstring_view text);
    // Draws the text in the surface's colour, the first line's top-left corner at x, y; wraps at
    // the surface's width when the style says so.
    void draw(std::wstring_view text, AggSurface& surface, double x, double y);

    const Engine& engine() const { return m_engine; }

    // The glyph source of the layout: glyphs the font lacks (glyph index 0) are left out.
    const agg::glyph_cache* glyph(unsigned code);
    void addKerning(const agg::glyph_cache& previous, const agg::glyph_cache& current, double& x, double& y);

private:
    bool loadFont();

    Engine m_engine;
    agg::font_cache_manager<Engine> m_cache;
    AggTextStyle m_style;
    bool m_styleSet = false;
    agg::trans_affine m_transform;
};

} // namespace ulvo::gui
