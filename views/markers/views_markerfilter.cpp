/*
 * Converts marker filter flags to and from comma-separated names and decides whether a marker is
 * hidden. One table of names and bits serves both directions of the conversion. The test handles
 * beacons by their code and split flag, and the other types by one bit each.
 */
#include "views_markerfilter.h"

#include <utility>

namespace ryn
{

namespace
{

// The order here is the order of names in the text. A renamed entry would no longer be recognised
// in text written earlier.
constexpr std::pair<const wchar_t*, MarkerFilterFlags> kMarkerFilterTable[] = {
    {L"beacons", kMarkerFilterBeacons}, {L"laps", kMarkerFilterLaps},
    {L"splits", kMarkerFilterSplits},   {L"power", kMarkerFilterPower},
    {L"hand", kMarkerFilterHand},       {L"record", kMarkerFilterRecord},
    {L"custom", kMarkerFilterCustom},   {L"looped", kMarkerFilterLooped},
    {L"overrun", kMarkerFilterOverrun}, {L"overrun_reset", kMarkerFilterOverrunReset},
};

// The non-beacon types in the order of their bits, from power on.
constexpr MarkerType kFilterTypes[] = {MarkerType::Power,       MarkerType::Hand,   MarkerType::Record,
                                       MarkerType::Custom,      MarkerType::Looped, MarkerType::Overrun,
                                       MarkerType::OverrunReset};

// With lap beacon 5, a marker of code 5 counts as a lap, and also as a split if isSplit is set;
// code 7 counts as a split only.
bool filterTakesBeacon(MarkerFilterFlags flags, const Marker& marker, std::uint8_t lapBeacon)
{
    if (flags & kMarkerFilterBeacons)
        return true;
    const bool lap = marker.beacon == lapBeacon;
    if ((flags & kMarkerFilterLaps) && lap)
        return true;
    return (flags & kMarkerFilterSplits) && (!lap || marker.isSplit);
}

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

// "laps,foo,power" gives 0x2 | 0x8 = 0xA. Blanks aren't trimmed, so in "laps, power" the second
// piece matches nothing.
MarkerFilterFlags markerFilterFromText(const ulvo::String& text)
{
    const auto& names = markerFilterNames();
    MarkerFilterFlags flags = 0;
    std::size_t start = 0;
    // The last piece sets start to length + 1, which ends the loop; an empty text yields one empty
    // piece and no flag.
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

bool markerFilterRejects(MarkerFilterFlags flags, const Marker& marker, std::uint8_t lapBeacon)
{
    if (flags == 0)
        return false;
    if (marker.type == MarkerType::Beacon)
        return !filterTakesBeacon(flags, marker, lapBeacon);
    // The bit moves along with kFilterTypes: Custom is fourth, so 0x8 has been shifted three times
    // to 0x40.
    MarkerFilterFlags bit = kMarkerFilterPower;
    for (const MarkerType type : kFilterTypes)
    {
        if (marker.type == type)
            return !(flags & bit);
        bit <<= 1;
    }
    // A type outside the list is hidden by every non-empty filter, even by one with all bits set.
    return true;
}

} // namespace ryn
