#pragma once
// Threshold bands: an ordered list of value ranges, each painted in a solid colour or a gradient,
// with the colours of values below and above every band and of the invalid case. A dial's
// threshold markers and the colour bands of other views are such a value.
#include "ulvo_propertypolicies.h"
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"
#include "ulvo_string.h"

#include <cstdint>
#include <list>

namespace ulvo
{
class Archive;
}

namespace ryn
{

enum ShadingType : std::int32_t
{
    kShadingSolid = 0,
    kShadingGradient = 1,
};

// The empty text for a value outside the table.
ulvo::String shadingTypeName(ShadingType value);
// False, with "Solid" in `value`, for a name outside the table.
bool parseShadingType(const ulvo::String& name, ShadingType& value);

// One band.
class GaugeThreshold
{
public:
    // 0..0, "Named/Red", "Predefined/GreenOrangeRed", solid.
    GaugeThreshold();

    bool operator==(const GaugeThreshold& other) const;

    void setColour(const ulvo::gui::wx::SmartColour& colour) { this->colour = colour; }
    void setGradient(const ulvo::gui::wx::SmartGradient& gradient) { this->gradient = gradient; }
    // An empty text stores 0; a text that is no number keeps the bound and answers false.
    bool setMinimum(const ulvo::String& text);
    bool setMaximum(const ulvo::String& text);
    // False, with the type kept, for a name outside the table.
    bool setShadingType(const ulvo::String& name);

    // The colour a value at the band's low end shows: the colour, or the gradient's first stop.
    const ulvo::gui::wx::SmartColour& lowColour() const;
    const ulvo::gui::wx::SmartColour& highColour() const;

    // Named values and a "colour" or "gradient" child; in flat archives the bounds, the shading
    // as a number and the reference text of the colour or gradient.
    void serialize(ulvo::Archive& archive);

    double minimum = 0;
    double maximum = 0;
    ulvo::gui::wx::SmartColour colour;
    ulvo::gui::wx::SmartGradient gradient;
    ShadingType shadingType = kShadingSolid;

private:
    void serializeFlat(ulvo::Archive& archive);
};

class GaugeThresholds
{
public:
    // Flat archives give the count first; more than this is no band list but a damaged one.
    static constexpr std::uint32_t kMaxArchivedBands = 65536;

    bool operator==(const GaugeThresholds& other) const;

    // "oor_low", "oor_high", "invalid", then one "item" per band; flat archives hold the three
    // colours' reference texts, the count and the bands.
    void serialize(ulvo::Archive& archive);
    // Out-of-range low and high from the lowest minimum and the highest maximum; the earlier band
    // wins a tie.
    void deriveOutOfRangeColours();

    std::list<GaugeThreshold> bands;
    ulvo::gui::wx::SmartColour oorLow;
    ulvo::gui::wx::SmartColour oorHigh;
    ulvo::gui::wx::SmartColour invalid;

private:
    void serializeItems(ulvo::Archive& archive);
    void serializeCounted(ulvo::Archive& archive);
};

// "Solid" and "Gradient", the names a text archive stores.
void fillEnumLabels(ulvo::EnumLabelTable<ShadingType>& table);

} // namespace ryn
