/*
 * Collects the geometry of a picture in one vertex storage and paints it through AGG. begin_path()
 * records where a path starts and pushes an attribute level, the drawing calls append vertices,
 * and end_path() stores the finished attributes beside that start and pops the level. Rendering
 * walks the stored paths in order and sends each through converter chains that share m_curved and
 * m_transform, so both are set anew for each path. Gradients are looked up by name only at
 * painting time and may therefore be defined after the paths that use them.
 */
#include "ulvo_svgpathrenderer.h"

#include "ulvo_svgexception.h"
#include "ulvo_svgpathtokenizer.h"

#include <agg_bounding_rect.h>
#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace agg::svg
{

namespace
{

// AGG's gradient shapes, with distances held to the gradient's end: pixels far out in gradient
// space would overflow the integer scaling onto the colour table (and squares overflow first).
struct svgGradientX
{
    static int calculate(int x, int, int end) { return std::clamp(x, -end, end); }
};

struct svgGradientCircle
{
    // A point at (3, 4) has distance 5, while (30, 40) with an end of 10 is held to 10.
    static int calculate(int x, int y, int end)
    {
        // The product is formed in double: with x = 50000 the square is 2.5 billion, more than a
        // 32-bit int holds.
        const double distance = std::sqrt(double(x) * x + double(y) * y);
        return distance >= end ? end : int(distance + 0.5);
    }
};

} // namespace

// Links two chains to the same storage. Fills go through curves and then the transform; strokes go
// through curves, the stroker and then the transform, so line widths scale with the picture. Both
// refer to m_transform, and assigning to that member is enough to redirect them.
path_renderer::path_renderer()
    : m_curved(m_storage), m_curvedStroked(m_curved), m_curvedStrokedTrans(m_curvedStroked, m_transform),
      m_curvedTrans(m_curved, m_transform)
{
}

path_renderer::~path_renderer() = default;

void path_renderer::push_attr()
{
    // The new level starts as a copy of the one above it, which is how children inherit; the first
    // level gets the defaults. The conditional yields a temporary copy, so the stack may grow
    // while it is added.
    m_attributeStack.add(m_attributeStack.size() ? m_attributeStack[m_attributeStack.size() - 1]
                                                 : path_attributes());
}

void path_renderer::pop_attr()
{
    if (m_attributeStack.size() == 0)
    {
        // A pop without a matching push is an error of nesting and throws rather than reaching
        // below the stack.
        throw exception("pop_attr : Attribute stack is empty");
    }
    m_attributeStack.remove_last();
}

path_attributes& path_renderer::cur_attr()
{
    if (m_attributeStack.size() == 0)
    {
        throw exception("cur_attr : Attribute stack is empty");
    }
    // The reference is to the level on top and must not be used after that level is popped.
    return m_attributeStack[m_attributeStack.size() - 1];
}

void path_renderer::begin_path()
{
    push_attr();
    const unsigned index = m_storage.start_new_path();
    path_attributes attributes = cur_attr();
    attributes.index = index;
    // This entry mainly keeps the start index; its other values are replaced by end_path() once
    // the path's properties have been read.
    m_attributes.add(attributes);
}

void path_renderer::end_path()
{
    if (m_attributes.size() == 0)
    {
        throw exception("end_path : The path was not begun");
    }
    path_attributes& stored = m_attributes[m_attributes.size() - 1];
    // The level on the stack does not know the index of this path, so it is saved before the whole
    // entry is overwritten and put back afterwards.
    const std::uint32_t index = stored.index;
    stored = cur_attr();
    stored.index = index;
    pop_attr();
}

void path_renderer::relativeOrigin(double& x, double& y, bool acrossClose) const
{
    if (m_storage.total_vertices() == 0)
    {
        return;
    }
    // A new path starts behind a stop command, which is no vertex, so its first relative point is
    // not shifted by the end of the path before.
    double lastX = 0;
    double lastY = 0;
    const unsigned command = m_storage.last_vertex(&lastX, &lastY);
    if (is_vertex(command) ||
        (acrossClose && is_end_poly(command) && is_vertex(m_storage.prev_vertex(&lastX, &lastY))))
    {
        // After a closing command the coordinates are those of the vertex before it, since the
        // command has no position of its own. Only callers that pass acrossClose accept that
        // vertex as origin.
        x += lastX;
        y += lastY;
    }
}

void path_renderer::move_to(double x, double y, bool rel)
{
    if (rel)
    {
        relativeOrigin(x, y, true);
    }
    m_storage.move_to(x, y);
}

void path_renderer::line_to(double x, double y, bool rel)
{
    if (rel)
    {
        relativeOrigin(x, y, false);
    }
    m_storage.line_to(x, y);
}

void path_renderer::hline_to(double x, bool rel)
{
    // Without a vertex there is no y to keep, so the call does nothing.
    if (m_storage.total_vertices() == 0)
    {
        return;
    }
    double y = 0;
    if (rel)
    {
        relativeOrigin(x, y, false);
    }
    // y only serves as the second argument of relativeOrigin(); the height comes from the last
    // vertex. From (3, 7) a relative 5 gives a line to (8, 7).
    m_storage.line_to(x, m_storage.last_y());
}

void path_renderer::vline_to(double y, bool rel)
{
    if (m_storage.total_vertices() == 0)
    {
        return;
    }
    double x = 0;
    if (rel)
    {
        relativeOrigin(x, y, false);
    }
    // The counterpart of hline_to(): x is a filler and the column comes from the last vertex.
    m_storage.line_to(m_storage.last_x(), y);
}

void path_renderer::curve3(double x1, double y1, double x, double y, bool rel)
{
    if (rel)
    {
        // Both points are shifted before anything is stored, so they share one origin. From (10,
        // 10) the relative pairs 5,0 and 10,0 become (15, 10) and (20, 10).
        relativeOrigin(x1, y1, false);
        relativeOrigin(x, y, false);
    }
    m_storage.curve3(x1, y1, x, y);
}

void path_renderer::curve3(double x, double y, bool rel)
{
    if (rel)
    {
        relativeOrigin(x, y, false);
    }
    // Without a control point the storage mirrors the one of the preceding curve.
    m_storage.curve3(x, y);
}

void path_renderer::curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel)
{
    if (rel)
    {
        // The control points count from the start of the curve as the end point does, not from one
        // another.
        relativeOrigin(x1, y1, false);
        relativeOrigin(x2, y2, false);
        relativeOrigin(x, y, false);
    }
    m_storage.curve4(x1, y1, x2, y2, x, y);
}

