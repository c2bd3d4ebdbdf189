/*
 * Paints a button in two layers on a device context: the shaded rectangle if the button is
 * highlighted, then the icon, if it has a bitmap, on top.
 */
#include "trackmap_toolbutton.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/window.h>

namespace ryn
{

namespace
{

// The subtraction is done in int, so a darker foreground gives a negative step: 255 toward 0 is
// 255 - 76.5 = 178.5, stored as 178.
unsigned char towardForeground(unsigned char background, unsigned char foreground)
{
    return static_cast<unsigned char>(background + (foreground - background) * 0.3);
}

} // namespace

wxColour toolButtonHighlight(const wxColour& background, const wxColour& foreground)
{
    return wxColour(towardForeground(background.Red(), foreground.Red()),
                    towardForeground(background.Green(), foreground.Green()),
                    towardForeground(background.Blue(), foreground.Blue()), wxALPHA_OPAQUE);
}

wxPoint toolButtonIconOrigin(const TrackToolButton& button, const wxSize& bitmap)
{
    // A bitmap larger than the button starts outside it: 20 wide in a button of 16 gives an offset
    // of -2.
    return wxPoint(button.x + (button.width - bitmap.x) / 2, button.y + (button.height - bitmap.y) / 2);
}

void drawToolButton(const TrackToolButton& button, wxDC& dc, wxWindow* window)
{
    if (button.highlighted)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(
            wxBrush(toolButtonHighlight(window->GetBackgroundColour(), window->GetForegroundColour())));
        dc.DrawRectangle(button.x, button.y, button.width, button.height);
    }
    const wxBitmap bitmap = button.icon.getBitmap(window);
    if (!bitmap.IsOk())
        return;
    // `true` draws with the bitmap's transparency, so the highlight shows around the icon.
    dc.DrawBitmap(bitmap, toolButtonIconOrigin(button, button.icon.getSize(window)), true);
}

} // namespace ryn
