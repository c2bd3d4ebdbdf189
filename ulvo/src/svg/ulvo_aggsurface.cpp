#include "ulvo_aggsurface.h"

#include <agg_renderer_scanline.h>

namespace ulvo::gui
{

AggSurface::AggSurface(Format format)
    : m_format(format), m_rgbPixels(m_buffer), m_rgbaPixels(m_buffer), m_bgrxPixels(m_buffer),
      m_rgb(m_rgbPixels), m_rgba(m_rgbaPixels), m_bgrx(m_bgrxPixels)
{
}

bool AggSurface::attach(unsigned char* firstRow, int width, int height, int stride)
{
    if (!firstRow || width <= 0 || height <= 0)
    {
        return false;
    }
    // AGG takes the lowest address and finds the top row itself when the stride is negative.
    unsigned char* lowest =
        stride < 0 ? firstRow + static_cast<std::ptrdiff_t>(height - 1) * stride : firstRow;
    m_buffer.attach(lowest, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
    m_rgb.reset_clipping(true);
    m_rgba.reset_clipping(true);
    m_bgrx.reset_clipping(true);
    return true;
}

void AggSurface::setClipBox(const agg::rect_i& box)
{
    m_rgb.clip_box(box.x1, box.y1, box.x2, box.y2);
    m_rgba.clip_box(box.x1, box.y1, box.x2, box.y2);
    m_bgrx.clip_box(box.x1, box.y1, box.x2, box.y2);
}

void AggSurface::clear(const agg::rgba8& colour)
{
    if (m_format == Format::Rgba32)
    {
        m_rgba.clear(colour);
    }
    else if (m_format == Format::Bgrx32)
    {
        m_bgrx.clear(colour);
    }
    else
    {
        m_rgb.clear(colour);
    }
}

void AggSurface::render()
{
    if (m_format == Format::Rgba32)
    {
        agg::render_scanlines_aa_solid(m_rasterizer, m_scanline, m_rgba, m_colour);
    }
    else if (m_format == Format::Bgrx32)
    {
        agg::render_scanlines_aa_solid(m_rasterizer, m_scanline, m_bgrx, m_colour);
    }
    else
    {
        agg::render_scanlines_aa_solid(m_rasterizer, m_scanline, m_rgb, m_colour);
    }
}

void fillRectAgg(AggSurface& surface, double left, double top, double right, double bottom,
                 const agg::rgba8& colour)
{
    AggSurface::Rasterizer& rasterizer = surface.rasterizer();
    rasterizer.reset();
    rasterizer.move_to_d(left, top);
    rasterizer.line_to_d(right, top);
    rasterizer.line_to_d(right, bottom);
    rasterizer.line_to_d(left, bottom);
    rasterizer.close_polygon();
    surface.setColour(colour);
    surface.render();
}

} // namespace ulvo::gui
