#include "log_channelproperties.h"

#include "log_channelinfo.h"
#include "log_channelpropertieswriter.h"
#include "log_lcinterpolation.h"

#include "ulvo_archive.h"
#include "ulvo_archivexmlelement.h"
#include "ulvo_axisticks.h"
#include "ulvo_textconv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace ryn
{
namespace
{

// Flat archives carry no elements: their fields follow one another instead.
template<class Transfer>
void inChild(ulvo::Archive& archive, const wchar_t* name, Transfer&& transfer)
{
    if (!archive.isStructured())
    {
        transfer();
        return;
    }
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(name))
        transfer();
}

void serializeInterpolation(ulvo::Archive& archive, std::int32_t& code)
{
    if (archive.isBinary())
    {
        int number = code;
        if (archive.namedValue(L"interpolation", number))
            code = number;
        return;
    }
    ulvo::String text = archive.isLoading() ? ulvo::String() : interpolation::name(code);
    if (archive.namedValue(L"interpolation", text) && archive.isLoading())
        code = interpolation::fromName(text);
}

void serializeBoolText(ulvo::Archive& archive, const wchar_t* name, bool& flag)
{
    ulvo::String text = flag ? L"1" : L"0";
    if (!archive.serializeNamedText(name, text) || !archive.isLoading())
        return;
    bool ok = false;
    const bool read = ulvo::toBool(text, &ok);
    if (ok)
        flag = read;
}

void serializeBaseUnitLookup(ulvo::Archive& archive, BaseUnitLookup& lookup)
{
    if (!archive.isStructured())
    {
        std::uint64_t count = lookup.size();
        archive.value(count);
        if (!archive.isLoading())
        {
            for (auto& [key, value] : lookup)
            {
                ulvo::units::UnitID copy = key;
                copy.serialize(archive);
                value.serialize(archive);
            }
            return;
        }
        lookup.clear();
        for (std::uint64_t i = 0; i < count; ++i)
        {
            ulvo::units::UnitID key;
            key.serialize(archive);
            lookup[key].serialize(archive);
        }
        return;
    }
    if (!archive.isLoading())
    {
        for (auto& [key, value] : lookup)
        {
            ulvo::Archive::LeaveChildGuard leaveItem(archive);
            archive.enterChild(L"item");
            ulvo::units::UnitID copy = key;
            archive.serializeObjectChild(L"key", copy);
            archive.serializeObjectChild(L"value", value);
        }
        return;
    }
    lookup.clear();
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        ulvo::units::UnitID key;
        archive.serializeObjectChild(L"key", key);
        archive.serializeObjectChild(L"value", lookup[key]);
    }
}

// Records of an XML archive read straight from its elements, field by field in the order the walk
// by names reads them.
namespace channelXml = ulvo::xmlelement;

void readXmlUnits(const ulvo::DomElement* element, ulvo::units::UnitID& units)
{
    if (!element)
        return;
    // The places the writer gives them are looked at first.
    channelXml::value(*element, L"unit", units.unit, 0);
    channelXml::value(*element, L"quantity", units.quantity, 1);
    channelXml::value(*element, L"group", units.qualifier, 2);
}

void readXmlLimit(const ulvo::DomElement* element, ChannelLimit& limit)
{
    if (!element)
        return;
    channelXml::value(*element, L"enabled", limit.enabled, 0);
    channelXml::value(*element, L"value", limit.value, 1);
    std::int32_t code = limit.style;
    if (channelXml::value(*element, L"style", code, 2))
        limit.style = code;
}

void readXmlLimits(const ulvo::DomElement* element, ChannelLimits& limits)
{
    if (!element)
        return;
    readXmlLimit(channelXml::firstChild(*element, L"min"), limits.min);
    readXmlLimit(channelXml::firstChild(*element, L"max"), limits.max);
}

void readXmlLookup(const ulvo::DomElement& element, BaseUnitLookup& lookup)
{
    lookup.clear();
    channelXml::forEachChild(element, L"item",
                             [&lookup](const ulvo::DomElement& item)
                             {
                                 ulvo::units::UnitID key;
                                 readXmlUnits(channelXml::firstChild(item, L"key"), key);
                                 ulvo::units::UnitID& value = lookup[key];
                                 readXmlUnits(channelXml::firstChild(item, L"value"), value);
                                 return true;
                             });
}

// The children of a record, in the order they are written.
enum ChannelRecordChild : std::size_t
{
    kRecordColour,
    kRecordAlarms,
    kRecordLimits,
    kRecordDisplayUnits,
    kRecordUserBaseUnits,
    kRecordZeroOffset,
    kRecordBaseUnitLookup,
    kRecordChildren
};

