#pragma once
// Conversions between 8-bit RGB and hue, saturation and lightness (each 0..1; hue 0 and 1 are
// red), and the lightness inversion that gives a fixed colour its dark-theme variant.
#include <cstdint>

namespace ulvo::gui::wx
{

struct Rgba8
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct Hsl
{
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
};

Hsl rgbToHsl(const Rgba8& colour);
// Opaque.
Rgba8 hslToRgb(const Hsl& hsl);
// Same hue and saturation, lightness 1 - L, opaque whatever the input's alpha.
Rgba8 invertLightness(const Rgba8& colour);

} // namespace ulvo::gui::wx
