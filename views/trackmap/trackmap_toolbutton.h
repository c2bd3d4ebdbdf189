#pragma once
// The buttons the track panel draws on its own canvas: a rectangle with an icon centred in it,
// on a shaded background while the pointer is over the button.
#include "ulvo_icon.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <cstdint>

class wxDC;
class wxWindow;

namespace ryn
{

struct TrackToolButton
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // May be empty: the button then shows only its highlight.
    ulvo::gui::wx::Icon icon;
    bool highlighted = false;
};

// 30 % of the way from the background to the foreground, each channel truncated, opaque.
wxColour toolButtonHighlight(const wxColour& background, const wxColour& foreground);
// Where a bitmap of that size goes to sit centred in the button, halves rounding toward zero.
wxPoint toolButtonIconOrigin(const TrackToolButton& button, const wxSize& bitmap);
// In the window's colours and at its DPI.
void drawToolButton(const TrackToolButton& button, wxDC& dc, wxWindow* window);

} // namespace ryn
