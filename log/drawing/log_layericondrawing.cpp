#include "log_layericondrawing.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsources.h"

#include <agg_conv_stroke.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <cairo.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>

namespace ryn
{
namespace
{

using ulvo::gui::wx::Colour;

// The largest whole point size whose characters stand at most pixelHeight high on the screen,
// as wxFont::SetPixelSize finds it. Its halving search measures three sizes or more besides the
// font's own, and the first measurement at each size loads the font at that size (milliseconds
// each at start-up); starting from the proportional guess, two sizes settle it.
int pointSizeForHeight(const wxFont& base, int pixelHeight)
{
    wxScreenDC dc;
    const auto height = [&](int points)
    {
        wxFont font = base;
        font.SetPointSize(points);
        dc.SetFont(font);
        return dc.GetCharHeight();
    };
    const int own = std::max(1, base.GetPointSize());
    int points = std::max(1, own * pixelHeight / std::max(1, height(own)));
    while (points > 1 && height(points) > pixelHeight)
        --points;
    while (height(points + 1) <= pixelHeight)
        ++points;
    return points;
}

// Cairo's ARGB32 is premultiplied and native-endian: B, G, R, A in memory here.
class IconPixels
{
public:
    explicit IconPixels(int side)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), &cairo_surface_destroy),
          m_side(side)
    {
        cairo_surface_flush(m_surface.get());
        std::fill_n(data(), static_cast<std::size_t>(stride()) * side, 0);
        cairo_surface_mark_dirty(m_surface.get());
    }

    int side() const { return m_side; }
    unsigned char* data() { return cairo_image_surface_get_data(m_surface.get()); }
    int stride() const { return cairo_image_surface_get_stride(m_surface.get()); }
    cairo_surface_t* surface() { return m_surface.get(); }

    void fillSquare(int x, int y, unsigned scale, const Colour& colour)
    {
        agg::rendering_buffer buffer(data(), m_side, m_side, stride());
        agg::pixfmt_bgra32_pre pixels(buffer);
        agg::renderer_base<agg::pixfmt_bgra32_pre> renderer(pixels);
        agg::rasterizer_scanline_aa<> rasterizer;
        agg::scanline_u8 scanline;

        const int inset = static_cast<int>(scale / 50);
        const int side = static_cast<int>(layerIconSide(scale));
        const double left = x + inset, top = y + inset;
        const double width = side - 2 * inset, height = side - 2 * inset;
        agg::rounded_rect square(left - 0.5, top - 0.5, left + width - 1 + 0.5, top + height - 1 + 0.5,
                                 2.0 * scale / 100.0);
        square.normalize_radius();

        agg::rgba8 fill(colour.red, colour.green, colour.blue, colour.alpha);
        fill.premultiply();
        rasterizer.add_path(square);
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, fill);

        agg::conv_stroke<agg::rounded_rect> outline(square);
        outline.width(1.0);
        rasterizer.reset();
        rasterizer.add_path(outline);
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, agg::rgba8(0, 0, 0, 255));
    }

    void drawNumber(int x, int y, unsigned scale, unsigned index, const Colour& colour)
    {
        cairo_surface_mark_dirty(m_surface.get());
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(m_surface.get()),
                                                                 &cairo_destroy);
        {
            std::unique_ptr<wxGraphicsContext> context(
                wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cairo.get()));
            const int side = static_cast<int>(layerIconSide(scale));
            const wxFont font = layerNumberFont(side * 60 / 100);
            const Colour text = layerIconTextColour(colour);
            context->SetFont(font, wxColour(text.red, text.green, text.blue));
            const wxString number = wxString::Format("%u", index + 1);
            double width = 0, height = 0;
            context->GetTextExtent(number, &width, &height);
            context->DrawText(number, x + (side - static_cast<int>(width)) / 2,
                              y + (side - static_cast<int>(height)) / 2);
        }
        cairo_surface_flush(m_surface.get());
    }

    // Keeps the number readable where the square is semi-transparent.
    void makeInteriorOpaque(unsigned scale)
    {
        const int inset = static_cast<int>(scale * 3 / 100);
        for (int row = inset; row < m_side - inset; ++row)
        {
            unsigned char* pixel = data() + static_cast<std::size_t>(row) * stride();
            for (int column = inset; column < m_side - inset; ++column)
                pixel[4 * column + 3] = 255;
        }
    }

    wxBitmap toBitmap(unsigned scale)
    {
        wxImage image(m_side, m_side, false);
        image.InitAlpha();
        for (int row = 0; row < m_side; ++row)
        {
            const unsigned char* pixel = data() + static_cast<std::size_t>(row) * stride();
            for (int column = 0; column < m_side; ++column, pixel += 4)
            {
                const unsigned alpha = pixel[3];
                const auto straight = [alpha](unsigned value) {
                    return static_cast<unsigned char>(
                        alpha ? std::min(255u, (value * 255 + alpha / 2) / alpha) : 0);
                };
                image.SetRGB(column, row, straight(pixel[2]), straight(pixel[1]), straight(pixel[0]));
                image.SetAlpha(column, row, static_cast<unsigned char>(alpha));
            }
        }
        wxBitmap bitmap(image, 32);
        bitmap.SetScaleFactor(scale / 100.0);
        return bitmap;
    }

private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_surface;
    int m_side;
};

wxBitmap numberedBitmap(unsigned scale, unsigned index, const Colour& colour)
{
    IconPixels pixels(static_cast<int>(layerIconSide(scale)));
    pixels.fillSquare(0, 0, scale, colour);
    pixels.drawNumber(0, 0, scale, index, colour);
    pixels.makeInteriorOpaque(scale);
    return pixels.toBitmap(scale);
}

