#pragma once
// The project's track as far as the log models need it: what a calculation starts from, which
// log it was made from, its points, its lap beacons and the GPS beacons for lap markers.
#include "log_cursordata.h"
#include "log_gpsrecords.h"
#include "log_timevalue.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn
{

class LogFile;

// What a calculation copies before it starts.
struct TrackParams
{
    friend bool operator==(const TrackParams&, const TrackParams&) = default;
};

struct TrackPoint
{
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const TrackPoint&, const TrackPoint&) = default;
};

// A stretch of the lap from its start distance to the next segment's.
struct TrackSegment
{
    ulvo::String name;
    // Metres from the lap's start.
    double startDistance = 0.0;
    // 1 left corner, 2 right corner, anything else another kind of stretch.
    std::int32_t kind = 0;

    friend bool operator==(const TrackSegment&, const TrackSegment&) = default;
};

class Track : public ulvo::RCObject
{
public:
    Track() = default;
    // A new track with the other's content.
    Track(const Track& other);
    // Takes the other's whole content; the count stays.
    void assign(const Track& other);

    LogFile* getSourceLogFile() const { return m_source.get(); }
    // A live file also becomes the source path.
    void setSourceLogFile(LogFile* logFile);
    bool hasPoints() const { return !points.empty(); }

    TrackParams params;
    ulvo::String sourcePath;
    bool generatedFromLog = false;
    std::vector<TrackPoint> points;
    // In lap order.
    std::vector<TrackSegment> segments;
    // From GPS positions rather than from speed with yaw or lateral acceleration.
    bool builtFromGps = false;
    std::vector<LapBeacon> lapBeacons;
    GpsLapBeacons gpsLapBeacons;
    ulvo::String statusText;

private:
    ulvo::GuardedPtr<LogFile> m_source;
};

using TrackPtr = ulvo::RCPtr<Track>;

} // namespace ryn
