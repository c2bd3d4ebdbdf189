#include "ulvo_gui_wx_textline.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

struct LayoutRelease
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// The layout shared by every call, with the font and text it was last given: a text measured
// and then drawn is laid out once.
struct SharedLayout
{
    std::unique_ptr<PangoLayout, LayoutRelease> layout;
    wxFont font;
    std::string text;
};

SharedLayout& sharedLayout()
{
    static SharedLayout shared;
    return shared;
}

cairo_t* cairoContextOf(wxDC& dc)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(context->GetNativeContext());
}

bool hasDecorations(const wxFont& font)
{
    return font.GetUnderlined() || font.GetStrikethrough();
}

// The shared layout set up for this context, font and text, or null where the toolkit draws.
PangoLayout* layoutFor(wxDC& dc, const String& text)
{
    const wxFont& font = dc.GetFont();
    if (!font.IsOk() || hasDecorations(font))
        return nullptr;
    cairo_t* cairo = cairoContextOf(dc);
    if (!cairo)
        return nullptr;
    SharedLayout& shared = sharedLayout();
    if (!shared.layout)
        shared.layout.reset(pango_cairo_create_layout(cairo));
    else
        pango_cairo_update_layout(cairo, shared.layout.get());
    PangoLayout* layout = shared.layout.get();
    if (!shared.font.IsOk() || shared.font.GetRefData() != font.GetRefData())
    {
        pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
        shared.font = font;
    }
    std::string utf8 = toUtf8(text);
    if (utf8 != shared.text)
    {
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        shared.text = std::move(utf8);
    }
    return layout;
}

int pixelsOf(int pangoUnits)
{
    return static_cast<int>(std::lround(static_cast<double>(pangoUnits) / PANGO_SCALE));
}

} // namespace

wxSize textLineExtent(wxDC& dc, const String& text)
{
    PangoLayout* layout = layoutFor(dc, text);
    if (!layout)
        return dc.GetTextExtent(text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {pixelsOf(logical.width), pixelsOf(logical.height)};
}

std::vector<int> textLineHeadWidths(wxDC& dc, const String& text)
{
    PangoLayout* layout = layoutFor(dc, text);
    if (!layout)
    {
        wxArrayInt widths;
        dc.GetPartialTextExtents(text, widths);
        return {widths.begin(), widths.end()};
    }
    std::vector<int> widths;
    widths.reserve(text.length());
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do
    {
        PangoRectangle extent;
        pango_layout_iter_get_char_extents(iter, &extent);
        widths.push_back(pixelsOf(extent.x + extent.width));
    } while (pango_layout_iter_next_char(iter) && widths.size() < text.length());
    pango_layout_iter_free(iter);
    return widths;
}

void drawTextLine(wxDC& dc, const String& text, int x, int y)
{
    const wxColour colour = dc.GetTextForeground();
    PangoLayout* layout =
        dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID || !colour.IsOk() ? nullptr : layoutFor(dc, text);
    if (!layout)
    {
        dc.DrawText(text, x, y);
        return;
    }
    cairo_t* cairo = cairoContextOf(dc);
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
}

} // namespace ulvo::gui::wx
