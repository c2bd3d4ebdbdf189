/*
 * Builds, thins, measures and compares the points of a track. appendPoints projects positions
 * relative to the first point and fills in distances and headings; reducePoints then passes the
 * finished list through TrackPointReducer, which relies on both, and replaces it with the points
 * kept. Neither touches the bounding box, so updateBounds has to run after them for the box and
 * the aspect ratio to match the points.
 */
#include "log_track.h"

#include "log_file.h"

#include "ulvo_geo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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
    // The kind is assigned only when the archive reports the value, so a missing key leaves it as
    // it was.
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

// The base is constructed afresh instead of copied, so the new track does not take over the
// other's reference count.
Track::Track(const Track& other) : ulvo::RCObject()
{
    assign(other);
}

// Members are copied one by one, so a new field has to be added here or copies will lack it.
void Track::assign(const Track& other)
{
    if (this == &other)
        return;
    name = other.name;
    params = other.params;
    customData = other.customData;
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
    // A null file clears the link but leaves the source path, which goes on naming the log.
    m_source = logFile;
    if (logFile)
        params.source = logFile->getFileName();
}

void Track::updateBounds()
{
    // A fresh box is all zeros, which is how the origin gets in: points with x from 5 to 9 give
    // minX 0 and maxX 9.
    bounds = TrackBounds();
    for (const TrackPoint& point : points)
        bounds.add(point.x, point.y, point.z);
    const double width = bounds.maxX - bounds.minX;
    const double height = bounds.maxY - bounds.minY;
    // A box without height has no ratio to speak of.
    aspectRatio = height != 0.0 ? width / height : 1.0;
}

void Track::updateLapBeacons()
{
    lapBeacons.clear();
    for (const TrackSegment& segment : params.segments)
        lapBeacons.push_back(LapBeacon{segment.startDistance});
}

namespace
{

double squaredLength(double x, double y, double z)
{
    return x * x + y * y + z * z;
}

} // namespace

// Stretches the anchor-to-candidate line to the point's own distance from the anchor and measures
// the gap between the two ends. With the anchor at the origin, the candidate at (10, 0, 0) and the
// point at (12, 5, 0), e is 13 and f is 1.3, so the gap is (-1, 5, 0) and its square 26. A point
// behind the anchor also leaves the line.
bool TrackPointReducer::leavesLine(const TrackPoint& anchor, const TrackPoint& candidate,
                                   const TrackPoint& point, double tolerance2)
{
    const double dx = candidate.x - anchor.x, dy = candidate.y - anchor.y, dz = candidate.z - anchor.z;
    const double ex = point.x - anchor.x, ey = point.y - anchor.y, ez = point.z - anchor.z;
    const double d = std::sqrt(squaredLength(dx, dy, dz));
    const double e = std::sqrt(squaredLength(ex, ey, ez));
    if (d == 0.0 || e == 0.0)
        return false;
    const double f = e / d;
    return squaredLength(ex - f * dx, ey - f * dy, ez - f * dz) > tolerance2;
}

TrackPointReducer::Line TrackPointReducer::lineOf(const TrackPoint& anchor, const TrackPoint& candidate)
{
    Line line;
    line.dx = candidate.x - anchor.x;
    line.dy = candidate.y - anchor.y;
    line.dz = candidate.z - anchor.z;
    const double d2 = squaredLength(line.dx, line.dy, line.dz);
    line.empty = d2 == 0.0;
    // Infinite for a line of no length, so readers have to test `empty` before using it.
    line.inverseLength = 1.0 / std::sqrt(d2);
    return line;
}

TrackPointReducer::TrackPointReducer(double tolerance, double angleDegrees, std::vector<TrackPoint>& kept)
    : m_tolerance2(tolerance * tolerance), m_angle(angleDegrees * std::numbers::pi / 180.0), m_kept(kept)
{
}

