/*
 * Builds a picture's drawing model from SVG text or single paths and renders it scaled into a
 * rectangle. Loading goes through the parser and adding a path through the path reader, and both
 * fill the same model. Rendering takes the bounds, derives the fitting matrix from them and hands
 * it to the model with the surface's rasteriser and clip box.
 */
#include "ulvo_svgdrawing.h"

#include "ulvo_aggsurface.h"
#include "ulvo_svgparser.h"

#include <algorithm>
#include <cmath>

namespace ulvo
{

void SvgDrawing::load(std::string_view text)
{
    agg::svg::parser reader(m_drawing);
    reader.parse(text);
    const double* box = reader.viewBox();
    // Reached only when parsing succeeded, so a throw leaves the old view box and source in place.
    m_viewBox = {box[0], box[1], box[2], box[3]};
    m_source.assign(text);
}

void SvgDrawing::setViewBox(double x, double y, double width, double height)
{
    m_viewBox = {x, y, width, height};
}

void SvgDrawing::addPath(const char* data, const agg::rgba8& fill)
{
    // Pushed so that the fill set below applies to this path alone; each way out must pop it
    // again.
    m_drawing.push_attr();
    agg::svg::path_attributes& attributes = m_drawing.cur_attr();
    attributes.fill_color = fill;
    attributes.fill_flag = true;
    m_drawing.begin_path();
    m_pathReader.set_path_str(data);
    try
    {
        m_drawing.parse_path(m_pathReader);
    }
    catch (...)
    {
        // The stack stays balanced for the paths added after this one.
        m_pathReader.set_path_str(nullptr);
        m_drawing.end_path();
        m_drawing.pop_attr();
        throw;
    }
    m_pathReader.set_path_str(nullptr);
    m_drawing.end_path();
    m_drawing.pop_attr();
}

SvgBounds SvgDrawing::bounds() const
{
    // One zero side is enough to fall back to the outlines.
    if (m_viewBox.width != 0.0 && m_viewBox.height != 0.0)
    {
        return m_viewBox;
    }
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    m_drawing.bounding_rect(x1, y1, x2, y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

agg::trans_affine SvgDrawing::fitMatrix(double x, double y, double width, double height) const
{
    const SvgBounds b = bounds();
    // The smaller ratio fits both sides: bounds of 100 by 50 in a 200 by 200 rectangle give min(2,
    // 4) = 2, leaving 50 pixels above and below.
    const double scale = std::min(width / b.width, height / b.height);
    agg::trans_affine matrix = agg::trans_affine_scaling(scale);
    // Applied after the scaling, so the picture's origin is subtracted in scaled units.
    matrix *= agg::trans_affine_translation(x + (width - scale * b.width) / 2 - scale * b.x,
                                            y + (height - scale * b.height) / 2 - scale * b.y);
    return matrix;
}

void SvgDrawing::render(gui::AggSurface& surface, double x, double y, double width, double height,
                        double opacity)
{
    // Checked before fitMatrix, which divides by both sides. The negated comparison below also
    // turns away NaN.
    const SvgBounds b = bounds();
    // A negative extent (no outline at all, or a mirrored view box) has nothing to show either.
    if (!(b.width > 0.0 && b.height > 0.0) || !std::isfinite(b.width) || !std::isfinite(b.height))
    {
        return;
    }
    const agg::trans_affine matrix = fitMatrix(x, y, width, height);
    agg::svg::path_renderer::scanline scanline;
    const agg::rect_i clip = surface.clipBox();
    if (surface.format() == gui::AggSurface::Format::Rgba32)
    {
        m_drawing.render(surface.rasterizer(), scanline, surface.rgbaRenderer(), matrix, clip, opacity);
    }
    else
    {
        m_drawing.render(surface.rasterizer(), scanline, surface.rgbRenderer(), matrix, clip, opacity);
    }
}

} // namespace ulvo
