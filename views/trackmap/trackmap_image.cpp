/*
 * One template draws both pixel formats; the two public functions only choose the matching AGG
 * pixel format and resampler. The picture's outline, mapped onto the surface, decides which
 * surface pixels are covered. For each of those the inverse transform finds the place in the
 * picture, and the filter blends the source pixels around it.
 */
#include "trackmap_image.h"

#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgb.h>
#include <agg_span_image_filter_rgba.h>

namespace ryn
{

namespace
{

using ulvo::gui::AggSurface;

constexpr double kMitchellB = 1.0 / 3.0;
constexpr double kMitchellC = 1.0 / 3.0;
// Bounds how far the resampler widens its filter when a picture is shrunk strongly, and with it
// the work per surface pixel.
constexpr int kImageScaleLimit = 200;

// A bottom-up picture of 3 rows with stride -400 gives AGG the address firstRow - 800 as its
// lowest row.
template<class SourcePixels, template<class> class Resampler>
void drawImage(AggSurface& surface, const TrackImagePixels& image, const agg::trans_affine& toSurface)
{
    // The transform is inverted further down, so one that collapses the picture to a line or point
    // is turned away here together with empty pictures.
    if (!image.firstRow || image.width <= 0 || image.height <= 0 || !toSurface.is_valid())
        return;
    // AGG takes the lowest address and finds the top row itself when the stride is negative.
    const unsigned char* lowest =
        image.stride < 0 ? image.firstRow + static_cast<std::ptrdiff_t>(image.height - 1) * image.stride
                         : image.firstRow;
    // The drawing only reads the picture.
    agg::rendering_buffer buffer(const_cast<unsigned char*>(lowest), static_cast<unsigned>(image.width),
                                 static_cast<unsigned>(image.height), image.stride);
    SourcePixels pixels(buffer);
    // Reads outside the picture as its nearest edge pixel.
    using Accessor = agg::image_accessor_clone<SourcePixels>;
    Accessor source(pixels);

    // The outline is in picture pixels, from 0 to the full width and height, and is mapped only as
    // it is rasterized.
    agg::path_storage outline;
    outline.move_to(0, 0);
    outline.line_to(image.width, 0);
    outline.line_to(image.width, image.height);
    outline.line_to(0, image.height);
    outline.close_polygon();
    agg::conv_transform<agg::path_storage, const agg::trans_affine> covered(outline, toSurface);
    if (!surface.addShape(covered))
        return;

    // Spans are produced per surface pixel, so they need the way back. If toSurface doubles the
    // size, surface x 20 reads picture x 10.
    agg::trans_affine toImage = toSurface;
    toImage.invert();
    typename Resampler<Accessor>::interpolator_type interpolator(toImage);
    // The last argument normalises the weights, so an evenly coloured area keeps its colour.
    agg::image_filter_lut filter(agg::image_filter_mitchell(kMitchellB, kMitchellC), true);
    // The span generator keeps pointers to the source, interpolator and filter, so these locals
    // must outlive the rendering call.
    Resampler<Accessor> spans(source, interpolator, filter);
    spans.scale_limit(kImageScaleLimit);
    spans.blur(1.0);
    // Half a pixel of offset makes the filter sample at pixel centres.
    spans.filter_offset(0.5);
    agg::span_allocator<agg::rgba8> allocator;
    surface.withRenderer(
        [&](auto& renderer)
        { agg::render_scanlines_aa(surface.rasterizer(), surface.scanline(), renderer, allocator, spans); });
}

} // namespace

void drawImageRgba(AggSurface& surface, const TrackImagePixels& image, const agg::trans_affine& toSurface)
{
    drawImage<agg::pixfmt_rgba32_plain, agg::span_image_resample_rgba_affine>(surface, image, toSurface);
}

void drawImageRgb(AggSurface& surface, const TrackImagePixels& image, const agg::trans_affine& toSurface)
{
    drawImage<agg::pixfmt_rgb24, agg::span_image_resample_rgb_affine>(surface, image, toSurface);
}

} // namespace ryn
