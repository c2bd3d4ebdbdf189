/*
 * Turns a track's points into a line in normalised coordinates, and answers which lap distance
 * lies under a position and where a distance lies. The order matters: the track is set,
 * rebuildPoints copies its points, and updateScale measures that copy. After a selection, rewind
 * picks the start index and vertex hands out points until path_cmd_stop. The index and line flags
 * live in the object, so only one walk can run at a time. fitTransform gives the step to pixels
 * separately, so zoom and pan leave the points alone.
 */
#include "track_projection.h"

#include <agg_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ryn
{

bool isDrawable(const TrackPoint& point)
{
    // The height and heading are not tested, as the line drawn in the plane uses neither.
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.distance);
}

void TrackProjection::rebuildPoints()
{
    m_points.clear();
    if (!m_track)
    {
        return;
    }
    m_points.reserve(m_track->points.size());
    for (const TrackPoint& point : m_track->points)
    {
        // The lap distance is not compared, so a run of equal positions keeps the distance of its
        // first point. A NaN coordinate equals nothing, not even itself, so such points stay in
        // and still break the line.
        const bool duplicate = !m_points.empty() && m_points.back().x == point.x &&
                               m_points.back().y == point.y && m_points.back().z == point.z;
        if (!duplicate)
        {
            m_points.push_back(point);
        }
    }
}

void TrackProjection::updateScale()
{
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const TrackPoint& point : m_points)
    {
        if (isDrawable(point))
        {
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
    }
    // Without a drawable point the minimum is still +infinity and the maximum -infinity. The zero
    // scale then maps every finite position to 0.
    if (!(minX <= maxX))
    {
        m_scaleX = m_scaleY = m_centreX = m_centreY = 0.0;
        return;
    }
    // A box of 400 by 200 gives a scale of 1/400 for both axes, so x runs from -0.5 to 0.5 and y
    // from -0.25 to 0.25.
    const double longer = std::max(maxX - minX, maxY - minY);
    // A single point, or all on one spot, keeps its size rather than dividing by zero.
    m_scaleX = m_scaleY = longer > 0.0 ? 1.0 / longer : 1.0;
    m_centreX = minX + (maxX - minX) / 2.0;
    m_centreY = minY + (maxY - minY) / 2.0;
}

double TrackProjection::lapLength() const
{
    return m_points.empty() ? 0.0 : m_points.back().distance;
}

void TrackProjection::setMargins(double x, double y)
{
    m_marginX = x;
    m_marginY = y;
}

void TrackProjection::setDrawingArea(double width, double height)
{
    m_drawingWidth = width;
    m_drawingHeight = height;
}

void TrackProjection::selectRange(double from, double to)
{
    m_selection = kDistanceRange;
    m_from = from;
    m_to = to;
}

void TrackProjection::selectSegment(int segment)
{
    // The limits are looked up only in rewind, which therefore has to run before vertex delivers
    // the segment.
    m_selection = segment;
}

