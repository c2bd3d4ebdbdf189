/*
 * Draws anti-aliased line steps one pixel column wide by replaying spans recorded once from AGG's
 * outline interpolator. setWidth() picks the table for a line width, and draw() uses the table
 * picked last: it finds the shape by direction and row count, has record() fill it on first use,
 * and blends its spans at the pixel where the step starts. For a step that does not fit the
 * pattern draw() answers false with nothing drawn, and the caller has to draw it another way.
 */
#include "tracegraph_columnsteps.h"

#include <agg_rasterizer_outline_aa.h>

#include <cstdlib>

namespace ryn
{

// Stands in for the renderer under the outline renderer's interpolator: takes the spans it would
// blend, with their covers.
class ColumnSteps::Recorder
{
public:
    using color_type = StrokeLineRenderer::color_type;

    Recorder(const StrokeLineRenderer& renderer, Table& table) : m_renderer(renderer), m_table(table) {}

    int cover(int distance) const { return m_renderer.cover(distance); }
    int subpixel_width() const { return m_renderer.subpixel_width(); }
    void blend_solid_hspan(int x, int y, unsigned length, const agg::int8u* covers)
    {
        add(x, y, length, covers, false);
    }
    void blend_solid_vspan(int x, int y, unsigned length, const agg::int8u* covers)
    {
        add(x, y, length, covers, true);
    }

private:
    void add(int x, int y, unsigned length, const agg::int8u* covers, bool vertical)
    {
        // The covers are referred to by index, since the vector may move its storage as it grows.
        // The length is kept in 8 bits, so a span must not exceed 255 pixels.
        m_table.spans.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                 static_cast<std::uint8_t>(length), vertical,
                                 static_cast<std::uint32_t>(m_table.covers.size())});
        m_table.covers.insert(m_table.covers.end(), covers, covers + length);
    }

    const StrokeLineRenderer& m_renderer;
    Table& m_table;
};

void ColumnSteps::setWidth(double width)
{
    for (Table& table : m_tables)
        if (table.width == width)
        {
            m_table = &table;
            return;
        }
    // Tables are replaced in turn, so the one filled longest ago gives way, however recently it
    // was used.
    Table& table = m_tables[m_nextTable];
    m_nextTable = (m_nextTable + 1) % m_tables.size();
    table.width = width;
    // The old shapes index the spans dropped below, so they have to go too; an empty list makes
    // draw() set up a new one.
    for (std::vector<Shape>& shapes : table.shapes)
        shapes.clear();
    table.spans.clear();
    table.covers.clear();
    m_table = &table;
}

bool ColumnSteps::draw(StrokeLineRenderer& renderer, int x1, int y1, int x2, int y2)
{
    constexpr int kCentre = agg::line_subpixel_scale / 2;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // With 256 subpixels to a pixel, a step from x 128 to 384 runs from centre to centre and
    // passes, while one starting at 130 does not. The end's x needs no test, as it lies exactly
    // one pixel from a centred start.
    if (std::abs(dx) != agg::line_subpixel_scale || (x1 & agg::line_subpixel_mask) != kCentre ||
        (y1 & agg::line_subpixel_mask) != kCentre || (y2 & agg::line_subpixel_mask) != kCentre ||
        std::abs(dy) > kMaxRows * agg::line_subpixel_scale)
        return false;
    const int rows = std::abs(dy) >> agg::line_subpixel_shift;
    // A positive dx adds 1 and a positive dy adds 2, so a step with both uses list 3. A level step
    // shares the list of negative dy, where its row count of 0 makes the sign irrelevant.
    std::vector<Shape>& shapes = m_table->shapes[(dx > 0 ? 1 : 0) + (dy > 0 ? 2 : 0)];
    if (shapes.empty())
        shapes.resize(kMaxRows + 1);
    Shape& shape = shapes[static_cast<std::size_t>(rows)];
    if (shape.first == kUnknown)
        record(renderer, *m_table, shape, dx > 0 ? 1 : -1, dy > 0 ? 1 : -1, rows);
    // The shift rounds down for negative coordinates too: -128, the centre of pixel -1, gives -1.
    const int x = x1 >> agg::line_subpixel_shift;
    const int y = y1 >> agg::line_subpixel_shift;
    // Fetched only after record(), which may grow the vector and leave an earlier pointer
    // dangling.
    const agg::int8u* covers = m_table->covers.data();
    for (std::uint32_t k = shape.first; k < shape.end; ++k)
    {
        const Span& span = m_table->spans[k];
        if (span.vertical)
            renderer.blend_solid_vspan(x + span.x, y + span.y, span.length, covers + span.firstCover);
        else
            renderer.blend_solid_hspan(x + span.x, y + span.y, span.length, covers + span.firstCover);
    }
    return true;
}

// The interpolator works from the start's pixel and its offsets to the end alone, so the spans of
// a step from the centre of pixel (0, 0) are those of any start, moved to it.
void ColumnSteps::record(const StrokeLineRenderer& renderer, Table& table, Shape& shape, int sx, int sy,
                         int rows)
{
    constexpr int kCentre = agg::line_subpixel_scale / 2;
    const int x2 = kCentre + sx * agg::line_subpixel_scale;
    const int y2 = kCentre + sy * rows * agg::line_subpixel_scale;
    // The length as the outline rasteriser gives it.
    agg::line_aa_vertex start(kCentre, kCentre);
    start(agg::line_aa_vertex(x2, y2));
    agg::line_parameters lp(kCentre, kCentre, x2, y2, start.len);
    Recorder recorder(renderer, table);
    // Spans are appended to the vector the shapes share, so first up to, but not including, end is
    // this shape's unbroken run.
    shape.first = static_cast<std::uint32_t>(table.spans.size());
    agg::line_interpolator_aa0<Recorder> interpolator(recorder, lp);
    // Each step call hands its span to the recorder, which is why the loops have no body. A count
    // of 0 leaves the shape empty but recorded.
    if (interpolator.count() && interpolator.vertical())
        while (interpolator.step_ver())
            ;
    else if (interpolator.count())
        while (interpolator.step_hor())
            ;
    shape.end = static_cast<std::uint32_t>(table.spans.size());
}

} // namespace ryn
