#pragma once
// Markers: time points of a log with a kind, that split it into laps and split segments, and the
// counted marker lists that data sources publish.
#include "log_nametable.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <deque>

namespace ulvo
{
class Archive;
}

namespace ryn
{

enum class MarkerType : std::int32_t
{
    Undefined = -1,
    Power = 0,
    Hand = 1,
    Record = 2,
    Custom = 3,
    Looped = 4,
    Overrun = 5,
    OverrunReset = 6,
    Beacon = 255,
};

const NameTable<MarkerType>& markerTypeNames();

struct Marker
{
    // Undefined at time 0, with a fresh identifier.
    Marker();
    Marker(MarkerType type, std::int64_t time);

    MarkerType type;
    // Nanoseconds from the start of the log.
    std::int64_t time;
    // A marker on the log's lap beacon marks a lap.
    std::uint8_t beacon = 0;
    // Takes part in lap and split computation.
    bool enabledLap = true;
    bool visible = true;
    bool isSplit = false;
    ulvo::String title;
    ulvo::String message;
    // Julian day number of the real-time clock (0 unknown) and nanoseconds within that day.
    std::int64_t rtcDate = 0;
    std::int64_t rtcTimeOfDay = 0;
    // Filled by computeMarkerLapTimes.
    std::int64_t splitTime = 0;
    std::int64_t lapTime = 0;
    // Copied with the marker, never archived or compared.
    std::int32_t workingInteger = 0;
    double workingReal = 0.0;
    ulvo::Uuid identifier;
    std::uint64_t workingValue = 0;

    // Keys "type", "t" (or "microsec"), "beacon", "enabled_lap", "visible", "is_split", "title",
    // "msg", "rtc_jd", "rtc_ns"; optional keys are written only when they differ from their
    // defaults.
    void serialize(ulvo::Archive& archive);
};

// By time, type, beacon, the flags, the real-time stamp, title and message; the identifier and
// the computed and working fields take no part.
bool operator<(const Marker& a, const Marker& b);
bool operator==(const Marker& a, const Marker& b);

// The marker record under the data source's name for it.
using LogDataMarker = Marker;

// Fills the split and lap times of a sorted list; returns the time of the last lap marker.
std::int64_t computeMarkerLapTimes(std::deque<Marker>& markers, std::uint8_t lapBeacon);

// A published marker list never changes: writers build a new one and exchange the pointer.
class LogDataMarkerInfo : public ulvo::RCObject
{
public:
    std::deque<Marker> markers;

    void sort();
    // A "length" value and one "item" element per marker.
    void serialize(ulvo::Archive& archive);
};

} // namespace ryn
