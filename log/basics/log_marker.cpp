/*
 * Stores, orders and measures the markers of a log. Archiving goes through one entry point per
 * marker that branches into a writer, which leaves out default values, and a reader, which puts
 * those defaults back before it looks for the keys; the two must agree on them. Ordering and
 * equality share one key, so they cannot drift apart. Lap computation walks the list once from
 * front to back and relies on it being sorted by time beforehand.
 */
#include "log_marker.h"

#include "log_timevalue.h"
#include "log_valuetexts.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace ryn
{
namespace
{

// Returns false and leaves `value` untouched when the archive has no such named value to enter.
bool markerNamedInt64(ulvo::Archive& archive, const wchar_t* name, std::int64_t& value)
{
    ulvo::Archive::LeaveNamedValueGuard leave(archive);
    if (!archive.enterNamedValue(name))
        return false;
    archive.serializeInt64(value);
    return true;
}

// Wraps instead of overflowing at the ends of the time range.
std::int64_t markerTimeDifference(std::int64_t later, std::int64_t earlier)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

// Title and message are left out and compared separately by the operators, so strings are not
// copied into a tuple for each comparison. A field added here takes part in both < and ==.
auto markerOrderKey(const Marker& marker)
{
    return std::make_tuple(marker.time, static_cast<std::int32_t>(marker.type), marker.beacon,
                           marker.enabledLap, marker.visible, marker.isSplit, marker.rtcDate,
                           marker.rtcTimeOfDay);
}

void writeMarker(ulvo::Archive& archive, Marker& marker)
{
    ulvo::String typeName = markerTypeNames().nameOf(marker.type);
    archive.namedValue(L"type", typeName);
    TimeValue time(marker.time);
    serializeTimeValue(archive, L"t", time);
    if (marker.beacon != 0)
        serializeNamedByteNumber(archive, L"beacon", marker.beacon);
    if (!marker.enabledLap)
        archive.namedValue(L"enabled_lap", marker.enabledLap);
    if (!marker.visible)
        archive.namedValue(L"visible", marker.visible);
    if (marker.isSplit)
        archive.namedValue(L"is_split", marker.isSplit);
    if (!marker.title.empty())
        archive.namedValue(L"title", marker.title);
    if (!marker.message.empty())
        archive.namedValue(L"msg", marker.message);
    // Day and time of day are written as a pair as soon as either is set, so a stamp at exactly
    // midnight keeps its 0 nanoseconds.
    if (marker.rtcDate != 0 || marker.rtcTimeOfDay != 0)
    {
        markerNamedInt64(archive, L"rtc_jd", marker.rtcDate);
        markerNamedInt64(archive, L"rtc_ns", marker.rtcTimeOfDay);
    }
}

void readMarker(ulvo::Archive& archive, Marker& marker)
{
    marker.time = 0;
    marker.type = MarkerType::Undefined;
    ulvo::String typeName;
    if (archive.namedValue(L"type", typeName))
        marker.type = markerTypeNames().valueOf(typeName);
    TimeValue time;
    serializeTimeValue(archive, L"t", time);
    // A missing type name, an unknown one and "Undefined" all arrive here as Undefined and become
    // Beacon. A marker saved as Undefined therefore comes back as a Beacon.
    if (marker.type == MarkerType::Undefined)
        marker.type = MarkerType::Beacon;
    // A count of 0 is also what a marker at the very start of the log has, so the second key is
    // tried for that one as well.
    if (time.count() == 0)
        serializeTimeValue(archive, L"microsec", time);
    marker.time = time.count();
    // These defaults must be set before the optional keys are read: the writer omits a key whose
    // value is the default, and a reused marker would otherwise keep its old value.
    marker.beacon = 0;
    marker.enabledLap = true;
    marker.visible = true;
    marker.isSplit = false;
    marker.title.clear();
    marker.message.clear();
    serializeNamedByteNumber(archive, L"beacon", marker.beacon);
    archive.namedValue(L"enabled_lap", marker.enabledLap);
    archive.namedValue(L"visible", marker.visible);
    archive.namedValue(L"is_split", marker.isSplit);
    markerNamedInt64(archive, L"rtc_jd", marker.rtcDate);
    markerNamedInt64(archive, L"rtc_ns", marker.rtcTimeOfDay);
    archive.namedValue(L"title", marker.title);
    archive.namedValue(L"msg", marker.message);
}

} // namespace

// These names are what archives hold. After renaming an entry, markers stored under the old name
// would no longer be recognised and would load as Beacon.
const NameTable<MarkerType>& markerTypeNames()
{
    static const NameTable<MarkerType> table(MarkerType::Undefined,
                                             {
                                                 {L"Undefined", MarkerType::Undefined},
                                                 {L"Power", MarkerType::Power},
                                                 {L"Hand", MarkerType::Hand},
                                                 {L"Record", MarkerType::Record},
                                                 {L"Custom", MarkerType::Custom},
                                                 {L"Looped", MarkerType::Looped},
                                                 {L"Overrun", MarkerType::Overrun},
                                                 {L"OverrunReset", MarkerType::OverrunReset},
                                                 {L"Beacon", MarkerType::Beacon},
                                             });
    return table;
}

Marker::Marker() : Marker(MarkerType::Undefined, 0) {}

Marker::Marker(MarkerType type, std::int64_t time) : type(type), time(time), identifier(true) {}

void Marker::serialize(ulvo::Archive& archive)
{
    if (archive.isLoading())
        readMarker(archive, *this);
    else
        writeMarker(archive, *this);
}

// Title and then message break ties, so two markers are equivalent in this order when no compared
// field tells them apart.
bool operator<(const Marker& a, const Marker& b)
{
    const auto left = markerOrderKey(a);
    const auto right = markerOrderKey(b);
    if (left != right)
        return left < right;
    if (const int title = a.title.compare(b.title); title != 0)
        return title < 0;
    return a.message.compare(b.message) < 0;
}

bool operator==(const Marker& a, const Marker& b)
{
    return markerOrderKey(a) == markerOrderKey(b) && a.title == b.title && a.message == b.message;
}

// Split and lap times both count from the latest lap marker, not from the previous split. With
// laps at 10 and 40 and splits at 25 and 30, the splits get 15 and 20, the second lap gets 30 and
// the result is 40. The first lap marker has no predecessor and keeps 0; without any lap marker
// the result is 0.
std::int64_t computeMarkerLapTimes(std::deque<Marker>& markers, std::uint8_t lapBeacon)
{
    std::int64_t lastLap = 0;
    // A separate flag is needed because a lap marker at time 0 is valid and `lastLap` alone could
    // not show it.
    bool seenLap = false;
    for (Marker& marker : markers)
    {
        // Cleared before the check for disabled markers, so that those lose times from an earlier
        // run too.
        marker.splitTime = 0;
        marker.lapTime = 0;
        if (!marker.enabledLap)
            continue;
        // Tested before the beacon: a split marker that carries the lap beacon stays a split and
        // does not start a new lap.
        if (marker.isSplit)
        {
            if (seenLap)
                marker.splitTime = markerTimeDifference(marker.time, lastLap);
        }
        else if (marker.beacon == lapBeacon)
        {
            if (seenLap)
                marker.lapTime = markerTimeDifference(marker.time, lastLap);
            lastLap = marker.time;
            seenLap = true;
        }
    }
    return lastLap;
}

// std::sort is not stable: markers that compare equal but differ in identifier or working fields
// may change places.
void LogDataMarkerInfo::sort()
{
    std::sort(markers.begin(), markers.end());
}

void LogDataMarkerInfo::serialize(ulvo::Archive& archive)
{
    // The archive works on a copy, and the deque is replaced only once loading has completed, so
    // an exception on the way leaves the markers as they were.
    std::vector<Marker> list(markers.begin(), markers.end());
    archive.serializeSequence(list);
    if (archive.isLoading())
        markers.assign(list.begin(), list.end());
}

} // namespace ryn
