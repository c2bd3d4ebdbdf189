/*
 * Converts between RGB bytes and hue, saturation and lightness, and inverts lightness by going
 * there and back. Greys take a separate path in both directions, since they have no hue.
 */
#include "ulvo_hsl.h"

#include <algorithm>
#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

// One channel from the hue shifted by a third: rises from p to q, stays, falls back, stays at p.
// The shift can leave 0..1 by at most a third, so one wrap is enough.
float hslChannel(float p, float q, float t)
{
    if (t < 0)
        t += 1;
    else if (t > 1)
        t -= 1;
    if (t < 1.0f / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3)
        return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

std::uint8_t hslByte(float value)
{
    // std::round takes halves away from zero.
    return static_cast<std::uint8_t>(std::clamp(std::round(value * 255), 0.0f, 255.0f));
}

} // namespace

Hsl rgbToHsl(const Rgba8& colour)
{
    const float r = colour.red / 255.0f;
    const float g = colour.green / 255.0f;
    const float b = colour.blue / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    Hsl hsl;
    hsl.lightness = (max + min) / 2;
    // Hue and saturation stay 0, and the divisions by d are avoided.
    if (max == min)
        return hsl;
    const float d = max - min;
    hsl.saturation = hsl.lightness > 0.5f ? d / (2 - max - min) : d / (max + min);
    if (max == r)
        hsl.hue = ((g - b) / d + (g < b ? 6 : 0)) / 6;
    else if (max == g)
        hsl.hue = ((b - r) / d + 2) / 6;
    else
        hsl.hue = ((r - g) / d + 4) / 6;
    return hsl;
}

Rgba8 hslToRgb(const Hsl& hsl)
{
    if (hsl.saturation == 0)
    {
        // Truncated, not rounded: greys keep the value the older code gave them.
        const auto grey = static_cast<std::uint8_t>(std::clamp(hsl.lightness * 255, 0.0f, 255.0f));
        return {grey, grey, grey, 255};
    }
    const float l = hsl.lightness;
    const float s = hsl.saturation;
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    return {hslByte(hslChannel(p, q, hsl.hue + 1.0f / 3)), hslByte(hslChannel(p, q, hsl.hue)),
            hslByte(hslChannel(p, q, hsl.hue - 1.0f / 3)), 255};
}

Rgba8 invertLightness(const Rgba8& colour)
{
    Hsl hsl = rgbToHsl(colour);
    // Dark blue (0, 0, 128) goes from lightness 0.25 to 0.75 and becomes (127, 127, 255).
    hsl.lightness = 1 - hsl.lightness;
    return hslToRgb(hsl);
}

} // namespace ulvo::gui::wx
