/*
 * Paints a palette cell in layers: first the grid's own background over the full cell, then a
 * colour box inside the margins and, with brightness on, a grey box with a number. paletteSwatch()
 * does the geometry and blending without a device context, and draw() puts its result on screen.
 * Colour and brightness mode are asked from the cell source on each draw, so the renderer keeps no
 * copy that could go stale.
 */
#include "palette_cellrenderer.h"

#include "palette_generator.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_abstractgrid.h"

#include <wx/dc.h>

namespace ryn
{

namespace
{

unsigned char blendedChannel(unsigned char background, unsigned char channel, unsigned alpha)
{
    // The ints keep the difference signed when the channel is darker than the background:
    // background 200, channel 100, alpha 128 gives 200 - 12800 / 255 = 150.
    return static_cast<unsigned char>(background + (int(channel) - int(background)) * int(alpha) / 255);
}

} // namespace

PaletteSwatch paletteSwatch(const wxRect& rect, const ulvo::gui::wx::Colour& colour,
                            const ulvo::gui::wx::Colour& background, bool brightness)
{
    PaletteSwatch swatch;
    swatch.shown = colour;
    if (colour.alpha != 255)
        swatch.shown = ulvo::gui::wx::Colour{blendedChannel(background.red, colour.red, colour.alpha),
                                             blendedChannel(background.green, colour.green, colour.alpha),
                                             blendedChannel(background.blue, colour.blue, colour.alpha), 255};
    swatch.brightness = PaletteGenerator::brightnessOf(colour);
    swatch.colourBox = rect;
    if (brightness)
    {
        // An inner width of 103 gives k = 50: grey box 50 wide, gap of 3, colour box 49 wide, one
        // pixel left free at the right.
        const int k = (rect.width - 3) / 2;
        swatch.colourBox = wxRect(rect.x + k + 3, rect.y, rect.width - k - 4, rect.height);
        swatch.greyBox = wxRect(rect.x, rect.y, k, rect.height);
    }
    return swatch;
}

void PaletteCellRenderer::draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect&)
{
    // The grid's own colours with its selection marks, not the model's colour role: that is the
    // swatch, drawn inside the margins.
    wxColour background;
    wxColour text;
    info.grid.AbstractGrid::cellColours(info, &background, &text);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(info.cellRect);

    const wxRect rect = info.cellRect.Deflate(kMargin, kMargin);
    const PaletteSwatch swatch = paletteSwatch(rect, m_source.cellColour(info.index()),
                                               ulvo::gui::wx::fromWxColour(info.grid.backgroundInEffect()),
                                               m_source.showsBrightness());
    dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(swatch.shown)));
    dc.DrawRectangle(swatch.colourBox);
    // Also empty when the inner width is below 5, as k is then 0 or less; no number is drawn
    // either.
    if (swatch.greyBox.IsEmpty())
        return;
    const auto grey = static_cast<unsigned char>(swatch.brightness);
    dc.SetBrush(wxBrush(wxColour(grey, grey, grey)));
    dc.DrawRectangle(swatch.greyBox);
    // The number stands on its own grey box, so it takes whichever of black and white reads there.
    dc.SetTextForeground(grey < 128 ? *wxWHITE : *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(wxString::Format("%u", swatch.brightness), rect.x, rect.y);
}

wxRect PaletteCellRenderer::editorRect(ulvo::gui::wx::GridCellRenderInfo& info, const wxRect&)
{
    return info.cellRect.Deflate(kMargin, kMargin);
}

} // namespace ryn
