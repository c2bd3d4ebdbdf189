/*
 * Moves GPS lap beacons and waypoints through an archive and applies the texts typed for a
 * waypoint. Each serialize function hands its members to the archive under fixed names, which
 * therefore form the stored format. The defaults of a beacon set are filled in only when beaconAt
 * is asked.
 */
#include "log_gpsrecords.h"

#include "log_track.h"

#include "ulvo_archive.h"

namespace ryn
{

bool serializeGeoPoint(ulvo::Archive& archive, const wchar_t* name, ulvo::GeoPointZ& point)
{
    // Stands before enterChild so that the archive is back at the caller's level on return.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return false;
    archive.namedValue(L"lon", point.x);
    archive.namedValue(L"lat", point.y);
    archive.namedValue(L"h", point.z);
    return true;
}

void GpsLapBeacon::serialize(ulvo::Archive& archive)
{
    serializeGeoPoint(archive, L"geo", geo);
    archive.namedValue(L"is_split", isSplit);
    archive.namedValue(L"range_m", rangeMetres);
    archive.namedValue(L"range_m_enable", rangeMetresEnabled);
    serializeTimeValue(archive, L"range_us", window);
    archive.namedValue(L"range_us_enable", windowEnabled);
}

GpsLapBeacon GpsLapBeacons::beaconAt(std::size_t index) const
{
    if (index >= beacons.size())
        return GpsLapBeacon();
    // Works on a copy, so the stored beacon keeps its own disabled values. With a set range of 80
    // and a beacon range of 50, the result is 80 while the beacon's range is disabled and 50 once
    // it is enabled.
    GpsLapBeacon beacon = beacons[index];
    if (!beacon.rangeMetresEnabled)
        beacon.rangeMetres = rangeMetres;
    if (!beacon.windowEnabled)
        beacon.window = window;
    return beacon;
}

void GpsLapBeacons::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"lat", latitudeChannel);
    archive.namedValue(L"lon", longitudeChannel);
    archive.namedValue(L"range_m", rangeMetres);
    serializeTimeValue(archive, L"range_us", window);
    serializeTrackList(archive, L"beacons", beacons);
}

void GpsWaypoint::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"name", name);
    serializeGeoPoint(archive, L"geo", geo);
}

bool SetName(GpsWaypoint& waypoint, const ulvo::String& text)
{
    waypoint.name = text;
    return true;
}

bool SetLatitude(GpsWaypoint& waypoint, const ulvo::String& text)
{
    return ulvo::geo::parseLatitude(text, waypoint.geo.y);
}

bool SetLongitude(GpsWaypoint& waypoint, const ulvo::String& text)
{
    return ulvo::geo::parseLongitude(text, waypoint.geo.x);
}

bool SetElevation(GpsWaypoint& waypoint, const ulvo::String& text)
{
    bool ok = false;
    // Read into a local, so the result for unreadable text never reaches the waypoint.
    const double elevation = text.toDouble(&ok);
    if (ok)
        waypoint.geo.z = elevation;
    return ok;
}

} // namespace ryn
