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
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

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

    // Strokes the path with butt caps and miter joins (limit 4) in the colour.
    template<class VertexSource>
    void strokePath(VertexSource& path, double width, const agg::rgba8& colour)
    {
        agg::conv_stroke<VertexSource> stroke(path);
        stroke.width(width);
        m_colour = colour;
        m_rasterizer.reset();
        m_rasterizer.add_path(stroke);
        render();
    }

private:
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