// Source over target; the source premultiplied, the target straight.
void blendOver(const unsigned char* source, wxAlphaPixelData::Iterator& pixel)
{
    const unsigned keep = 255 - source[3];
    const unsigned below = pixel.Alpha() * keep / 255;
    const unsigned alpha = source[3] + below;
    const auto mix = [alpha, below](unsigned premultiplied, unsigned straight)
    { return static_cast<unsigned char>(std::min(255u, (premultiplied * 255 + straight * below) / alpha)); };
    pixel.Red() = mix(source[2], pixel.Red());
    pixel.Green() = mix(source[1], pixel.Green());
    pixel.Blue() = mix(source[0], pixel.Blue());
    pixel.Alpha() = static_cast<unsigned char>(alpha);
}

// The generic layer icon: each bitmap scale drawn when first asked for (start-up shows one),
// any other scale resampled from the largest, as a set of bitmaps does it.
class GenericLayerIconSource final : public ulvo::gui::wx::IconSource
{
public:
    wxBitmap bitmap(int percent) override
    {
        if (std::find(kScales.begin(), kScales.end(), percent) == kScales.end())
            return allScales().bitmap(percent);
        wxBitmap& drawn = m_drawn[percent];
        if (!drawn.IsOk())
            drawn = numberedBitmap(static_cast<unsigned>(percent), 0, Colour{255, 255, 255, 255});
        return drawn;
    }
    wxBitmap scaledInside(const wxSize& size) override { return allScales().scaledInside(size); }
    int nativePercent() const override { return kScales.back(); }
    bool equals(const IconSource& other) const override { return typeid(other) == typeid(*this); }

private:
    static constexpr std::array<int, 6> kScales = {100, 125, 150, 200, 300, 400};

    ulvo::gui::wx::IconSourceBitmaps& allScales()
    {
        if (!m_allScales)
        {
            m_allScales = std::make_unique<ulvo::gui::wx::IconSourceBitmaps>();
            for (const int scale : kScales)
                m_allScales->add(scale, bitmap(scale));
        }
        return *m_allScales;
    }

    std::map<int, wxBitmap> m_drawn;
    std::unique_ptr<ulvo::gui::wx::IconSourceBitmaps> m_allScales;
};

ulvo::gui::wx::Icon iconOf(const wxBitmap& bitmap)
{
    return ulvo::gui::wx::Icon(bitmap);
}

} // namespace

wxFont layerNumberFont(int pixelHeight)
{
    static std::map<int, std::pair<wxFont, wxFont>> sized;
    const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const auto found = sized.find(pixelHeight);
    if (found != sized.end() && found->second.first == base)
        return found->second.second;
    wxFont font = base;
    font.SetPointSize(pointSizeForHeight(base, pixelHeight));
    sized[pixelHeight] = {base, font};
    return font;
}

Colour layerIconTextColour(const Colour& colour)
{
    const double luma = 0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
    return luma > 127 ? Colour{0, 0, 0, 255} : Colour{255, 255, 255, 255};
}

wxBitmap drawLayerSwatchBitmap(unsigned scale, const Colour& colour)
{
    IconPixels pixels(static_cast<int>(layerIconSide(scale)));
    pixels.fillSquare(0, 0, scale, colour);
    return pixels.toBitmap(scale);
}

wxBitmap drawLayerNumberedBitmap(unsigned scale, unsigned index, const Colour& colour)
{
    return numberedBitmap(scale, index, colour);
}

void drawLayerIconAt(wxBitmap& target, int x, int y, unsigned scale, unsigned index, const Colour& colour)
{
    const int side = static_cast<int>(layerIconSide(scale));
    wxAlphaPixelData data(target);
    if (!data)
        return;
    // Drawn apart and blended in, so the target's own pixel layout does not matter.
    IconPixels pixels(side);
    pixels.fillSquare(0, 0, scale, colour);
    pixels.drawNumber(0, 0, scale, index, colour);
    wxAlphaPixelData::Iterator rowStart(data);
    for (int row = 0; row < side; ++row)
    {
        if (y + row < 0 || y + row >= data.GetHeight())
            continue;
        const unsigned char* source = pixels.data() + static_cast<std::size_t>(row) * pixels.stride();
        for (int column = 0; column < side; ++column, source += 4)
        {
            if (x + column < 0 || x + column >= data.GetWidth() || source[3] == 0)
                continue;
            wxAlphaPixelData::Iterator pixel = rowStart;
            pixel.MoveTo(data, x + column, y + row);
            blendOver(source, pixel);
        }
    }
}

unsigned LayerIconDrawing::screenScale() const
{
    return ulvo::gui::wx::GetScreenDpi() * 100 / 96;
}

ulvo::gui::wx::Icon LayerIconDrawing::swatch(unsigned scale, const Colour& colour) const
{
    return iconOf(drawLayerSwatchBitmap(scale, colour));
}

ulvo::gui::wx::Icon LayerIconDrawing::numbered(unsigned scale, unsigned index, const Colour& colour) const
{
    return iconOf(drawLayerNumberedBitmap(scale, index, colour));
}

const ulvo::gui::wx::Icon& LayerIconDrawing::generic() const
{
    static const ulvo::gui::wx::Icon icon(std::make_shared<GenericLayerIconSource>());
    return icon;
}

void installLayerIconDrawing()
{
    static const LayerIconDrawing drawing;
    setLayerIconPainter(&drawing);
}

} // namespace ryn
