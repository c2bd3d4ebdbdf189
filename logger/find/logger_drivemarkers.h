#pragma once
// Which loggers a drive carries, by the marker files in its root. One listing of the root finds
// the markers in any case; a root that cannot be listed (gone already) carries none.
#include "ulvo_string.h"

namespace ryn
{

struct DriveMarkers
{
    bool rk99 = false;
    bool rk97 = false;
    bool rk2 = false;
    bool rk3 = false;
    bool vorex3 = false;
    bool kpd = false;
    // The KPD information file as the drive spells it; empty without one.
    ulvo::String kpdInfo;
};

DriveMarkers readDriveMarkers(const ulvo::String& driveRoot);

// "ULVO Logger", or the name and version of the KPD information file.
ulvo::String kpdNameOf(const DriveMarkers& markers);

} // namespace ryn
