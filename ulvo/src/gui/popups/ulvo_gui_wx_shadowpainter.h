#pragma once
// A soft black shadow around a rectangle: a small tile (an opaque core blurred with Stack Blur)
// built once, then stretched around the target in nine slices, so resizing costs only a few
// copies.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <vector>

namespace ulvo::gui::wx
{

struct ShadowSlice
{
    wxRect source;
    wxRect destination;
};

// The slices for a target rectangle and shadow size s, rows then columns; cells whose
// destination has no positive width or height are left out.
std::vector<ShadowSlice> shadowSlices(const wxRect& target, int shadowSize);

class ShadowPainter
{
public:
    // The size comes already scaled to the display; opacity 0..1.
    ShadowPainter(int shadowSize, double opacity) : m_shadowSize(shadowSize), m_opacity(opacity) {}

    int shadowSize() const { return m_shadowSize; }
    // A new size drops the tile.
    void setShadowSize(int shadowSize);
    double opacity() const { return m_opacity; }

    // 4s x 4s, black with alpha; invalid when it cannot be made.
    const wxImage& tile();
    // Copies the slices around `target` into `content` (which has an alpha channel).
    void paint(wxImage& content, const wxRect& target);

private:
    void buildTile();

    int m_shadowSize;
    double m_opacity;
    wxImage m_tile;
};

} // namespace ulvo::gui::wx
