#pragma once
// Walks a track's points by lap distance for the segment generator's analysis windows, and gives
// the position at the distance reached, interpolated between the two points around it.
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
    // At distance 0 on the first point. The track must outlive the cursor.
    explicit TrackDistanceCursor(const Track& track) : m_track(&track) {}

    // Moves on by `step` metres; false once past the last point, where the cursor stays.
    bool advance(double step);
    // The last point once the cursor has passed it; the origin on a track without points.
    TrackPosition position() const;
    double distance() const { return m_distance; }

private:
    const Track* m_track;
    // The point at or before the distance; the point count once past the last.
    std::size_t m_current = 0;
    double m_distance = 0.0;
};

} // namespace ryn
