#pragma once
// The project's track: what a calculation starts from and how the track is shown, which log it
// was made from, its points with their bounding box, its segments, waypoints and lap beacons.
#include "log_cursordata.h"
#include "log_gpsrecords.h"
#include "log_timevalue.h"

#include "ulvo_archive.h"
#include "ulvo_guarded.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ryn
{

class LogFile;

// A stretch of the lap from its start distance to the next segment's.
struct TrackSegment
{
    enum Type : std::int32_t
    {
        Straight = 0,
        LeftTurn = 1,
        RightTurn = 2,
    };

    ulvo::String name;
    // Metres from the lap's start.
    double startDistance = 0.0;
    Type kind = Straight;
    // Scratch of the segment editor: travels with the row, never shown, stored or compared.
    double workingDistance = 0.0;
    std::uint8_t workingFlag = 0;

    // "name", "dist" and "type".
    void serialize(ulvo::Archive& archive);
    // The working members take no part.
    friend bool operator==(const TrackSegment& a, const TrackSegment& b);
};

// "Straight", "Left Turn", "Right Turn"; a name not among them reads as Straight.
void fillEnumLabels(ulvo::EnumLabelTable<TrackSegment::Type>& table);
const ulvo::EnumLabelTable<TrackSegment::Type>& trackSegmentTypeNames();

// A list inside the child element `name`: "length" and one "item" per element in archives with
// named elements, the count and the elements in plain ones. False when the child is absent.
template<class T>
bool serializeTrackList(ulvo::Archive& archive, const wchar_t* name, std::vector<T>& list)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return false;
    archive.serializeSequence(list);
    return true;
}

// How a track is built from a log and how it is shown.
struct TrackParams
{
    // Path of the log file the track is built from.
    ulvo::String source;
    // A lap number, or -1 the whole log, -2 a time range, -3 the selection, -4 the main layer,
    // -5 the view range, -6 not chosen yet.
    std::int32_t lapOrMode = -6;
    // 0 open stage, 1 closed circuit.
    std::int32_t trackType = 1;
    // The sensor gives lateral acceleration rather than yaw rate.
    bool isGSensor = true;
    double offset = 0.0;
    double multiplier = 1e-20;
    // Radians.
    double startAngle = 0.0;
    bool inverted = false;
    ulvo::String yawGChannel;
    ulvo::String speedChannel;
    bool useAverageOffset = true;
    bool useGpsTrackMapping = true;
    bool useGpsPosition = true;
    bool gpsErrorRejection = false;
    bool gpsSmoothing = false;
    std::uint32_t gpsSmoothSamples = 5;
    ulvo::String latitudeChannel;
    ulvo::String longitudeChannel;
    ulvo::String gpsValidChannel;
    ulvo::String altitudeChannel;
    double pointReductionDistance = 1.0;
    double pointReductionAngleDeg = 1.0;
    TimeValue timeMin;
    TimeValue timeMax;
    // In lap order.
    std::vector<TrackSegment> segments;
    std::vector<GpsWaypoint> gpsWaypoints;
    double lineWidth = 2.0;
    // Degrees.
    double rotation = 0.0;
    // The points are rebuilt whenever the log data change and are not stored with the project.
    bool alwaysRecalculate = true;
    GpsLapBeacons gpsLapBeacons;
    // Not stored: the unit of the coordinates a KML export writes.
    ulvo::units::UnitID gpsUnits;
    // Not stored: 1 clamped to the ground, 2 relative to the ground, 3 absolute.
    std::int32_t altitudeMode = 1;

    // The keys in stored order; the unit and the altitude mode are not stored.
    void serialize(ulvo::Archive& archive);
    // With "auto calculate" on: empty channel names, the track type, the lap and its time range
    // from the log.
    void applyDefaults(LogFile* logFile);
    // The whole log's or the lap's time range in `logFile`; false, and the range kept, for another
    // mode or a lap the log does not have.
    bool takeTimeRange(LogFile& logFile);