void path_renderer::curve4(double x2, double y2, double x, double y, bool rel)
{
    if (rel)
    {
        relativeOrigin(x2, y2, false);
        relativeOrigin(x, y, false);
    }
    // Here x2 and y2 are the second control point; the storage derives the first by mirroring the
    // previous one.
    m_storage.curve4(x2, y2, x, y);
}

void path_renderer::arc_to(double rx, double ry, double angle, bool large_arc_flag, bool sweep_flag, double x,
                           double y, bool rel)
{
    if (rel)
    {
        relativeOrigin(x, y, false);
    }
    // The angle arrives in degrees and AGG expects radians: 90 becomes about 1.5708. Only the end
    // point can be relative, as radii are lengths.
    m_storage.arc_to(rx, ry, angle / 180.0 * 3.141592653589793, large_arc_flag, sweep_flag, x, y);
}

void path_renderer::close_subpath()
{
    // The storage adds this command only behind a vertex, so closing twice in a row has no further
    // effect.
    m_storage.end_poly(path_flags_close);
}

void path_renderer::parse_path(path_tokenizer& tok)
{
    char previous = 0;
    // Each round draws one segment. The tokenizer keeps its last command, so further numbers
    // repeat it without a new letter.
    while (tok.next())
    {
        if (tok.last_command() == 0)
        {
            // Numbers before any command are a relative line.
            tok.set_last_command('l');
        }
        const char cmd = tok.last_command();
        // Lower case letters mean coordinates relative to the current point.
        const bool rel = cmd >= 'a' && cmd <= 'z';
        double a[7];
        // For a closing command this number has no meaning and is not used.
        a[0] = tok.last_number();
        switch (cmd)
        {
        case 'M':
        case 'm':
            a[1] = tok.next(cmd);
            if (previous == cmd)
            {
                line_to(a[0], a[1], rel);
            }
            else
            {
                move_to(a[0], a[1], rel);
            }
            // Further pairs after a move are lines: in "M 1 2 3 4" the first pair moves to (1, 2),
            // and the second is read as "L" and draws to (3, 4).
            tok.set_last_command(rel ? 'l' : 'L');
            break;
        case 'L':
        case 'l':
            a[1] = tok.next(cmd);
            line_to(a[0], a[1], rel);
            break;
        case 'H':
        case 'h':
            hline_to(a[0], rel);
            break;
        case 'V':
        case 'v':
            vline_to(a[0], rel);
            break;
        case 'Q':
        case 'q':
            for (int i = 1; i < 4; ++i)
            {
                a[i] = tok.next(cmd);
            }
            curve3(a[0], a[1], a[2], a[3], rel);
            break;
        case 'T':
        case 't':
            a[1] = tok.next(cmd);
            curve3(a[0], a[1], rel);
            break;
        case 'C':
        case 'c':
            for (int i = 1; i < 6; ++i)
            {
                a[i] = tok.next(cmd);
            }
            curve4(a[0], a[1], a[2], a[3], a[4], a[5], rel);
            break;
        case 'S':
        case 's':
            for (int i = 1; i < 4; ++i)
            {
                a[i] = tok.next(cmd);
            }
            curve4(a[0], a[1], a[2], a[3], rel);
            break;
        case 'A':
        case 'a':
            for (int i = 1; i < 7; ++i)
            {
                a[i] = tok.next(cmd);
            }
            // The values are both radii, the rotation, two flags and the end point. In "a 5 5 0 1
            // 0 10 0" the large arc is chosen, the sweep is off, and the end lies 10 to the right.
            arc_to(a[0], a[1], a[2], a[3] != 0.0, a[4] != 0.0, a[5], a[6], rel);
            break;
        case 'Z':
        case 'z':
        {
            double x = 0;
            double y = 0;
            if (m_storage.total_vertices())
            {
                m_storage.last_vertex(&x, &y);
            }
            close_subpath();
            m_storage.move_to(x, y);
            break;
        }
        default:
            throw exception("parse_path: Invalid Command %c", cmd);
        }
        previous = cmd;
    }
}

