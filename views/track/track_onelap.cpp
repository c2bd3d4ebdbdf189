#include "track_onelap.h"

#include "log_file.h"
#include "log_laps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace ryn
{
namespace
{

// Linear between the points around the time; the points are in time order.
double distanceAtTime(const std::vector<TrackPoint>& points, std::int64_t time)
{
    const auto after =
        std::upper_bound(points.begin(), points.end(), time,
                         [](std::int64_t t, const TrackPoint& p) { return t < p.time.count(); });
    if (after == points.begin())
        return points.front().distance;
    if (after == points.end())
        return points.back().distance;
    const TrackPoint& a = *(after - 1);
    const double span = double(after->time.count() - a.time.count());
    return span > 0 ? a.distance + (after->distance - a.distance) * double(time - a.time.count()) / span
                    : a.distance;
}

TrackPoint pointAtDistance(const TrackPoint& a, const TrackPoint& b, double distance)
{
    const double f = (distance - a.distance) / (b.distance - a.distance);
    const auto between = [f](double from, double to) { return from + (to - from) * f; };
    TrackPoint point = a;
    point.x = between(a.x, b.x);
    point.y = between(a.y, b.y);
    point.z = between(a.z, b.z);
    point.distance = distance;
    point.time = TimeValue(a.time.count() + std::int64_t(double(b.time.count() - a.time.count()) * f));
    point.longitude = between(a.longitude, b.longitude);
    point.latitude = between(a.latitude, b.latitude);
    point.altitude = between(a.altitude, b.altitude);
    return point;
}

std::optional<double> fastestLapLength(const Track& track)
{
    LogFile* source = track.getSourceLogFile();
    const ulvo::RCPtr<LogDataLapInfo> info = source ? source->lapInfo() : ulvo::RCPtr<LogDataLapInfo>();
    if (!info || info->laps.size() < 3)
        return std::nullopt;
    const std::int64_t first = track.points.front().time.count();
    const std::int64_t last = track.points.back().time.count();
    const LapRecord* fastest = nullptr;
    for (std::size_t lap = 1; lap + 1 < info->laps.size(); ++lap)
    {
        const LapRecord& record = info->laps[lap];
        const std::int64_t time = record.end - record.start;
        if (record.start >= first && record.end <= last && time > 0 &&
            (!fastest || time < fastest->end - fastest->start))
            fastest = &record;
    }
    if (!fastest)
        return std::nullopt;
    const double length =
        distanceAtTime(track.points, fastest->end) - distanceAtTime(track.points, fastest->start);
    return length > 0 ? std::optional(length) : std::nullopt;
}

// Metres the car must get from the start before a return counts, how close it must pass the
// start again, and how far ahead a direction is taken.
constexpr double kLeaveRadius = 50.0;
constexpr double kReturnRadius = 15.0;
constexpr double kDirectionReach = 5.0;

// The unit vector from the point towards the first one kDirectionReach further along; none at
// the end of the track.
std::optional<std::pair<double, double>> directionAt(const std::vector<TrackPoint>& points, std::size_t at)
{
    for (std::size_t next = at + 1; next < points.size(); ++next)
    {
        if (points[next].distance - points[at].distance < kDirectionReach)
            continue;
        const double dx = points[next].x - points[at].x;
        const double dy = points[next].y - points[at].y;
        const double length = std::hypot(dx, dy);
        if (length > 0)
            return std::pair(dx / length, dy / length);
    }
    return std::nullopt;
}

// A circuit driven round more than once with no laps in its log: the distance at which the
// track first passes its start again the way it left it (a hairpin near the start passes the
// other way).
std::optional<double> returnToStartLength(const std::vector<TrackPoint>& points)
{
    const TrackPoint& start = points.front();
    const auto startDirection = directionAt(points, 0);
    if (!startDirection)
        return std::nullopt;
    const auto gapAt = [&](std::size_t i)
    { return std::hypot(points[i].x - start.x, points[i].y - start.y); };
    // The closest point of a pass is taken once the pass is over, or at the track's end.
    const auto passLength = [&](std::size_t closest) -> std::optional<double>
    {
        const auto direction = directionAt(points, closest);
        if (!direction ||
            direction->first * startDirection->first + direction->second * startDirection->second <
                std::cos(std::numbers::pi / 4))
            return std::nullopt;
        // Where the pass is level with the start, between two points.
        return points[closest].distance + (start.x - points[closest].x) * direction->first +
               (start.y - points[closest].y) * direction->second;
    };
    constexpr std::size_t kNoPass = 0;
    bool left = false;
    std::size_t closest = kNoPass;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const double gap = gapAt(i);
        if (!left)
        {
            left = gap > kLeaveRadius;
            continue;
        }
        if (gap < kReturnRadius)
        {
            if (closest == kNoPass || gap < gapAt(closest))
                closest = i;
            continue;
        }
        if (closest != kNoPass)
        {
            if (const std::optional<double> length = passLength(closest))
                return length;
            closest = kNoPass;
        }
    }
    return closest != kNoPass ? passLength(closest) : std::nullopt;
}

} // namespace

double lapLength(const Track& track)
{
    const double whole = track.length();
    if (track.points.size() < 2)
        return whole;
    std::optional<double> length = fastestLapLength(track);
    if (!length)
        length = returnToStartLength(track.points);
    return length && *length > 0 ? std::min(*length, whole) : whole;
}

Track oneLap(const Track& track)
{
    Track lap(track);
    const double length = lapLength(track);
    std::vector<TrackPoint>& points = lap.points;
    const auto beyond = std::find_if(points.begin(), points.end(),
                                     [length](const TrackPoint& p) { return p.distance > length; });
    if (beyond == points.end() || beyond == points.begin())
        return lap;
    const TrackPoint& before = *(beyond - 1);
    const std::optional<TrackPoint> end =
        before.distance < length ? std::optional(pointAtDistance(before, *beyond, length)) : std::nullopt;
    points.erase(beyond, points.end());
    if (end)
        points.push_back(*end);
    lap.updateBounds();
    return lap;
}

} // namespace ryn