void readXmlRecord(const ulvo::DomElement& value, ChannelProperties& record)
{
    static constexpr const wchar_t* kRecordChildNames[kRecordChildren] = {
        L"colour",          L"alarms",      L"limits",          L"display_units",
        L"user_base_units", L"zero_offset", L"base_unit_lookup"};
    static constexpr std::array<std::size_t, kRecordChildren> kRecordChildLengths = []
    {
        std::array<std::size_t, kRecordChildren> lengths{};
        for (std::size_t i = 0; i < kRecordChildren; ++i)
            lengths[i] = std::char_traits<wchar_t>::length(kRecordChildNames[i]);
        return lengths;
    }();
    const ulvo::DomElement* children[kRecordChildren];
    channelXml::firstChildren(value, kRecordChildNames, kRecordChildLengths.data(), kRecordChildren,
                              children);
    if (const ulvo::DomElement* colour = children[kRecordColour])
    {
        ulvo::String text;
        if (channelXml::value(*colour, L"value", text))
            ulvo::gui::wx::SmartColour::parse(text, record.colour);
    }
    channelXml::value(value, L"global_colour_override", record.globalColourOverride, 0);
    readXmlLimits(children[kRecordAlarms], record.alarms);
    readXmlLimits(children[kRecordLimits], record.limits);
    std::int32_t decimals = record.decimalPlaces;
    if (channelXml::value(value, L"decimal_places", decimals, 1))
        record.decimalPlaces = decimals;
    readXmlUnits(children[kRecordDisplayUnits], record.displayUnits);
    readXmlUnits(children[kRecordUserBaseUnits], record.userBaseUnits);
    if (ulvo::String text; channelXml::value(value, L"interpolation", text, 2))
        record.interpolation = interpolation::fromName(text);
    if (const ulvo::DomElement* zeroOffset = children[kRecordZeroOffset])
    {
        ulvo::String text = record.zeroOffset ? L"1" : L"0";
        channelXml::ownText(*zeroOffset, text);
        bool ok = false;
        const bool read = ulvo::toBool(text, &ok);
        if (ok)
            record.zeroOffset = read;
    }
    if (const ulvo::DomElement* lookup = children[kRecordBaseUnitLookup])
        readXmlLookup(*lookup, record.baseUnitLookup);
}

void readXmlRecords(const ulvo::DomElement& properties, ChannelPropertiesMap& map)
{
    channelXml::forEachChild(properties, L"item",
                             [&map](const ulvo::DomElement& item)
                             {
                                 ulvo::String text;
                                 if (const ulvo::DomElement* key = channelXml::firstChild(item, L"key"))
                                     channelXml::value(*key, L"name", text);
                                 ChannelProperties& record = map[ChannelName(text)];
                                 if (const ulvo::DomElement* value = channelXml::firstChild(item, L"value"))
                                     readXmlRecord(*value, record);
                                 return true;
                             });
}

bool isSet(const ChannelLimit& end)
{
    return end.enabled;
}

// The end of the view range that the limit's style picks; the definition's other ends are only
// asked for when the style wants them.
double viewEnd(const ChannelLimit& limit, double rounded, double automatic, const LogChannelInfo& definition,
               bool lower)
{
    if (!limit.enabled)
        return rounded;
    switch (limit.style)
    {
    case 0:
        return automatic;
    case 1:
        return lower ? definition.displaySensorMinimum() : definition.displaySensorMaximum();
    case 2:
        return lower ? definition.displayMinimumPossible() : definition.displayMaximumPossible();
    case 3:
        return limit.value;
    case 4:
        return rounded;
    default:
        return definition.toDisplay(lower ? definition.minimum() : definition.maximum());
    }
}

// The union of a finite value with an end set before; unset when neither is there.
std::optional<double> unite(const ChannelLimit& before, double value, bool lower)
{
    const bool finite = std::isfinite(value);
    if (before.enabled && finite)
        return lower ? std::min(before.value, value) : std::max(before.value, value);
    if (before.enabled)
        return before.value;
    if (finite)
        return value;
    return std::nullopt;
}

void store(ChannelLimit& end, const std::optional<double>& value)
{
    if (!value)
        return;
    end.enabled = true;
    end.value = *value;
}

} // namespace

bool UnitKeyLess::operator()(const ulvo::units::UnitID& a, const ulvo::units::UnitID& b) const
{
    const ChannelNameLess less;
    if (a.quantity != b.quantity)
        return less(a.quantity, b.quantity);
    return less(a.unit, b.unit);
}

namespace interpolation
{

ulvo::String name(std::int32_t code)
{
    return interpolationName(static_cast<LCInterpolation>(code));
}

std::int32_t fromName(const ulvo::String& text)
{
    return static_cast<std::int32_t>(ulvo::EnumLabelTable<LCInterpolation>::instance().valueNoCase(text));
}

} // namespace interpolation

void ChannelProperties::serialize(ulvo::Archive& archive)
{
    inChild(archive, L"colour", [&] { colour.serialize(archive); });
    archive.namedValue(L"global_colour_override", globalColourOverride);
    inChild(archive, L"alarms", [&] { alarms.serialize(archive); });
    inChild(archive, L"limits", [&] { limits.serialize(archive); });
    int decimals = decimalPlaces;
    if (archive.namedValue(L"decimal_places", decimals))
        decimalPlaces = decimals;
    inChild(archive, L"display_units", [&] { displayUnits.serialize(archive); });
    inChild(archive, L"user_base_units", [&] { userBaseUnits.serialize(archive); });
    serializeInterpolation(archive, interpolation);
    if (archive.isStructured())
        serializeBoolText(archive, L"zero_offset", zeroOffset);
    else
        archive.value(zeroOffset);
    inChild(archive, L"base_unit_lookup", [&] { serializeBaseUnitLookup(archive, baseUnitLookup); });
}