void path_renderer::StartGradient(gradient::kind_e kind)
{
    if (m_currentGradient)
    {
        std::fprintf(stderr, "path_renderer::StartGradient() - ERROR: previous gradient (%s) not finished!\n",
                     m_currentGradient->id().c_str());
        // Left open it would paint a table that was never built.
        m_currentGradient->finish();
    }
    if (kind == gradient::radial)
    {
        m_gradients.push_back(std::make_unique<radial_gradient>());
    }
    else
    {
        m_gradients.push_back(std::make_unique<linear_gradient>());
    }
    // The list owns the object through a unique_ptr, so this plain pointer stays valid when the
    // list grows.
    m_currentGradient = m_gradients.back().get();
}

void path_renderer::EndGradient()
{
    if (!m_currentGradient)
    {
        std::fprintf(stderr, "path_renderer::EndGradient() - ERROR: no gradient started!\n");
        // An end without a start is reported but does not stop the reading.
        return;
    }
    m_currentGradient->finish();
    // From here on a stop is refused by the parser, and the check at the end of its parse() does
    // not finish the gradient a second time.
    m_currentGradient = nullptr;
}

const gradient* path_renderer::find_gradient(const char* id) const
{
    // With duplicate ids the gradient defined first is returned. One that is still open can be
    // found too, so paint() asks for finished().
    for (const auto& g : m_gradients)
    {
        if (g->id() == id)
        {
            return g.get();
        }
    }
    return nullptr;
}

