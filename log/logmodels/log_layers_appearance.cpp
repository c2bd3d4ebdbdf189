/*
 * Holds the appearance of the layer indices: colour, colour mode and numeric factors. Entries
 * appear on first access through config, and their colour is filled in later by
 * ensureDefaultColour, from a preference or else from the built-in table. Setters store a value
 * and send LayerConfigChanged if it differs. setLayerColour also registers this object as the
 * colour's observer, so later changes of the followed source come back through onColourChanged;
 * releaseColours undoes that.
 */
#include "log_layers.h"

#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"

#include <string>

namespace ryn
{
namespace
{

// 28 opaque named colours; layer index i takes entry (i - 1) mod 28.
constexpr unsigned char kDefaultLayerColours[28][3] = {
    {127, 127, 127}, {128, 0, 0},    {25, 25, 112},   {34, 139, 34},   {0, 128, 128},   {178, 34, 34},
    {255, 105, 180}, {165, 42, 42},  {222, 184, 135}, {95, 158, 160},  {100, 149, 237}, {220, 20, 60},
    {184, 134, 11},  {0, 139, 139},  {85, 107, 47},   {143, 188, 139}, {0, 206, 209},   {30, 144, 255},
    {105, 105, 105}, {218, 165, 32}, {199, 21, 133},  {205, 92, 92},   {50, 205, 50},   {107, 142, 35},
    {255, 69, 0},    {139, 69, 19},  {188, 143, 143}, {216, 191, 216},
};

Colour defaultTableColour(unsigned index)
{
    // Index 1 takes entry 0, 28 takes entry 27 and 29 starts over at 0. Index 0 wraps to 2^64 - 1
    // and lands on entry 15; a 32-bit subtraction would land on entry 3, so the width matters.
    const auto entry = (static_cast<std::uint64_t>(index) - 1) % 28;
    const unsigned char* rgb = kDefaultLayerColours[entry];
    return Colour{rgb[0], rgb[1], rgb[2], 255};
}

ulvo::gui::wx::IColourSource* namedSourceFor(const Colour& colour)
{
    auto& named = ulvo::gui::wx::namedGroup();
    const int index = named.findByColour(colour);
    return index < 0 ? nullptr : named.member(index);
}

// NaN never equals, so it always counts as a change.
bool differs(double a, double b)
{
    return !(a == b);
}

} // namespace

// Growing moves the entries, so a returned reference holds only until a higher index is first
// asked for. The entry's colour may still be null; getLayerConfig and getLayerColour fill it in.
LayerConfig& Layers::config(unsigned index)
{
    if (m_configs.size() <= index)
        m_configs.resize(static_cast<std::size_t>(index) + 1);
    return m_configs[index];
}

void Layers::ensureDefaultColour(unsigned index)
{
    LayerConfig& entry = config(index);
    if (entry.colour)
        return;
    // Index 3 asks for the preference "LayerDefault3"; the invalid source as answer means there is
    // none.
    entry.colour = std::make_shared<ulvo::gui::wx::SmartColour>();
    // Put together by hand: every project read asks for these, and formatting is slow.
    const ulvo::gui::wx::SmartColour preference = ulvo::gui::wx::SmartColour::fromPreferenceName(
        ulvo::String(L"LayerDefault" + std::to_wstring(index)));
    if (preference.source() == ulvo::gui::wx::invalidColourSource())
    {
        // The named colour of the table's value; a value no name carries (the first grey) is kept
        // as it is rather than drawn black.
        const Colour table = defaultTableColour(index);
        if (ulvo::gui::wx::IColourSource* named = namedSourceFor(table))
            entry.colour->setSource(named);
        else
            entry.colour->setColour(table);
    }
    else
        *entry.colour = preference;
    // Marks the colour found here as the default, which saveAppearance leaves out of the project.
    entry.colour->makeDefault();
}

LayerConfig& Layers::getLayerConfig(unsigned index)
{
    ensureDefaultColour(index);
    return config(index);
}

ulvo::gui::wx::SmartColour& Layers::getLayerColour(unsigned index)
{
    ensureDefaultColour(index);
    return *config(index).colour;
}

void Layers::setFactor(double& stored, double value)
{
    if (!differs(stored, value))
        return;
    // The reference points into m_configs, which a handler may grow, so it is written before the
    // event and not touched after it.
    stored = value;
    send(events::LayerConfigChanged{});
}

void Layers::setColourMode(unsigned index, LayerColourMode mode)
{
    if (setColourModeQuietly(index, mode))
        send(events::LayerConfigChanged{});
}

bool Layers::setColourModeQuietly(unsigned index, LayerColourMode mode)
{
    LayerColourMode& stored = config(index).colourMode;
    if (stored == mode)
        return false;
    stored = mode;
    return true;
}

void Layers::setLayerColour(unsigned index, ulvo::gui::wx::SmartColour& source)
{
    ensureDefaultColour(index);
    ulvo::gui::wx::SmartColour& colour = *config(index).colour;
    if (colour == source)
        return;
    // While detached, nothing the colour reports reaches onColourChanged, so the switch is
    // announced once, at the end.
    colour.removeObserver(this);
    try
    {
        colour.setSource(&source);
    }
    catch (...)
    {
        // The old source stays in place on failure, so watching it has to resume before the error
        // goes on.
        colour.addObserver(this);
        throw;
    }
    colour.addObserver(this);
    getLayerIcons(index);
    send(events::LayerConfigChanged{});
}

void Layers::releaseColours()
{
    // Factors and modes stay; an index gets a new default colour the next time it is asked for
    // one.
    for (LayerConfig& entry : m_configs)
    {
        if (!entry.colour)
            continue;
        entry.colour->removeObserver(this);
        entry.colour.reset();
    }
}

void Layers::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    bool matched = false;
    for (unsigned index = 0; index < m_configs.size(); ++index)
    {
        // Matched by identity with the entry's own colour object, not by colour value.
        if (m_configs[index].colour.get() != source)
            continue;
        getLayerIcons(index);
        matched = true;
    }
    if (matched)
        send(events::LayerConfigChanged{});
}

} // namespace ryn
