#pragma once
// Palette cells drawn as swatches: the colour blended over the grid's background and, while the
// dialog shows brightness, a grey box of the colour's brightness with its number beside a
// narrower colour box, so colours that look alike on the graph background can be told apart.
#include "ulvo_coloursource.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

namespace ryn
{

// What the renderer asks the dialog that owns the grid.
class IPaletteCellSource
{
public:
    virtual ~IPaletteCellSource() = default;
    virtual ulvo::gui::wx::Colour cellColour(const ulvo::ModelIndex& index) = 0;
    virtual bool showsBrightness() const = 0;
};

// The boxes of one swatch inside the cell less its margins.
struct PaletteSwatch
{
    wxRect colourBox;
    // Empty without brightness.
    wxRect greyBox;
    // Opaque: a translucent colour as it shows over the background.
    ulvo::gui::wx::Colour shown;
    // Of the colour itself, not of its blend.
    unsigned brightness = 0;
};

PaletteSwatch paletteSwatch(const wxRect& rect, const ulvo::gui::wx::Colour& colour,
                            const ulvo::gui::wx::Colour& background, bool brightness);

class PaletteCellRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    static constexpr int kMargin = 2;

    explicit PaletteCellRenderer(IPaletteCellSource& source) : m_source(source) {}

    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    wxRect editorRect(ulvo::gui::wx::GridCellRenderInfo& info, const wxRect& cell) override;

private:
    IPaletteCellSource& m_source;
};

} // namespace ryn
