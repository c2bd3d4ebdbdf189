/*
 * Turns a projected track into the polygons of a band by sweeping a many-sided pen along its
 * points. The projection is first read into separate runs, and one builder then walks each run,
 * appending to the band's outline, centre points and pieces. Straight enough stretches become
 * sweep pieces and corners become fan pieces, in track order. The entry points differ only in
 * which sides of the centre line they fill.
 */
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

TrackBandPoint offset(const TrackBandVertex& centre, const TrackPenVector& by)
{
    return {centre.x + by.x, centre.y + by.y};
}

TrackPenVector direction(const TrackBandVertex& from, const TrackBandVertex& to)
{
    return {to.x - from.x, to.y - from.y};
}

TrackPenVector unit(TrackPenVector v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Two equal points give a zero vector, which is returned as it is because dividing by its
    // length would produce NaN.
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
        // The first vertex opens a run even when it is not a move-to, so back() below has a run to
        // work on.
        if (agg::is_move_to(command) || runs.empty())
        {
            runs.emplace_back();
        }
        runs.back().push_back({static_cast<float>(x), static_cast<float>(y), distance});
    }
    return runs;
}

// While the direction stays within one pen vertex's edges the pen sweeps a stretch of quads with
// one offset; their union is one polygon. Where it turns, the vertices it passes fan out round the
// corner.
class BandBuilder
{
public:
    BandBuilder(TrackBand& band, float width, bool right, bool left, TaskProgress* stage)
        : m_band(band), m_pen(width), m_right(right), m_left(left), m_stage(stage)
    {
    }

    void build(const std::vector<TrackBandVertex>& points, std::size_t consumedBefore, std::size_t total);

private:
    TrackPenVector rightOffset(std::size_t vertex) const { return m_pen.vertex(vertex).position; }
    TrackPenVector leftOffset(std::size_t vertex) const
    {
        return m_pen.vertex(TrackPen::opposite(vertex)).position;
    }
    void beginSweep(const TrackBandVertex& from)
    {
        // The sweep is known only by its first index in the shared centre list, since earlier
        // pieces and runs have already put their points there.
        m_sweepStart = m_band.centre.size();
        m_band.centre.push_back(from);
    }
    void endSweep();
    void endFan(const TrackBandVertex& corner);
    void endPiece(TrackPenVector axis)
    {
        // A piece stores where its outline and centre points end, and it begins where the previous
        // piece ended. It must therefore be closed after its last point is added and before the
        // next piece adds one.
        m_band.pieces.push_back({m_band.outline.size(), m_band.centre.size(), {axis.x, axis.y}});
    }
    void report(std::size_t done, std::size_t total)
    {
        // Each report climbs the whole task tree; a point is far less than a step of it.
        if (m_stage && (done % 256 == 0 || done == total))
        {
            m_stage->report(done, total);
        }
    }

    TrackBand& m_band;
    TrackPen m_pen;
    bool m_right;
    bool m_left;
    TaskProgress* m_stage;
    // The pen vertex that currently traces the right edge; the left edge uses the opposite vertex,
    // so this one index places both.
    std::size_t m_vertexR = 0;
    std::size_t m_sweepStart = 0;
    // The pen vertices a fan passes, from the one before the corner.
    std::vector<std::size_t> m_fan;
};

void BandBuilder::endSweep()
{
    const TrackPenVector none;
    const TrackPenVector right = rightOffset(m_vertexR);
    const TrackPenVector left = leftOffset(m_vertexR);
    // Out along one edge of the stretch and back along the other.
    const TrackPenVector out = m_right && m_left ? right : none;
    // A two-sided band goes out along the right edge and back along the left. A one-sided band
    // goes out along the centre line itself and back along its one edge.
    const TrackPenVector back = m_right ? (m_left ? left : right) : left;
    const auto& centre = m_band.centre;
    for (std::size_t k = m_sweepStart; k < centre.size(); ++k)
    {
        m_band.outline.push_back(offset(centre[k], out));
    }
    // Going backwards closes the polygon without crossing itself at the ends, and testing before
    // decrementing keeps the unsigned index from wrapping when the sweep starts at 0. The outline
    // gets two points for each centre point.
    for (std::size_t k = centre.size(); k-- > m_sweepStart;)
    {
        m_band.outline.push_back(offset(centre[k], back));
    }
    endPiece(right);
}

