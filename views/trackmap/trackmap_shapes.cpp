/*
 * Turns ellipses, arcs, lines and five-point polygons into AGG vertex sources and has a surface
 * fill or stroke them in one colour. Each public function builds its source on the stack and
 * passes it on by reference, through a stroke and a transform where these are wanted. The two
 * source classes follow AGG's protocol: rewind(), then vertex() until it returns a stop command.
 */
#include "trackmap_shapes.h"

#include "ulvo_agggradients.h"

#include <agg_arc.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>

namespace ryn
{

namespace
{

// Move to the first point, line to the second, stop.
class LineSource
{
public:
    LineSource(double x1, double y1, double x2, double y2) : m_points{{{x1, y1}, {x2, y2}}} {}

    // There is one path, so its id is ignored; going back to 0 lets the same source be read more
    // than once.
    void rewind(unsigned) { m_index = 0; }
    unsigned vertex(double* x, double* y)
    {
        if (m_index >= m_points.size())
            return agg::path_cmd_stop;
        *x = m_points[m_index].x;
        *y = m_points[m_index].y;
        // The comparison sees the index before the increment: 0 gives the move, 1 the line.
        return m_index++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    }

private:
    std::array<agg::point_d, 2> m_points;
    std::size_t m_index = 0;
};

// Point 0, lines to points 1 to 4 and back to point 0, end of polygon.
class PolygonSource
{
public:
    explicit PolygonSource(const std::array<agg::point_d, 5>& points) : m_points(points) {}

    void rewind(unsigned) { m_index = 0; }
    unsigned vertex(double* x, double* y)
    {
        // `>` and not `>=`, to leave room for the closing step: indexes 0 to 4 are the corners, 5
        // closes the polygon and moves on to 6, and 6 stops.
        if (m_index > m_points.size())
            return agg::path_cmd_stop;
        if (m_index == m_points.size())
        {
            ++m_index;
            // The close flag supplies the edge from point 4 back to point 0; the command carries
            // no coordinates, so x and y stay untouched.
            return static_cast<unsigned>(agg::path_cmd_end_poly) | agg::path_flags_close;
        }
        const agg::point_d& point = m_points[m_index];
        *x = point.x;
        *y = point.y;
        return m_index++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
    }

private:
    std::array<agg::point_d, 5> m_points;
    std::size_t m_index = 0;
};

// No step count is given, so AGG derives one from the radii as they are before any transform.
agg::ellipse aggEllipse(const TrackEllipse& ellipse)
{
    return agg::ellipse(ellipse.cx, ellipse.cy, ellipse.rx, ellipse.ry);
}

agg::arc aggArc(const TrackArc& arc)
{
    const TrackEllipse& e = arc.ellipse;
    return agg::arc(e.cx, e.cy, e.rx, e.ry, arc.start, arc.end, arc.ccw);
}

// The adaptor keeps references to the shape and the matrix, so both must outlive the call, as the
// callers' locals do.
template<class VertexSource>
void fillTransformed(AggSurface& surface, VertexSource& shape, const agg::rgba8& colour,
                     const agg::trans_affine& transform)
{
    agg::conv_transform<VertexSource, const agg::trans_affine> transformed(shape, transform);
    surface.fillSolid(transformed, colour);
}

// The width is in the shape's own units, since the matrix also acts on the outline: a width of 3
// under a scale of 2 comes out 6 wide.
template<class VertexSource>
void strokeTransformed(AggSurface& surface, VertexSource& shape, double width, const agg::rgba8& colour,
                       const agg::trans_affine& transform)
{
    // The stroke generator quietly drops non-finite vertices, so the shape is checked itself.
    if (!AggSurface::drawableShape(shape))
        return;
    agg::conv_stroke<VertexSource> stroke(shape);
    stroke.width(width);
    fillTransformed(surface, stroke, colour, transform);
}

} // namespace

void strokeEllipse(AggSurface& surface, const TrackEllipse& ellipse, double width, const agg::rgba8& colour)
{
    agg::ellipse shape = aggEllipse(ellipse);
    ulvo::gui::strokeSolid(surface, shape, width, colour);
}

void strokeEllipse(AggSurface& surface, const TrackEllipse& ellipse, double width, const agg::rgba8& colour,
                   const agg::trans_affine& transform)
{
    agg::ellipse shape = aggEllipse(ellipse);
    strokeTransformed(surface, shape, width, colour, transform);
}

void fillEllipse(AggSurface& surface, const TrackEllipse& ellipse, const agg::rgba8& colour)
{
    agg::ellipse shape = aggEllipse(ellipse);
    surface.fillSolid(shape, colour);
}

void fillEllipse(AggSurface& surface, const TrackEllipse& ellipse, const agg::rgba8& colour,
                 const agg::trans_affine& transform)
{
    agg::ellipse shape = aggEllipse(ellipse);
    fillTransformed(surface, shape, colour, transform);
}

// The arc source yields an open run of vertices; filling joins the last to the first.
void fillArc(AggSurface& surface, const TrackArc& arc, const agg::rgba8& colour,
             const agg::trans_affine& transform)
{
    agg::arc shape = aggArc(arc);
    fillTransformed(surface, shape, colour, transform);
}

void strokeArc(AggSurface& surface, const TrackArc& arc, double width, const agg::rgba8& colour,
               const agg::trans_affine& transform)
{
    agg::arc shape = aggArc(arc);
    strokeTransformed(surface, shape, width, colour, transform);
}

void strokeLine(AggSurface& surface, double x1, double y1, double x2, double y2, double width,
                const agg::rgba8& colour, const agg::trans_affine& transform)
{
    LineSource shape(x1, y1, x2, y2);
    strokeTransformed(surface, shape, width, colour, transform);
}

void fillPolygon(AggSurface& surface, const std::array<agg::point_d, 5>& points, const agg::rgba8& colour)
{
    PolygonSource shape(points);
    surface.fillSolid(shape, colour);
}

} // namespace ryn
