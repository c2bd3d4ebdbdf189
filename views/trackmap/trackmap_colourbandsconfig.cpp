/*
 * Stores the settings for a set of colour bands and calculates the bands from them.
 * calculateColourBands first lays out the limits, as one gradient band, a number of equal bands or
 * bands of a fixed width. Solid bands are coloured in a second pass, because each colour depends
 * on how many bands there are in the end.
 */
#include "trackmap_colourbandsconfig.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

namespace
{

// The subtraction is done in int, so a falling channel works too: 200 to 100 at 0.5 gives 150.
// Fractions are cut off, so 0 to 255 at 0.5 gives 127.
unsigned char blendByte(unsigned char a, unsigned char b, double t)
{
    return static_cast<unsigned char>(std::trunc(a + (b - a) * t));
}

Colour bandColour(const ColourBandsConfig& config, std::size_t i, std::size_t n)
{
    const Colour& a = config.colourA.colour();
    const Colour& b = config.colourB.colour();
    // A lone band takes colour A, which also avoids dividing by n - 1 = 0 below.
    if (n == 1)
        return a;
    // Runs from 0 for the first band to 1 for the last, so both end colours appear unchanged in
    // the plain blend; five bands give steps of 0.25.
    const double t = double(i) / double(n - 1);
    if (!config.isHueBlend)
        return Colour{blendByte(a.red, b.red, t), blendByte(a.green, b.green, t),
                      blendByte(a.blue, b.blue, t), blendByte(a.alpha, b.alpha, t)};
    const BandHsv ha = rgbToHsv(a.red, a.green, a.blue), hb = rgbToHsv(b.red, b.green, b.blue);
    // The blend always takes the longer way round the hue circle.
    double d = hb.hue - ha.hue;
    // Hues 0 and 60 differ by 60, which becomes -300; 240 to 0 is already -240 and stays. Equal
    // hues give -360, a full turn.
    if (std::abs(d) < 180.0)
        d = d >= 0.0 ? d - 360.0 : d + 360.0;
    // Halfway from 0 with d = -300 the hue is -150, which wraps to 210. One correction is enough,
    // since the hue leaves the circle by at most one turn.
    double hue = ha.hue + double(i) * d / double(n - 1);
    if (hue < 0.0)
        hue += 360.0;
    else if (hue >= 360.0)
        hue -= 360.0;
    return hsvToRgb(hue, ha.saturation + (hb.saturation - ha.saturation) * t,
                    ha.value + (hb.value - ha.value) * t);
}

void solidBand(GaugeThresholds& result, double lower, double upper)
{
    GaugeThreshold& band = result.bands.emplace_back();
    band.minimum = lower;
    band.maximum = upper;
    band.shadingType = kShadingSolid;
}

SmartColour parsed(const wchar_t* reference)
{
    SmartColour colour;
    SmartColour::parse(reference, colour);
    return colour;
}

} // namespace

// Gives the hue in degrees from 0 up to 360, and saturation and value from 0 to 1. Black returns
// early because the saturation divides by v; greys keep hue 0, as c would be the divisor there.
BandHsv rgbToHsv(unsigned char red, unsigned char green, unsigned char blue)
{
    const float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f;
    const float v = std::max({r, g, b});
    const float c = v - std::min({r, g, b});
    if (v == 0.0f)
        return {};
    float h = 0.0f;
    if (c != 0.0f)
    {
        if (r == v)
            h = 60.0f * (g - b) / c;
        else if (g == v)
            h = 60.0f * ((b - r) / c + 2.0f);
        else
            h = 60.0f * ((r - g) / c + 4.0f);
        // Only the red case can go negative: 255, 0, 128 gives about -30, stored as 330.
        if (h < 0.0f)
            h += 360.0f;
    }
    return {h, c / v, v};
}

ColourBandsConfig::ColourBandsConfig() : colourA(parsed(L"Named/Blue")), colourB(parsed(L"Named/Red"))
{
    gradient.parse(L"Predefined/BlackWhite");
}

// The keys are the names the values are stored under, so renaming one cuts it off from settings
// already saved.
void ColourBandsConfig::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"auto_scale", autoScale);
    archive.namedValue(L"single_band", singleBand);
    archive.namedValue(L"is_band_count", isBandCount);
    archive.namedValue(L"band_count", bandCount);
    archive.namedValue(L"band_width", bandWidth);
    archive.namedValue(L"is_hue_blend", isHueBlend);
    archive.serializeObjectChild(L"user_range", userRange);
    archive.serializeObjectChild(L"gradient", gradient);
    archive.serializeObjectChild(L"colour_a", colourA);
    archive.serializeObjectChild(L"colour_b", colourB);
}

GaugeThresholds calculateColourBands(const ColourBandsConfig& config, double min, double max,
                                     const SmartColour& missing)
{
    GaugeThresholds result;
    if (config.singleBand)
    {
        GaugeThreshold& band = result.bands.emplace_back();
        band.minimum = min;
        band.maximum = max;
        band.shadingType = kShadingGradient;
        band.gradient = config.gradient;
    }
    else if (config.isBandCount)
    {
        const double count = std::trunc(config.bandCount);
        // The count control keeps 1 to 100; a damaged layout is held to the same.
        const auto n = count >= 1.0 ? static_cast<int>(std::min(count, 100.0)) : 0;
        // A count of 4 over 0 to 100 gives steps of 25. Neighbours compute their shared limit with
        // the same expression, so no gap opens between them. With n = 0 this is a floating-point
        // division whose result goes unused.
        const double step = (max - min) / n;
        for (int i = 0; i < n; ++i)
            solidBand(result, min + i * step, min + (i + 1) * step);
    }
    else
    {
        // A width that never reaches max would never end; a tiny one stops at a list one can still edit.
        constexpr std::size_t maxBands = 1000;
        // The comparison also turns away NaN. The last band keeps its full width and may pass max:
        // 0 to 10 by 4 ends with 8 to 12.
        if (config.bandWidth > 0.0 && std::isfinite(config.bandWidth))
            for (double lower = min; lower < max && result.bands.size() < maxBands; lower += config.bandWidth)
                solidBand(result, lower, lower + config.bandWidth);
    }
    if (!config.singleBand)
    {
        std::size_t i = 0;
        for (GaugeThreshold& band : result.bands)
            band.colour = SmartColour(bandColour(config, i++, result.bands.size()));
    }
    result.deriveOutOfRangeColours();
    result.invalid = missing;
    return result;
}

} // namespace ryn