void serializeChannelProperties(ulvo::Archive& archive, ChannelPropertiesMap& map)
{
    if (!archive.isStructured())
    {
        std::uint64_t count = map.size();
        archive.value(count);
        if (!archive.isLoading())
        {
            for (auto& [name, record] : map)
            {
                ulvo::String text = name.text();
                archive.namedValue(L"name", text);
                record.serialize(archive);
            }
            return;
        }
        map.clear();
        for (std::uint64_t i = 0; i < count; ++i)
        {
            ulvo::String text;
            archive.namedValue(L"name", text);
            map[ChannelName(text)].serialize(archive);
        }
        return;
    }
    if (!archive.isLoading())
    {
        if (writeChannelPropertiesXml(archive, map))
            return;
        for (auto& [name, record] : map)
        {
            ulvo::Archive::LeaveChildGuard leaveItem(archive);
            archive.enterChild(L"item");
            {
                ulvo::Archive::LeaveChildGuard leaveKey(archive);
                archive.enterChild(L"key");
                ulvo::String text = name.text();
                archive.namedValue(L"name", text);
            }
            archive.serializeObjectChild(L"value", record);
        }
        return;
    }
    map.clear();
    if (const ulvo::DomElement* properties = ulvo::xmlelement::readable(archive))
    {
        readXmlRecords(*properties, map);
        return;
    }
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        ulvo::String text;
        {
            ulvo::Archive::LeaveChildGuard leaveKey(archive);
            if (archive.enterChild(L"key"))
                archive.namedValue(L"name", text);
        }
        archive.serializeObjectChild(L"value", map[ChannelName(text)]);
    }
}

double rangeStep(double span)
{
    if (!std::isfinite(span))
        return 1.0;
    double step = span;
    ulvo::gui::wx::niceStep(step);
    // Spans near the largest double round up past it.
    return std::isfinite(step) ? step : 1.0;
}

void roundRangeOutward(double& lo, double& hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    double stepLo = 0;
    double stepHi = 0;
    if (lo < 0 && hi > 0)
    {
        stepLo = rangeStep(-lo);
        stepHi = rangeStep(hi);
    }
    else
    {
        stepLo = stepHi = rangeStep(hi - lo);
    }
    // Ends next to the largest double would round past it: they stay as they are.
    if (const double rounded = std::floor(lo / stepLo) * stepLo; std::isfinite(rounded))
        lo = rounded;
    if (const double rounded = std::ceil(hi / stepHi) * stepHi; std::isfinite(rounded))
        hi = rounded;
}

void clearComputedRanges(ChannelProperties& record)
{
    record.viewRange.min.enabled = false;
    record.viewRange.max.enabled = false;
    record.autoRange.min.enabled = false;
    record.autoRange.max.enabled = false;
    record.autoUnion.min.enabled = false;
    record.autoUnion.max.enabled = false;
}

void mergeChannelRange(ChannelProperties& record, const LogChannelInfo& definition)
{
    const double autoMin = definition.displayAutoMinimum();
    const double autoMax = definition.displayAutoMaximum();

    const std::optional<double> autoLo = unite(record.autoUnion.min, autoMin, true);
    const std::optional<double> autoHi = unite(record.autoUnion.max, autoMax, false);
    store(record.autoUnion.min, autoLo);
    store(record.autoUnion.max, autoHi);
    double lo = autoLo.value_or(autoHi.value_or(0.0));
    double hi = autoHi.value_or(lo);
    if (autoLo || autoHi)
        roundRangeOutward(lo, hi);
    record.autoRange.min.style = 0;
    record.autoRange.max.style = 0;
    store(record.autoRange.min, autoLo ? std::optional<double>(lo) : std::nullopt);
    store(record.autoRange.max, autoHi ? std::optional<double>(hi) : std::nullopt);

    const ChannelLimits& limits = record.limits;
    const double minimum = viewEnd(limits.min, lo, autoMin, definition, true);
    const double maximum = viewEnd(limits.max, hi, autoMax, definition, false);
    // A rounded end exists only where the automatic range gave one.
    const bool roundedMin = !limits.min.enabled || limits.min.style == 4;
    const bool roundedMax = !limits.max.enabled || limits.max.style == 4;
    const double minimumOrGap = roundedMin && !autoLo ? NAN : minimum;
    const double maximumOrGap = roundedMax && !autoHi ? NAN : maximum;

    if (isSet(record.viewRange.min) || isSet(record.viewRange.max))
    {
        record.viewRange.min.style = limits.min.style;
        record.viewRange.max.style = limits.max.style;
    }
    store(record.viewRange.min, unite(record.viewRange.min, minimumOrGap, true));
    store(record.viewRange.max, unite(record.viewRange.max, maximumOrGap, false));
}

} // namespace ryn