// The first point is kept as the anchor and the second becomes the candidate. Later points that
// stay on their line are dropped and change neither; once one strays, or the candidate's heading
// differs too much from the anchor's, the candidate is kept and becomes the anchor, and the new
// point the candidate.
void TrackPointReducer::add(const TrackPoint& point)
{
    if (m_count == 0)
    {
        m_kept.push_back(point);
        m_anchor = point;
    }
    else if (m_count == 1)
        setCandidate(point);
    else if (std::abs(m_candidate.heading - m_anchor.heading) > m_angle ||
             leavesLine(m_anchor, m_candidate, point, m_tolerance2))
    {
        m_kept.push_back(m_candidate);
        m_anchor = m_candidate;
        setCandidate(point);
    }
    m_last = point;
    ++m_count;
}

void TrackPointReducer::finish()
{
    if (m_count > 0)
        m_kept.push_back(m_last);
}

void Track::reducePoints()
{
    if (points.empty())
        return;
    // Caps the tolerance at a thousandth of the track's length, so short tracks keep their shape:
    // with a setting of 1 m, a 500 m track uses 0.5 m and a 5 km track the full 1 m.
    const double reach = (points.back().distance - points.front().distance) / 1000.0;
    // Untouched capacity costs no memory; growing by copies costs the time of a long import.
    std::vector<TrackPoint> kept;
    kept.reserve(points.size());
    TrackPointReducer reducer(std::min(params.pointReductionDistance, reach), params.pointReductionAngleDeg,
                              kept);
    for (const TrackPoint& point : points)
        reducer.add(point);
    reducer.finish();
    points = std::move(kept);
}

namespace
{

bool onTheGlobe(const ulvo::GeoPointZ& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y) &&
           std::abs(position.y) < std::numbers::pi / 2;
}

TrackPoint rawPoint(const ulvo::GeoPointZ& position)
{
    TrackPoint point;
    point.longitude = position.x;
    point.latitude = position.y;
    point.altitude = position.z;
    return point;
}

ulvo::GeoPointZ positionOf(const TrackPoint& point)
{
    return {point.longitude, point.latitude, point.altitude};
}

} // namespace

void Track::appendPoints(const std::vector<ulvo::GeoPointZ>& positions)
{
    auto next = std::find_if(positions.begin(), positions.end(), onTheGlobe);
    if (next == positions.end())
        return;
    points.reserve(points.size() + std::size_t(positions.end() - next));
    if (points.empty())
        points.push_back(rawPoint(*next++));
    // Taken from the first stored point, not the first new one, so points added by a later call
    // share the same origin.
    const ulvo::GeoPointZ origin = ulvo::geo::project(positionOf(points.front()));
    ulvo::GeoPointZ previous = positionOf(points.back());
    ulvo::geo::GeoPath path;
    path.start(previous);
    double running = points.back().distance;
    for (; next != positions.end(); ++next)
    {
        const ulvo::GeoPointZ& position = *next;
        // Repeats are compared with the last accepted position, so one that follows a rejected
        // position is still caught. A change of altitude alone counts as a step.
        if (!onTheGlobe(position) ||
            (position.x == previous.x && position.y == previous.y && position.z == previous.z))
            continue;
        double heading = 0.0, step = 0.0;
        path.stepTo(position, heading, step);
        // A heading belongs to the step that leaves a point, so it is known only when the next
        // position arrives. The new point takes the same heading for now; the next step, even one
        // in a later call, overwrites it, and the last point keeps the heading it was reached
        // with.
        points.back().heading = heading;
        running += step;
        TrackPoint point = rawPoint(position);
        // Uses the sine of latitude held by the path, so it has to follow the stepTo for this
        // position.
        const ulvo::GeoPointZ projected = ulvo::geo::project(position, path.sinLatitude());
        point.x = projected.x - origin.x;
        point.y = projected.y - origin.y;
        point.z = projected.z - origin.z;
        point.distance = running;
        point.heading = heading;
        points.push_back(point);
        previous = position;
    }
}

bool operator==(const Track& a, const Track& b)
{
    if (a.name != b.name || !(a.params == b.params) || a.customData != b.customData)
        return false;
    // Points that are calculated again say nothing about the track itself. Testing one side's flag
    // is enough, as the parameters have already compared equal.
    return a.params.alwaysRecalculate || a.points == b.points;
}

} // namespace ryn
