#pragma once
// The waypoint editor's table: name, latitude, longitude and elevation of each GPS waypoint,
// sorted by their texts. Two lists are the same when every name matches exactly and every
// coordinate compares equal, so a NaN always makes them differ.
#include "log_gpswaypointtraits.h"
#include "track_tablemodel.h"

namespace ryn
{

using GpsWaypointTable = TrackTableModel<GpsWaypoint, GpsWaypointModelTraits>;

} // namespace ryn
