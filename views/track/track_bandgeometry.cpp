#include "track_bandgeometry.h"

#include "track_pen.h"
#include "track_projection.h"

#include "log_taskprogress.h"

#include <agg_basics.h>

#include <cmath>
#include <cstddef>

namespace ryn
{

namespace
{

TrackBandVertex offset(const TrackBandVertex& centre, const TrackPenVector& by)
{
    return {centre.x + by.x, centre.y + by.y, centre.distance};
}

TrackPenVector direction(const TrackBandVertex& from, const TrackBandVertex& to)
{
    return {to.x - from.x, to.y - from.y};
}

TrackPenVector unit(TrackPenVector v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length == 0.0f ? v : TrackPenVector{v.x / length, v.y / length};
}

// The drawable runs of the projection: a point that is not finite ends one.
std::vector<std::vector<TrackBandVertex>> readRuns(TrackProjection& projection)
{
    std::vector<std::vector<TrackBandVertex>> runs;
    projection.selectWholeTrack();
    projection.rewind();
    double x = 0.0;
    double y = 0.0;
    double distance = 0.0;
    unsigned command = 0;
    while (!agg::is_stop(command = projection.vertex(&x, &y, &distance)))
    {
        if (agg::is_move_to(command) || runs.empty())
        {
            runs.emplace_back();
        }
        runs.back().push_back({static_cast<float>(x), static_cast<float>(y), distance});
    }
    return runs;
}

class BandBuilder
{
public:
    BandBuilder(TrackBandTriangles& triangles, float width, bool right, bool left, TaskProgress* stage)
        : m_triangles(triangles), m_pen(width), m_right(right), m_left(left), m_stage(stage)
    {
    }

    void build(const std::vector<TrackBandVertex>& points, std::size_t consumedBefore, std::size_t total);

private:
    void emit(const TrackBandVertex& a, const TrackBandVertex& b, const TrackBandVertex& c)
    {
        m_triangles.push_back({a, b, c});
    }
    // Closes the current quad or fan at the corner on each built side.
    void close(const TrackBandVertex& corner);
    void report(std::size_t done, std::size_t total)
    {
        if (m_stage)
        {
            m_stage->report(done, total);
        }
    }

    TrackBandTriangles& m_triangles;
    TrackPen m_pen;
    bool m_right;
    bool m_left;
    TaskProgress* m_stage;
    std::size_t m_vertexR = 0;
    TrackBandVertex m_lastRight;
    TrackBandVertex m_lastLeft;
};

void BandBuilder::close(const TrackBandVertex& corner)
{
    const TrackBandVertex right = offset(corner, m_pen.vertex(m_vertexR).position);
    const TrackBandVertex left = offset(corner, m_pen.vertex(TrackPen::opposite(m_vertexR)).position);
    if (m_right)
    {
        emit(corner, right, m_lastRight);
    }
    if (m_left)
    {
        emit(corner, m_lastLeft, left);
    }
    m_lastRight = right;
    m_lastLeft = left;
}

void BandBuilder::build(const std::vector<TrackBandVertex>& points, std::size_t consumedBefore,
                        std::size_t total)
{
    if (points.size() < 2)
    {
        return;
    }
    const TrackBandVertex& p0 = points[0];
    const TrackBandVertex& p1 = points[1];
    m_vertexR = m_pen.aligned(unit(direction(p0, p1)));
    m_lastRight = offset(p0, m_pen.vertex(m_vertexR).position);
    m_lastLeft = offset(p0, m_pen.vertex(TrackPen::opposite(m_vertexR)).position);
    if (m_right)
    {
        emit(p0, p1, m_lastRight);
    }
    if (m_left)
    {
        emit(p0, m_lastLeft, p1);
    }
    std::size_t consumed = 2;
    std::size_t corner = 1;
    // A direction that is not finite would turn the pen for ever; a full turn ends any corner.
    std::size_t turns = 0;
    while (consumed < points.size())
    {
        const TrackBandVertex& c = points[corner];
        const TrackBandVertex& n = points[corner + 1];
        const TrackPenVector v = direction(c, n);
        close(c);
        if (m_pen.isAligned(m_vertexR, v) || turns >= TrackPen::kVertices)
        {
            if (m_right)
            {
                emit(c, n, m_lastRight);
            }
            if (m_left)
            {
                emit(c, m_lastLeft, n);
            }
            ++corner;
            ++consumed;
            turns = 0;
        }
        else
        {
            const TrackPenVector normal = m_pen.vertex(m_vertexR).normal;
            const TrackPen::Vertex& current = m_pen.vertex(m_vertexR);
            m_vertexR = v.y * normal.x - v.x * normal.y < 0.0f ? current.next : current.previous;
            ++turns;
        }
        report(consumedBefore + consumed, total);
    }
    close(points[corner]);
}

void buildBand(TrackProjection& projection, TrackBandTriangles& triangles, float width, bool right, bool left,
               TaskProgress* stage)
{
    const auto runs = readRuns(projection);
    std::size_t total = 0;
    for (const auto& run : runs)
    {
        total += run.size();
    }
    if (total < 2)
    {
        return;
    }
    triangles.reserve(triangles.size() + 6 * total);
    BandBuilder builder(triangles, width, right, left, stage);
    std::size_t consumed = 0;
    for (const auto& run : runs)
    {
        builder.build(run, consumed, total);
        consumed += run.size();
    }
    projection.rewind();
}

} // namespace

void buildFullBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                   TaskProgress* stage)
{
    buildBand(projection, triangles, width, true, true, stage);
}

void buildLeftHalfBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                       TaskProgress* stage)
{
    buildBand(projection, triangles, width, false, true, stage);
}

void buildRightHalfBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                        TaskProgress* stage)
{
    buildBand(projection, triangles, width, true, false, stage);
}

} // namespace ryn
