#pragma once
// How a track view's colour bands are calculated: the range, one gradient band or several solid
// bands by count or width, and the end colours those bands blend between. A plain record the view
// keeps with its layout.
#include "gauges_thresholds.h"
#include "palette_hsvcolour.h"
#include "views_valuerange.h"

#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"

namespace ulvo
{
class Archive;
}

namespace ryn
{

struct ColourBandsConfig
{
    // The colours follow "Named/Blue" and "Named/Red", the gradient "Predefined/BlackWhite".
    ColourBandsConfig();

    bool autoScale = true;
    ValueRange userRange;
    bool singleBand = true;
    ulvo::gui::wx::SmartGradient gradient;
    bool isBandCount = true;
    double bandCount = 10;
    double bandWidth = 100;
    ulvo::gui::wx::SmartColour colourA;
    ulvo::gui::wx::SmartColour colourB;
    bool isHueBlend = true;

    // Reading leaves what the archive lacks as it was.
    void serialize(ulvo::Archive& archive);
};

struct BandHsv
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

// Hue in degrees, 0 for a grey; saturation and value in 0..1. Single precision, as the bands blend.
BandHsv rgbToHsv(unsigned char red, unsigned char green, unsigned char blue);
// The palette's conversion, in double precision.
inline ulvo::gui::wx::Colour hsvToRgb(double hue, double saturation, double value)
{
    return hsvToColour(hue, saturation, value);
}

// The bands `config` makes over min..max, their Low and High from the extreme bands and `missing`
// as the invalid colour.
GaugeThresholds calculateColourBands(const ColourBandsConfig& config, double min, double max,
                                     const ulvo::gui::wx::SmartColour& missing);

} // namespace ryn
