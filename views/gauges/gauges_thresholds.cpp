/*
 * Holds the threshold bands, moves them to and from archives and derives the colours shown beyond
 * them. The same methods load and save: the archive's mode decides whether a member is written or
 * replaced. Structured archives go by names, while flat ones depend on the order of the calls
 * alone, so that order is the format. In both, a band's shading comes before its colour or
 * gradient because it decides which of the two follows. Shading names are looked up in one label
 * table.
 */
#include "gauges_thresholds.h"

#include "ulvo_archive.h"
#include "ulvo_gradient.h"
#include "ulvo_storageerror.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{
namespace
{

using ulvo::gui::wx::SmartColour;
using ulvo::gui::wx::SmartGradient;

SmartColour defaultBandColour()
{
    SmartColour colour;
    // The parsed red has to become the default before the reset, which goes back to whatever
    // default is set.
    SmartColour::parse(L"Named/Red", colour);
    colour.makeDefault();
    colour.resetToDefault();
    return colour;
}

SmartGradient defaultBandGradient()
{
    SmartGradient gradient;
    gradient.parse(L"Predefined/GreenOrangeRed");
    gradient.makeCurrentDefault();
    gradient.resetToDefault();
    return gradient;
}

// An empty text is 0; a text that is no number leaves the bound as it was.
bool setBoundFromText(double& bound, const ulvo::String& text)
{
    bool ok = true;
    // Converted into a local, so a failed conversion never reaches the bound.
    const double value = text.toDouble(&ok);
    if (!ok)
        return false;
    bound = value;
    return true;
}

// When loading, the name starts as that of the current type, and the type changes only if the
// archive reports a value. A name outside the table then gives solid, because parseShadingType
// writes its fallback even when it fails.
void serializeShadingName(ulvo::Archive& archive, ShadingType& type)
{
    ulvo::String name = shadingTypeName(type);
    if (archive.namedValue(L"shading_type", name) && archive.isLoading())
        parseShadingType(name, type);
}

// Flat archives have no named values: a colour travels as its reference text.
void transferColourText(ulvo::Archive& archive, SmartColour& colour)
{
    ulvo::String text;
    // Filled before the call: saving writes this text, loading replaces it.
    colour.getReferenceText(text);
    archive.text(text);
    if (archive.isLoading())
        SmartColour::parse(text, colour);
}

// A gradient without a name has no reference text; reading one keeps the gradient.
void transferGradientText(ulvo::Archive& archive, SmartGradient& gradient)
{
    ulvo::String text;
    gradient.referenceText(text);
    archive.text(text);
    if (archive.isLoading() && !text.empty())
    {
        // Parsed apart from the target, so a text that fails to parse leaves the current gradient
        // whole.
        SmartGradient parsed;
        if (parsed.parse(text))
            gradient = parsed;
    }
}

// No list of gauge bands comes near the cap: more is a damaged document.
void checkBandCap(std::uint64_t count)
{
    // The cap itself is allowed: 65536 bands pass, 65537 throw.
    if (count > GaugeThresholds::kMaxArchivedBands)
        throw ulvo::ArchiveCorruptedException(
            ulvo::String(ulvo::translate(L"Too many threshold bands: %1"))
                .arg(ulvo::String::number(static_cast<unsigned long long>(count))));
}

// A flat archive's count is checked before anything is allocated for it: each band takes bytes
// of the input.
void checkBandCount(ulvo::Archive& archive, std::uint32_t count)
{
    checkBandCap(count);
    // Input that is not binary gets the cap check alone.
    if (!archive.isBinary())
        return;
    const ulvo::TStream& input = archive.inputStream();
    // Held at zero, since a negative remainder would turn into a huge unsigned number below and
    // let every count through. With 600 bytes left, a count of 1000 throws, as a band needs at
    // least one byte.
    const std::int64_t left = std::max<std::int64_t>(input.size() - input.position(), 0);
    if (count > static_cast<std::uint64_t>(left))
        throw ulvo::ArchiveReadFailException();
}

} // namespace

void fillEnumLabels(ulvo::EnumLabelTable<ShadingType>& table)
{
    table.add(L"Solid", kShadingSolid);
    table.add(L"Gradient", kShadingGradient);
    table.setFallback(kShadingSolid);
}

ulvo::String shadingTypeName(ShadingType value)
{
    return ulvo::EnumLabelTable<ShadingType>::instance().label(value);
}

bool parseShadingType(const ulvo::String& name, ShadingType& value)
{
    for (const auto& [label, entry] : ulvo::EnumLabelTable<ShadingType>::instance().labelEntries())
    {
        if (label == name)
        {
            value = entry;
            return true;
        }
    }
    // Written on failure too, so a caller that has to keep its old type passes a local, as
    // setShadingType does.
    value = kShadingSolid;
    return false;
}

GaugeThreshold::GaugeThreshold() : colour(defaultBandColour()), gradient(defaultBandGradient()) {}

