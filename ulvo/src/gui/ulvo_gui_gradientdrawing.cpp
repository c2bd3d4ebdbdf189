/*
 * Paints a gradient by asking for one colour per pixel line and filling that line with it. The
 * lines go to a drawing context, alone or inside an outlined swatch, or straight into an image's
 * pixels.
 */
#include "ulvo_gradient.h"
#include "ulvo_gui_colours.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/pen.h>

namespace ulvo::gui::wx
{

void Gradient::draw(wxDC& dc, int x, int y, int width, int height, int direction) const
{
    // The gradient starts at the left for 1, the right for 3, the top for 2 and the bottom for 0;
    // other values draw nothing.
    const bool vertical = direction == 1 || direction == 3;
    if (!vertical && direction != 0 && direction != 2)
        return;
    const int count = vertical ? width : height;
    const bool reversed = direction == 3 || direction == 0;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (int i = 0; i < count; ++i)
    {
        // With a count of 4 the positions are 0, 0.25, 0.5 and 0.75, so 1 is never reached. An
        // empty rectangle skips the loop and with it the division.
        const int step = reversed ? count - 1 - i : i;
        wxPen pen(toWxColour(colourAt(double(step) / count)), 1, wxPENSTYLE_SOLID);
        // Square ends on the last pixel cover exactly the rectangle; round ones would soften
        // the first and last pixel of each line.
        pen.SetCap(wxCAP_PROJECTING);
        dc.SetPen(pen);
        if (vertical)
            dc.DrawLine(x + i, y, x + i, y + height - 1);
        else
            dc.DrawLine(x, y + i, x + width - 1, y + i);
    }
}

void Gradient::drawSwatch(wxDC& dc, const wxRect& rect, const wxColour& outline) const
{
    wxRect inside = rect;
    inside.Deflate(1);
    draw(dc, inside.x, inside.y, inside.width, inside.height, 1);
    dc.SetPen(wxPen(outline, 1, wxPENSTYLE_SOLID));
    // A filled rectangle would paint over the gradient just drawn.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

void Gradient::fillImage(wxImage& image) const
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    for (int i = 0; i < width; ++i)
    {
        const Colour colour = colourAt(double(i) / width);
        // Only red, green and blue are written; the gradient's alpha is dropped.
        for (int row = 0; row < height; ++row)
            image.SetRGB(i, row, colour.red, colour.green, colour.blue);
    }
}

} // namespace ulvo::gui::wx
