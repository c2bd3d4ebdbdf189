#pragma once
// Grid cells that show a colour swatch or a gradient strip in front of their text. The renderers
// hold no colours: the owner's function answers the colour or gradient of each cell.
#include "ulvo_coloursource.h"
#include "ulvo_gradient.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <functional>

namespace ulvo::gui::wx
{

struct ColourGridCellRenderPolicy : BasicGridCellRenderPolicy
{
    // Fills the cell's colour and whether it has one; both come preset (the default colour, true).
    using ColourFunction = std::function<void(GridCellRenderInfo& info, Colour& colour, bool& hasColour)>;

    ColourFunction colourFunction;
    Colour defaultColour{0, 0, 0, 255};
    // Between the swatch and the text.
    int swatchGap = 2;

    void draw(GridCellRenderInfo& info);
    void drawParts(GridCellRenderInfo& info, int parts);
    wxSize bestSize(GridCellRenderInfo& info) const { return swatchCellSize(info); }
    wxSize swatchCellSize(GridCellRenderInfo& info) const;
    // Draws the swatch and narrows the content rectangle to the text area past it and `gap`.
    void drawSwatch(GridCellRenderInfo& info, const Colour& colour, int gap) const;
    void drawBackgroundAndSwatch(GridCellRenderInfo& info);
    // False when the cell has no colour.
    bool cellColour(GridCellRenderInfo& info, Colour& colour) const;
};

// 20 pixels at 96 dots per inch, growing with the context's resolution.
int colourSwatchWidth(const wxDC& dc);
// Draws the swatch at the left of the content rectangle and moves the rectangle's left edge past it
// and `margin`; nothing when `show` is false.
void drawColourSwatch(int margin, GridCellRenderInfo& info, const Colour& colour, bool show);

class ColourGridCellRenderer : public TemplateGridCellRenderer<ColourGridCellRenderPolicy>
{
public:
    using ColourFunction = ColourGridCellRenderPolicy::ColourFunction;

    ColourGridCellRenderer() = default;
    explicit ColourGridCellRenderer(ColourFunction function) { setColourFunction(std::move(function)); }

    void setColourFunction(ColourFunction function) { m_policy.colourFunction = std::move(function); }
    void setDefaultColour(const Colour& colour) { m_policy.defaultColour = colour; }
};

struct GradientGridCellRenderPolicy : BasicGridCellRenderPolicy
{
    // Fills the cell's gradient and whether it has one (preset false).
    using GradientFunction =
        std::function<void(GridCellRenderInfo& info, Gradient& gradient, bool& hasGradient)>;

    // The strip keeps this width at every resolution.
    static constexpr int kStripWidth = 20;

    GradientFunction gradientFunction;

    void draw(GridCellRenderInfo& info);
    void drawParts(GridCellRenderInfo& info, int parts);
    wxSize bestSize(GridCellRenderInfo& info) const;
    void drawBackgroundAndStrip(GridCellRenderInfo& info);
};

// The cell background and, when `show` is set, the strip at the left of the content rectangle,
// which then starts past it.
void drawGradientCell(GridCellRenderInfo& info, const Gradient& gradient, bool show);

class GradientGridCellRenderer : public TemplateGridCellRenderer<GradientGridCellRenderPolicy>
{
public:
    using GradientFunction = GradientGridCellRenderPolicy::GradientFunction;

    GradientGridCellRenderer() = default;
    explicit GradientGridCellRenderer(GradientFunction function) { setGradientFunction(std::move(function)); }

    void setGradientFunction(GradientFunction function) { m_policy.gradientFunction = std::move(function); }
};

} // namespace ulvo::gui::wx
