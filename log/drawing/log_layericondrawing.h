#pragma once
// Draws the layer icons: an anti-aliased rounded square in the layer's colour with a black
// outline, and on it the layer's number in the default GUI font in black or white, whichever
// stands out. Drawn into premultiplied ARGB pixels, then handed to the toolkit as a bitmap with
// alpha at the scale it was drawn for. GUI thread only.
#include "log_layericons.h"

#include <wx/bitmap.h>
#include <wx/font.h>

namespace ryn
{

wxBitmap drawLayerSwatchBitmap(unsigned scale, const ulvo::gui::wx::Colour& colour);
// The number shown is index + 1.
wxBitmap drawLayerNumberedBitmap(unsigned scale, unsigned index, const ulvo::gui::wx::Colour& colour);
// The numbered square at (x, y) inside a 32-bit bitmap with alpha, laid over what is there.
void drawLayerIconAt(wxBitmap& target, int x, int y, unsigned scale, unsigned index,
                     const ulvo::gui::wx::Colour& colour);
// The default GUI font at the largest whole point size whose characters stand at most pixelHeight
// high, kept per height.
wxFont layerNumberFont(int pixelHeight);
// Black on colours whose luma is above 127, else white.
ulvo::gui::wx::Colour layerIconTextColour(const ulvo::gui::wx::Colour& colour);

// Draws at the screen scale of the installed resolution source.
class LayerIconDrawing final : public LayerIconPainter
{
public:
    unsigned screenScale() const override;
    ulvo::gui::wx::Icon swatch(unsigned scale, const ulvo::gui::wx::Colour& colour) const override;
    ulvo::gui::wx::Icon numbered(unsigned scale, unsigned index,
                                 const ulvo::gui::wx::Colour& colour) const override;
    const ulvo::gui::wx::Icon& generic() const override;
};

// Installs one drawing for the process; the application calls it at start.
void installLayerIconDrawing();

} // namespace ryn
