#include "views_markerfilter.h"

#include <utility>

namespace ryn
{

namespace
{

constexpr std::pair<const wchar_t*, MarkerFilterFlags> kMarkerFilterTable[] = {
    {L"beacons", kMarkerFilterBeacons}, {L"laps", kMarkerFilterLaps},
    {L"splits", kMarkerFilterSplits},   {L"power", kMarkerFilterPower},
    {L"hand", kMarkerFilterHand},       {L"record", kMarkerFilterRecord},
    {L"custom", kMarkerFilterCustom},   {L"looped", kMarkerFilterLooped},
    {L"overrun", kMarkerFilterOverrun}, {L"overrun_reset", kMarkerFilterOverrunReset},
};

} // namespace

const std::map<ulvo::String, MarkerFilterFlags>& markerFilterNames()
{
    static const std::map<ulvo::String, MarkerFilterFlags> names = []
    {
        std::map<ulvo::String, MarkerFilterFlags> built;
        for (const auto& [name, bit] : kMarkerFilterTable)
            built[name] = bit;
        return built;
    }();
    return names;
}

ulvo::String markerFilterToText(MarkerFilterFlags flags)
{
    ulvo::String text;
    for (const auto& [name, bit] : kMarkerFilterTable)
    {
        if (!(flags & bit))
            continue;
        if (!text.empty())
            text += L",";
        text += name;
    }
    return text;
}

MarkerFilterFlags markerFilterFromText(const ulvo::String& text)
{
    const auto& names = markerFilterNames();
    MarkerFilterFlags flags = 0;
    std::size_t start = 0;
    while (start <= text.length())
    {
        std::size_t end = text.find(L',', start);
        if (end == ulvo::String::npos)
            end = text.length();
        const auto found = names.find(text.mid(start, end - start));
        if (found != names.end())
            flags |= found->second;
        start = end + 1;
    }
    return flags;
}

namespace
{

constexpr MarkerFilterKey kKeySplit = 0x100;
constexpr MarkerFilterKey kKeyBeaconType = 0xff;
constexpr MarkerFilterKey kKeyOtherType = 0xfe;

} // namespace

MarkerFilterKey markerFilterKey(const Marker& marker)
{
    const auto type = static_cast<std::uint32_t>(marker.type);
    MarkerFilterKey code = kKeyOtherType;
    if (marker.type == MarkerType::Beacon)
        code = kKeyBeaconType;
    else if (type <= static_cast<std::uint32_t>(MarkerType::OverrunReset))
        code = type;
    return (code << 16) | (marker.isSplit ? kKeySplit : 0) | marker.beacon;
}

bool markerFilterRejectsKey(MarkerFilterFlags flags, MarkerFilterKey key, std::uint8_t lapBeacon)
{
    if (flags == 0)
        return false;
    const MarkerFilterKey type = key >> 16;
    if (type == kKeyBeaconType)
    {
        if (flags & kMarkerFilterBeacons)
            return false;
        const bool lap = (key & 0xff) == lapBeacon;
        if ((flags & kMarkerFilterLaps) && lap)
            return false;
        return !((flags & kMarkerFilterSplits) && (!lap || (key & kKeySplit)));
    }
    // Power to overrun reset hold the bits from power on, in type order.
    return type == kKeyOtherType || !(flags & (kMarkerFilterPower << type));
}

bool markerFilterRejects(MarkerFilterFlags flags, const Marker& marker, std::uint8_t lapBeacon)
{
    return markerFilterRejectsKey(flags, markerFilterKey(marker), lapBeacon);
}

} // namespace ryn