    // Every field that changes the track, doubles by ==; the altitude mode takes no part.
    friend bool operator==(const TrackParams& a, const TrackParams& b);
};

// The stored text of a lap or a mode: digits, "All", "Time", "Selection", "MainLayer", "View",
// "Undefined".
ulvo::String lapOrModeText(std::int32_t lapOrMode);
std::int32_t lapOrModeFromText(const ulvo::String& text);

struct TrackPoint
{
    // Metres from the first point: east, north and up.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Metres along the track; does not decrease along the points.
    double distance = 0.0;
    // Radians clockwise from north.
    double heading = 0.0;
    TimeValue time{0};
    // The raw GPS position: radians, radians, metres.
    double longitude = 0.0;
    double latitude = 0.0;
    double altitude = 0.0;

    friend bool operator==(const TrackPoint&, const TrackPoint&) = default;
};

struct TrackBounds
{
    double minX = 0.0;
    double minY = 0.0;
    double minZ = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double maxZ = 0.0;

    // A NaN coordinate makes its minimum and its maximum NaN.
    void add(double x, double y, double z);
    friend bool operator==(const TrackBounds&, const TrackBounds&) = default;
};

// The point reduction one point at a time, for tracks built sample by sample: each point is
// added once its heading is final, and finish() appends the last one.
class TrackPointReducer
{
public:
    // `tolerance` in metres, `angleDegrees` the heading change that keeps a point.
    TrackPointReducer(double tolerance, double angleDegrees, std::vector<TrackPoint>& kept);

    void add(const TrackPoint& point);
    void finish();

    // A point some of whose fields are worked out only when the reduction reads or keeps it:
    // `Lazy` gives `TrackPoint completed(const TrackPoint&)` and
    // `bool leavesLine(anchor, candidate, line, point, tolerance2)`, which answers as the
    // completed point would. End with finish(lazy, last) of the last point.
    template<class Lazy>
    void add(const TrackPoint& point, Lazy& lazy)
    {
        if (m_count == 0)
        {
            m_anchor = lazy.completed(point);
            m_kept.push_back(m_anchor);
        }
        else if (m_count == 1)
            setCandidate(lazy.completed(point));
        else if (std::abs(m_candidate.heading - m_anchor.heading) > m_angle || leavesLazily(point, lazy))
        {
            m_kept.push_back(m_candidate);
            m_anchor = m_candidate;
            setCandidate(lazy.completed(point));
        }
        ++m_count;
    }
    template<class Lazy>
    void finish(Lazy& lazy, const TrackPoint& last)
    {
        if (m_count > 0)
            m_kept.push_back(lazy.completed(last));
    }

    // The line from an anchor through a candidate as the line tests read it.
    struct Line
    {
        double dx = 0.0;
        double dy = 0.0;
        double dz = 0.0;
        double inverseLength = 0.0;
        bool empty = true;
    };
    static Line lineOf(const TrackPoint& anchor, const TrackPoint& candidate);

    // Whether `point` leaves the line from the anchor through the candidate by more than the
    // squared tolerance; a line of no length decides nothing.
    static bool leavesLine(const TrackPoint& anchor, const TrackPoint& candidate, const TrackPoint& point,
                           double tolerance2);
    // leavesLine's answer for every point whose y is within `yBound` of point.y and whose other
    // fields are point's: 1 leaves, 0 stays, -1 when the bound leaves it open.
    static int leavesLineWithin(const TrackPoint& anchor, const Line& line, const TrackPoint& point,
                                double tolerance2, double yBound);

private:
    double m_tolerance2;
    double m_angle;
    std::vector<TrackPoint>& m_kept;
    TrackPoint m_anchor;
    TrackPoint m_candidate;
    TrackPoint m_last;
    // Of the anchor and the candidate, when not stale.
    Line m_line;
    bool m_lineStale = true;
    std::size_t m_count = 0;

