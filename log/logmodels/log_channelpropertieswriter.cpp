/*
 * Turns the channel property map into nested XML elements through a DomBuilder.
 * writeChannelPropertiesXml gets the builder from the archive and passes it, record by record, to
 * helpers that write the value, its limits and its units. The builder keeps the current position,
 * so a helper has to close exactly what it opened; a missing close would put the following
 * siblings one level too deep.
 */
#include "log_channelpropertieswriter.h"

#include "ulvo_archivexmlelement.h"

namespace ryn
{
namespace
{

namespace recordXml = ulvo::xmlelement;

// Opens no element of its own: the three attributes land on whatever element the caller has open.
void writeRecordUnits(ulvo::DomBuilder& out, const ulvo::units::UnitID& units)
{
    recordXml::setText(out, L"unit", units.unit);
    recordXml::setText(out, L"quantity", units.quantity);
    recordXml::setText(out, L"group", units.qualifier);
}

template<std::size_t N>
void writeRecordUnitsChild(ulvo::DomBuilder& out, const wchar_t (&name)[N], const ulvo::units::UnitID& units)
{
    recordXml::open(out, name);
    writeRecordUnits(out, units);
    out.close();
}

template<std::size_t N>
void writeRecordLimit(ulvo::DomBuilder& out, const wchar_t (&name)[N], const ChannelLimit& limit)
{
    recordXml::open(out, name);
    recordXml::setNumber(out, L"enabled", limit.enabled);
    recordXml::setNumber(out, L"value", limit.value);
    recordXml::setNumber(out, L"style", std::int32_t(limit.style));
    out.close();
}

template<std::size_t N>
void writeRecordLimits(ulvo::DomBuilder& out, const wchar_t (&name)[N], const ChannelLimits& limits)
{
    recordXml::open(out, name);
    writeRecordLimit(out, L"min", limits.min);
    writeRecordLimit(out, L"max", limits.max);
    out.close();
}

// The "value" element of ChannelProperties::serialize; its attributes go first, which leaves
// them in the order the archive sets them between the children.
void writeRecordValue(ulvo::DomBuilder& out, const ChannelProperties& record, ulvo::String& scratch)
{
    recordXml::open(out, L"value");
    recordXml::setNumber(out, L"global_colour_override", record.globalColourOverride);
    recordXml::setNumber(out, L"decimal_places", record.decimalPlaces);
    recordXml::setText(out, L"interpolation", interpolation::name(record.interpolation));
    recordXml::open(out, L"colour");
    // The one scratch string serves the whole map; its text must be written before the next record
    // overwrites it.
    record.colour.getReferenceText(scratch);
    recordXml::setText(out, L"value", scratch);
    out.close();
    writeRecordLimits(out, L"alarms", record.alarms);
    writeRecordLimits(out, L"limits", record.limits);
    writeRecordUnitsChild(out, L"display_units", record.displayUnits);
    writeRecordUnitsChild(out, L"user_base_units", record.userBaseUnits);
    static const ulvo::String kOn(L"1");
    static const ulvo::String kOff(L"0");
    // A child element with text, unlike the flags above, which are attributes; so its place among
    // the children matters.
    recordXml::textChild(out, L"zero_offset", record.zeroOffset ? kOn : kOff);
    recordXml::open(out, L"base_unit_lookup");
    for (const auto& [key, value] : record.baseUnitLookup)
    {
        recordXml::open(out, L"item");
        writeRecordUnitsChild(out, L"key", key);
        writeRecordUnitsChild(out, L"value", value);
        out.close();
    }
    out.close();
    out.close();
}

} // namespace

bool writeChannelPropertiesXml(ulvo::Archive& archive, const ChannelPropertiesMap& map)
{
    ulvo::DomBuilder* out = recordXml::writable(archive);
    // Returning before the first open leaves the document untouched, so the caller can still write
    // the map another way. An empty map, in contrast, writes nothing and returns true.
    if (!out)
        return false;
    ulvo::String scratch;
    for (const auto& [name, record] : map)
    {
        recordXml::open(*out, L"item");
        recordXml::open(*out, L"key");
        recordXml::setText(*out, L"name", name.text());
        out->close();
        writeRecordValue(*out, record, scratch);
        out->close();
    }
    return true;
}

} // namespace ryn
