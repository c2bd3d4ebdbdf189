/*
 * Copies the chosen parts of an import record into a track and picks a name for it. Both functions
 * read the same row numbering, in which the routes come first and the tracks follow, so a track's
 * row is its index plus the number of routes.
 */
#include "track_gpsimport.h"

#include "ulvo_fs_path.h"

namespace ryn
{
namespace
{

std::vector<ulvo::GeoPointZ> positionsOf(const GpsImportPoints& points)
{
    std::vector<ulvo::GeoPointZ> positions;
    positions.reserve(points.size());
    for (const GpsImportPoint& point : points)
        positions.push_back({point.longitude, point.latitude, point.elevation});
    return positions;
}

// A row beyond the end of the list counts as not chosen, so a short or empty list is no error.
bool chosen(const std::vector<bool>& rows, std::size_t row)
{
    return row < rows.size() && rows[row];
}

} // namespace

void applyToTrack(const GPSImportData& data, const std::vector<bool>& rows, bool waypoints, Track& track)
{
    track.statusText.clear();
    track.customData = true;
    track.builtFromGps = true;
    track.params.useGpsTrackMapping = true;
    track.params.alwaysRecalculate = false;
    // Without `waypoints` the track keeps the ones it has.
    if (waypoints)
    {
        track.params.gpsWaypoints.clear();
        for (const GpsImportPoint& point : data.waypoints)
            track.params.gpsWaypoints.push_back(
                {point.name, {point.longitude, point.latitude, point.elevation}});
    }
    track.points.clear();
    const std::size_t routes = data.routes.size();
    for (std::size_t i = 0; i < routes; ++i)
        if (chosen(rows, i))
            track.appendPoints(positionsOf(data.routes[i]->points));
    for (std::size_t t = 0; t < data.tracks.size(); ++t)
    {
        // With 2 routes, the track at index 1 is row 3.
        if (!chosen(rows, routes + t))
            continue;
        for (const std::unique_ptr<GpsImportPoints>& segment : data.tracks[t]->segments)
        {
            // The index of the segment's first point, if it adds one. An empty segment adds none,
            // and `points[before]` would then lie past the end.
            const std::size_t before = track.points.size();
            track.appendPoints(positionsOf(*segment));
            if (track.points.size() == before)
                continue;
            TrackSegment start;
            start.startDistance = track.points[before].distance;
            track.params.segments.push_back(start);
        }
    }
    track.reducePoints();
    track.updateBounds();
}

ulvo::String importedTrackName(const GPSImportData& data, const std::vector<bool>& rows,
                               const ulvo::String& path)
{
    for (std::size_t t = 0; t < data.tracks.size(); ++t)
        if (chosen(rows, data.routes.size() + t) && !data.tracks[t]->name.empty())
            return data.tracks[t]->name;
    if (!data.name.empty())
        return data.name;
    // Only the last extension goes: "lap.v2.gpx" gives "lap.v2".
    const ulvo::String name = ulvo::fs::fileName(path);
    const std::size_t dot = name.find_last_of(L".");
    return dot == ulvo::String::npos ? name : ulvo::String(name.substr(0, dot));
}

} // namespace ryn
