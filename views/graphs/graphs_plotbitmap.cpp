/*
 * Holds the pixel work behind the plot panels: layout conversions between worker images, wxImage
 * and the Agg surface, and direct edits of bitmap pixels. The two cursor line functions are
 * one-pixel-wide cases of visitPixels(), which does the clipping for both. The rest are small
 * helpers that hand ranges and colours to the axis renderers and workers.
 */
#include "graphs_plotbitmap.h"

#include "trackmap_image.h"
#include "trackmap_surfacebinding.h"

#include <wx/image.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ryn
{

wxBitmap plotImageBitmap(const PlotImage& image)
{
    if (!image.valid())
        return wxBitmap();
    // The false skips clearing the pixels, as the loop below writes every colour and alpha byte.
    wxImage made(image.width, image.height, false);
    made.InitAlpha();
    unsigned char* rgb = made.GetData();
    unsigned char* alpha = made.GetAlpha();
    const std::size_t n = std::size_t(image.width) * image.height;
    // Splits interleaved RGBA into wxImage's separate colour and alpha arrays: pixel 2 is read
    // from bytes 8 to 11 and goes to rgb 6 to 8 and alpha 2.
    for (std::size_t i = 0; i < n; ++i)
    {
        rgb[3 * i] = image.rgba[4 * i];
        rgb[3 * i + 1] = image.rgba[4 * i + 1];
        rgb[3 * i + 2] = image.rgba[4 * i + 2];
        alpha[i] = image.rgba[4 * i + 3];
    }
    return wxBitmap(made);
}

std::uint32_t packColour(const ulvo::gui::wx::SmartColour& colour)
{
    const ulvo::gui::wx::Colour& c = colour.colour();
    return packRgba(c.red, c.green, c.blue, c.alpha);
}

wxColour readableTextColour(const wxColour& text, const wxColour& background, const wxColour& fallback)
{
    // Weighted lightness from 0 to 255. Grey 100 on grey 140 differs by 40, under the limit of 64,
    // and gives the fallback; on grey 200 the difference is 100 and the text colour stays. The
    // fallback itself is not tested.
    const auto lightness = [](const wxColour& c)
    { return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue(); };
    return std::abs(lightness(text) - lightness(background)) < 64 ? fallback : text;
}

void setAxisRange(ulvo::gui::wx::AxisRenderer& renderer, const ValueRange& range)
{
    renderer.setRange(range.minimum, range.maximum);
}

void setAxisScale(ulvo::gui::wx::AxisRenderer& renderer, const AxisScale& scale)
{
    const ValueRange& range = scale.inForce();
    renderer.setRange(range.minimum, range.maximum);
    renderer.range().logarithmic = scale.is_logarithmic;
}

namespace
{

template<class Visit>
void visitPixels(wxBitmap& bitmap, int x0, int y0, int x1, int y1, Visit visit)
{
    if (!bitmap.IsOk())
        return;
    // Clips the inclusive box to the bitmap. A row at y = -1 becomes y0 = 0 and y1 = -1, so a box
    // wholly outside ends up reversed and is dropped by the next test.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bitmap.GetWidth() - 1);
    y1 = std::min(y1, bitmap.GetHeight() - 1);
    if (x0 > x1 || y0 > y1)
        return;
    wxNativePixelData data(bitmap);
    if (!data)
        return;
    // This iterator stays at the left edge while a copy walks along the row, so OffsetY lands on
    // the start of the next row.
    wxNativePixelData::Iterator row(data);
    row.Offset(data, x0, y0);
    for (int y = y0; y <= y1; ++y)
    {
        wxNativePixelData::Iterator p = row;
        for (int x = x0; x <= x1; ++x, ++p)
            visit(p);
        row.OffsetY(data, 1);
    }
}

void invert(wxNativePixelData::Iterator& p)
{
    // XOR is its own inverse: 200 becomes 183, and 183 becomes 200 again. Drawing the same line
    // twice therefore restores the picture beneath it.
    p.Red() ^= 127;
    p.Green() ^= 127;
    p.Blue() ^= 127;
}

} // namespace

void xorHorizontal(wxBitmap& bitmap, int y, int x0, int x1)
{
    // The ends may come in either order, but visitPixels() would take a reversed span as empty, so
    // they are sorted here.
    visitPixels(bitmap, std::min(x0, x1), y, std::max(x0, x1), y, invert);
}

void xorVertical(wxBitmap& bitmap, int x, int y0, int y1)
{
    visitPixels(bitmap, x, std::min(y0, y1), x, std::max(y0, y1), invert);
}

void drawPictureInto(wxBitmap& target, const wxBitmap& picture, double scaleX, double scaleY, double offsetX,
                     double offsetY, const wxRect& box)
{
    if (!picture.IsOk() || box.IsEmpty())
        return;
    wxImage source = picture.ConvertToImage();
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
    const unsigned char* rgb = source.GetData();
    // A picture without an alpha channel counts as fully opaque, hence the 255 in the loop.
    const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
    {
        std::memcpy(&rgba[4 * i], rgb + 3 * i, 3);
        rgba[4 * i + 3] = alpha != nullptr ? alpha[i] : 255;
    }
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgb24);
    TrackSurfaceBinding binding(surface, target, box);
    if (!binding.isBound())
        return;
    // The binding's surface starts at the box's corner.
    const agg::trans_affine toSurface(scaleX, 0, 0, scaleY, offsetX - box.x, offsetY - box.y);
    // The transform works in surface coordinates, so the box corner is taken off the offset. With
    // scale 2, offset 30 and box.x 10, picture x 5 lands at surface x 30, which is target x 40.
    drawImageRgba(surface, TrackImagePixels{rgba.data(), w, h, w * 4}, toSurface);
}

} // namespace ryn
