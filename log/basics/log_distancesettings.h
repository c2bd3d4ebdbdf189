#pragma once
// Which recorded channels may give a log its distance, by name in order of preference, and which
// ways of obtaining distance (a distance channel, an integrated speed, GPS positions) are allowed.
#include "ulvo_string.h"

#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

struct DistanceChannelSettings
{
    bool useDistanceChannel = true;
    std::vector<ulvo::String> distanceChannels;
    bool useSpeedChannel = true;
    std::vector<ulvo::String> speedChannels;
    bool useGps = true;
    std::vector<ulvo::String> latitudeChannels;
    std::vector<ulvo::String> longitudeChannels;
    std::vector<ulvo::String> gpsValidChannels;
    ulvo::String distanceUnits;
    ulvo::String speedUnits;
    ulvo::String latLonUnits = L"deg";

    // Sets the switches and the latitude/longitude units and appends the usual channel names;
    // distance and speed units stay as they are.
    void applyDefaults();
    void serialize(ulvo::Archive& archive);
    friend bool operator==(const DistanceChannelSettings&, const DistanceChannelSettings&) = default;

    ulvo::String getDistanceUnits() const { return distanceUnits; }
    ulvo::String getSpeedUnits() const { return speedUnits; }
    ulvo::String getLatLonUnits() const { return latLonUnits; }
};

} // namespace ryn
