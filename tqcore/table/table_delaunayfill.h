#pragma once
// Planar interpolation inside the triangles of a Delaunay triangulation of the known cells. The
// triangulation works on the exact integer cell positions; points on one circle are resolved as
// if the earlier selected ones lay slightly higher on the lifting paraboloid, so ties follow the
// selection order and the result is always a triangulation.
#include "table_fill.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DelaunayFill : public IFillMethod
{
public:
    ulvo::String name() const override;
    void fill(IMetaModel& model, const ulvo::ModelSelection& known) override;

    struct Edge
    {
        std::size_t first = 0;
        std::size_t second = 0;
        int leftFace = -1;
        int rightFace = -1;
    };
    struct Triangle
    {
        std::size_t a = 0;
        std::size_t b = 0;
        std::size_t c = 0;
    };

    // Throws TriangulationError below three distinct points.
    void triangulate(const std::vector<KnownPoint>& points);
    const std::vector<KnownPoint>& points() const { return m_points; }
    const std::vector<Triangle>& triangles() const { return m_triangles; }

private:
    struct Cell
    {
        std::int64_t x = 0;
        std::int64_t y = 0;
    };

    void closeSide(std::size_t k);
    std::size_t findOrAdd(std::size_t a, std::size_t b, int face, bool& added);
    void closeLeftOf(std::size_t a, std::size_t b, int face);
    std::size_t addEdge(std::size_t a, std::size_t b, int face);
    bool inCircle(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const;
    std::int64_t orient(std::size_t a, std::size_t b, std::size_t c) const;
    static std::uint64_t edgeKey(std::size_t a, std::size_t b);
    void rasterise(int rows, int columns, std::vector<double>& values, std::vector<char>& computed) const;

    std::vector<KnownPoint> m_points;
    std::vector<Cell> m_cells;
    std::size_t m_edgeCapacity = 0;
    std::size_t m_edgeCount = 0;
    std::vector<Edge> m_edges;
    std::unordered_map<std::uint64_t, std::size_t> m_edgeIndex;
    std::vector<Triangle> m_triangles;
    int m_faceCounter = 0;
};
