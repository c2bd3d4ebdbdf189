#pragma once
// The 32-bit blue, green, red pixels a lane's strokes blend into, four pixels of a span at a time.
// A stroke's rows are spans of a few covers each, and the per-pixel blend was most of their cost;
// the bytes are those of the pixel format's own blend. A span may write back, unchanged, up to three
// pixels after it within the attached block's row, so no other thread may write into the block.
#include <agg_pixfmt_rgb.h>
#include <agg_renderer_base.h>

namespace ryn
{

class StrokePixels : public agg::pixfmt_bgrx32
{
public:
    using Renderer = agg::renderer_base<StrokePixels>;

    using agg::pixfmt_bgrx32::pixfmt_bgrx32;

    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers);
    // The same span into `rows` rows from y down, as that many blend_solid_hspan calls; unclipped:
    // the rows and the span lie in the block.
    void blendColumnSpan(int x, int y, int rows, unsigned len, const color_type& c, const agg::int8u* covers);
};

} // namespace ryn
