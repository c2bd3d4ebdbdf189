#pragma once
// Walks a track's points by lap distance for the segment generator's analysis windows, and gives
// the position at the distance reached, interpolated between the two points around it. Inline:
// the generator moves three cursors at every step of a long track.
#include "log_track.h"

#include <cstddef>

namespace ryn
{

struct TrackPosition
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class TrackDistanceCursor
{
public:
    // At distance 0 on the first point. The track must outlive the cursor and keep its points
    // while the cursor walks them.
    explicit TrackDistanceCursor(const Track& track)
        : m_points(track.points.data()), m_count(track.points.size())
    {
    }

    // Moves on by `step` metres; false once past the last point, where the cursor stays.
    bool advance(double step);
    // The last point once the cursor has passed it; the origin on a track without points.
    TrackPosition position() const;
    double distance() const { return m_distance; }

private:
    const TrackPoint* m_points;
    std::size_t m_count;
    // The point at or before the distance; the point count once past the last.
    std::size_t m_current = 0;
    double m_distance = 0.0;
};

inline bool TrackDistanceCursor::advance(double step)
{
    m_distance += step;
    while (m_current < m_count)
    {
        const std::size_t next = m_current + 1;
        const double nextDistance = m_points[next < m_count ? next : m_count - 1].distance;
        // Strict: a point reached exactly becomes the current one, so equal distances are passed.
        if (m_distance < nextDistance)
            return true;
        m_current = next;
    }
    return false;
}

inline TrackPosition TrackDistanceCursor::position() const
{
    if (m_count == 0)
        return TrackPosition();
    if (m_current >= m_count)
        return TrackPosition{m_points[m_count - 1].x, m_points[m_count - 1].y, m_points[m_count - 1].z};
    const TrackPoint& here = m_points[m_current];
    TrackPosition out{here.x, here.y, here.z};
    if (here.distance < m_distance && m_current + 1 < m_count)
    {
        const TrackPoint& next = m_points[m_current + 1];
        const double t = (m_distance - here.distance) / (next.distance - here.distance);
        out.x = here.x + (next.x - here.x) * t;
        out.y = here.y + (next.y - here.y) * t;
        out.z = here.z + (next.z - here.z) * t;
    }
    return out;
}

} // namespace ryn
