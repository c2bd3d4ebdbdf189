#pragma once
// The GPS waypoint table: name, latitude and longitude in degrees, minutes and seconds, and the
// elevation, each edited in place as text.
#include "log_gpsrecords.h"

#include "ulvo_elementmodel.h"
#include "ulvo_string.h"

namespace ryn
{

// Column 0 the name, 1 the latitude with N or S, 2 the longitude with E or W, 3 the elevation;
// other columns are empty.
ulvo::String gpsWaypointCellText(const GpsWaypoint& waypoint, int column);

class GpsWaypointModelTraits : public ulvo::ModelTraits<GpsWaypoint>
{
public:
    GpsWaypointModelTraits();
    ulvo::String getDisplayText(const GpsWaypoint& waypoint, int column) const override;
};

using GpsWaypointModel = ulvo::DequeModel<GpsWaypoint, GpsWaypointModelTraits>;

} // namespace ryn
