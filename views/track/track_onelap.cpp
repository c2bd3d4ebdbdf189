#include "track_onelap.h"

#include "log_file.h"
#include "log_laps.h"

#include <algorithm>
#include <optional>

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

} // namespace

double lapLength(const Track& track)
{
    const double whole = track.length();
    LogFile* source = track.getSourceLogFile();
    if (track.points.size() < 2 || !source)
        return whole;
    const ulvo::RCPtr<LogDataLapInfo> info = source->lapInfo();
    if (!info || info->laps.size() < 3)
        return whole;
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
        return whole;
    const double length =
        distanceAtTime(track.points, fastest->end) - distanceAtTime(track.points, fastest->start);
    return length > 0 ? std::min(length, whole) : whole;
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
