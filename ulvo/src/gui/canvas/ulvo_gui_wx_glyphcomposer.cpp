/*
 * Builds a text's coverage mask from cached masks of its characters and cached advances of its
 * neighbouring pairs. `compose` finds the face for the font and options, learns missing glyphs and
 * then missing pairs through the caller's layout, sums the advances into pen positions and adds
 * the glyph masks into one new surface. Refusals are cached like successes, so a character or pair
 * that cannot be composed is not laid out again while its face lives. The layout is scratch space:
 * its text is replaced whenever something is learnt.
 */
#include "ulvo_gui_wx_glyphcomposer.h"

#include <algorithm>
#include <array>
#include <string>

namespace ulvo::gui::wx
{

namespace
{

// Longer texts are rare among values and labels and are laid out whole.
constexpr std::size_t kLongestComposed = 96;
// Fonts kept at once; a new one past them starts the faces afresh.
constexpr std::size_t kMostFaces = 32;
// What a glyph costs beside its mask: its record and the map node.
constexpr std::size_t kGlyphOverhead = 64;
// Cannot be mistaken for an accepted advance, since those are multiples of PANGO_SCALE.
constexpr int kJoined = -1;

// Latin characters outside the combining, joining and invisible ones.
bool simpleCharacter(wchar_t c)
{
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x250 && c != 0xad);
}

void appendUtf8(std::string& out, wchar_t c)
{
    // `g_unichar_to_utf8` writes at most 6 bytes and no terminator; its return value is the
    // length.
    char bytes[6];
    out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), bytes)));
}

void setText(PangoLayout* layout, std::wstring_view text)
{
    std::string utf8;
    for (wchar_t c : text)
        appendUtf8(utf8, c);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
}

// The glyphs of the layout's one line when they are one left-to-right run of `count` known glyphs,
// one for each character, at whole-pixel advances and without offsets; null otherwise.
const PangoGlyphString* plainRun(PangoLayout* layout, int count)
{
    if (pango_layout_get_line_count(layout) != 1)
        return nullptr;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // An empty line has no runs; a second run means that the font, direction or another attribute
    // changes within the text.
    if (!line->runs || line->runs->next)
        return nullptr;
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    const PangoGlyphString* glyphs = run->glyphs;
    // Odd embedding levels run right to left. A count that differs from the characters' shows a
    // ligature or a split character.
    if (run->item->analysis.level % 2 != 0 || glyphs->num_glyphs != count)
        return nullptr;
    // Clusters must strictly increase, so that each glyph starts a character of its own. With
    // PANGO_SCALE 1024, an advance of 7168 is 7 whole pixels and passes, while 7200 leaves 32 and
    // is refused.
    for (int i = 0; i < count; ++i)
    {
        const PangoGlyphInfo& glyph = glyphs->glyphs[i];
        if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || glyph.geometry.x_offset != 0 ||
            glyph.geometry.y_offset != 0 || glyph.geometry.width % PANGO_SCALE != 0 ||
            (i > 0 && glyphs->log_clusters[i] <= glyphs->log_clusters[i - 1]))
            return nullptr;
    }
    return glyphs;
}

} // namespace

// What is known of one character. `simple` stays false until every check has passed, which also
// records a refusal. `width` is in Pango units, `left` and `top` are pixels from the layout's
// origin. A blank such as a space is simple with a null mask.
struct GlyphComposer::Glyph
{
    bool simple = false;
    PangoGlyph id = 0;
    int width = 0;
    cairo_surface_t* mask = nullptr;
    int left = 0;
    int top = 0;
};

// Everything learnt for one font and one set of options. It owns the font copy and the glyph masks
// and frees both.
struct GlyphComposer::Face
{
    PangoFontDescription* font = nullptr;
    unsigned long options = 0;
    bool measured = false;
    int height = 0;
    int baseline = 0;
    // References to elements of an unordered_map survive later insertions; `compose` and
    // `pairWidth` hold glyphs while others are being learnt.
    std::unordered_map<wchar_t, Glyph> glyphs;
    // The first glyph's advance before the second, or kJoined.
    std::unordered_map<std::uint64_t, int> pairs;

