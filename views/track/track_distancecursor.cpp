/*
 * Steps along a track's points by lap distance and reads off the place reached. advance() alone
 * changes the state, the distance and the index m_current, which position() then uses to
 * interpolate without searching.
 */
#include "track_distancecursor.h"

namespace ryn
{

bool TrackDistanceCursor::advance(double step)
{
    const std::vector<TrackPoint>& points = m_track->points;
    m_distance += step;
    while (m_current < points.size())
    {
        const std::size_t next = m_current + 1;
        // The last point is its own limit. With points at 0, 5 and 10 m, reaching exactly 10
        // leaves m_current at 3 and returns false.
        const double nextDistance = next < points.size() ? points[next].distance : points.back().distance;
        // Strict: a point reached exactly becomes the current one, so equal distances are passed.
        if (m_distance < nextDistance)
            return true;
        m_current = next;
    }
    return false;
}

TrackPosition TrackDistanceCursor::position() const
{
    const std::vector<TrackPoint>& points = m_track->points;
    if (points.empty())
        return TrackPosition();
    if (m_current >= points.size())
        return TrackPosition{points.back().x, points.back().y, points.back().z};
    const TrackPoint& here = points[m_current];
    TrackPosition out{here.x, here.y, here.z};
    if (here.distance < m_distance && m_current + 1 < points.size())
    {
        const TrackPoint& next = points[m_current + 1];
        // After an advance() that returned true, next.distance lies above m_distance, so the
        // divisor is positive.
        const double t = (m_distance - here.distance) / (next.distance - here.distance);
        out.x = here.x + (next.x - here.x) * t;
        out.y = here.y + (next.y - here.y) * t;
        out.z = here.z + (next.z - here.z) * t;
    }
    return out;
}

} // namespace ryn
