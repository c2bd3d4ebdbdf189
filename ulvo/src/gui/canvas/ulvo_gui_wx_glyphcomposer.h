#pragma once
// Coverage masks of texts put together from the masks of their characters, without laying the
// text out: what a value never shown before costs. A character is learnt once per font from a
// layout of it alone, a pair of neighbours once from a layout of the two; the text's glyphs then
// stand where Pango would place them, and the masks add up as Cairo adds overlapping glyphs, so
// the pixels are those of the whole text laid out. Only texts of simple left-to-right characters
// whose pairs neither join nor shift glyphs are put together, at whole-pixel advances; the caller
// lays out anything else. GUI thread only.
#include <pango/pangocairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ulvo::gui::wx
{

// An A8 coverage mask and where its top left lies from the text's top left, in device pixels.
struct TextMask
{
    cairo_surface_t* mask = nullptr;
    int left = 0;
    int top = 0;
    // The logical width and height in Pango units.
    int width = 0;
    int height = 0;
};

class GlyphComposer
{
public:
    GlyphComposer();
    ~GlyphComposer();
    GlyphComposer(const GlyphComposer&) = delete;
    GlyphComposer& operator=(const GlyphComposer&) = delete;

    // The text's mask in the font, learning what it lacks with `layout`, whose context is set up
    // for the target; false where the text must be laid out whole. `options` tells the target's
    // font options apart.
    bool compose(PangoLayout* layout, const PangoFontDescription* font, unsigned long options,
                 std::wstring_view text, TextMask& out);

    std::size_t bytes() const { return m_bytes; }
    void clear();

private:
    struct Glyph;
    struct Face;

    Face& faceOf(const PangoFontDescription* font, unsigned long options);
    const Glyph& glyphOf(Face& face, PangoLayout* layout, wchar_t c);
    int pairWidth(Face& face, PangoLayout* layout, wchar_t first, wchar_t second);

    std::vector<std::unique_ptr<Face>> m_faces;
    std::size_t m_bytes = 0;
};

} // namespace ulvo::gui::wx