    ~Face()
    {
        for (auto& [c, glyph] : glyphs)
            if (glyph.mask)
                cairo_surface_destroy(glyph.mask);
        pango_font_description_free(font);
    }

    // Whether the layout's line has the face's height and baseline, learning them first.
    bool sameLine(PangoLayout* layout, const PangoRectangle& logical)
    {
        // The first layout measured sets the line for the face. A character that makes the line
        // taller or moves its baseline, as one from a substitute font may, is then refused,
        // because glyphs are placed on one shared baseline.
        const int lineBaseline = pango_layout_get_baseline(layout);
        if (!measured)
        {
            measured = true;
            height = logical.height;
            baseline = lineBaseline;
        }
        return logical.x == 0 && logical.y == 0 && logical.height == height && lineBaseline == baseline;
    }
};

GlyphComposer::GlyphComposer() = default;

GlyphComposer::~GlyphComposer() = default;

void GlyphComposer::clear()
{
    m_faces.clear();
    m_bytes = 0;
}

GlyphComposer::Face& GlyphComposer::faceOf(const PangoFontDescription* font, unsigned long options)
{
    // Clearing destroys every face and its glyphs, so no reference to either may be held across
    // this call; `compose` calls it once, before it gathers glyphs.
    for (const auto& face : m_faces)
        if (face->options == options && pango_font_description_equal(face->font, font))
            return *face;
    if (m_faces.size() >= kMostFaces)
        clear();
    auto face = std::make_unique<Face>();
    face->font = pango_font_description_copy(font);
    face->options = options;
    m_faces.push_back(std::move(face));
    return *m_faces.back();
}

const GlyphComposer::Glyph& GlyphComposer::glyphOf(Face& face, PangoLayout* layout, wchar_t c)
{
    // The entry is made before any check, so an early return leaves a cached refusal behind.
    auto [found, inserted] = face.glyphs.try_emplace(c);
    Glyph& glyph = found->second;
    if (!inserted || !simpleCharacter(c))
        return glyph;
    m_bytes += kGlyphOverhead;
    setText(layout, std::wstring_view(&c, 1));
    const PangoGlyphString* run = plainRun(layout, 1);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    if (!run || !face.sameLine(layout, logical) || run->glyphs[0].geometry.width != logical.width)
        return glyph;
    glyph.id = run->glyphs[0].glyph;
    glyph.width = logical.width;
    // As the inclusive rectangle, the ink box is rounded outwards to whole pixels.
    pango_extents_to_pixels(&ink, nullptr);
    if (ink.width > 0 && ink.height > 0)
    {
        // A pixel of room each side: the ink box is measured, the coverage rendered.
        glyph.left = ink.x - 1;
        glyph.top = ink.y - 1;
        glyph.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, ink.width + 2, ink.height + 2);
        cairo_t* painter = cairo_create(glyph.mask);
        cairo_set_source_rgb(painter, 1, 1, 1);
        // Shifts the layout so that its ink starts one pixel inside the mask. Ink at (1, 3) sized
        // 6 x 9 gives left 0, top 2 and a mask of 8 x 11, drawn from (0, -2).
        cairo_move_to(painter, -glyph.left, -glyph.top);
        pango_cairo_show_layout(painter, layout);
        cairo_destroy(painter);
        cairo_surface_flush(glyph.mask);
        m_bytes += static_cast<std::size_t>(cairo_image_surface_get_stride(glyph.mask)) *
                   static_cast<std::size_t>(ink.height + 2);
    }
    glyph.simple = true;
    return glyph;
}

