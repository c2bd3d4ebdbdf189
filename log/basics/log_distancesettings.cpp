/*
 * Fills the channel settings with default names and units, and passes the same fields through an
 * archive under fixed keys.
 */
#include "log_distancesettings.h"

#include "ulvo_archive.h"

#include <initializer_list>

namespace ryn
{
namespace
{

// Adds the names behind whatever the list already holds, in the order given.
void appendChannelNames(std::vector<ulvo::String>& list, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        list.emplace_back(name);
}

} // namespace

// The lists are not cleared first, so this expects empty ones: a second call would leave
// "Distance" in `distanceChannels` twice. `distanceUnits` and `speedUnits` keep the values they
// had; of the units only `latLonUnits` is set.
void DistanceChannelSettings::applyDefaults()
{
    useDistanceChannel = true;
    useSpeedChannel = true;
    useGps = true;
    latLonUnits = L"deg";
    appendChannelNames(distanceChannels, {L"Distance"});
    appendChannelNames(speedChannels, {L"Ground Speed", L"Road Speed", L"GPS Speed", L"GPS_Speed",
                                       L"GPS Ground Speed", L"GroundSpeed", L"LF Wheel Speed",
                                       L"RF Wheel Speed", L"LF Wheel Spd", L"RF Wheel Spd"});
    appendChannelNames(latitudeChannels, {L"GPS Latitude", L"GPS_Latitude", L"GPSi Latitude",
                                          L"GPSi_Latitude", L"Latitude", L"Lat"});
    appendChannelNames(longitudeChannels, {L"GPS Longitude", L"GPS_Longitude", L"GPSi Longitude",
                                           L"GPSi_Longitude", L"Longitude", L"Lon"});
    appendChannelNames(gpsValidChannels, {L"GPS Valid", L"GPS Fix", L"GPS_Valid", L"GPSi SatellitesInUse",
                                          L"GPSi_SatellitesInUse"});
}

// The keys are separate from the member names, as with "lat_channels" for `latitudeChannels`, so a
// member can be renamed freely, while a changed key no longer matches data stored under the old
// one.
void DistanceChannelSettings::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"use_distance_channel", useDistanceChannel);
    archive.namedValue(L"use_speed_channel", useSpeedChannel);
    archive.namedValue(L"use_gps", useGps);
    archive.serializeNamedList(L"distance_channels", distanceChannels);
    archive.serializeNamedList(L"speed_channels", speedChannels);
    archive.serializeNamedList(L"lat_channels", latitudeChannels);
    archive.serializeNamedList(L"lon_channels", longitudeChannels);
    archive.serializeNamedList(L"gps_valid_channels", gpsValidChannels);
    archive.namedValue(L"distance_units", distanceUnits);
    archive.namedValue(L"latlon_units", latLonUnits);
    archive.namedValue(L"speed_units", speedUnits);
}

} // namespace ryn
