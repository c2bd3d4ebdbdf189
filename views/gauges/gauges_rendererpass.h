#pragma once
// One renderer pass into a toolkit bitmap: an opaque bitmap is drawn in place through its cairo
// surface, one with alpha through the toolkit's straight-alpha pixels.
#include <wx/gdicmn.h>

class wxBitmap;

namespace ryn
{

class GaugeRenderer;
struct GaugeDrawFlags;

enum class GaugeLayer
{
    Background,
    Value,
};

// Draws only inside `area`, clipped to the bitmap; nothing for an empty or unusable bitmap.
void drawGaugeLayer(GaugeRenderer& renderer, GaugeLayer layer, wxBitmap& bitmap, const wxRect& area,
                    const GaugeDrawFlags& flags);

} // namespace ryn
