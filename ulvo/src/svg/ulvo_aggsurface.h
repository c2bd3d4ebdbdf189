#pragma once
// An anti-aliased drawing surface over pixel memory it does not own, such as a bitmap's raw
// pixels: 24-bit RGB or 32-bit RGBA with straight alpha, as the toolkit lays them out, or the
// 32-bit blue, green, red words of a cairo image surface, whose fourth byte is left alone.
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_stroke.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>

namespace ulvo::gui
{

class AggSurface
{
public:
    enum class Format
    {
        Rgb24,
        Rgba32,
        Bgrx32,
    };
    using Rasterizer = agg::rasterizer_scanline_aa<>;
    using Scanline = agg::scanline_u8;
    using RgbRenderer = agg::renderer_base<agg::pixfmt_rgb24>;
    using RgbaRenderer = agg::renderer_base<agg::pixfmt_rgba32_plain>;
    using BgrxRenderer = agg::renderer_base<agg::pixfmt_bgrx32>;

    // Nothing attached: the clip box is empty, so nothing can be drawn.
    explicit AggSurface(Format format = Format::Rgb24);
    AggSurface(const AggSurface&) = delete;
    AggSurface& operator=(const AggSurface&) = delete;

    // Draws into `height` rows of `width` pixels from `firstRow` (the top row as shown), the next
    // row `stride` bytes on, negative for a bottom-up block. The clip box becomes the whole block.
    // False, with nothing changed, when the block holds no pixels.
    bool attach(unsigned char* firstRow, int width, int height, int stride);

    Format format() const { return m_format; }
    // Pixels per row of the attached block; 0 when nothing is attached.
    int width() const { return static_cast<int>(m_buffer.width()); }
    agg::rect_i clipBox() const { return m_rgb.clip_box(); }
    void setClipBox(const agg::rect_i& box);

    Rasterizer& rasterizer() { return m_rasterizer; }
    Scanline& scanline() { return m_scanline; }
    RgbRenderer& rgbRenderer() { return m_rgb; }
    RgbaRenderer& rgbaRenderer() { return m_rgba; }
    BgrxRenderer& bgrxRenderer() { return m_bgrx; }

    const agg::rgba8& colour() const { return m_colour; }
    void setColour(const agg::rgba8& colour) { m_colour = colour; }

    // Writes the colour into every attached pixel without blending.
    void clear(const agg::rgba8& colour);
    // Renders what the rasteriser holds in the current colour, clipped to the clip box.
    void render();

    // Calls `draw` with the base renderer of the surface's format.
    template<class Draw>
    void withRenderer(Draw&& draw)
    {
        switch (m_format)
        {
        case Format::Rgba32:
            draw(m_rgba);
            break;
        case Format::Bgrx32:
            draw(m_bgrx);
            break;
        case Format::Rgb24:
            draw(m_rgb);
            break;
        }
    }

    // Resets the rasteriser and adds the whole shape. False, with the rasteriser left empty, when
    // a vertex is not finite or lies beyond the rasteriser's fixed-point range: AGG would allocate
    // cells for it without end.
    template<class VertexSource>
    bool addShape(VertexSource& shape)
    {
        m_rasterizer.reset();
        bool drawable = forEachVertex(shape, [this](double x, double y, unsigned command)
                                      { m_rasterizer.add_vertex(x, y, command); });
        if (!drawable)
        {
            m_rasterizer.reset();
        }
        return drawable;
    }

    // Whether addShape would take the shape.
    template<class VertexSource>
    static bool drawableShape(VertexSource& shape)
    {
        return forEachVertex(shape, [](double, double, unsigned) {});
    }

    template<class VertexSource>
    void fillSolid(VertexSource& shape)
    {
        if (addShape(shape))
        {
            render();
        }
    }

    template<class VertexSource>
    void fillSolid(VertexSource& shape, const agg::rgba8& colour)
    {
        m_colour = colour;
        fillSolid(shape);
    }

    // Fills the shape through the gradient: `transform` maps surface pixels into gradient space,
    // where values from d1 to d2 run through the colour source's entries.
    template<class VertexSource, class GradientF, class ColourF>
    void fillGradient(VertexSource& shape, GradientF gradient, const ColourF& colours, double d1, double d2,
                      agg::trans_affine transform)
    {
        if (addShape(shape))
        {
            renderGradient(gradient, colours, d1, d2, transform);
        }
    }

    // Renders what the rasteriser holds through the gradient, as `fillGradient` does.
    template<class GradientF, class ColourF>
    void renderGradient(GradientF gradient, const ColourF& colours, double d1, double d2,
                        agg::trans_affine transform)
    {
        using Interpolator = agg::span_interpolator_linear<>;
        Interpolator interpolator(transform);
        agg::span_gradient<agg::rgba8, Interpolator, GradientF, const ColourF> spans(interpolator, gradient,
                                                                                     colours, d1, d2);
        agg::span_allocator<agg::rgba8> allocator;
        withRenderer([&](auto& renderer)
                     { agg::render_scanlines_aa(m_rasterizer, m_scanline, renderer, allocator, spans); });
    }

    // Strokes the path with butt caps and miter joins (limit 4) in the colour.
    template<class VertexSource>
    void strokePath(VertexSource& path, double width, const agg::rgba8& colour)
    {
        // The stroke generator quietly drops non-finite vertices, so the path is checked itself.
        if (!drawableShape(path))
        {
            return;
        }
        agg::conv_stroke<VertexSource> stroke(path);
        stroke.width(width);
        m_colour = colour;
        fillSolid(stroke);
    }

private:
    // The rasteriser holds coordinates as 24.8 fixed point in an int.
    static bool drawableCoordinate(double value) { return std::fabs(value) <= 4194304.0; }

    // Hands every vertex to `take` until one is not drawable; false then.
    template<class VertexSource, class Take>
    static bool forEachVertex(VertexSource& shape, Take&& take)
    {
        shape.rewind(0);
        double x = 0;
        double y = 0;
        unsigned command = 0;
        while (!agg::is_stop(command = shape.vertex(&x, &y)))
        {
            if (agg::is_vertex(command) && !(drawableCoordinate(x) && drawableCoordinate(y)))
            {
                return false;
            }
            take(x, y, command);
        }
        return true;
    }

    Format m_format;
    agg::rendering_buffer m_buffer;
    agg::pixfmt_rgb24 m_rgbPixels;
    agg::pixfmt_rgba32_plain m_rgbaPixels;
    agg::pixfmt_bgrx32 m_bgrxPixels;
    RgbRenderer m_rgb;
    RgbaRenderer m_rgba;
    BgrxRenderer m_bgrx;
    Rasterizer m_rasterizer;
    Scanline m_scanline;
    agg::rgba8 m_colour{0, 0, 0, 255};
};

// Blends the colour over the rectangle, anti-aliased where an edge covers part of a pixel; the
// corners are in pixel coordinates (a pixel's centre is at +0.5).
void fillRectAgg(AggSurface& surface, double left, double top, double right, double bottom,
                 const agg::rgba8& colour);

} // namespace ulvo::gui
