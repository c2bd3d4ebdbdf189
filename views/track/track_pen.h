#pragma once
// A round pen of 256 vertices: the track band's offsets at each direction of travel, turned
// vertex by vertex round the corners.
#include <array>
#include <cstddef>

namespace ryn
{

struct TrackPenVector
{
    float x = 0.0f;
    float y = 0.0f;
};

class TrackPen
{
public:
    static constexpr std::size_t kVertices = 256;

    struct Vertex
    {
        TrackPenVector position;
        // Unit direction of the edge from the previous vertex.
        TrackPenVector edge;
        // Unit bisector of this vertex's and the next vertex's edge directions.
        TrackPenVector normal;
        std::size_t next = 0;
        std::size_t previous = 0;
    };

    explicit TrackPen(double diameter);

    const Vertex& vertex(std::size_t index) const { return m_vertices[index]; }
    // Whether the vertex's edge and the next vertex's edge bracket the direction.
    bool isAligned(std::size_t index, TrackPenVector direction) const;
    // The first vertex from 0 aligned with the direction; 0 when none is.
    std::size_t aligned(TrackPenVector direction) const;
    static std::size_t opposite(std::size_t index) { return (index + kVertices / 2) % kVertices; }

private:
    std::array<Vertex, kVertices> m_vertices;
};

} // namespace ryn