int GlyphComposer::pairWidth(Face& face, PangoLayout* layout, wchar_t first, wchar_t second)
{
    // The first character fills the high 32 bits: 0x41 and 0x56 give 0x4100000056.
    const std::uint64_t key = static_cast<std::uint64_t>(first) << 32 | static_cast<std::uint32_t>(second);
    if (const auto known = face.pairs.find(key); known != face.pairs.end())
        return known->second;
    // Both glyphs are fetched before the pair is set, since learning one overwrites the layout's
    // text.
    const Glyph& a = glyphOf(face, layout, first);
    const Glyph& b = glyphOf(face, layout, second);
    const wchar_t both[] = {first, second};
    setText(layout, std::wstring_view(both, 2));
    const PangoGlyphString* run = plainRun(layout, 2);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    int width = kJoined;
    // Kerning may change the first advance only. The glyphs must be those of the characters alone,
    // and the second must keep its own advance, or the cached masks would not fit.
    if (run && face.sameLine(layout, logical) && run->glyphs[0].glyph == a.id &&
        run->glyphs[1].glyph == b.id && run->glyphs[1].geometry.width == b.width)
        width = run->glyphs[0].geometry.width;
    face.pairs.emplace(key, width);
    m_bytes += kGlyphOverhead;
    return width;
}

bool GlyphComposer::compose(PangoLayout* layout, const PangoFontDescription* font, unsigned long options,
                            std::wstring_view text, TextMask& out)
{
    const std::size_t count = text.size();
    if (count == 0 || count > kLongestComposed)
        return false;
    Face& face = faceOf(font, options);
    std::array<const Glyph*, kLongestComposed> glyphs{};
    for (std::size_t i = 0; i < count; ++i)
    {
        // All characters are checked before any pair, so pairs are learnt between simple glyphs
        // only. On a refusal `out` is untouched, but what was learnt stays cached.
        glyphs[i] = &glyphOf(face, layout, text[i]);
        if (!glyphs[i]->simple)
            return false;
    }
    // Each glyph's advance, in pixels: its pair's where a character follows.
    std::array<int, kLongestComposed + 1> pens{};
    // If the first of two glyphs advances 8 pixels before the second, and the second 9, the pens
    // are 0, 8 and 17.
    for (std::size_t i = 0; i < count; ++i)
    {
        const int advance = i + 1 < count ? pairWidth(face, layout, text[i], text[i + 1]) : glyphs[i]->width;
        if (advance == kJoined)
            return false;
        pens[i + 1] = pens[i] + advance / PANGO_SCALE;
    }
    const int height = face.height;
    // The box starts as the logical one, its height rounded up, and grows where a mask sticks out:
    // a first glyph with left -1 moves the left edge to -1.
    int left = 0;
    int top = 0;
    int right = pens[count];
    int bottom = (height + PANGO_SCALE - 1) / PANGO_SCALE;
    for (std::size_t i = 0; i < count; ++i)
        if (const Glyph& glyph = *glyphs[i]; glyph.mask)
        {
            left = std::min(left, pens[i] + glyph.left);
            top = std::min(top, glyph.top);
            right = std::max(right, pens[i] + glyph.left + cairo_image_surface_get_width(glyph.mask));
            bottom = std::max(bottom, glyph.top + cairo_image_surface_get_height(glyph.mask));
        }
    if (right <= left || bottom <= top)
        return false;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    // A new image surface starts zeroed, so the additions below begin from no coverage.
    cairo_surface_flush(mask);
    unsigned char* pixels = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Overlapping glyphs add up and saturate, as Cairo adds them into its glyph mask.
    for (std::size_t i = 0; i < count; ++i)
    {
        const Glyph& glyph = *glyphs[i];
        if (!glyph.mask)
            continue;
        const unsigned char* from = cairo_image_surface_get_data(glyph.mask);
        const int fromStride = cairo_image_surface_get_stride(glyph.mask);
        const int width = cairo_image_surface_get_width(glyph.mask);
        const int rows = cairo_image_surface_get_height(glyph.mask);
        // The box's left and top may be negative; subtracting them turns text positions into mask
        // positions. Where two masks overlap, 200 + 100 is stored as 255.
        unsigned char* to = pixels + (glyph.top - top) * stride + (pens[i] + glyph.left - left);
        for (int y = 0; y < rows; ++y, from += fromStride, to += stride)
            for (int x = 0; x < width; ++x)
                to[x] = static_cast<unsigned char>(std::min(255, to[x] + from[x]));
    }
    cairo_surface_mark_dirty(mask);
    // The surface's one reference passes to `out`; the composer keeps none.
    out = TextMask{mask, left, top, pens[count] * PANGO_SCALE, height};
    return true;
}

} // namespace ulvo::gui::wx