// Both the colour and the gradient count whatever the shading is, so two solid bands that look
// alike differ if their unused gradients do.
bool GaugeThreshold::operator==(const GaugeThreshold& other) const
{
    return minimum == other.minimum && maximum == other.maximum && colour == other.colour &&
           gradient == other.gradient && shadingType == other.shadingType;
}

bool GaugeThreshold::setMinimum(const ulvo::String& text)
{
    return setBoundFromText(minimum, text);
}

bool GaugeThreshold::setMaximum(const ulvo::String& text)
{
    return setBoundFromText(maximum, text);
}

bool GaugeThreshold::setShadingType(const ulvo::String& name)
{
    ShadingType parsed = kShadingSolid;
    if (!parseShadingType(name, parsed))
        return false;
    shadingType = parsed;
    return true;
}

// For a solid band this refers to the band's own colour: it follows later changes and ends with
// the band.
const SmartColour& GaugeThreshold::lowColour() const
{
    return shadingType == kShadingSolid ? colour : gradient.gradient().stopColour(0);
}

const SmartColour& GaugeThreshold::highColour() const
{
    if (shadingType == kShadingSolid)
        return colour;
    const ulvo::gui::wx::Gradient& stops = gradient.gradient();
    // With three stops this is index 2; the gradient needs at least one stop.
    return stops.stopColour(stops.stopCount() - 1);
}

void GaugeThreshold::serialize(ulvo::Archive& archive)
{
    if (!archive.isStructured())
    {
        serializeFlat(archive);
        return;
    }
    archive.namedValue(L"minimum", minimum);
    archive.namedValue(L"maximum", maximum);
    serializeShadingName(archive, shadingType);
    // Only the paint in use is stored. On loading, the other keeps what the band held, which in a
    // freshly made band is the default.
    if (shadingType != kShadingSolid)
        archive.serializeObjectChild(L"gradient", gradient);
    else
        archive.serializeObjectChild(L"colour", colour);
}

void GaugeThreshold::serializeFlat(ulvo::Archive& archive)
{
    archive.value(minimum);
    archive.value(maximum);
    // The shading travels as a 32-bit number, 0 for solid and 1 for gradient. When saving, the
    // assignment back changes nothing.
    std::int32_t type = shadingType;
    archive.value(type);
    shadingType = static_cast<ShadingType>(type);
    if (shadingType != kShadingSolid)
        transferGradientText(archive, gradient);
    else
        transferColourText(archive, colour);
}

// Bands are compared in list order, so the same bands in another order are unequal.
bool GaugeThresholds::operator==(const GaugeThresholds& other) const
{
    return bands == other.bands && oorLow == other.oorLow && oorHigh == other.oorHigh &&
           invalid == other.invalid;
}

void GaugeThresholds::serialize(ulvo::Archive& archive)
{
    if (archive.isStructured())
    {
        archive.serializeObjectChild(L"oor_low", oorLow);
        archive.serializeObjectChild(L"oor_high", oorHigh);
        archive.serializeObjectChild(L"invalid", invalid);
        serializeItems(archive);
        return;
    }
    // Low, high, invalid: flat archives carry no names, so changing this order would swap the
    // colours of stored documents.
    for (SmartColour* colour : {&oorLow, &oorHigh, &invalid})
        transferColourText(archive, *colour);
    serializeCounted(archive);
}

void GaugeThresholds::serializeItems(ulvo::Archive& archive)
{
    if (!archive.isLoading())
    {
        for (GaugeThreshold& band : bands)
            archive.serializeObjectChild(L"item", band);
        return;
    }
    bands.clear();
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        // Items come without a count, so the cap is tested one by one, before the next band is
        // added.
        checkBandCap(bands.size() + 1);
        // Each item fills a newly constructed band, never one left from before.
        bands.emplace_back().serialize(archive);
    }
}

void GaugeThresholds::serializeCounted(ulvo::Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(bands.size());
    archive.value(count);
    if (!archive.isLoading())
    {
        for (GaugeThreshold& band : bands)
            band.serialize(archive);
        return;
    }
    // Checked before the old bands are cleared, so a refused count leaves them in place and
    // allocates nothing.
    checkBandCount(archive, count);
    bands.clear();
    bands.resize(count);
    for (GaugeThreshold& band : bands)
        band.serialize(archive);
}

// Reads each band's own ends, not its place in the list. With a solid green band 0..50 and a
// gradient band 50..100, low becomes green and high the gradient's last stop. An empty list keeps
// both colours, and `invalid` is never touched.
void GaugeThresholds::deriveOutOfRangeColours()
{
    if (bands.empty())
        return;
    const GaugeThreshold* lowest = &bands.front();
    const GaugeThreshold* highest = &bands.front();
    for (const GaugeThreshold& band : bands)
    {
        if (lowest->minimum > band.minimum)
            lowest = &band;
        if (highest->maximum < band.maximum)
            highest = &band;
    }
    oorLow = lowest->lowColour();
    oorHigh = highest->highColour();
}

} // namespace ryn
