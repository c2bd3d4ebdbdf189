#include "gauges_textimagecache.h"

#include "ulvo_gui_wx_textline.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <cmath>

namespace ryn
{

namespace
{

// Room either side for ink past the text's advance (italic overhangs).
constexpr int kInkMargin = 4;

cairo_t* cairoContextOf(wxDC& dc)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(context->GetNativeContext());
}

int pixelsOf(int pangoUnits)
{
    return static_cast<int>(std::lround(static_cast<double>(pangoUnits) / PANGO_SCALE));
}

} // namespace

struct TextImageCache::Entry
{
    ulvo::String text;
    wxFont font;
    wxColour colour;
    wxSize extent;
    cairo_surface_t* image = nullptr;

    ~Entry()
    {
        if (image)
            cairo_surface_destroy(image);
    }
};

TextImageCache::TextImageCache(std::size_t capacity) : m_capacity(capacity) {}

TextImageCache::~TextImageCache() = default;

TextImageCache::Entry* TextImageCache::find(wxDC& dc, const wxFont& font, const wxColour& colour,
                                            const ulvo::String& text)
{
    cairo_t* target = cairoContextOf(dc);
    if (!target || !font.IsOk() || font.GetUnderlined() || font.GetStrikethrough())
        return nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        Entry& entry = **it;
        if (entry.text == text && entry.colour == colour &&
            (entry.font.GetRefData() == font.GetRefData() || entry.font == font))
        {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return &entry;
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->text = text;
    entry->font = font;
    entry->colour = colour;
    PangoLayout* layout = pango_cairo_create_layout(target);
    pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
    const std::string utf8 = text.utf8_string();
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    entry->extent = wxSize(pixelsOf(logical.width), pixelsOf(logical.height));
    entry->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry->extent.x + 2 * kInkMargin,
                                              std::max(entry->extent.y, 1));
    cairo_t* painter = cairo_create(entry->image);
    cairo_set_source_rgba(painter, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(painter, kInkMargin, 0);
    pango_cairo_update_layout(painter, layout);
    pango_cairo_show_layout(painter, layout);
    cairo_destroy(painter);
    g_object_unref(layout);
    m_entries.push_front(std::move(entry));
    if (m_entries.size() > m_capacity)
        m_entries.pop_back();
    return m_entries.front().get();
}

wxSize TextImageCache::extent(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text)
{
    if (Entry* entry = find(dc, font, colour, text))
        return entry->extent;
    dc.SetFont(font);
    return ulvo::gui::wx::textLineExtent(dc, text);
}

void TextImageCache::draw(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text,
                          int x, int y)
{
    Entry* entry = find(dc, font, colour, text);
    if (!entry)
    {
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        ulvo::gui::wx::drawTextLine(dc, text, x, y);
        return;
    }
    cairo_t* target = cairoContextOf(dc);
    cairo_save(target);
    cairo_set_source_surface(target, entry->image, x - kInkMargin, y);
    cairo_paint(target);
    cairo_restore(target);
}

} // namespace ryn
