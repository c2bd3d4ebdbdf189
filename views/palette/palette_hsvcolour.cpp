/*
 * Turns hue, saturation and value into bytes through one template that both public overloads
 * share, each in its own precision.
 */
#include "palette_hsvcolour.h"

#include <cmath>

namespace ryn
{

namespace
{

template<typename Real>
unsigned char hsvChannelByte(Real part)
{
    // A part of 0.5 scales to 127.5 and becomes 127. Both bounds are tested before the cast, since
    // casting a floating value outside the byte's range is undefined.
    const Real scaled = part * Real(255);
    // Not a number reads as 0, as nothing is drawn from it.
    if (!(scaled > Real(0)))
        return 0;
    return scaled < Real(255) ? static_cast<unsigned char>(scaled) : 255;
}

template<typename Real>
ulvo::gui::wx::Colour hsvToBytes(Real hue, Real saturation, Real value)
{
    ulvo::gui::wx::Colour colour;
    colour.alpha = 255;
    // Grey does not depend on the hue, so even a NaN hue gives a proper grey here.
    if (saturation == Real(0))
    {
        colour.red = colour.green = colour.blue = hsvChannelByte(value);
        return colour;
    }
    const Real one(1);
    // Hue 90 at full saturation and value gives sector 1 and f 0.5, so p is 0 and q is 0.5: the
    // bytes are 127, 255, 0.
    const Real sector = std::floor(hue / Real(60));
    const Real f = hue / Real(60) - sector;
    const Real p = value * (one - saturation);
    const Real q = value * (one - f * saturation);
    const Real t = value * (one - (one - f) * saturation);
    // Already the result for sector 5, which is why the default branch changes nothing.
    Real r = value, g = p, b = q;
    // Out-of-range and NaN hues take the last sector, like every hue from 360 on.
    switch (sector >= Real(0) && sector < Real(6) ? static_cast<int>(sector) : 5)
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

} // namespace

ulvo::gui::wx::Colour hsvToColour(float hue, float saturation, float value)
{
    return hsvToBytes(hue, saturation, value);
}

ulvo::gui::wx::Colour hsvToColour(double hue, double saturation, double value)
{
    return hsvToBytes(hue, saturation, value);
}

} // namespace ryn
