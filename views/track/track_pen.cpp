/*
 * Builds the pen as a ring of points on a circle and finds the vertex that suits a direction by
 * testing the two edges that meet there. Lookups rely on the edges and links set up by the
 * constructor.
 */
#include "track_pen.h"

#include <cmath>

namespace ryn
{

namespace
{

TrackPenVector unit(float x, float y)
{
    float length = std::sqrt(x * x + y * y);
    if (length == 0.0f)
    {
        // A pen of zero diameter has zero edges; they stay zero instead of becoming NaN.
        return {x, y};
    }
    return {x / length, y / length};
}

// Which side of the edge direction the direction lies on.
float side(TrackPenVector direction, TrackPenVector edge)
{
    return direction.y * edge.x - direction.x * edge.y;
}

} // namespace

TrackPen::TrackPen(double diameter)
{
    constexpr double kStep = 0.02454369260617026;
    double radius = diameter / 2.0;
    for (std::size_t k = 0; k < kVertices; ++k)
    {
        Vertex& vertex = m_vertices[k];
        vertex.position = {static_cast<float>(radius * std::cos(k * kStep)),
                           static_cast<float>(radius * std::sin(k * kStep))};
        vertex.next = (k + 1) % kVertices;
        // Adding kVertices first keeps the unsigned index from wrapping: vertex 0 gets 255.
        vertex.previous = (k + kVertices - 1) % kVertices;
    }
    // Separate passes, since vertex 0 needs the position of vertex 255, and vertex 255 needs the
    // edge of vertex 0.
    for (Vertex& vertex : m_vertices)
    {
        const TrackPenVector& from = m_vertices[vertex.previous].position;
        vertex.edge = unit(vertex.position.x - from.x, vertex.position.y - from.y);
    }
    for (Vertex& vertex : m_vertices)
    {
        const TrackPenVector& following = m_vertices[vertex.next].edge;
        vertex.normal = unit(vertex.edge.x + following.x, vertex.edge.y + following.y);
    }
}

bool TrackPen::isAligned(std::size_t index, TrackPenVector direction) const
{
    const Vertex& vertex = m_vertices[index];
    // The accepted direction runs against the edges: vertex 0, at (radius, 0), accepts (0, -1) and
    // rejects (0, 1).
    return side(direction, vertex.edge) <= 0.0f && side(direction, m_vertices[vertex.next].edge) >= 0.0f;
}

std::size_t TrackPen::aligned(TrackPenVector direction) const
{
    for (std::size_t k = 0; k < kVertices; ++k)
    {
        if (isAligned(k, direction))
        {
            return k;
        }
    }
    // A NaN direction ends here; a zero one already matched vertex 0.
    return 0;
}

} // namespace ryn
