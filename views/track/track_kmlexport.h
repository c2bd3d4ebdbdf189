#pragma once
// A track as a KML 2.2 document: its outline as one line placemark and markers as point
// placemarks, in plain ASCII that any XML reader takes.
#include "log_file.h"
#include "log_marker.h"
#include "log_track.h"

#include <functional>
#include <string>
#include <vector>

namespace ryn
{

struct TrackKmlMarker
{
    ulvo::String name;
    ulvo::String description;
    // Radians.
    double longitude = 0.0;
    double latitude = 0.0;
};

// The document, the outline from the points' raw GPS positions.
std::string trackKml(const Track& track, const std::vector<TrackKmlMarker>& markers);

// Replaces the file at `path` atomically, the old file kept on failure. Only a track built from
// GPS has positions to write. Answers the message to show, empty on success.
ulvo::String writeTrackKmlFile(const ulvo::String& path, const Track& track,
                               const std::vector<TrackKmlMarker>& markers);

// Markup and every character beyond printable ASCII as references; characters XML 1.0 cannot
// carry at all are dropped.
std::string kmlText(const ulvo::String& text);

// The log's markers inside the track's time window that `accepts` keeps, at the log's GPS position
// at their time, or the track's where the fix is not valid.
std::vector<TrackKmlMarker> trackKmlMarkers(const Track& track, LogFile& mainLog,
                                            const std::function<bool(const Marker&)>& accepts);

} // namespace ryn
