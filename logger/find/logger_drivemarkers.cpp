#include "logger_drivemarkers.h"

#include "logger_devicelists.h"
#include "logger_drivelisting.h"

namespace ryn
{

DriveMarkers readDriveMarkers(const ulvo::String& driveRoot)
{
    DriveMarkers markers;
    DriveListing listing;
    if (driveRoot.empty() || !listing.read(driveRoot, nullptr))
        return markers;
    markers.rk99 = listing.contains(L"RK99LOG.vmf");
    markers.rk97 = listing.contains(L"RK97LOG.vmf");
    markers.rk2 = listing.contains(L"rk2_info.txt");
    markers.rk3 = listing.contains(L"rk3_info.txt");
    markers.vorex3 = listing.contains(L"vorex3.nfo");
    markers.kpd = listing.contains(L"kpd_info.kpi");
    if (markers.kpd)
        markers.kpdInfo = listing.pathOf(L"kpd_info.kpi");
    return markers;
}

ulvo::String kpdNameOf(const DriveMarkers& markers)
{
    return kpdLoggerNameFromFile(markers.kpdInfo);
}

} // namespace ryn
