/*
 * Works out the colour of a trace on a layer in two steps: a base colour chosen by the colour
 * mode, then the shifts made by adjust. Plain colours and smart colours take separate routes to
 * the base but share adjust, which goes through HSV for saturation, value and hue and treats
 * opacity apart.
 */
#include "log_layerconfig.h"

#include <algorithm>
#include <cmath>

namespace ryn
{
namespace
{

double finiteOr(double factor, double fallback)
{
    return std::isfinite(factor) ? factor : fallback;
}

unsigned char toByte(float unit)
{
    // The fraction is dropped, so 0.5 becomes 127. The clamp keeps the conversion within a byte,
    // outside which it would be undefined.
    return static_cast<unsigned char>(std::clamp(unit, 0.0f, 1.0f) * 255.0f);
}

} // namespace

const wchar_t* layerColourModeText(LayerColourMode mode)
{
    switch (mode)
    {
    case LayerColourMode::Fixed:
        return L"Fixed";
    case LayerColourMode::Palette:
        return L"Palette";
    case LayerColourMode::MainLayer:
        return L"MainLayer";
    }
    // Reached only by a number that is none of the enumerators, such as one cast from an integer.
    return L"";
}

HsvColour toHsv(const Colour& colour)
{
    const float r = colour.red / 255.0f;
    const float g = colour.green / 255.0f;
    const float b = colour.blue / 255.0f;
    const float max = std::max({r, g, b});
    const float delta = max - std::min({r, g, b});
    HsvColour hsv;
    hsv.value = max;
    // Black and greys have no hue; returning here also avoids dividing by zero below.
    if (max <= 0.0f || delta <= 0.0f)
        return hsv;
    hsv.saturation = delta / max;
    if (max == r)
        hsv.hue = 60.0f * ((g - b) / delta);
    else if (max == g)
        hsv.hue = 60.0f * ((b - r) / delta + 2.0f);
    else
        hsv.hue = 60.0f * ((r - g) / delta + 4.0f);
    // Reds that lean to blue come out negative: red 255, green 0, blue 128 gives about -30, which
    // becomes 330.
    if (hsv.hue < 0.0f)
        hsv.hue += 360.0f;
    return hsv;
}

Colour fromHsv(const HsvColour& hsv)
{
    const float v = hsv.value;
    const float s = hsv.saturation;
    const float sector = hsv.hue / 60.0f;
    // The remainder takes a hue of exactly 360 back to sector 0. A hue of 210 gives sector 3 with
    // f 0.5, so at full saturation and value the result is 0, 127, 255.
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // These are the values for sector 0, which the default case keeps.
    float r = v, g = t, b = p;
    switch (i)
    {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    return Colour{toByte(r), toByte(g), toByte(b), 255};
}

Colour LayerConfig::baseColour(unsigned trace, unsigned layer, Palette& palette) const
{
    switch (colourMode)
    {
    case LayerColourMode::Fixed:
        return colour ? colour->colour() : Colour{};
    case LayerColourMode::Palette:
        return palette.colour(trace, layer).colour();
    case LayerColourMode::MainLayer:
        return palette.colour(trace, 0).colour();
    }
    return Colour{};
}

bool LayerConfig::adjust(Colour& rgba) const
{
    // Needed ahead of the clamps, because std::clamp passes a NaN through.
    const double sat = finiteOr(saturation, 1);
    const double value = finiteOr(hsvValue, 1);
    const double hue = finiteOr(hueOffset, 0);
    const double opacity = finiteOr(alpha, 1);
    bool changed = false;
    // Neutral factors skip the trip through HSV, whose rounding could alter the bytes.
    if (sat != 1 || value != 1 || hue != 0)
    {
        HsvColour hsv = toHsv(rgba);
        hsv.saturation = std::clamp(hsv.saturation * static_cast<float>(sat), 0.0f, 1.0f);
        hsv.value = std::clamp(hsv.value * static_cast<float>(value), 0.0f, 1.0f);
        hsv.hue += static_cast<float>(hue);
        // Wraps in both directions: 380 becomes 20 and -30 becomes 330.
        hsv.hue -= std::floor(hsv.hue / 360.0f) * 360.0f;
        rgba = fromHsv(hsv);
        changed = true;
    }
    if (opacity != 1)
    {
        rgba.alpha = static_cast<unsigned char>(std::clamp(rgba.alpha * opacity, 0.0, 255.0));
        changed = true;
    }
    return changed;
}

Colour LayerConfig::traceColour(unsigned trace, unsigned layer, Palette& palette) const
{
    Colour result = baseColour(trace, layer, palette);
    adjust(result);
    return result;
}

Colour LayerConfig::traceColourWithOverride(const Colour& own, unsigned trace, unsigned layer,
                                            Palette& palette) const
{
    // Returns before adjust, so the factors have no effect on layer 0 here, unlike in traceColour.
    if (layer == 0)
        return own;
    Colour result = colourMode == LayerColourMode::MainLayer ? own : baseColour(trace, layer, palette);
    adjust(result);
    return result;
}

ulvo::gui::wx::SmartColour LayerConfig::baseSmartColour(unsigned trace, Palette& palette) const
{
    switch (colourMode)
    {
    case LayerColourMode::Fixed:
        return colour ? ulvo::gui::wx::SmartColour(*colour) : ulvo::gui::wx::SmartColour();
    // No layer index is passed in, so both palette modes use the colour of layer 0.
    case LayerColourMode::Palette:
    case LayerColourMode::MainLayer:
        return ulvo::gui::wx::SmartColour(palette.colour(trace, 0));
    }
    return ulvo::gui::wx::SmartColour();
}

void LayerConfig::applyTo(ulvo::gui::wx::SmartColour& target) const
{
    Colour value = target.colour();
    // The test lets an unadjusted colour go on following its source, which setColour would end.
    if (adjust(value))
        target.setColour(value);
}

ulvo::gui::wx::SmartColour LayerConfig::smartColour(unsigned trace, Palette& palette) const
{
    ulvo::gui::wx::SmartColour result = baseSmartColour(trace, palette);
    applyTo(result);
    return result;
}

} // namespace ryn
