#pragma once
// What a GPX or KML file holds for a track: its waypoints, routes and tracks, positions in
// radians, shared between the reader and the import dialog.
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ryn
{

struct GpsImportPoint
{
    double longitude = 0.0;
    double latitude = 0.0;
    // In the file's units.
    double elevation = 0.0;
    ulvo::String name;
    ulvo::String description;
    ulvo::String comment;
};

using GpsImportPoints = std::vector<GpsImportPoint>;

struct GpsImportRoute
{
    ulvo::String name;
    ulvo::String comment;
    ulvo::String description;
    GpsImportPoints points;
};

struct GpsImportTrack
{
    ulvo::String name;
    ulvo::String comment;
    ulvo::String description;
    // One per track segment of the file.
    std::vector<std::unique_ptr<GpsImportPoints>> segments;
};

class GPSImportData : public ulvo::RCObject
{
public:
    using Point = GpsImportPoint;
    using Route = GpsImportRoute;
    using Track = GpsImportTrack;

    ulvo::String name;
    ulvo::String description;
    ulvo::String time;
    GpsImportPoints waypoints;
    std::vector<std::unique_ptr<GpsImportTrack>> tracks;
    std::vector<std::unique_ptr<GpsImportRoute>> routes;
};

using GPSImportDataPtr = ulvo::RCPtr<GPSImportData>;

} // namespace ryn
