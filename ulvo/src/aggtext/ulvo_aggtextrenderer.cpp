/*
 * Turns a style record into a loaded FreeType face and draws or measures text with it. setFont
 * comes first: loadFont sets up the engine, fills the glyph cache and stores the face's descent in
 * m_style, which the layout needs to place baselines. measure and draw then hand this object to
 * the layout templates as their glyph source, and the layout calls back into glyph and addKerning.
 */
#include "ulvo_aggtextrenderer.h"

#include "ulvo_fontfile.h"

#include <agg_renderer_scanline.h>

#include <type_traits>

namespace ulvo::gui
{

namespace
{

// Bounds both the faces the engine keeps open and the fonts whose glyphs the cache keeps.
constexpr unsigned kMaxFonts = 32;
// Em heights beyond this are no text a gauge draws, and FreeType's sizes overflow far beyond.
constexpr double kMaxTextHeight = 10000;

} // namespace

AggTextRenderer::AggTextRenderer() : m_engine(kMaxFonts), m_cache(m_engine, kMaxFonts) {}

bool AggTextRenderer::setFont(const AggTextStyle& style)
{
    // Without the flag, a first style equal to the default one would count as loaded.
    if (m_styleSet && sameFont(style, m_style))
    {
        return true;
    }
    m_style = style;
    m_styleSet = true;
    return loadFont();
}

bool AggTextRenderer::loadFont()
{
    // A NaN height or width fails these comparisons too, so the casts to int below stay in range.
    bool sane = m_style.height >= 1 && m_style.height <= kMaxTextHeight && m_style.width >= 0 &&
                m_style.width <= kMaxTextHeight * 2.4 &&
                m_style.glyphRendering >= agg::glyph_ren_native_mono &&
                m_style.glyphRendering <= agg::glyph_ren_agg_gray8;
    std::optional<FontFile> file =
        sane ? findFontFile(m_style.typeface, m_style.weight, m_style.italic) : std::nullopt;
    if (!file || !m_engine.load_font(file->path.c_str(), file->faceIndex,
                                     static_cast<agg::glyph_rendering>(m_style.glyphRendering)))
    {
        return false;
    }
    m_engine.hinting(m_style.hinting);
    m_engine.flip_y(true);
    // A width equal to the height keeps the face's own aspect.
    m_engine.width(m_style.width == m_style.height ? 0 : static_cast<int>(m_style.width / 2.4));
    m_engine.height(static_cast<int>(m_style.height));
    // Uses the same truncated height as the engine: a descent of 0.25 em at height 12.7 gives 0.25
    // * 12 = 3 pixels.
    m_style.descent = file->descent * static_cast<int>(m_style.height);
    // Plain ASCII text then draws without calling the engine.
    for (unsigned code = 32; code <= 127; ++code)
    {
        // Must follow the settings above, since cached glyphs belong to the engine settings they
        // were made with.
        m_cache.glyph(code);
    }
    return true;
}

const agg::glyph_cache* AggTextRenderer::glyph(unsigned code)
{
    const agg::glyph_cache* found = m_cache.glyph(code);
    return found && found->glyph_index != 0 ? found : nullptr;
}

void AggTextRenderer::addKerning(const agg::glyph_cache& previous, const agg::glyph_cache& current, double& x,
                                 double& y)
{
    // Kerning is looked up by glyph index, not by character code.
    m_engine.add_kerning(previous.glyph_index, current.glyph_index, &x, &y);
}

AggTextExtent AggTextRenderer::measure(std::wstring_view text)
{
    return measureText(text, *this, m_style);
}

void AggTextRenderer::draw(std::wstring_view text, AggSurface& surface, double x, double y)
{
    // On a surface 200 wide with a style width of 12, a wrapping style starts a new line once the
    // pen reaches 188.
    AggTextPlacement at{x, y, m_transform.scale(), surface.width()};
    surface.withRenderer(
        [&](auto& base)
        {
            agg::renderer_scanline_aa_solid<std::remove_reference_t<decltype(base)>> solid(base);
            solid.color(surface.colour());
            layOutText(text, *this, m_style, at,
                       [&](const agg::glyph_cache& glyph, double glyphX, double glyphY)
                       {
                           // A glyph without ink (a space) keeps empty bounds, which the
                           // adaptor would offset past the int range.
                           if (glyph.data_type != agg::glyph_data_gray8 || glyph.bounds.x1 > glyph.bounds.x2)
                           {
                               // The pen still moves past a skipped glyph, because the layout adds
                               // the advance after this call.
                               return;
                           }
                           m_cache.init_embedded_adaptors(&glyph, glyphX, glyphY);
                           agg::render_scanlines(m_cache.gray8_adaptor(), m_cache.gray8_scanline(), solid);
                       });
        });
}

} // namespace ulvo::gui
