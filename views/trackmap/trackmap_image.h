#pragma once
// Draws a picture onto an AGG surface through an affine transform, resampled with a
// Mitchell-Netravali filter and reading beyond its edges as the nearest edge pixel.
#include "ulvo_aggsurface.h"

#include <agg_trans_affine.h>

namespace ryn
{

// Pixels the drawing reads but does not own: `firstRow` is the top row as shown, the next row
// `stride` bytes on (negative for a bottom-up picture).
struct TrackImagePixels
{
    const unsigned char* firstRow = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// `toSurface` maps picture pixels onto the surface; the picture's outline so mapped is what is
// covered. Straight RGBA bytes, blended by their alpha.
void drawImageRgba(ulvo::gui::AggSurface& surface, const TrackImagePixels& image,
                   const agg::trans_affine& toSurface);
// RGB bytes, opaque.
void drawImageRgb(ulvo::gui::AggSurface& surface, const TrackImagePixels& image,
                  const agg::trans_affine& toSurface);

} // namespace ryn
