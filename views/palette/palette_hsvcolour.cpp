#include "palette_hsvcolour.h"

#include <cmath>

namespace ryn
{

namespace
{

unsigned char hsvChannelByte(float part)
{
    return static_cast<unsigned char>(part * 255.0f);
}

} // namespace

ulvo::gui::wx::Colour hsvToColour(float hue, float saturation, float value)
{
    ulvo::gui::wx::Colour colour;
    colour.alpha = 255;
    if (saturation == 0.0f)
    {
        colour.red = colour.green = colour.blue = hsvChannelByte(value);
        return colour;
    }
    const float sector = std::floor(hue / 60.0f);
    const float f = hue / 60.0f - sector;
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - f * saturation);
    const float t = value * (1.0f - (1.0f - f) * saturation);
    float r = value, g = p, b = q;
    // Out-of-range and NaN hues take the last sector, like every hue from 360 on.
    switch (sector >= 0.0f && sector < 6.0f ? static_cast<int>(sector) : 5)
    {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        break;
    }
    colour.red = hsvChannelByte(r);
    colour.green = hsvChannelByte(g);
    colour.blue = hsvChannelByte(b);
    return colour;
}

} // namespace ryn
