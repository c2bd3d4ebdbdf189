#pragma once
// How the traces of one layer index are coloured: where the colour comes from, shifted in
// saturation, value, hue and opacity, and how wide the lines are.
#include "log_palette.h"

#include "ulvo_smartcolour.h"

#include <memory>

namespace ryn
{

using ulvo::gui::wx::Colour;

enum class LayerColourMode : int
{
    // The layer index's own colour for every trace.
    Fixed = 0,
    // The palette colour of the trace for this layer index.
    Palette = 1,
    // The palette colour of the trace for the main layer.
    MainLayer = 2,
};

// "Fixed", "Palette", "MainLayer".
const wchar_t* layerColourModeText(LayerColourMode mode);

// Hexcone conversions in single precision: hue in degrees [0, 360), saturation and value in [0, 1].
struct HsvColour
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
};
HsvColour toHsv(const Colour& colour);
// Opaque.
Colour fromHsv(const HsvColour& hsv);

struct LayerConfig
{
    LayerColourMode colourMode = LayerColourMode::Fixed;
    std::shared_ptr<ulvo::gui::wx::SmartColour> colour;
    double alpha = 1;
    double saturation = 1;
    double hsvValue = 1;
    double hueOffset = 0;
    double lineWidth = 1;

    // The colour before the adjustments; opaque black for a fixed entry without colour.
    Colour baseColour(unsigned trace, unsigned layer, Palette& palette) const;
    // Applies the factors; true when the colour changed. A factor that is not finite acts as its
    // default, so a damaged project cannot produce undefined bytes.
    bool adjust(Colour& colour) const;
    Colour traceColour(unsigned trace, unsigned layer, Palette& palette) const;
    Colour channelColour(unsigned channel, unsigned layer, Palette& palette) const
    {
        return traceColour(channel, layer, palette);
    }
    // Layer 0 keeps the trace's own colour; other layers start from it only in main-layer mode.
    Colour traceColourWithOverride(const Colour& own, unsigned trace, unsigned layer, Palette& palette) const;
    ulvo::gui::wx::SmartColour baseSmartColour(unsigned trace, Palette& palette) const;
    // An adjusted colour becomes fixed and stops following its source.
    void applyTo(ulvo::gui::wx::SmartColour& colour) const;
    ulvo::gui::wx::SmartColour smartColour(unsigned trace, Palette& palette) const;
};

} // namespace ryn
