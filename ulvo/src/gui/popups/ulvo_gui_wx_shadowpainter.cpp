#include "ulvo_gui_wx_shadowpainter.h"

// The blur header uses the renderer base and the pixel formats without including them.
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>

// g++ 12 at -O3 takes the blur's buffer regrowth (a delete before the new pointer is stored) for a
// use after free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
#include <agg_blur.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <array>
#include <cstdint>

namespace ulvo::gui::wx
{

std::vector<ShadowSlice> shadowSlices(const wxRect& target, int s)
{
    const int t = 4 * s;
    const std::array<int, 4> xs{target.x - s, target.x + s - 1, target.x + target.width - s,
                                target.x + target.width + s - 1};
    const std::array<int, 4> ys{target.y - s, target.y + s - 1, target.y + target.height - s,
                                target.y + target.height + s - 1};
    const std::array<int, 4> tileStops{0, 2 * s - 1, t - 2 * s + 1, t};
    std::vector<ShadowSlice> slices;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const wxRect destination(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            if (destination.width <= 0 || destination.height <= 0)
                continue;
            const wxRect source(tileStops[column], tileStops[row], tileStops[column + 1] - tileStops[column],
                                tileStops[row + 1] - tileStops[row]);
            slices.push_back({source, destination});
        }
    return slices;
}

void ShadowPainter::setShadowSize(int shadowSize)
{
    if (shadowSize == m_shadowSize)
        return;
    m_shadowSize = shadowSize;
    m_tile = wxImage();
}

const wxImage& ShadowPainter::tile()
{
    if (!m_tile.IsOk())
        buildTile();
    return m_tile;
}

void ShadowPainter::buildTile()
{
    const int s = m_shadowSize;
    if (s <= 0)
        return;
    const int t = 4 * s;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(t) * t * 4, 0);
    const int alpha = std::clamp(static_cast<int>(m_opacity * 255), 0, 255);
    for (int y = s; y < 3 * s; ++y)
        for (int x = s; x < 3 * s; ++x)
            pixels[(static_cast<std::size_t>(y) * t + x) * 4 + 3] = static_cast<std::uint8_t>(alpha);
    agg::rendering_buffer buffer(pixels.data(), t, t, t * 4);
    agg::pixfmt_rgba32 format(buffer);
    const unsigned radius = static_cast<unsigned>(std::min(s, 254));
    agg::stack_blur_rgba32(format, radius, radius);

    wxImage image(t, t, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alphas = image.GetAlpha();
    for (std::size_t i = 0; i < static_cast<std::size_t>(t) * t; ++i)
    {
        rgb[i * 3] = pixels[i * 4];
        rgb[i * 3 + 1] = pixels[i * 4 + 1];
        rgb[i * 3 + 2] = pixels[i * 4 + 2];
        alphas[i] = pixels[i * 4 + 3];
    }
    m_tile = image;
}

void ShadowPainter::paint(wxImage& content, const wxRect& target)
{
    const wxImage& source = tile();
    if (!source.IsOk() || !content.HasAlpha())
        return;
    const wxRect bounds(content.GetSize());
    for (const ShadowSlice& slice : shadowSlices(target, m_shadowSize))
    {
        const wxImage cell =
            source.GetSubImage(slice.source)
                .Scale(slice.destination.width, slice.destination.height, wxIMAGE_QUALITY_NEAREST);
        for (int y = 0; y < slice.destination.height; ++y)
            for (int x = 0; x < slice.destination.width; ++x)
            {
                const int dx = slice.destination.x + x;
                const int dy = slice.destination.y + y;
                if (!bounds.Contains(dx, dy))
                    continue;
                content.SetRGB(dx, dy, cell.GetRed(x, y), cell.GetGreen(x, y), cell.GetBlue(x, y));
                content.SetAlpha(dx, dy, cell.GetAlpha(x, y));
            }
    }
}

} // namespace ulvo::gui::wx