agg::trans_affine TrackProjection::fitTransform(int x, int y, int width, int height, double zoom, double panX,
                                                double panY, bool rotate) const
{
    // One pixel less than the shorter side, so that both ends fall on pixels: 101 pixels give a
    // scale of 100 round centre 50, and -0.5 to 0.5 lands on 0 to 100.
    double size = std::min(width, height);
    if (size > 1.0)
    {
        size -= 1.0;
    }
    double c = 1.0;
    double s = 0.0;
    if (rotate && m_track)
    {
        const double angle = m_track->params.rotation * agg::pi / 180.0;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    const double scale = zoom * size;
    // The pan is added after the rotation and so moves along the screen's axes, whatever the
    // track's angle. With y downwards, a positive angle turns the track clockwise.
    return agg::trans_affine(c * scale, s * scale, -s * scale, c * scale, width / 2 + x + panX * scale,
                             height / 2 + y + panY * scale);
}

agg::trans_affine TrackProjection::fitTransform(double zoom, double panX, double panY, bool rotate) const
{
    return fitTransform(static_cast<int>(m_marginX), static_cast<int>(m_marginY),
                        static_cast<int>(m_drawingWidth), static_cast<int>(m_drawingHeight), zoom, panX, panY,
                        rotate);
}

std::size_t TrackProjection::firstIndexFrom(double from) const
{
    // By hand: a NaN distance would break the ordering std::lower_bound relies on.
    std::size_t low = 0;
    std::size_t high = m_points.size();
    while (low < high)
    {
        const std::size_t middle = low + (high - low) / 2;
        if (m_points[middle].distance < from)
        {
            low = middle + 1;
        }
        else
        {
            high = middle;
        }
    }
    // One step back, so that vertex has a point before the range to interpolate from. With
    // distances 0, 10, 20, 30 and from = 15 the search ends at index 2 and the result is 1.
    return low > 0 ? low - 1 : low;
}

void TrackProjection::rewind(unsigned)
{
    m_index = 0;
    m_startLine = true;
    m_ended = false;
    if (m_selection >= 0)
    {
        const std::vector<TrackSegment> none;
        const auto& segments = m_track ? m_track->params.segments : none;
        const auto k = static_cast<std::size_t>(m_selection);
        // A segment ends where the next one starts, and the last one at the end of the lap: starts
        // of 0, 500 and 1200 make segment 1 run from 500 to 1200.
        m_from = k < segments.size() ? segments[k].startDistance : 0.0;
        m_to = k + 1 < segments.size()
                   ? segments[k + 1].startDistance
                   : (m_track && m_track->hasPoints() ? m_track->points.back().distance : 0.0);
    }
    if (m_selection != kWholeTrack)
    {
        m_index = firstIndexFrom(m_from);
    }
}

unsigned TrackProjection::emit(const TrackPoint& point, double* x, double* y, double* distance)
{
    *x = normalisedX(point.x);
    *y = normalisedY(point.y);
    if (distance)
    {
        *distance = point.distance;
    }
    const unsigned command = m_startLine ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    m_startLine = false;
    return command;
}

unsigned TrackProjection::emitBetween(const TrackPoint& a, const TrackPoint& b, double at, double* x,
                                      double* y, double* distance)
{
    // The two distances must differ, which both callers check before the division. From 100 to
    // 110, a cut at 104 gives t = 0.4.
    const double t = (at - a.distance) / (b.distance - a.distance);
    TrackPoint between = a;
    between.x = a.x + t * (b.x - a.x);
    between.y = a.y + t * (b.y - a.y);
    between.distance = at;
    return emit(between, x, y, distance);
}

// For the range 15 to 25 over points at 0, 10, 20 and 30, the calls return a move to 15, lines to
// 20 and 25, then stop.
unsigned TrackProjection::vertex(double* x, double* y, double* distance)
{
    while (!m_ended && m_index < m_points.size())
    {
        const std::size_t i = m_index++;
        const TrackPoint& point = m_points[i];
        if (!isDrawable(point))
        {
            m_startLine = true;
            continue;
        }
        if (m_selection == kWholeTrack)
        {
            return emit(point, x, y, distance);
        }
        if (point.distance < m_from)
        {
            // Whatever was emitted before the range must not be joined to this point.
            m_startLine = true;
            const bool next = i + 1 < m_points.size() && isDrawable(m_points[i + 1]) &&
                              m_points[i + 1].distance != point.distance;
            return next ? emitBetween(point, m_points[i + 1], m_from, x, y, distance)
                        : emit(point, x, y, distance);
        }
        if (point.distance <= m_to)
        {
            return emit(point, x, y, distance);
        }
        // Set before returning, so that the call after the closing cut point gives stop.
        m_ended = true;
        // A clear m_startLine means the previous point was emitted and is therefore finite. If
        // that point lies exactly on m_to, the line already ends there and needs no cut.
        const bool previous = i > 0 && !m_startLine && m_points[i - 1].distance < m_to &&
                              m_points[i - 1].distance != point.distance;
        if (previous)
        {
            return emitBetween(m_points[i - 1], point, m_to, x, y, distance);
        }
    }
    return agg::path_cmd_stop;
}

std::ptrdiff_t TrackProjection::nearestPoint(double x, double y) const
{
    std::ptrdiff_t best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_points.size(); ++i)
    {
        // Squared distances suffice for the comparison. A position that is not finite never
        // compares as less, so it cannot be chosen.
        const double dx = normalisedX(m_points[i].x) - x;
        const double dy = normalisedY(m_points[i].y) - y;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = std::ptrdiff_t(i);
        }
    }
    return best;
}

bool TrackProjection::distanceAt(double x, double y, double& distance) const
{
    const std::ptrdiff_t i = nearestPoint(x, y);
    if (i < 0)
        return false;
    const std::size_t n = m_points.size();
    const TrackPoint& c = m_points[std::size_t(i)];
    const TrackPoint& p = m_points[i == 0 ? n - 1 : std::size_t(i) - 1];
    const TrackPoint& q = m_points[std::size_t(i) + 1 == n ? 0 : std::size_t(i) + 1];
    const double cx = normalisedX(c.x), cy = normalisedY(c.y);
    // The share of the way from C towards a neighbour that the position lies along.
    auto towards = [&](const TrackPoint& other, double& result)
    {
        // The length can be 0 even without consecutive duplicates: points may differ in height
        // only, and a single point is its own neighbour.
        const double ux = normalisedX(other.x) - cx, uy = normalisedY(other.y) - cy;
        const double length = std::hypot(ux, uy);
        if (length == 0.0)
            return false;
        const double r = ((x - cx) * ux + (y - cy) * uy) / length;
        if (r <= 0.0)
            return false;
        // Beyond the neighbour the result stops at the neighbour's distance. With C at 100 and the
        // other at 120, a quarter of the way gives 105.
        const double f = r / length;
        result = f > 1.0 ? other.distance : c.distance + f * (other.distance - c.distance);
        return true;
    };
    // In a bend the position can lie towards both neighbours; the earlier point is then preferred.
    if (!towards(p, distance) && !towards(q, distance))
        distance = c.distance;
    return true;
}

bool TrackProjection::positionAt(double distance, double& x, double& y, double& heading) const
{
    std::size_t after = 0;
    // The negated test also steps over NaN distances, which a plain <= would stop at.
    while (after < m_points.size() && !(m_points[after].distance > distance))
        ++after;
    if (after == m_points.size())
        return false;
    const std::size_t a = after == 0 ? 0 : after - 1;
    const TrackPoint& pa = m_points[a];
    const TrackPoint& pb = m_points[std::min(a + 1, m_points.size() - 1)];
    double px = pa.x, py = pa.y;
    // Before the first point's distance the position stays on that point. For 14 between points at
    // 10 and 20, f is 0.4.
    if (distance > pa.distance && pa.distance < pb.distance)
    {
        const double f = (distance - pa.distance) / (pb.distance - pa.distance);
        px += f * (pb.x - pa.x);
        py += f * (pb.y - pa.y);
    }
    x = normalisedX(px);
    y = normalisedY(py);
    heading = pa.heading;
    return true;
}

} // namespace ryn
