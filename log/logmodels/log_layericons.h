#pragma once
// The small pictures of a layer index: a rounded square in the layer's colour, once plain and
// once with the layer's 1-based number. Drawing needs the toolkit, so the window code installs
// the painter; without one the icons stay empty.
#include "ulvo_coloursource.h"
#include "ulvo_icon.h"

namespace ryn
{

struct LayerIcons
{
    ulvo::gui::wx::Icon numbered;
    ulvo::gui::wx::Icon swatch;
    // What the icons were drawn with.
    ulvo::gui::wx::Colour colour{0, 0, 0, 255};
};

class LayerIconPainter
{
public:
    virtual ~LayerIconPainter() = default;
    // The screen's scale in percent, 100 at 96 DPI.
    virtual unsigned screenScale() const = 0;
    virtual ulvo::gui::wx::Icon swatch(unsigned scale, const ulvo::gui::wx::Colour& colour) const = 0;
    // The number drawn is index + 1.
    virtual ulvo::gui::wx::Icon numbered(unsigned scale, unsigned index,
                                         const ulvo::gui::wx::Colour& colour) const = 0;
    // The white "1" at every bitmap scale, made once.
    virtual const ulvo::gui::wx::Icon& generic() const = 0;
};

// Process-wide; the painter must outlive every layers object that draws with it. Null removes it.
void setLayerIconPainter(const LayerIconPainter* painter);
const LayerIconPainter* layerIconPainter();

// Side n of both icons at a scale in percent: 16 at 100 %.
inline unsigned layerIconSide(unsigned scale)
{
    return scale * 16 / 100;
}

} // namespace ryn
