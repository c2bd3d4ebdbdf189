#pragma once
// Opening a GPX, KML or KMZ file for the track import: the kind from the extension, the reading
// with the messages a user sees, and the name the imported track takes.
#include "track_gpsimportdata.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

enum class GpsFileKind
{
    None,
    Gpx,
    Kml,
    Kmz,
};

// Larger files are refused: nobody records a track that size, and it would all be held in memory.
inline constexpr std::uint64_t kMaxGpsFileBytes = std::uint64_t(512) << 20;

// By the last extension, in any letter case.
GpsFileKind gpsFileKind(const ulvo::String& path);

// Fills `data` from a file of a GPS kind; the message to report, empty when the file was read.
ulvo::String readGpsTrackFile(const ulvo::String& path, GPSImportData& data);

} // namespace ryn
