#include "ulvo_gui_wx_colourcellrenderers.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/dc.h>

namespace ulvo::gui::wx
{

int colourSwatchWidth(const wxDC& dc)
{
    return int(DcScalePercent(dc) * 20 / 100);
}

void drawColourSwatch(int margin, GridCellRenderInfo& info, const Colour& colour, bool show)
{
    if (!show)
        return;
    const wxRect kept = info.contentRect;
    const int width = colourSwatchWidth(info.dc);
    info.contentRect.x += width + margin;
    info.contentRect.width -= width + margin;
    info.dc.SetBrush(wxBrush(toWxColour(colour), wxBRUSHSTYLE_SOLID));
    info.dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    info.dc.DrawRectangle(kept.x, kept.y, width, kept.height);
}

bool ColourGridCellRenderPolicy::cellColour(GridCellRenderInfo& info, Colour& colour) const
{
    colour = defaultColour;
    bool hasColour = true;
    if (colourFunction)
        colourFunction(info, colour, hasColour);
    return hasColour;
}

void ColourGridCellRenderPolicy::drawSwatch(GridCellRenderInfo& info, const Colour& colour, int gap) const
{
    drawColourSwatch(gap, info, colour, true);
}

void ColourGridCellRenderPolicy::drawBackgroundAndSwatch(GridCellRenderInfo& info)
{
    drawBackground(info);
    Colour colour;
    if (cellColour(info, colour))
        drawSwatch(info, colour, swatchGap);
}

void ColourGridCellRenderPolicy::draw(GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBackgroundAndSwatch(info);
    drawCellText(info);
}

void ColourGridCellRenderPolicy::drawParts(GridCellRenderInfo& info, int parts)
{
    if (parts & kCellPartMargins)
        shrinkByMargins(info);
    if (parts & kCellPartBackground)
        drawBackgroundAndSwatch(info);
    if (parts & kCellPartText)
        drawCellText(info);
}

wxSize ColourGridCellRenderPolicy::swatchCellSize(GridCellRenderInfo& info) const
{
    wxSize size = BasicGridCellRenderPolicy::bestSize(info);
    Colour colour;
    if (cellColour(info, colour))
        size.x += swatchGap + colourSwatchWidth(info.dc);
    return size;
}

namespace
{

void drawGradientStrip(GridCellRenderInfo& info, const Gradient& gradient, int margin)
{
    const wxRect kept = info.contentRect;
    const int strip = GradientGridCellRenderPolicy::kStripWidth;
    info.contentRect.x += margin + strip;
    info.contentRect.width -= margin + strip;
    gradient.drawSwatch(info.dc, wxRect(kept.x, kept.y, strip, kept.height), *wxBLACK);
}

} // namespace

void drawGradientCell(GridCellRenderInfo& info, const Gradient& gradient, bool show)
{
    BasicGridCellRenderPolicy background;
    background.drawBackground(info);
    if (show)
        drawGradientStrip(info, gradient, background.horizontalMargin);
}

void GradientGridCellRenderPolicy::drawBackgroundAndStrip(GridCellRenderInfo& info)
{
    drawBackground(info);
    if (!gradientFunction)
        return;
    Gradient gradient;
    bool hasGradient = false;
    gradientFunction(info, gradient, hasGradient);
    if (hasGradient)
        drawGradientStrip(info, gradient, horizontalMargin);
}

void GradientGridCellRenderPolicy::draw(GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBackgroundAndStrip(info);
    drawCellText(info);
}

void GradientGridCellRenderPolicy::drawParts(GridCellRenderInfo& info, int parts)
{
    if (parts & kCellPartMargins)
        shrinkByMargins(info);
    if (parts & kCellPartBackground)
        drawBackgroundAndStrip(info);
    if (parts & kCellPartText)
        drawCellText(info);
}

wxSize GradientGridCellRenderPolicy::bestSize(GridCellRenderInfo& info) const
{
    wxSize size = BasicGridCellRenderPolicy::bestSize(info);
    if (!gradientFunction)
        return size;
    Gradient gradient;
    bool hasGradient = false;
    gradientFunction(info, gradient, hasGradient);
    if (hasGradient)
        size.x += horizontalMargin + kStripWidth;
    return size;
}

} // namespace ulvo::gui::wx