    void setCandidate(const TrackPoint& point)
    {
        m_candidate = point;
        m_lineStale = true;
    }
    template<class Lazy>
    bool leavesLazily(const TrackPoint& point, Lazy& lazy)
    {
        if (m_lineStale)
        {
            m_line = lineOf(m_anchor, m_candidate);
            m_lineStale = false;
        }
        return lazy.leavesLine(m_anchor, m_candidate, m_line, point, m_tolerance2);
    }
};

// Inline: a track build asks it of nearly every fix.
inline int TrackPointReducer::leavesLineWithin(const TrackPoint& anchor, const Line& line,
                                               const TrackPoint& point, double tolerance2, double yBound)
{
    if (line.empty)
        return 0;
    const double ex = point.x - anchor.x, ey = point.y - anchor.y, ez = point.z - anchor.z;
    const double e = std::sqrt(ex * ex + ey * ey + ez * ez);
    // How far the offset from the line can move: twice the y bound (once directly, once through
    // the scale e / d), and the rounding of both evaluations.
    constexpr double u = std::numeric_limits<double>::epsilon();
    const double slack = 2.0 * yBound + 64.0 * u * (e + 1.0);
    // Past this the exact e cannot be 0.
    if (!(e > 2.0 * slack))
        return -1;
    const double f = e * line.inverseLength;
    const double rx = ex - f * line.dx, ry = ey - f * line.dy, rz = ez - f * line.dz;
    const double sq = rx * rx + ry * ry + rz * rz;
    // 2 |r| slack, with |r| at most (r^2 + 1) / 2.
    const double margin = (sq + 1.0) * slack + slack * slack + 16.0 * u * (sq + tolerance2);
    if (sq - margin > tolerance2)
        return 1;
    if (sq + margin < tolerance2)
        return 0;
    return -1;
}

class Track : public ulvo::RCObject
{
public:
    Track() = default;
    // No name and no points; what a calculation starts from.
    explicit Track(const TrackParams& given) : params(given) {}
    // A new track with the other's content.
    Track(const Track& other);
    Track& operator=(const Track& other)
    {
        assign(other);
        return *this;
    }
    // Takes the other's whole content; the count stays.
    void assign(const Track& other);

    LogFile* getSourceLogFile() const { return m_source.get(); }
    // A live file also becomes the source path.
    void setSourceLogFile(LogFile* logFile);
    bool hasPoints() const { return !points.empty(); }
    // The box of the points and the origin, and its width over its height (1 for a flat box).
    void updateBounds();
    // Thins the points to where the line turns or leaves a straight by more than the tolerances.
    void reducePoints();
    // One beacon at the start of each segment.
    void updateLapBeacons();
    // Positions (x longitude, y latitude in radians, z altitude) measured on from the last point,
    // the first of an empty track its origin; repeats and positions that are not on the globe
    // are left out.
    void appendPoints(const std::vector<ulvo::GeoPointZ>& positions);
    double length() const { return points.empty() ? 0.0 : points.back().distance; }

    // Saving or loading; the points only when asked, or when they are not calculated again.
    void serialize(ulvo::Archive& archive, bool withData);
    // A track file always holds its points and says the track is not calculated again. False
    // when the file cannot be written or read, or has no track.
    bool saveToFile(const ulvo::String& path);
    bool loadFromFile(const ulvo::String& path);

    // Name, parameters and custom flag; the points too unless they are calculated again.
    friend bool operator==(const Track& a, const Track& b);

    ulvo::String name;
    TrackParams params;
    // The points were imported rather than calculated from the log.
    bool customData = false;
    std::vector<TrackPoint> points;
    TrackBounds bounds;
    double aspectRatio = 1.0;
    // From GPS positions rather than from speed with yaw or lateral acceleration.
    bool builtFromGps = false;
    std::vector<LapBeacon> lapBeacons;
    ulvo::String statusText;

private:
    ulvo::GuardedPtr<LogFile> m_source;
};

using TrackPtr = ulvo::RCPtr<Track>;

} // namespace ryn
