#pragma once
// Which kinds of log markers a list or an export takes: a set of flag bits, its text form for
// settings and text fields, and the test of one marker. The empty set takes every marker.
#include "log_marker.h"

#include "ulvo_string.h"

#include <cstdint>
#include <map>

namespace ryn
{

using MarkerFilterFlags = std::uint32_t;

enum MarkerFilterBit : MarkerFilterFlags
{
    kMarkerFilterBeacons = 0x1,
    kMarkerFilterLaps = 0x2,
    kMarkerFilterSplits = 0x4,
    kMarkerFilterPower = 0x8,
    kMarkerFilterHand = 0x10,
    kMarkerFilterRecord = 0x20,
    kMarkerFilterCustom = 0x40,
    kMarkerFilterLooped = 0x80,
    kMarkerFilterOverrun = 0x100,
    kMarkerFilterOverrunReset = 0x200,
    kMarkerFilterAll = 0x3ff,
};

// Flag name to bit, compared case-sensitively; built once for the whole program.
const std::map<ulvo::String, MarkerFilterFlags>& markerFilterNames();

// The names of the set bits in bit order joined by ","; 0 gives the empty text.
ulvo::String markerFilterToText(MarkerFilterFlags flags);
// Pieces between commas that are no exact name add nothing.
MarkerFilterFlags markerFilterFromText(const ulvo::String& text);
// True when the marker is hidden: the set is not empty and no set flag takes it.
bool markerFilterRejects(MarkerFilterFlags flags, const Marker& marker, std::uint8_t lapBeacon);

// The same functions under the names the marker list uses.
struct MarkerFilter
{
    static ulvo::String toString(MarkerFilterFlags flags) { return markerFilterToText(flags); }
    static MarkerFilterFlags fromString(const ulvo::String& text) { return markerFilterFromText(text); }
    static bool accepts(MarkerFilterFlags flags, const Marker& marker, std::uint8_t lapBeacon)
    {
        return !markerFilterRejects(flags, marker, lapBeacon);
    }
};

} // namespace ryn
