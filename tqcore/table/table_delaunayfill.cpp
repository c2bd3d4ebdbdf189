/*
 * Fills unknown cells by laying a plane over each triangle of known cells. fill() passes the known
 * points to triangulate(), which grows triangles outward from one starting edge; rasterise() then
 * turns them into a value and a flag per cell, and the flagged cells are written to the model.
 * Triangles and edges refer to points by index, so m_points and m_cells must stay in the same
 * order. Edge sides hold -1 while open, 0 for the outside and a positive number for a triangle.
 */
#include "table_delaunayfill.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>

namespace
{

using Wide = __int128;

int signOf(std::int64_t value)
{
    return (value > 0) - (value < 0);
}

} // namespace

ulvo::String DelaunayFill::name() const
{
    return ulvo::translate(L"Delaunay Triangulation");
}

// The key is the same for both directions: (2, 5) and (5, 2) both give 5 in the upper half and 2
// in the lower. Indices must fit in 32 bits.
std::uint64_t DelaunayFill::edgeKey(std::size_t a, std::size_t b)
{
    const std::uint64_t low = std::min(a, b);
    const std::uint64_t high = std::max(a, b);
    return (high << 32) | low;
}

// Twice the signed area of the triangle, exact in integers: (0,0), (1,0), (0,1) gives 1, the
// reverse order gives -1, and 0 means the three lie on one line.
std::int64_t DelaunayFill::orient(std::size_t a, std::size_t b, std::size_t c) const
{
    const Cell& p = m_cells[a];
    const Cell& q = m_cells[b];
    const Cell& r = m_cells[c];
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// Whether d lies inside the circle through a, b, c (counter-clockwise). On the circle, the
// earliest of the four points decides, as if it were lifted by the largest infinitesimal amount.
bool DelaunayFill::inCircle(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const
{
    const Cell& pd = m_cells[d];
    const auto row = [&pd, this](std::size_t i, Wide& x, Wide& y, Wide& z)
    {
        x = m_cells[i].x - pd.x;
        y = m_cells[i].y - pd.y;
        z = x * x + y * y;
    };
    // The determinant grows with the fourth power of the cell distances, so 64 bits would overflow
    // once distances reach tens of thousands of cells.
    Wide ax, ay, az, bx, by, bz, cx, cy, cz;
    row(a, ax, ay, az);
    row(b, bx, by, bz);
    row(c, cx, cy, cz);
    const Wide det = ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    if (det != 0)
        return det > 0;
    // Grid cells often share a circle. For the square (0,0), (1,0), (0,1) with d = (1,1) the
    // determinant is 0; if a was selected first, orient(d, b, c) is -1, so d counts as outside and
    // the triangle stands. Without one consistent rule, neighbouring triangles could choose
    // crossing diagonals.
    const std::size_t first = std::min({a, b, c, d});
    if (first == d)
        return false;
    if (first == a)
        return signOf(orient(d, b, c)) > 0;
    if (first == b)
        return signOf(orient(a, d, c)) > 0;
    return signOf(orient(a, b, d)) > 0;
}

std::size_t DelaunayFill::addEdge(std::size_t a, std::size_t b, int face)
{
    if (m_edgeCount >= m_edgeCapacity)
        throw TriangulationError(L"updateLeftFace: adj. matrix and edge table mismatch");
    Edge& edge = m_edges[m_edgeCount];
    edge.first = std::min(a, b);
    edge.second = std::max(a, b);
    // The face lies left of the walk from a to b, but edges are stored from the lower to the
    // higher index. Adding (5, 2) with face 7 therefore stores 2 to 5 with 7 on the right.
    edge.leftFace = a < b ? face : -1;
    edge.rightFace = a < b ? -1 : face;
    m_edgeIndex.emplace(edgeKey(a, b), m_edgeCount);
    return m_edgeCount++;
}

void DelaunayFill::closeLeftOf(std::size_t a, std::size_t b, int face)
{
    const auto found = m_edgeIndex.find(edgeKey(a, b));
    if (found == m_edgeIndex.end())
    {
        addEdge(a, b, face);
        return;
    }
    Edge& edge = m_edges[found->second];
    // Walking from the stored first point means the left side; the opposite walk means the right
    // side.
    int& side = edge.first == a ? edge.leftFace : edge.rightFace;
    // A side is closed once. A second face on it would mean overlapping triangles, so the work
    // stops here.
    if (side != -1)
        throw TriangulationError(L"updateLeftFace: attempt to overwrite edge info");
    side = face;
}

void DelaunayFill::closeSide(std::size_t k)
{
    // A copy, since u and v are chosen so that the open side is always to the left of the walk
    // from u to v.
    const Edge edge = m_edges[k];
    const bool left = edge.leftFace == -1;
    const std::size_t u = left ? edge.first : edge.second;
    const std::size_t v = left ? edge.second : edge.first;
    std::size_t p = m_cells.size();
    for (std::size_t q = 0; q < m_cells.size(); ++q)
    {
        // Points on the line or to its right cannot close this side.
        if (q == u || q == v || orient(u, v, q) <= 0)
            continue;
        // One pass is enough: whenever a point lies inside the circle through u, v and the
        // candidate, it becomes the candidate, which leaves a circle with no point inside.
        if (p == m_cells.size() || inCircle(u, v, p, q))
            p = q;
    }
    int& side = left ? m_edges[k].leftFace : m_edges[k].rightFace;
    // No point lies on this side, so the edge is on the outer border. Marking it 0 keeps the main
    // loop from trying it again.
    if (p == m_cells.size())
    {
        side = 0;
        return;
    }
    // Numbers start at 1, as 0 is taken by the outside. The triangle runs u, v, p
    // counter-clockwise, so its other edges are walked v to p and p to u.
    side = ++m_faceCounter;
    closeLeftOf(p, u, m_faceCounter);
    closeLeftOf(v, p, m_faceCounter);
    m_triangles.push_back({u, v, p});
}

void DelaunayFill::triangulate(const std::vector<KnownPoint>& points)
{
    m_points = points;
    m_cells.clear();
    for (const KnownPoint& point : m_points)
        m_cells.push_back({static_cast<std::int64_t>(point.x), static_cast<std::int64_t>(point.y)});
    m_triangles.clear();
    m_edges.clear();
    m_edgeIndex.clear();
    m_edgeCount = 0;
    m_faceCounter = 0;
    const std::size_t n = m_cells.size();
    // Must precede the capacity below, where 3 * n - 6 would wrap for n below 2.
    if (n < 3)
        throw TriangulationError(ulvo::translate(L"Cannot triangulate less than 3 points"));
    // A planar graph on n points has at most 3n - 6 edges. Sizing the table up front also keeps
    // references into it valid while addEdge() adds entries.
    m_edgeCapacity = 3 * n - 6;
    m_edges.resize(m_edgeCapacity);
    std::size_t bestI = 0;
    std::size_t bestJ = 1;
    // The closest pair always belongs to the triangulation, because the circle with that pair as
    // diameter holds no other point. Among equal distances the pair found first stays.
    std::int64_t best = -1;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        for (std::size_t j = i + 1; j < n; ++j)
        {
            const std::int64_t dx = m_cells[j].x - m_cells[i].x;
            const std::int64_t dy = m_cells[j].y - m_cells[i].y;
            const std::int64_t d2 = dx * dx + dy * dy;
            if (best < 0 || d2 < best)
            {
                best = d2;
                bestI = i;
                bestJ = j;
            }
        }
    }
    addEdge(bestI, bestJ, -1);
    // m_edgeCount grows while closeSide() adds edges, so the loop also reaches the new ones. If
    // all points lie on one line, both sides of the first edge become 0 and no triangle results.
    for (std::size_t k = 0; k < m_edgeCount; ++k)
    {
        if (m_edges[k].leftFace == -1)
            closeSide(k);
        if (m_edges[k].rightFace == -1)
            closeSide(k);
    }
}

// Each cell takes the first triangle in list order that holds it, border included.
void DelaunayFill::rasterise(int rows, int columns, std::vector<double>& values,
                             std::vector<char>& computed) const
{
    values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
    computed.assign(values.size(), 0);
    for (const Triangle& t : m_triangles)
    {
        const Cell& a = m_cells[t.a];
        const Cell& b = m_cells[t.b];
        const Cell& c = m_cells[t.c];
        const KnownPoint& pa = m_points[t.a];
        const KnownPoint& pb = m_points[t.b];
        const KnownPoint& pc = m_points[t.c];
        const double mx = pb.x - pa.x, my = pb.y - pa.y, mz = pb.z - pa.z;
        const double nx = pc.x - pa.x, ny = pc.y - pa.y, nz = pc.z - pa.z;
        // Equals orient() of the corners, which closeSide() made positive, so the division below
        // is sound.
        const double denominator = mx * ny - my * nx;
        const std::int64_t left = std::max<std::int64_t>(0, std::min({a.x, b.x, c.x}));
        const std::int64_t right = std::min<std::int64_t>(columns - 1, std::max({a.x, b.x, c.x}));
        const std::int64_t top = std::max<std::int64_t>(0, std::min({a.y, b.y, c.y}));
        const std::int64_t bottom = std::min<std::int64_t>(rows - 1, std::max({a.y, b.y, c.y}));
        for (std::int64_t y = top; y <= bottom; ++y)
        {
            for (std::int64_t x = left; x <= right; ++x)
            {
                // Cells are stored column by column; fill() reads them back with the same formula.
                const std::size_t at = static_cast<std::size_t>(x) * static_cast<std::size_t>(rows) +
                                       static_cast<std::size_t>(y);
                if (computed[at])
                    continue;
                const auto side = [x, y](const Cell& p, const Cell& q)
                { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
                if (side(a, b) < 0 || side(b, c) < 0 || side(c, a) < 0)
                    continue;
                computed[at] = 1;
                // Plane through the corners: with 10 at (0,0), 20 at (2,0) and 30 at (0,2), the
                // cell (1,1) gets 10 - (-20 - 40) / 4 = 25.
                values[at] = pa.z - ((my * nz - mz * ny) * (static_cast<double>(x) - pa.x) +
                                     (mz * nx - mx * nz) * (static_cast<double>(y) - pa.y)) /
                                        denominator;
            }
        }
    }
}

void DelaunayFill::fill(IMetaModel& model, const ulvo::ModelSelection& known)
{
    // Throws for fewer than three points before any cell is written.
    triangulate(collectKnownPoints(model, known));
    const int rows = model.rowCount();
    std::vector<double> values;
    std::vector<char> computed;
    rasterise(rows, model.columnCount(), values, computed);
    fillUnknownCells(model, known,
                     [&](int c, int r, double& v)
                     {
                         const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                                                static_cast<std::size_t>(r);
                         v = values[at];
                         // Cells outside all triangles answer false and keep their content.
                         return computed[at] != 0;
                     });
}
