/*
 * Recolours icon bitmaps pixel by pixel on a wxImage copy and returns a new bitmap with the
 * input's scale factor. Lightness inversion takes each colour to HSL, flips the lightness and
 * converts back; colourizing overwrites the RGB bytes and leaves the shape to the alpha channel.
 */
#include "ulvo_gui_wx_iconcolours.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

struct IconHsl
{
    double hue;
    double saturation;
    double lightness;
};

IconHsl iconRgbToHsl(double red, double green, double blue)
{
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    IconHsl hsl{0.0, 0.0, (high + low) / 2};
    // Grey has no hue, and the divisions below would be by zero.
    if (high == low)
        return hsl;
    const double range = high - low;
    hsl.saturation = hsl.lightness <= 0.5 ? range / (high + low) : range / (2 - high - low);
    // The 6 keeps the hue from going negative: magenta (1, 0, 1) gives -1 + 6 = 5, then 5 / 6.
    if (red == high)
        hsl.hue = (green - blue) / range + (green < blue ? 6 : 0);
    else if (green == high)
        hsl.hue = (blue - red) / range + 2;
    else
        hsl.hue = (red - green) / range + 4;
    hsl.hue /= 6;
    return hsl;
}

double iconHueChannel(double p, double q, double t)
{
    // One wrap is enough, as the callers pass a hue within 0 to 1 shifted by at most a third.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

void iconHslToRgb(const IconHsl& hsl, unsigned char* rgb)
{
    if (hsl.saturation == 0)
    {
        // Truncated as specified, after the rounding error of 1 - L is taken out.
        std::fill(rgb, rgb + 3,
                  static_cast<unsigned char>(std::clamp(hsl.lightness * 255 + 1e-9, 0.0, 255.0)));
        return;
    }
    const double l = hsl.lightness;
    // p and q lie equally far from the lightness. Pure red (lightness 0.5, saturation 1) gives q =
    // 1 and p = 0, hence 255, 0, 0.
    const double q = l < 0.5 ? l * (1 + hsl.saturation) : l + hsl.saturation - l * hsl.saturation;
    const double p = 2 * l - q;
    const double hues[3] = {hsl.hue + 1.0 / 3, hsl.hue, hsl.hue - 1.0 / 3};
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<unsigned char>(
            std::clamp(std::round(iconHueChannel(p, q, hues[c]) * 255), 0.0, 255.0));
}

wxBitmap iconBitmapLike(const wxImage& image, const wxBitmap& model)
{
    wxBitmap result(image);
    // A bitmap made from an image starts at factor 1, so a 32 pixel icon for 200 % would otherwise
    // count as 32 units wide, not 16.
    result.SetScaleFactor(model.GetScaleFactor());
    return result;
}

} // namespace

// Dark blue (0, 0, 128) has lightness 64/255, which becomes 191/255 and gives (127, 127, 255).
wxBitmap InvertLightness(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    wxImage image = bitmap.ConvertToImage();
    // A mask is keyed on a colour this changes: it is kept as alpha.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    // Icons are runs of few colours, so the last colour's result is kept for the next pixel.
    unsigned char lastIn[3] = {};
    unsigned char lastOut[3] = {};
    // Without this flag a black first pixel would match the zeroed lastIn and stay black.
    bool haveLast = false;
    for (long i = 0; i < pixels; ++i)
    {
        unsigned char* pixel = rgb + i * 3;
        if (haveLast && std::equal(pixel, pixel + 3, lastIn))
        {
            std::copy(lastOut, lastOut + 3, pixel);
            continue;
        }
        // Saved before the conversion, which overwrites the pixel in place.
        std::copy(pixel, pixel + 3, lastIn);
        IconHsl hsl = iconRgbToHsl(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0);
        hsl.lightness = 1 - hsl.lightness;
        iconHslToRgb(hsl, pixel);
        std::copy(pixel, pixel + 3, lastOut);
        haveLast = true;
    }
    return iconBitmapLike(image, bitmap);
}

wxBitmap ColourizeBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    // With no transparency to carry the shape, the result would be a plain filled rectangle.
    if (!bitmap.HasAlpha() && !bitmap.GetMask())
        return bitmap;
    wxImage image = bitmap.ConvertToImage();
    // The mask goes into the alpha channel before the colours it is keyed on are replaced.
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels; ++i)
    {
        rgb[i * 3] = colour.Red();
        rgb[i * 3 + 1] = colour.Green();
        rgb[i * 3 + 2] = colour.Blue();
    }
    return iconBitmapLike(image, bitmap);
}

} // namespace ulvo::gui::wx