bool path_renderer::bounding_rect(double& x1, double& y1, double& x2, double& y2) const
{
    // An inverted box, with 1 above 0, makes the final comparison answer false when no vertex is
    // found.
    x1 = y1 = 1.0;
    x2 = y2 = 0.0;
    bool first = true;
    const unsigned total = m_storage.total_vertices();
    for (unsigned i = 0; i < m_attributes.size(); ++i)
    {
        const path_attributes& attributes = m_attributes[i];
        // A path runs from its index to the next stop command; the last path may have none and
        // ends with the storage.
        for (unsigned v = attributes.index; v < total; ++v)
        {
            double x = 0;
            double y = 0;
            const unsigned command = m_storage.vertex(v, &x, &y);
            if (is_stop(command))
            {
                break;
            }
            if (!is_vertex(command))
            {
                // Closing commands have no position, and their coordinates would pull the box
                // towards the origin.
                continue;
            }
            // The stored vertices include curve control points, so the box can be larger than the
            // drawn outline. Line widths are not included.
            attributes.transform.transform(&x, &y);
            if (first)
            {
                x1 = x2 = x;
                y1 = y2 = y;
                first = false;
            }
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
    }
    return x2 >= x1 && y2 >= y1;
}

void path_renderer::render(rasterizer& ras, scanline& sl, rgba_renderer& ren, const trans_affine& mtx,
                           const rect_i& cb, double opacity)
{
    // The two public overloads exist for the two renderer types, so the template itself can stay
    // in this source file.
    renderPaths(ras, sl, ren, mtx, cb, opacity);
}

void path_renderer::render(rasterizer& ras, scanline& sl, rgb_renderer& ren, const trans_affine& mtx,
                           const rect_i& cb, double opacity)
{
    renderPaths(ras, sl, ren, mtx, cb, opacity);
}

template<class BaseRenderer>
void path_renderer::renderPaths(rasterizer& ras, scanline& sl, BaseRenderer& ren, const trans_affine& mtx,
                                const rect_i& cb, double opacity)
{
    // The clip box counts pixels, the rasteriser edges: the last row and column end one further.
    ras.clip_box(cb.x1, cb.y1, cb.x2 + 1, cb.y2 + 1);
    // Later paths are painted over earlier ones, in the order of the document.
    for (unsigned i = 0; i < m_attributes.size(); ++i)
    {
        const path_attributes& attributes = m_attributes[i];
        m_transform = attributes.transform;
        // A point passes through the path's own transform first and then through the caller's
        // matrix.
        m_transform *= mtx;
        const double scale = m_transform.scale();
        // Curves are divided according to their size on the surface: a larger scale gives more and
        // shorter segments.
        m_curved.approximation_scale(scale);
        // Has to be reset for each path, because the stroke of an earlier one may have left 0.2 in
        // the shared converter.
        m_curved.angle_tolerance(0.0);
        if (attributes.fill_flag)
        {
            // Drops the cells of the previous outline, which would otherwise be painted again in
            // this colour.
            ras.reset();
            ras.filling_rule(attributes.even_odd_flag ? fill_even_odd : fill_non_zero);
            ras.add_path(m_curvedTrans, attributes.index);
            paint(ras, sl, ren, attributes.fill_gradient, attributes.fill_color, opacity);
        }
        if (attributes.stroke_flag)
        {
            // The width is in the path's own units, as the transform follows the stroker: 1.5 at a
            // scale of 2 covers 3 pixels.
            m_curvedStroked.width(attributes.stroke_width);
            m_curvedStroked.line_join(attributes.line_join);
            m_curvedStroked.line_cap(attributes.line_cap);
            // Below 1 a miter cannot be drawn at all: AGG would shoot spikes across the picture.
            m_curvedStroked.miter_limit(std::max(1.0, attributes.miter_limit));
            m_curvedStroked.inner_join(inner_round);
            m_curvedStroked.approximation_scale(scale);
            // Cusps only show on lines wider than a pixel.
            if (attributes.stroke_width * scale > 1.0)
            {
                // A width of 0.5 at a scale of 2 is exactly 1 pixel and keeps the tolerance of 0;
                // a width of 0.6 gets the finer division at sharp turns.
                m_curved.angle_tolerance(0.2);
            }
            ras.reset();
            // The outline of a stroke can overlap itself, and the even-odd rule would cut holes
            // there.
            ras.filling_rule(fill_non_zero);
            ras.add_path(m_curvedStrokedTrans, attributes.index);
            paint(ras, sl, ren, attributes.stroke_gradient, attributes.stroke_color, opacity);
        }
    }
    // The rasteriser belongs to the caller's surface, whose own drawing fills non-zero.
    ras.filling_rule(fill_non_zero);
}

template<class BaseRenderer>
void path_renderer::paint(rasterizer& ras, scanline& sl, BaseRenderer& ren, const char* gradientName,
                          rgba8 colour, double opacity)
{
    if (gradientName[0] == '\0')
    {
        // The colour is a copy, so the stored attributes keep their own opacity for the next
        // rendering. A colour at one half painted at one half comes out at about a quarter.
        colour.opacity(colour.opacity() * opacity);
        render_scanlines_aa_solid(ras, sl, ren, colour);
        return;
    }
    const gradient* g = find_gradient(gradientName);
    if (!g || !g->finished())
    {
        // A name that leads to no finished gradient paints nothing; there is no fallback to the
        // plain colour.
        return;
    }
    const gradient* colours = g;
    if (g->stop_count() == 0)
    {
        const std::string* link = g->attribute("xlink:href");
        // The link reads like "#base", and the step by one skips the "#". Being non-empty, the
        // text has at least that one character to skip.
        colours = link && !link->empty() ? find_gradient(link->c_str() + 1) : nullptr;
    }
    if (colours && colours->has_colors())
    {
        // The shape and transform stay those of the named gradient even when the colours come from
        // the linked one.
        paintGradient(ras, sl, ren, *g, colours->colors());
    }
}

template<class BaseRenderer>
void path_renderer::paintGradient(rasterizer& ras, scanline& sl, BaseRenderer& ren, const gradient& g,
                                  const gradient::color_profile& colours)
{
    trans_affine toGradient = g.transform();
    // At first this leads from gradient space through the path's transform and the caller's matrix
    // to pixels. The span generator needs the opposite way, hence the inversion below.
    toGradient *= m_transform;
    if (!std::isnormal(toGradient.determinant()))
    {
        // A gradient collapsed to a point or a line has no direction: its last colour covers all.
        render_scanlines_aa_solid(ras, sl, ren, colours[gradient::color_profile::size() - 1]);
        return;
    }
    // Reached only with a normal determinant, so the division by it is defined; zero, infinite and
    // NaN values have been dealt with above.
    toGradient.invert();
    using interpolator = span_interpolator_linear<>;
    interpolator spans(toGradient);
    span_allocator<rgba8> allocator;
    // The radial colour table begins at the centre and ends 128 units out, so distance 64 is half
    // way. The linear one runs along x from -128 to 128, which puts its middle at 0.
    if (g.kind() == gradient::radial)
    {
        svgGradientCircle shape;
        span_gradient<rgba8, interpolator, svgGradientCircle, const gradient::color_profile> generator(
            spans, shape, colours, 0.0, 128.0);
        render_scanlines_aa(ras, sl, ren, allocator, generator);
    }
    else
    {
        gradient_x shape;
        span_gradient<rgba8, interpolator, gradient_x, const gradient::color_profile> generator(
            spans, shape, colours, -128.0, 128.0);
        render_scanlines_aa(ras, sl, ren, allocator, generator);
    }
}

} // namespace agg::svg
