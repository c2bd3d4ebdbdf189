#pragma once
// What the user takes of an imported GPX or KML file into a track definition.
#include "track_gpsimportdata.h"

#include "log_track.h"

#include <vector>

namespace ryn
{

// `rows` holds one choice per route, then one per track. The track becomes custom GPS data of
// the chosen routes and tracks, a segment at the start of each track segment; with `waypoints`
// the file's waypoints replace the track's.
void applyToTrack(const GPSImportData& data, const std::vector<bool>& rows, bool waypoints, Track& track);
// The first chosen track's name, else the file's own name, else the file name of `path` without
// folder and extension: most tools that write GPX (gpsbabel among them) name only the track.
ulvo::String importedTrackName(const GPSImportData& data, const std::vector<bool>& rows,
                               const ulvo::String& path);

} // namespace ryn