void BandBuilder::endFan(const TrackBandVertex& corner)
{
    // Each filled side gets a fan piece of its own: the corner, then the corner offset by every
    // pen vertex passed. The corner is also added as a centre point for each fan, so that the
    // piece has one.
    for (bool right : {true, false})
    {
        if (right ? !m_right : !m_left)
        {
            continue;
        }
        m_band.centre.push_back(corner);
        m_band.outline.push_back({corner.x, corner.y});
        for (std::size_t vertex : m_fan)
        {
            m_band.outline.push_back(offset(corner, right ? rightOffset(vertex) : leftOffset(vertex)));
        }
        endPiece(rightOffset(m_vertexR));
    }
}

void BandBuilder::build(const std::vector<TrackBandVertex>& points, std::size_t consumedBefore,
                        std::size_t total)
{
    // A single point has no direction to align the pen to, so such a run adds nothing.
    if (points.size() < 2)
    {
        return;
    }
    m_vertexR = m_pen.aligned(unit(direction(points[0], points[1])));
    beginSweep(points[0]);
    m_band.centre.push_back(points[1]);
    std::size_t consumed = 2;
    std::size_t corner = 1;
    // A direction that is not finite would turn the pen for ever; a full turn ends any corner.
    std::size_t turns = 0;
    // Each pass either accepts the next point or turns the pen by one vertex. consumed stays equal
    // to corner + 1, so the loop condition also keeps points[corner + 1] in range. Example: three
    // points with a bend that passes two vertices, both sides filled, give a sweep, two fans and a
    // sweep, with outline ends at 4, 8, 12 and 16 and centre ends at 2, 3, 4 and 6.
    while (consumed < points.size())
    {
        const TrackBandVertex& c = points[corner];
        const TrackBandVertex& n = points[corner + 1];
        const TrackPenVector v = direction(c, n);
        if (m_pen.isAligned(m_vertexR, v) || turns >= TrackPen::kVertices)
        {
            // The pen turned at this corner, so the fan is closed and a new sweep starts from the
            // corner. Without a turn the point just lengthens the open sweep.
            if (turns > 0)
            {
                endFan(c);
                beginSweep(c);
            }
            m_band.centre.push_back(n);
            ++corner;
            ++consumed;
            turns = 0;
        }
        else
        {
            if (turns == 0)
            {
                // The sweep must be closed before the pen moves, because endSweep takes both edges
                // from the current vertex. That vertex also starts the fan, joining it to the
                // sweep's edge.
                endSweep();
                m_fan.assign(1, m_vertexR);
            }
            const TrackPenVector normal = m_pen.vertex(m_vertexR).normal;
            const TrackPen::Vertex& current = m_pen.vertex(m_vertexR);
            // The sign of the cross product of the vertex's normal and the new direction tells
            // which way round the pen to step.
            m_vertexR = v.y * normal.x - v.x * normal.y < 0.0f ? current.next : current.previous;
            m_fan.push_back(m_vertexR);
            ++turns;
        }
        report(consumedBefore + consumed, total);
    }
    // The last stretch has no corner after it to close it.
    endSweep();
}

void buildBand(TrackProjection& projection, TrackBand& band, float width, bool right, bool left,
               TaskProgress* stage)
{
    const auto runs = readRuns(projection);
    std::size_t total = 0;
    for (const auto& run : runs)
    {
        // The total spans all runs, so that progress continues from one run to the next instead of
        // starting again.
        total += run.size();
    }
    if (total < 2)
    {
        return;
    }
    band.oneSide = right != left;
    BandBuilder builder(band, width, right, left, stage);
    std::size_t consumed = 0;
    for (const auto& run : runs)
    {
        builder.build(run, consumed, total);
        consumed += run.size();
    }
    // Reading left the projection at its end; it is put back to the start for whoever reads it
    // next.
    projection.rewind();
}

} // namespace

void buildFullBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage)
{
    buildBand(projection, band, width, true, true, stage);
}

void buildLeftHalfBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage)
{
    // The flags are in the order right, left.
    buildBand(projection, band, width, false, true, stage);
}

void buildRightHalfBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage)
{
    buildBand(projection, band, width, true, false, stage);
}

} // namespace ryn
