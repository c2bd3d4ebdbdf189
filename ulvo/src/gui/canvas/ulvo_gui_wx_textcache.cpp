/*
 * Turns a text with its font, colour, transform and device scale into a kept coverage mask, and
 * paints it by pouring the colour through that mask. Requests go through `find`, which refuses
 * what it cannot cache, looks the key up and on a miss has `insert` build the entry; `paint` then
 * places it. A null entry or a refused paint sends the caller to the toolkit. Entries sit in a
 * list ordered by last use, and the index points at the keys inside them, so an index node must go
 * before its entry. Masks and the composer's glyphs share one byte capacity.
 */
#include "ulvo_gui_wx_textcache.h"

#include "ulvo_colourgroups.h"
#include "ulvo_gui_wx_glyphcomposer.h"
#include "ulvo_gui_wx_textline.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

namespace ulvo::gui::wx
{

namespace
{

// Room around the text's logical box for ink past it (italic overhangs, accents).
constexpr int kInkMargin = 2;
// What an entry costs beside its pixels: the entry, its key and the index node.
constexpr std::size_t kEntryOverhead = 256;

cairo_t* cairoContextOf(wxDC& dc)
{
    // The renderer is compared first because the native context is untyped: the cast holds only
    // for Cairo's.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(context->GetNativeContext());
}

// Rounded up as the toolkit measures: under a fractional scale a width is no whole pixel.
int pixelsOf(int pangoUnits)
{
    // A pixel has 1024 Pango units: 10240 gives 10 and 10241 gives 11. The 1e-9 is far less than
    // one unit, so it never loses a partly covered pixel.
    return static_cast<int>(std::ceil(static_cast<double>(pangoUnits) / PANGO_SCALE - 1e-9));
}

bool whole(double value)
{
    // The tolerance absorbs rounding in the matrix arithmetic: 12.0000004 passes, 12.5 does not.
    return std::abs(value - std::round(value)) < 1e-6;
}

std::uint32_t packed(const wxColour& colour)
{
    // Red is in the top byte and alpha in the lowest, so opaque red is 0xff0000ff. `paint` unpacks
    // in this order; change both together.
    return static_cast<std::uint32_t>(colour.Red()) << 24 | static_cast<std::uint32_t>(colour.Green()) << 16 |
           static_cast<std::uint32_t>(colour.Blue()) << 8 | colour.Alpha();
}

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

struct ContextRelease
{
    void operator()(PangoContext* context) const { g_object_unref(context); }
};

struct LayoutRelease
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

struct OptionsRelease
{
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

// The one layout every miss lays its text out in: making a Pango context and layout per text
// costs more than laying the text out.
struct MissLayout
{
    std::unique_ptr<PangoContext, ContextRelease> context;
    std::unique_ptr<PangoLayout, LayoutRelease> layout;
    PangoFontDescription* font = nullptr;
};

MissLayout& missLayout()
{
    static MissLayout shared;
    if (!shared.layout)
    {
        // The default font map belongs to Pango and is not released here, while the context and
        // the layout are references of our own.
        shared.context.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        shared.layout.reset(pango_layout_new(shared.context.get()));
    }
    return shared;
}

// The surface's font options, read into one record kept for every call: most calls hit, and a
// record made for each would cost as much as the lookup.
cairo_font_options_t* targetOptions(cairo_surface_t* surface)
{
    static std::unique_ptr<cairo_font_options_t, OptionsRelease> options(cairo_font_options_create());
    cairo_surface_get_font_options(surface, options.get());
    // Every call returns this same record and the next call overwrites it, so use it at once and
    // do not destroy it.
    return options.get();
}

// The text laid out whole by Pango and its coverage rendered under the key's transform.
TextMask layOut(PangoLayout* layout, const cairo_matrix_t& linear, double scaleX, double scaleY,
                const String& text)
{
    const std::string utf8 = toUtf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    TextMask out;
    // Taken in Pango units, before the rectangles are converted below; `insert` rounds them up to
    // pixels.
    out.width = logical.width;
    out.height = logical.height;
    // Passed as the inclusive rectangle, each box grows outward to whole pixels and cuts off no
    // ink.
    pango_extents_to_pixels(&ink, nullptr);
    pango_extents_to_pixels(&logical, nullptr);

    // The box holding the ink and the logical extents, in device pixels from the text's origin.
    const double left = std::min(ink.x, logical.x) - kInkMargin;
    const double top = std::min(ink.y, logical.y) - kInkMargin;
    const double right = std::max(ink.x + ink.width, logical.x + logical.width) + kInkMargin;
    const double bottom = std::max(ink.y + ink.height, logical.y + logical.height) + kInkMargin;
    double minX = HUGE_VAL;
    double minY = HUGE_VAL;
    double maxX = -HUGE_VAL;
    double maxY = -HUGE_VAL;
    for (const auto& [cornerX, cornerY] :
         {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
    {
        double x = cornerX;
        double y = cornerY;
        // All four corners are needed because a turn moves the extremes: a box 100 wide and 20
        // high, turned 90 degrees counter-clockwise, spans x from 0 to 20 and y from -100 to 0.
        cairo_matrix_transform_distance(&linear, &x, &y);
        minX = std::min(minX, x * scaleX);
        minY = std::min(minY, y * scaleY);
        maxX = std::max(maxX, x * scaleX);
        maxY = std::max(maxY, y * scaleY);
    }
    // Floor here and ceil below widen the box to whole device pixels: -2.5 to 10.2 gives left -3
    // and width 14.
    out.left = static_cast<int>(std::floor(minX));
    out.top = static_cast<int>(std::floor(minY));
    const int width = static_cast<int>(std::ceil(maxX)) - out.left;
    const int height = static_cast<int>(std::ceil(maxY)) - out.top;
    if (width <= 0 || height <= 0)
        return out;
    // Coverage only: the colour goes on as the mask is drawn, as it does on glyphs drawn straight.
    out.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_surface_set_device_scale(out.mask, scaleX, scaleY);
    cairo_t* painter = cairo_create(out.mask);
    cairo_matrix_t placed = linear;
    // The device scale multiplies the translation as well, so the pixel offset is divided by it.
    // With left -4 at scale 2, x0 is 2 and the text's origin lands on pixel 4 of the mask.
    placed.x0 = -out.left / scaleX;
    placed.y0 = -out.top / scaleY;
    cairo_set_matrix(painter, &placed);
    cairo_set_source_rgb(painter, 1, 1, 1);
    cairo_move_to(painter, 0, 0);
    // Comes after the matrix is set, since it adapts the layout to the painter's transform and
    // surface.
    pango_cairo_update_layout(painter, layout);
    pango_cairo_show_layout(painter, layout);
    cairo_destroy(painter);
    cairo_surface_flush(out.mask);
    return out;
}

} // namespace

// What changes an image's pixels. The views point at the caller's text and font while looking up
// and at the entry's own copies once stored.
struct TextCache::Key
{
    wxFont font;
    String text;
    std::wstring_view textView;
    const PangoFontDescription* description = nullptr;
    std::uint32_t colour = 0;
    // The target's transform without its translation, the turn folded in, and its device scale.
    cairo_matrix_t linear{};
    double scaleX = 1;
    double scaleY = 1;
    // A hash of the target's font options, not the options themselves.
    unsigned long options = 0;
    std::size_t hash = 0;

    void hashUp()
    {
        // Call it once every compared field is set. The stored value serves all later lookups, so
        // a field changed afterwards would make the entry unfindable.
        hash = std::hash<std::wstring_view>()(textView);
        combine(hash, pango_font_description_hash(description));
        combine(hash, colour);
        for (double value : {linear.xx, linear.yx, linear.xy, linear.yy, scaleX, scaleY})
            combine(hash, std::hash<double>()(value));
        combine(hash, options);
    }
};

std::size_t TextCache::KeyHash::operator()(const Key* key) const
{
    return key->hash;
}

bool TextCache::KeyEqual::operator()(const Key* a, const Key* b) const
{
    // The hash rejects most mismatches before the text and the font description are compared. The
    // translation is left out because `find` zeroes it.
    return a->hash == b->hash && a->textView == b->textView && a->colour == b->colour &&
           a->linear.xx == b->linear.xx && a->linear.yx == b->linear.yx && a->linear.xy == b->linear.xy &&
           a->linear.yy == b->linear.yy && a->scaleX == b->scaleX && a->scaleY == b->scaleY &&
           a->options == b->options && pango_font_description_equal(a->description, b->description);
}

// Owns its mask. Copying is off so that the surface is released once, and so that the key keeps
// the address the index points at.
struct TextCache::Entry
{
    Key key;
    // In the text's own units, before the transform, unlike the origin and the mask, which are in
    // device pixels.
    wxSize extent;
    // The image's top left in device pixels from the text's origin.
    int originX = 0;
    int originY = 0;
    cairo_surface_t* mask = nullptr;
    std::size_t bytes = 0;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry()
    {
        if (mask)
            cairo_surface_destroy(mask);
    }
};

TextCache::TextCache(std::size_t capacityBytes)
    : m_capacity(capacityBytes), m_composer(std::make_unique<GlyphComposer>())
{
}

TextCache::~TextCache()
{
    systemColoursChanged.disconnectReceiver(this);
}

TextCache& TextCache::shared()
{
    static TextCache cache;
    // A static initialiser runs once, so repeated calls do not connect the cache again.
    static const bool following = []
    {
        systemColoursChanged.connect(&cache, [] { cache.clear(); });
        return true;
    }();
    (void)following;
    return cache;
}

std::size_t TextCache::bytes() const
{
    return m_bytes + m_composer->bytes();
}

void TextCache::clear()
{
    // Emptied first, as its keys are pointers into the entries.
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
    m_composer->clear();
}

void TextCache::evictTo(std::size_t bytes)
{
    // Drops from the least recently used end. With entries of 300, 400 and 500 bytes from front to
    // back and a limit of 800, only the 500 goes, leaving 700.
    while (m_bytes > bytes && !m_entries.empty())
    {
        Entry& oldest = m_entries.back();
        m_bytes -= oldest.bytes;
        // The lookup reads the key, so this must happen while the entry still exists.
        m_index.erase(&oldest.key);
        m_entries.pop_back();
    }
}

TextCache::Entry* TextCache::find(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text,
                                  double degrees)
{
    if (!font.IsOk() || font.GetUnderlined() || font.GetStrikethrough() || !colour.IsOk() || text.empty() ||
        text.find(L'\n') != String::npos || dc.GetLogicalFunction() != wxCOPY)
        return nullptr;
    cairo_t* target = cairoContextOf(dc);
    if (!target)
        return nullptr;
    Key key;
    cairo_get_matrix(target, &key.linear);
    // Tested before the turn is folded in: `paint` computes the origin from xx and yy alone, which
    // holds only for a target neither rotated nor sheared.
    if (key.linear.xy != 0 || key.linear.yx != 0)
        return nullptr;
    // Without the translation, one entry serves the text wherever it is drawn.
    key.linear.x0 = 0;
    key.linear.y0 = 0;
    // Negated because the y axis points down: a positive Cairo angle turns clockwise on screen,
    // while `degrees` counts counter-clockwise.
    if (degrees != 0)
        cairo_matrix_rotate(&key.linear, -degrees * M_PI / 180);
    cairo_surface_t* surface = cairo_get_target(target);
    cairo_surface_get_device_scale(surface, &key.scaleX, &key.scaleY);
    cairo_font_options_t* options = targetOptions(surface);
    // Component alpha does not survive an image composited with one alpha per pixel.
    if (cairo_font_options_get_antialias(options) == CAIRO_ANTIALIAS_SUBPIXEL)
        return nullptr;
    key.options = cairo_font_options_hash(options);
    key.description = font.GetNativeFontInfo()->description;
    key.textView = std::wstring_view(text.wc_str(), text.length());
    key.colour = packed(colour);
    key.hashUp();
    if (auto found = m_index.find(&key); found != m_index.end())
    {
        ++m_hits;
        // Splicing relinks the node without moving it, so the iterators and key pointers in the
        // index stay valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &*found->second;
    }
    // Counted even when `insert` then returns null, so a text that cannot be kept adds a miss on
    // each request.
    ++m_misses;
    // The font and text are copied only on a miss; a hit needs just the views.
    key.font = font;
    key.text = text;
    return insert(std::move(key), dc);
}

TextCache::Entry* TextCache::insert(Key&& key, wxDC& dc)
{
    cairo_t* target = cairoContextOf(dc);
    MissLayout& miss = missLayout();
    PangoLayout* layout = miss.layout.get();
    // Laid out as the toolkit lays it out for the target: its font options and transform.
    pango_cairo_context_set_font_options(miss.context.get(), targetOptions(cairo_get_target(target)));
    // The target takes the key's matrix only while the layout is adapted to it, so the turn is
    // included; the restore gives the caller's matrix back.
    cairo_save(target);
    cairo_set_matrix(target, &key.linear);
    pango_cairo_update_layout(target, layout);
    cairo_restore(target);
    pango_layout_set_font_description(layout, key.description);
    // The glyphs are kept only while they are a small part of the bound.
    if (m_composer->bytes() > m_capacity / 4)
        m_composer->clear();
    TextMask rendered;
    const bool untransformed = key.linear.xx == 1 && key.linear.yy == 1 && key.scaleX == 1 && key.scaleY == 1;
    // The composer is tried only at scale 1. When it declines, the whole text is laid out instead.
    if (!(untransformed && m_composer->compose(layout, key.description, key.options, key.textView, rendered)))
        rendered = layOut(layout, key.linear, key.scaleX, key.scaleY, key.text);
    if (!rendered.mask)
        return nullptr;
    // Stride times rows, plus overhead and text. A mask of stride 120 and 20 rows for 10
    // characters of 4 bytes costs 2400 + 256 + 40 = 2696.
    const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(rendered.mask)) *
                                  static_cast<std::size_t>(cairo_image_surface_get_height(rendered.mask)) +
                              kEntryOverhead + key.text.length() * sizeof(wchar_t);
    // What the glyphs leave for masks: 3 MiB when they take 1 of 4. The min keeps the unsigned
    // subtraction from wrapping if the glyphs exceed the capacity.
    const std::size_t budget = m_capacity - std::min(m_capacity, m_composer->bytes());
    if (bytes > budget)
    {
        // No entry owns the mask yet, so it has to be released here.
        cairo_surface_destroy(rendered.mask);
        return nullptr;
    }
    // Makes room before the entry is added, so the total afterwards is within the budget. The
    // check above keeps the subtraction from wrapping.
    evictTo(budget - bytes);
    Entry& entry = m_entries.emplace_front();
    entry.key = std::move(key);
    // The view still points at the caller's text, and the description at the caller's font. Both
    // are turned to the entry's own copies before the key is indexed; the contents are equal, so
    // the stored hash still holds.
    entry.key.textView = std::wstring_view(entry.key.text.wc_str(), entry.key.text.length());
    entry.key.description = entry.key.font.GetNativeFontInfo()->description;
    entry.extent = wxSize(pixelsOf(rendered.width), pixelsOf(rendered.height));
    entry.originX = rendered.left;
    entry.originY = rendered.top;
    entry.mask = rendered.mask;
    entry.bytes = bytes;
    m_bytes += bytes;
    m_index.emplace(&entry.key, m_entries.begin());
    return &entry;
}

bool TextCache::paint(wxDC& dc, const Entry& entry, int x, int y)
{
    cairo_t* target = cairoContextOf(dc);
    cairo_matrix_t matrix;
    cairo_get_matrix(target, &matrix);
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(target), &scaleX, &scaleY);
    // Copied pixel for pixel only where the origin falls on a device pixel.
    const double pixelX = (matrix.xx * x + matrix.x0) * scaleX;
    const double pixelY = (matrix.yy * y + matrix.y0) * scaleY;
    if (!whole(pixelX) || !whole(pixelY))
        return false;
    cairo_save(target);
    // The mask already contains the scale and the turn, so the target's matrix must not apply
    // again.
    cairo_identity_matrix(target);
    cairo_set_operator(target, CAIRO_OPERATOR_OVER);
    const std::uint32_t colour = entry.key.colour;
    cairo_set_source_rgba(target, (colour >> 24) / 255.0, (colour >> 16 & 0xff) / 255.0,
                          (colour >> 8 & 0xff) / 255.0, (colour & 0xff) / 255.0);
    // The surface's device scale still applies, so pixel positions are divided by it to land one
    // mask pixel on one device pixel.
    cairo_mask_surface(target, entry.mask, (std::round(pixelX) + entry.originX) / scaleX,
                       (std::round(pixelY) + entry.originY) / scaleY);
    cairo_restore(target);
    return true;
}

wxSize TextCache::extent(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text)
{
    // A miss renders the mask as well, so measuring first makes the following draw with the same
    // colour a hit.
    if (Entry* entry = find(dc, font, colour, text, 0))
        return entry->extent;
    dc.SetFont(font);
    return textLineExtent(dc, text);
}

void TextCache::draw(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text, int x, int y)
{
    Entry* entry = find(dc, font, colour, text, 0);
    if (entry && paint(dc, *entry, x, y))
        return;
    // Only the fallback sets the context's font and colour, and they stay set. After a cached draw
    // the context is as before, so callers cannot count on either.
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    drawTextLine(dc, text, x, y);
}

void TextCache::drawRotated(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text, int x,
                            int y, double degrees)
{
    // The angle is part of the key through the matrix, so each angle of a text has an entry of its
    // own.
    Entry* entry = find(dc, font, colour, text, degrees);
    if (entry && paint(dc, *entry, x, y))
        return;
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    dc.DrawRotatedText(text, x, y, degrees);
}

wxSize TextCache::extent(wxDC& dc, const String& text)
{
    // The background mode is not tested here, unlike in the draw calls, because it does not change
    // the size.
    return extent(dc, dc.GetFont(), dc.GetTextForeground(), text);
}

void TextCache::draw(wxDC& dc, const String& text, int x, int y)
{
    if (dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID)
        dc.DrawText(text, x, y);
    else
        draw(dc, dc.GetFont(), dc.GetTextForeground(), text, x, y);
}

void TextCache::drawRotated(wxDC& dc, const String& text, int x, int y, double degrees)
{
    if (dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID)
        dc.DrawRotatedText(text, x, y, degrees);
    else
        drawRotated(dc, dc.GetFont(), dc.GetTextForeground(), text, x, y, degrees);
}

} // namespace ulvo::gui::wx
