#include "log_track.h"

#include "log_file.h"

namespace ryn
{

Track::Track(const Track& other) : ulvo::RCObject()
{
    assign(other);
}

void Track::assign(const Track& other)
{
    if (this == &other)
        return;
    params = other.params;
    sourcePath = other.sourcePath;
    generatedFromLog = other.generatedFromLog;
    points = other.points;
    segments = other.segments;
    builtFromGps = other.builtFromGps;
    lapBeacons = other.lapBeacons;
    gpsLapBeacons = other.gpsLapBeacons;
    statusText = other.statusText;
    m_source = other.m_source;
}

void Track::setSourceLogFile(LogFile* logFile)
{
    m_source = logFile;
    if (logFile)
        sourcePath = logFile->getFileName();
}

} // namespace ryn
