#pragma once
// The GPS points a track carries: the lap beacons from which lap and split markers are made, and
// named waypoints, with their archive forms and the commits of the waypoint table's cells.
#include "log_timevalue.h"

#include "ulvo_geo.h"
#include "ulvo_string.h"

#include <cstddef>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

// The child element `name` with "lon", "lat" and "h". False, the point unchanged, when the element
// is absent on loading.
bool serializeGeoPoint(ulvo::Archive& archive, const wchar_t* name, ulvo::GeoPointZ& point);

// A beacon whose own range or window is not enabled uses the set's.
struct GpsLapBeacon
{
    ulvo::GeoPointZ geo;
    bool isSplit = false;
    double rangeMetres = 50.0;
    bool rangeMetresEnabled = false;
    TimeValue window{1000000000};
    bool windowEnabled = false;

    void serialize(ulvo::Archive& archive);
    friend bool operator==(const GpsLapBeacon&, const GpsLapBeacon&) = default;
};

struct GpsLapBeacons
{
    ulvo::String latitudeChannel;
    ulvo::String longitudeChannel;
    double rangeMetres = 50.0;
    TimeValue window{1000000000};
    // In the user's order.
    std::vector<GpsLapBeacon> beacons;

    // The beacon with the set's range and window where its own are not enabled; past the end a
    // default beacon.
    GpsLapBeacon beaconAt(std::size_t index) const;
    void serialize(ulvo::Archive& archive);
    friend bool operator==(const GpsLapBeacons&, const GpsLapBeacons&) = default;
};

struct GpsWaypoint
{
    ulvo::String name;
    // x longitude and y latitude in radians, z the elevation in metres.
    ulvo::GeoPointZ geo;

    void serialize(ulvo::Archive& archive);
    friend bool operator==(const GpsWaypoint&, const GpsWaypoint&) = default;
};

// What the waypoint table's cells commit: the name as typed, the latitude and longitude as degrees,
// minutes and seconds or plain degrees, the elevation as a real. False, the waypoint unchanged,
// when the text does not read.
bool SetName(GpsWaypoint& waypoint, const ulvo::String& text);
bool SetLatitude(GpsWaypoint& waypoint, const ulvo::String& text);
bool SetLongitude(GpsWaypoint& waypoint, const ulvo::String& text);
bool SetElevation(GpsWaypoint& waypoint, const ulvo::String& text);

} // namespace ryn
