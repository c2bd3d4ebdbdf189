#include "log_track.h"

#include "log_file.h"

namespace ryn
{
namespace
{

// The bound stays only when the value lies beyond it, so a NaN value replaces the bound.
double lowerOf(double bound, double value)
{
    return value > bound ? bound : value;
}

double upperOf(double bound, double value)
{
    return bound > value ? bound : value;
}

} // namespace

void TrackSegment::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"name", name);
    archive.namedValue(L"dist", startDistance);
    int type = kind;
    if (archive.namedValue(L"type", type))
        kind = static_cast<Type>(type);
}

bool operator==(const TrackSegment& a, const TrackSegment& b)
{
    return a.name == b.name && a.startDistance == b.startDistance && a.kind == b.kind;
}

void fillEnumLabels(ulvo::EnumLabelTable<TrackSegment::Type>& table)
{
    table.add(L"Straight", TrackSegment::Straight);
    table.add(L"Left Turn", TrackSegment::LeftTurn);
    table.add(L"Right Turn", TrackSegment::RightTurn);
    table.setFallback(TrackSegment::Straight);
}

const ulvo::EnumLabelTable<TrackSegment::Type>& trackSegmentTypeNames()
{
    return ulvo::EnumLabelTable<TrackSegment::Type>::instance();
}

bool operator==(const TrackParams& a, const TrackParams& b)
{
    return a.lapOrMode == b.lapOrMode && a.trackType == b.trackType && a.isGSensor == b.isGSensor &&
           a.yawGChannel == b.yawGChannel && a.speedChannel == b.speedChannel && a.timeMin == b.timeMin &&
           a.timeMax == b.timeMax && a.offset == b.offset && a.multiplier == b.multiplier &&
           a.startAngle == b.startAngle && a.inverted == b.inverted &&
           a.useGpsTrackMapping == b.useGpsTrackMapping && a.useAverageOffset == b.useAverageOffset &&
           a.latitudeChannel == b.latitudeChannel && a.longitudeChannel == b.longitudeChannel &&
           a.gpsValidChannel == b.gpsValidChannel && a.altitudeChannel == b.altitudeChannel &&
           a.source == b.source && a.segments == b.segments && a.gpsWaypoints == b.gpsWaypoints &&
           a.lineWidth == b.lineWidth && a.rotation == b.rotation &&
           a.alwaysRecalculate == b.alwaysRecalculate && a.useGpsPosition == b.useGpsPosition &&
           a.gpsUnits == b.gpsUnits && a.gpsLapBeacons == b.gpsLapBeacons &&
           a.pointReductionDistance == b.pointReductionDistance &&
           a.pointReductionAngleDeg == b.pointReductionAngleDeg &&
           // These change the calculated points too.
           a.gpsErrorRejection == b.gpsErrorRejection && a.gpsSmoothing == b.gpsSmoothing &&
           a.gpsSmoothSamples == b.gpsSmoothSamples;
}

void TrackBounds::add(double x, double y, double z)
{
    minX = lowerOf(minX, x);
    minY = lowerOf(minY, y);
    minZ = lowerOf(minZ, z);
    maxX = upperOf(maxX, x);
    maxY = upperOf(maxY, y);
    maxZ = upperOf(maxZ, z);
}

Track::Track(const Track& other) : ulvo::RCObject()
{
    assign(other);
}

void Track::assign(const Track& other)
{
    if (this == &other)
        return;
    params = other.params;
    generatedFromLog = other.generatedFromLog;
    points = other.points;
    bounds = other.bounds;
    aspectRatio = other.aspectRatio;
    builtFromGps = other.builtFromGps;
    lapBeacons = other.lapBeacons;
    statusText = other.statusText;
    m_source = other.m_source;
}

void Track::setSourceLogFile(LogFile* logFile)
{
    m_source = logFile;
    if (logFile)
        params.source = logFile->getFileName();
}

void Track::updateBounds()
{
    bounds = TrackBounds();
    for (const TrackPoint& point : points)
        bounds.add(point.x, point.y, point.z);
    aspectRatio = (bounds.maxX - bounds.minX) / (bounds.maxY - bounds.minY);
}

} // namespace ryn
